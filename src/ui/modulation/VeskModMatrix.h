#pragma once

#include "ui/common/PopoutContentHooks.h"

/** The MOD MATRIX window's content (the node-graph view of the MOD slots and their routings). */
class VeskModMatrix : public VeskPlainPopoutContent
{
};
