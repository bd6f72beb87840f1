#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vesktest::TestHost;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 240;

float peakIn (const juce::AudioBuffer<float>& audio, int from, int length)
{
    float peak = 0.0f;
    for (int i = std::max (0, from); i < from + length && i < audio.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (audio.getSample (0, i)));
    return peak;
}

float largestStep (const juce::AudioBuffer<float>& audio, int from, int to)
{
    float step = 0.0f;
    for (int i = std::max (1, from); i < to && i < audio.getNumSamples(); ++i)
        step = std::max (step, std::abs (audio.getSample (0, i) - audio.getSample (0, i - 1)));
    return step;
}
} // namespace

TEST (FilterSwitch, TypeChangeFadesTheSectionOutAndBackIn)
{
    // Filter 1 bypassed takes the new type at once; otherwise the section
    // fades out over 5 ms, switches, and fades back in over 5 ms.
    for (const bool filter1Bypassed : { false, true })
    {
        SCOPED_TRACE (filter1Bypassed ? "filter 1 bypassed" : "filter 1 on");
        TestHost host;
        host.restoreWith ({ { "filter1Bypass", filter1Bypassed } });
        host.prepare (rate, block);
        host.render (100);
        host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), host.samplesRendered());
        const auto held = host.render (60).audio;
        vesktest::setPlain (host.vesk(), "filttype", 4.0f); // LP to LADDER
        const auto after = host.render (20).audio;

        juce::AudioBuffer<float> audio (1, held.getNumSamples() + after.getNumSamples());
        audio.copyFrom (0, 0, held, 0, 0, held.getNumSamples());
        audio.copyFrom (0, held.getNumSamples(), after, 0, 0, after.getNumSamples());
        const int change = held.getNumSamples() + host.processor().getLatencySamples();
        const int ms = (int) (0.001 * rate);

        const float steady = peakIn (audio, change - 20 * ms, 10 * ms);
        ASSERT_GT (steady, 1.0e-3f);
        if (filter1Bypassed)
            EXPECT_GT (peakIn (audio, change + 4 * ms, 2 * ms), 0.8f * steady) << "no fade";
        else
        {
            // The ladder's 31 samples of latency move the output alignment
            // during the fade, so the bottom is sought within 3..7 ms; a 1 ms
            // window of the sounding note always holds most of its peak.
            float dip = steady;
            for (int k = 6; k < 14; ++k)
                dip = std::min (dip, peakIn (audio, change + k * ms / 2, ms));
            EXPECT_LT (dip, 0.25f * steady) << "silent at the bottom of the fade";
        }
        EXPECT_NEAR (peakIn (audio, change + 12 * ms, 10 * ms) / steady, 1.0f, 0.1f) << "back after 10 ms";
        EXPECT_LT (largestStep (audio, change - ms, change + 15 * ms), 1.5f * largestStep (audio, change - 40 * ms, change - ms))
            << "no click";
    }
}

TEST (FilterSwitch, AFreshInstanceFiltersItsFirstNoteFromItsFirstSample)
{
    // The first note after the instance is made and prepared sounds through
    // the filters it will keep: its first 10 ms are about as dark as those of
    // the same note struck again later (the cutoff glides to its setting over
    // 15 ms either way), for filter 1 and for filter 2 alone. A filter that
    // faded in would let the bright dry note through at first.
    struct Case
    {
        const char* name;
        bool filter1Bypassed, filter2Active;
    };
    for (const auto& c : { Case { "filter 1", false, false }, Case { "filter 2 alone", true, true } })
    {
        SCOPED_TRACE (c.name);
        TestHost host;
        host.restoreWith ({ { "filter1Bypass", c.filter1Bypassed }, { "filter2Active", c.filter2Active } });
        vesktest::setPlain (host.vesk(), c.filter2Active ? "f2_cutoff" : "cutoff", 0.25f);
        host.prepare (rate, block);
        // Brightness: the energy of the sample-to-sample steps against the
        // energy of the samples, in the note's first 10 ms.
        const auto brightness = [&] {
            const auto audio = host.render (2).audio;
            const int from = host.processor().getLatencySamples(), length = (int) (0.01 * rate);
            double steps = 0.0, level = 0.0;
            for (int i = from + 1; i < from + length; ++i)
            {
                const float d = audio.getSample (0, i) - audio.getSample (0, i - 1);
                steps += (double) d * d;
                level += (double) audio.getSample (0, i) * audio.getSample (0, i);
            }
            EXPECT_GT (level, 1.0e-6) << "the note sounds";
            return steps / std::max (level, 1.0e-12);
        };
        host.addMidi (juce::MidiMessage::noteOn (1, 45, 0.9f), host.samplesRendered());
        const double first = brightness();
        host.addMidi (juce::MidiMessage::noteOff (1, 45), host.samplesRendered());
        host.render (400);
        host.addMidi (juce::MidiMessage::noteOn (1, 45, 0.9f), host.samplesRendered());
        const double again = brightness();
        EXPECT_GT (first / again, 0.67);
        EXPECT_LT (first / again, 1.5);
    }
}
