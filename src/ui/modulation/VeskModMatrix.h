#pragma once

#include "ui/common/PopoutContentHooks.h"

#include <array>

/** The MOD MATRIX window's content (the node-graph view of the MOD slots and their routings). */
class VeskModMatrix : public VeskPlainPopoutContent
{
public:
    /** A source type value and the caption every menu of new MOD slots shows for it. */
    struct ModTypeItem
    {
        int type;
        const char* caption;
    };

    static constexpr std::array<ModTypeItem, 10> modTypeItems { {
        { 0, "LFO" }, { 1, "ENV" }, { 2, "CONTEXT" }, { 3, "STEP" }, { 4, "MACRO" },
        { 5, "FOLLOW" }, { 6, "PACHINKO" }, { 7, "X/Y" }, { 8, "MSEG" }, { 9, "PLAY" },
    } };
};
