// Stacks of steady copies evenly apart in pitch, imported from a file and
// played back at their key: the patch spreads its copies as wide as the
// source's, so the two beat alike over the whole hold, and lets go as the
// source does.
#include "processor/PluginProcessor.h"
#include "support/ImportAndPlay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
float plainValue (VeskAudioProcessor& p, const char* id) { return p.getParameterState().getRawParameterValue (id)->load(); }

void setPlain (VeskAudioProcessor& p, const char* id, float value)
{
    auto* param = p.getParameterState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
} // namespace

TEST (SampleImportStack, AnEvenStackSpreadsAndFadesAsItsSource)
{
    const vesktest::sources::EvenStackSpec cases[] = {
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
        float detune = 0.0f, voices = 0.0f;
        const auto readStack = [&] (VeskAudioProcessor& p, juce::String&) {
            detune = plainValue (p, "unidetune");
            voices = plainValue (p, "univoices");
            return true;
        };
        const auto s = vesktest::importAndPlay (note, folder.folder(), readStack);
        ASSERT_TRUE (s.imported) << c.family << ": " << s.message;
        // Played as one voice the patch does not beat, and its fall after
        // the note-off is the release it was given.
        const auto oneVoice = [] (VeskAudioProcessor& p, juce::String&) {
            setPlain (p, "univoices", 1.0f);
            return true;
        };
        const auto single = vesktest::importAndPlay (note, folder.folder(), oneVoice);
        ASSERT_TRUE (single.imported) << c.family << ": " << single.message;
        std::printf ("%-24s width %.2f voices %.0f release %.3f/%.3f one voice %.3f (of %.2f) decay %.3f/%.3f sustain %.2f/%.2f\n",
                     c.family.toRawUTF8(), detune, voices, s.source.release, s.render.release, single.render.release,
                     note.release, s.source.decay, s.render.decay, s.sourceMovement.sustainDb, s.renderMovement.sustainDb);
        EXPECT_NEAR (detune, c.detuneCents, 0.03 * c.detuneCents) << c.family << ": half the stack's width, cents";
        EXPECT_TRUE (vesktest::timeOnTarget (note.release, single.render.release))
            << c.family << ": let go over " << note.release << " s, played over " << single.render.release << " s";
    }
}
