/*
 * Defines the constant tables shared across the processor: pan gains computed once at start-up,
 * the names of view-only properties, and the effect names.
 */
#include "processor/StaticTables.h"

#include <cmath>

namespace
{
PanLawTable makePanLaw()
{
    PanLawTable t;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < PanLawTable::size; ++i)
    {
        // The scaling by 2^-10 makes entry 1024 a quarter turn. Entry 512, the centre, is pi/4 and
        // gives both sides a gain of 1; entry 1024 gives about 0 left and 1.414 right.
        const double angle = (double) i * std::ldexp (1.0, -10) * pi / 2.0;
        t.gainL[(size_t) i] = (float) (std::sqrt (2.0) * std::cos (angle));
        t.gainR[(size_t) i] = (float) (std::sqrt (2.0) * std::sin (angle));
    }
    return t;
}
} // namespace

const PanLawTable kPanLaw = makePanLaw();

const juce::StringArray kUiOnlyPresetProps {
    "uiScale", "uiWinWidth", "lfoCollapsed", "filterCollapsed", "ampCollapsed", "displayCollapsed",
    "ctrlCollapsed", "enginesCollapsed", "fxCollapsed", "postCollapsed", "playCollapsed", "fmCollapsed",
    "showBodyAlways", "postEqGridOctave", "displayRenderScale", "fxRezPage", "uiBorderColor",
    "presetLockMask", "tuningIgnoreMts"
};

const std::array<const char*, 7> kFxNames { "SATURATE", "GRIND", "CHORUS", "DELAY", "REVERB", "SMEAR", "RERE8R" };
