#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The texts of the PLAY section's status panel and header line. */
namespace veskplaystatus
{
struct Texts
{
    juce::String status, voices;
    bool hot = false; // the voices are at 80 % of the cap or more
};

/** The voice cap shown: the polyphony setting when it is 32, 64, 128 or 256, else 64. */
int shownCap (int setting) noexcept;

/** "IDLE" or "STEP n", and "VOICES v / cap" ("VOICES v/cap" when both texts
    do not fit in `width` − 16 with 8 px between them). */
Texts statusTexts (bool playOn, int step, int voices, int capSetting, int width);

/** A PLAY slot's label: its note name when the trigger octave is set, else its number. */
juce::String slotLabel (int slot, bool noteNames);

/** "EDITING " + label + (" (NEW)" for an unused slot) + " · PLAYING " + label or "LIVE";
    empty when no slot is edited. */
juce::String slotLine (int edited, int playing, const std::array<bool, 12>& used, bool noteNames);
} // namespace veskplaystatus
