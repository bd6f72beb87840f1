// Stacks of steady copies evenly apart in pitch, of saws and of softer
// tones, imported from a file and played back at their key: the patch
// spreads its copies as wide as the source's, so its beat keeps step with the
// source's over the hold, and falls after the note-off as the source does.
#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (SampleImportStack, AnEvenStackSpreadsAndFadesAsItsSource)
{
    const vesktest::sources::EvenStack cases[] = {
        { "5 saws +-10 ct, key 64", 64, 5, 10.0, 1.6, 0.4 },
        { "3 saws +-8 ct, key 48", 48, 3, 8.0, 1.6, 0.5 },
        { "7 saws +-15 ct, key 55", 55, 7, 15.0, 1.6, 0.8 },
        { "4 saws +-20 ct, key 60", 60, 4, 20.0, 1.4, 0.25 },
        { "6 saws +-12 ct, key 57", 57, 6, 12.0, 1.6, 0.4 },
        { "3 saws +-5 ct, key 72", 72, 3, 5.0, 1.2, 0.6 },
        { "5 soft +-10 ct, key 64", 64, 5, 10.0, 1.8, 0.4, 1.4 },
        { "5 soft +-10 ct, key 60", 60, 5, 10.0, 1.8, 0.3, 1.4 },
        { "7 soft +-15 ct, key 69", 69, 7, 15.0, 1.8, 0.4, 1.4 },
        { "4 soft +-12 ct, key 52", 52, 4, 12.0, 1.8, 0.6, 1.4 },
        { "3 soft +-8 ct, key 57", 57, 3, 8.0, 1.8, 0.25, 1.4 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto note = vesktest::sources::evenStackNote (c);
        // The width is read off the imported patch. Played then as one
        // voice it does not beat, and its fall after the note-off is the
        // release it was given.
        float detune = 0.0f;
        const auto readWidthThenPlayOneVoice = [&detune] (VeskAudioProcessor& p, juce::String&) {
            detune = p.getParameterState().getRawParameterValue ("unidetune")->load();
            auto* voices = p.getParameterState().getParameter ("univoices");
            voices->setValueNotifyingHost (voices->convertTo0to1 (1.0f));
            return true;
        };
        const auto single = vesktest::importAndPlay (note, folder.folder(), readWidthThenPlayOneVoice);
        ASSERT_TRUE (single.imported) << c.family << ": " << single.message;
        // A width a hundredth off keeps the beat within a hundredth of a
        // beat of the source's for every beat held.
        EXPECT_NEAR (detune, c.detuneCents, 0.01 * c.detuneCents) << c.family << ": half the stack's width, cents";
        EXPECT_TRUE (vesktest::timeOnTarget (note.release, single.render.release))
            << c.family << ": let go over " << note.release << " s, played over " << single.render.release << " s";
    }
}
