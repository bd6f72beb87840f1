// Stacks of steady copies evenly apart in pitch, of saws and of softer
// tones, imported from a file and played back at their key: the patch
// spreads its copies as wide as the source's, so its beat keeps step with the
// source's over the hold, rises with it at the onset, and falls after the
// note-off as the source does.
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

TEST (SampleImportStack, AFullStackKeepsItsCopiesAndBeatsInStepWithItsSource)
{
    // Copies whose lowest harmonic cancels out near the onset, where the
    // pitch is read, or for a good part of the hold, where the period is
    // followed (a follower that slips onto a harmonic reads a glide the
    // copies do not make); copies spread so wide that their peaks read as
    // notes of a chord; copies so close that no harmonic the spectrum
    // reads sets them apart, counted by their beat, and held for a little
    // less than that beat or longer; stacks from two copies to eight: the
    // patch holds as many copies as the source, as wide, and played in
    // full it rises, sags and falls after the note-off as the source does,
    // its swells where the source's are.
    const vesktest::sources::EvenStack cases[] = {
        { "5 saws +-10 ct, key 64", 64, 5, 10.0, 1.6, 0.4 },
        { "4 saws +-20 ct, key 60", 60, 4, 20.0, 1.4, 0.25 },
        { "2 saws +-15 ct, key 50", 50, 2, 15.0, 1.5, 0.3 },
        { "4 saws +-14 ct, key 71", 71, 4, 14.0, 1.4, 0.45 },
        { "5 saws +-12 ct, key 58", 58, 5, 12.0, 1.6, 0.7 },
        { "3 saws +-6 ct, key 55", 55, 3, 6.0, 1.6, 0.5 },
        { "8 soft +-16 ct, key 69", 69, 8, 16.0, 1.6, 0.4, 1.4 },
        { "8 saws +-25 ct, key 53", 53, 8, 25.0, 1.6, 0.5 },
        { "5 saws +-6 ct, key 67", 67, 5, 6.0, 1.6, 0.4 },
        { "2 saws +-4 ct, key 72", 72, 2, 4.0, 1.4, 0.4 },
        { "6 saws +-22 ct, key 52", 52, 6, 22.0, 1.6, 0.5 },
        { "7 saws +-9 ct, key 70", 70, 7, 9.0, 1.5, 0.7 },
        { "6 saws +-20 ct, key 47", 47, 6, 20.0, 1.6, 0.4 },
        { "7 saws +-11 ct, key 66", 66, 7, 11.0, 1.6, 0.5 },
        { "8 saws +-22 ct, key 55", 55, 8, 22.0, 1.6, 0.4 },
        { "4 saws +-5 ct, key 65", 65, 4, 5.0, 1.4, 0.4 },
        { "6 saws +-6 ct, key 62", 62, 6, 6.0, 2.5, 0.4 },
        { "4 saws +-5 ct, key 65, held 1.3 s", 65, 4, 5.0, 1.3, 0.4 },
        { "6 saws +-6 ct, key 62, held 2.3 s", 62, 6, 6.0, 2.3, 0.4 },
        { "4 saws +-4 ct, key 69", 69, 4, 4.0, 1.6, 0.4 },
    };
    const vesktest::TempFolder folder;
    for (const auto& c : cases)
    {
        const auto note = vesktest::sources::evenStackNote (c);
        float voices = 0.0f, detune = 0.0f;
        const auto readStack = [&] (VeskAudioProcessor& p, juce::String&) {
            voices = p.getParameterState().getRawParameterValue ("univoices")->load();
            detune = p.getParameterState().getRawParameterValue ("unidetune")->load();
            return true;
        };
        const auto s = vesktest::importAndPlay (note, folder.folder(), readStack);
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        EXPECT_EQ ((int) std::lround (voices), c.copies) << c.family;
        EXPECT_NEAR (detune, c.detuneCents, 0.01 * c.detuneCents) << c.family;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.release, s.render.release))
            << c.family << ": falls over " << s.source.release << " s, played over " << s.render.release << " s";
        EXPECT_NEAR (s.renderMovement.sustainDb, s.sourceMovement.sustainDb, 1.0) << c.family << ": held level against the peak";
        // A pitch glide the source does not have sweeps the copies through
        // each other at the onset: the swell that should take the first
        // beat comes at once.
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << c.family << ": rises over " << s.source.attack << " s, played over " << s.render.attack << " s";
    }
}

TEST (SampleImportStack, ALeadWhoseCopiesStartTogetherRisesAsFastAsItsSource)
{
    // The bright lead's three saws start together; a few keys under its own
    // key their phase step is read a few hundredths of a period short of
    // it, and the detune's swell at the onset, which can only add to the
    // step, drifted the copies most of a period round to it, spread through
    // the onset: the lead rose over 150 ms where its source rises in 10.
    const vesktest::KeyAndCents keys[] = { { 52, 0.0 },   { 53, 0.0 }, { 54, 0.0 },  { 55, 0.0 }, { 56, 0.0 },
                                           { 52, -12.0 }, { 52, 8.0 }, { 55, -12.0 }, { 55, 8.0 }, { 55, 25.0 } };
    const vesktest::TempFolder folder;
    for (const auto at : keys)
    {
        juce::String name;
        const auto s = vesktest::familyImportedAt ("bright lead", at, folder.folder(), name);
        ASSERT_TRUE (s.imported) << name << ": " << s.message;
        EXPECT_TRUE (vesktest::timeOnTarget (s.source.attack, s.render.attack))
            << name << ": rises in " << s.source.attack << " s, played rising in " << s.render.attack << " s";
    }
}
