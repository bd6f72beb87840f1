#pragma once

#include "ui/common/PopoutContentHooks.h"

/** The PLAY pattern window's content. */
class VeskPatternWindow : public VeskPlainPopoutContent
{
};
