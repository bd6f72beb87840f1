#pragma once

#include "ui/common/PopoutContentHooks.h"

/** The sample and wavetable browser's content. */
class VeskSampleBrowser : public VeskPlainPopoutContent
{
};
