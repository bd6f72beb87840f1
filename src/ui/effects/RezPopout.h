#pragma once

#include "ui/common/PopoutContentHooks.h"

namespace veskrez
{
/** The resonator analyser's content. */
class RezPopout : public VeskPlainPopoutContent
{
};
} // namespace veskrez
