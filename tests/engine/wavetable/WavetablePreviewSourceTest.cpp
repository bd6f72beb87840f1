/*
 * Renders the preview note block by block into a buffer and measures it: length, pitch, gain,
 * fades, rewinding, the sweep through the frames, and silence when there is nothing to play. Each
 * test calls prepareToPlay before pulling audio, since length, fade and increment depend on the
 * sample rate.
 */
#include "engine/wavetable/WavetablePreviewSource.h"
#include "support/Measure.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

namespace measure = vesktest::measure;

namespace
{
// All frames are alike, so the sweep through them changes neither timbre nor level while pitch and
// gain are measured.
std::vector<std::vector<float>> sineFrames (int count, float amplitude)
{
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < count; ++f)
        frames.push_back (vesktest::sineCycles (1, 2048, 1, amplitude));
    return frames;
}

// The last block is cut to fit: 130000 samples are 253 blocks of 512 and one of 464. The buffer is
// not cleared first, so silence after the note has to be written by the source.
juce::AudioBuffer<float> pull (VeskWavetablePreviewSource& source, int samples, int block = 512)
{
    juce::AudioBuffer<float> out (2, samples);
    for (int from = 0; from < samples; from += block)
    {
        const int len = juce::jmin (block, samples - from);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, from, len));
    }
    return out;
}
} // namespace

TEST (WavetablePreview, PlaysTwoAndAHalfSecondsAt13081HzThenSilence)
{
    VeskWavetablePreviewSource source (sineFrames (8, 0.25f));
    source.prepareToPlay (512, 48000.0);
    // 2.5 s at 48000 Hz are 120000 samples, and the fade of 384 samples lasts 8 ms.
    EXPECT_EQ (source.getTotalLength(), 120000);
    EXPECT_EQ (source.getFadeSamples(), 384);
    EXPECT_DOUBLE_EQ (source.getIncrement(), 2048.0 * 130.81 / 48000.0);
    EXPECT_FLOAT_EQ (source.getGain(), 2.0f) << "a peak of 0.25 plays at gain 2";
    EXPECT_FALSE (source.isLooping());

    const auto out = pull (source, 130000);
    EXPECT_EQ (out.getSample (0, 0), 0.0f) << "the fade-in starts from silence";
    EXPECT_NEAR (measure::fundamentalHz (out, 0, 48000.0, 24000, 48000), 130.81, 0.2);
    EXPECT_NEAR (measure::peak (out), 0.5f, 0.01f);
    EXPECT_EQ (measure::rms (out, 0, 120000, 10000), 0.0f);
    EXPECT_EQ (measure::rms (out, 1, 0, 120000), measure::rms (out, 0, 0, 120000)) << "every channel gets the note";
    EXPECT_EQ (source.getNextReadPosition(), 120000);

    // The last sample of the note is scaled by 1 / fadeSamples.
    const double phaseAtEnd = std::fmod (119999.0 * source.getIncrement(), 2048.0);
    const float expectedEnd = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * phaseAtEnd / 2048.0) / 384.0f;
    EXPECT_NEAR (out.getSample (0, 119999), expectedEnd, 2.0e-4f);

    source.setNextReadPosition (0);
    const auto again = pull (source, 4800);
    EXPECT_EQ (again.getSample (0, 0), 0.0f);
    // A sine with peak 0.5 has an rms of 0.354, so 0.3 proves the note sounds again after having
    // run out.
    EXPECT_GT (measure::rms (again, 0, 1000, 3000), 0.3f);
}

TEST (WavetablePreview, SweepsFromTheFirstFrameToTheLast)
{
    // Frame 0 is a fundamental, frame 1 its third harmonic: the note starts as
    // the one and ends as the other.
    std::vector<std::vector<float>> frames { vesktest::sineCycles (1, 2048, 1), vesktest::sineCycles (1, 2048, 3) };
    VeskWavetablePreviewSource source (std::move (frames));
    source.prepareToPlay (512, 48000.0);
    const auto out = pull (source, 120000);
    const double f0 = 130.81;
    // Both windows avoid the fades: one starts at 1000, past the first 384 samples, and the other
    // ends at 118800, before the fade-out at 119616.
    EXPECT_GT (measure::toneAmplitude (out, 0, 48000.0, f0, 1000, 4800),
               10.0 * measure::toneAmplitude (out, 0, 48000.0, 3 * f0, 1000, 4800));
    EXPECT_GT (measure::toneAmplitude (out, 0, 48000.0, 3 * f0, 114000, 4800),
               10.0 * measure::toneAmplitude (out, 0, 48000.0, f0, 114000, 4800));
}

TEST (WavetablePreview, WithoutUsableFramesItIsSilent)
{
    for (auto frames : { std::vector<std::vector<float>> {}, std::vector<std::vector<float>> { { 1.0f } } })
    {
        VeskWavetablePreviewSource source (std::move (frames));
        source.prepareToPlay (256, 44100.0);
        juce::AudioBuffer<float> out (2, 256);
        out.clear();
        // A leftover value shows that the source overwrites the block with zeros instead of
        // returning early.
        out.setSample (0, 10, 3.0f);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (out));
        EXPECT_EQ (measure::peak (out), 0.0f);
    }
}
