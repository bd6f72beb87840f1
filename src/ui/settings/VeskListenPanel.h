#pragma once

#include "ui/common/PopoutContentHooks.h"

/** The LISTEN panel's content, designed 460 × 605. */
class VeskListenPanel : public VeskPlainPopoutContent
{
};
