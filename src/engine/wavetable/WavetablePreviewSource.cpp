#include "engine/wavetable/WavetablePreviewSource.h"

#include <cmath>

VeskWavetablePreviewSource::VeskWavetablePreviewSource (std::vector<std::vector<float>> f) : frames (std::move (f))
{
    frameCount = (int) frames.size();
    frameLength = frames.empty() ? 0 : (int) frames.front().size();
    // Every frame is read with the first one's length; a shorter one is padded.
    for (auto& frame : frames)
        frame.resize ((size_t) frameLength, 0.0f);

    float peak = 0.0f;
    for (const auto& frame : frames)
        for (float v : frame)
            peak = std::max (peak, std::abs (v));
    gain = peak > 0.000001f ? 0.5f / peak : 0.5f;
}

void VeskWavetablePreviewSource::prepareToPlay (int, double sr)
{
    sampleRate = sr;
    totalLength = (juce::int64) (2.5 * sr);
    phase = 0.0;
    position = 0;
    increment = sr > 0.0 && frameLength > 0 ? (double) frameLength * frequency / sr : 0.0;
    fadeSamples = std::max (1, (int) (sr * 0.008));
}

void VeskWavetablePreviewSource::setNextReadPosition (juce::int64 newPosition)
{
    position = std::max ((juce::int64) 0, newPosition);
    phase = 0.0;
}

float VeskWavetablePreviewSource::frameValue (int frame, int j, int j2, float f) const noexcept
{
    const auto& x = frames[(size_t) frame];
    return x[(size_t) j] + (x[(size_t) j2] - x[(size_t) j]) * f;
}

void VeskWavetablePreviewSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& buffer = *info.buffer;
    if (frameLength < 2 || frameCount < 1)
    {
        info.clearActiveBufferRegion();
        return;
    }
    for (int i = 0; i < info.numSamples; ++i)
    {
        float s = 0.0f;
        if (position < totalLength)
        {
            const double morph = ((double) position / (double) totalLength) * (double) (frameCount - 1);
            const int a = (int) morph;
            const int b = std::min (frameCount - 1, a + 1);
            const float w = (float) (morph - a);
            const int j = std::min (frameLength - 1, (int) phase);
            const int j2 = (j + 1) % frameLength;
            const float f = (float) (phase - j);
            const float va = frameValue (a, j, j2, f);
            s = (va + (frameValue (b, j, j2, f) - va) * w) * gain;
            if (position < fadeSamples)
                s *= (float) position / (float) fadeSamples;
            else if (position > totalLength - fadeSamples)
                s *= (float) (totalLength - position) / (float) fadeSamples;
            phase += increment;
            if (phase >= frameLength)
                phase -= frameLength;
            if (phase >= frameLength) // only at rates so low that a sample spans a whole frame
                phase = std::fmod (phase, (double) frameLength);
            ++position;
        }
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, info.startSample + i, s);
    }
}
