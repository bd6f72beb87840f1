#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Plays a wavetable file's frames as one 2.5 s note at 130.81 Hz, sweeping
    linearly from the first frame to the last, with 8 ms fades at both ends,
    then silence. Built on the message thread with the frames moved in; the
    preview player pulls it on the audio thread, where it neither locks nor
    allocates. */
class VeskWavetablePreviewSource : public juce::PositionableAudioSource
{
public:
    explicit VeskWavetablePreviewSource (std::vector<std::vector<float>> frames);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return totalLength; }
    bool isLooping() const override { return false; }

    float getGain() const noexcept { return gain; }
    double getIncrement() const noexcept { return increment; }
    int getFadeSamples() const noexcept { return fadeSamples; }

private:
    float frameValue (int frame, int j, int j2, float f) const noexcept;

    std::vector<std::vector<float>> frames;
    double frequency = 130.81;
    double sampleRate = 44100.0;
    double phase = 0.0;
    double increment = 0.0;
    float gain = 0.5f;
    int frameCount = 0;
    int frameLength = 0;
    int fadeSamples = 64;
    juce::int64 position = 0;
    juce::int64 totalLength = 0;
};
