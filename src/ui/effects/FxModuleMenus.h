#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The RERE8R side-chain menu, built from the current settings and answered
    by item id; the MODE box's popup click shows it while the mode is SIDECHAIN. */
namespace veskfxmenus
{
/** What a pick sets: a parameter index as one named undo step. */
struct RezPick
{
    const char* paramId;
    int index;
    const char* undoName;
};

/** SC VOICES (ids 1..4), SC RANGE (11..14) and the lookahead toggle (21). */
juce::PopupMenu rezSideChainMenu (int voices, int range, float lookahead);

/** The pick of item `result`; none for a dismissal or an unknown id. */
std::optional<RezPick> rezSideChainPick (int result, float lookahead);

/** The latency the lookahead adds at a range setting, in whole milliseconds. */
int rezLookaheadMs (int range);
} // namespace veskfxmenus
