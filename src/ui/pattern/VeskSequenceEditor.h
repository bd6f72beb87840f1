#pragma once

#include "ui/common/PopoutContentHooks.h"

/** The SEQUENCE window's content (the step cells of a MOD slot). */
class VeskSequenceEditor : public VeskPlainPopoutContent
{
};
