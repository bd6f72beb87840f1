/*
 * Builds the play status texts from plain numbers and flags, keeping no state. Voice caps and
 * slots outside their range are brought back into it before they are shown, so callers can pass
 * raw settings.
 */
#include "ui/editor/PlayStatusText.h"

#include "ui/editor/PanelInk.h"

#include <cmath>

namespace veskplaystatus
{
int shownCap (int setting) noexcept
{
    return setting == 32 || setting == 64 || setting == 128 || setting == 256 ? setting : 64;
}

Texts statusTexts (bool playOn, int step, int voices, int capSetting, int width)
{
    Texts texts;
    // A negative step reads as IDLE even while play is on.
    texts.status = ! playOn || step < 0 ? juce::String ("IDLE") : "STEP " + juce::String (step);
    const int cap = shownCap (capSetting);
    texts.voices = "VOICES " + juce::String (voices) + " / " + juce::String (cap);
    const auto font = veskink::caption();
    const auto fits = [&] {
        return width - 16 >= (int) std::ceil (veskTextWidth (font, texts.voices))
                                 + (int) std::ceil (veskTextWidth (font, texts.status)) + 8;
    };
    // The shorter form only drops the spaces around the slash, and is used without measuring
    // again.
    if (! fits())
        texts.voices = "VOICES " + juce::String (voices) + "/" + juce::String (cap);
    // True from 80 percent of the cap, in whole numbers to avoid rounding: with a cap of 64, 52
    // voices give 260 >= 256, while 51 give 255.
    texts.hot = 5 * voices >= 4 * cap;
    return texts;
}

juce::String slotLabel (int slot, bool noteNames)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    slot = juce::jlimit (0, 11, slot);
    return noteNames ? juce::String (names[slot]) : juce::String (slot + 1);
}

juce::String slotLine (int edited, int playing, const std::array<bool, 12>& used, bool noteNames)
{
    if (edited < 0)
        return {};
    // Edited slot 0, unused, with playing at -1 and numbers chosen reads "EDITING 1 (NEW)", then
    // "PLAYING LIVE".
    const int e = juce::jmin (edited, 11);
    return "EDITING " + slotLabel (e, noteNames) + (used[(size_t) e] ? "" : " (NEW)") + juce::String::fromUTF8 (" \xc2\xb7 PLAYING ")
           + (playing >= 0 ? slotLabel (juce::jmin (playing, 11), noteNames) : juce::String ("LIVE"));
}
} // namespace veskplaystatus
