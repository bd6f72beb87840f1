/*
 * Keeps the pop-out window sizes in one constant table, built on first use, and finds a row by
 * comparing names from the top.
 */
#include "ui/common/PopoutWindowTable.h"

const std::array<VeskPopoutWindowSpec, 13>& veskPopoutWindows()
{
    using S = VeskWindowSizing;
    // The array length is also part of the return type in the header, so adding a row means
    // changing the count in both places.
    static const std::array<VeskPopoutWindowSpec, 13> windows { {
        { "drawEditor", 760, 476, 640, 420, S::standard },
        { "msegEditor", 760, 476, 640, 420, S::standard },
        { "remapEditor", 760, 508, 640, 452, S::standard },
        { "responseEditor", 760, 476, 640, 420, S::standard },
        { "eqEditor", 760, 476, 720, 460, S::standard },
        { "modMatrix", 1100, 700, 640, 400, S::standard },
        { "patternWindow", 1040, 1206, 860, 608, S::standard },
        { "sequenceEditor", 960, 480, 860, 330, S::standard },
        { "rezPopout", 760, 440, 560, 340, S::standard },
        { "sampleBrowser", 760, 560, 720, 480, S::standard },
        { "xyPopout", 340, 370, 200, 100, S::paneFitting },
        { "macroPopout", 460, 280, 140, 100, S::paneFitting },
        { "listenPanel", 460, 605, 276, 363, S::fixedAspect },
    } };
    return windows;
}

const VeskPopoutWindowSpec& veskPopoutWindow (const juce::String& name)
{
    for (const auto& w : veskPopoutWindows())
        if (name == w.name)
            return w;
    // An unknown name gets the "drawEditor" row, 760 by 476, so the returned reference is valid
    // for every name; moving another row to the top changes this fallback.
    return veskPopoutWindows()[0];
}
