#pragma once

#include "engine/wavetable/Fft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace veskpitch
{
/** The lowest trackable pitch of a range setting 0..3 (FULL, LOW, MID, HIGH). */
inline float rangeMinHz (int range) noexcept
{
    constexpr float mins[] = { 30.0f, 40.0f, 80.0f, 160.0f };
    return mins[range < 0 ? 0 : (range > 3 ? 3 : range)];
}

/** One voice of the multi-pitch output. */
struct VoiceOutput
{
    bool active = false;
    float hz = 0.0f;
    float confidence = 0.0f;
};

/** What the tracker publishes after every hop. */
struct Estimate
{
    float hz = 0.0f;            ///< published (held) frequency, 0 when none
    float rawHz = 0.0f;         ///< this hop's detection
    float rawConfidence = 0.0f; ///< its confidence 0..1
    float levelDb = -120.0f;
    bool hasRaw = false;        ///< this hop detected a pitch
    int serial = 0;             ///< grows with every publication
    std::array<VoiceOutput, 4> voices {};
};

/** Follows the pitch of the mono side-chain signal hop by hop on the audio
    thread: a cumulative-normalised difference detector for one voice, a
    harmonic-salience detector with harmonic cancellation for two to four
    voices, onset detection restarting the analysis window, and a hysteresis
    that holds the pitch while the input is unclear. */
class Tracker
{
public:
    static constexpr int maxFftOrder = 15;

    /** Sizes everything for a rate (0 or below counts as 44100) and clears all state. Allocates. */
    void prepare (double rate);

    /** Forgets the input, the detection state and the estimate; sizes, range and plans stay. */
    void reset() noexcept;

    /** Pitch range 0..3 (FULL, LOW, MID, HIGH): floor, lag range and windows follow. */
    void setRange (int newRange) noexcept;
    void setVoices (int newVoices) noexcept;
    int getRange() const noexcept { return rangeIndex; }
    int getVoices() const noexcept { return voiceCount; }

    /** Appends samples; the caller stops at the end of the current hop (hopCounter reaching hopSize). */
    void push (const float* samples, int count) noexcept;

    /** One hop of analysis; runs after every full hop. */
    void hopStep() noexcept;

    /** The one-voice hysteresis: takes a detection and moves the held pitch when it is convincing. */
    void publish (bool force, float hz, float confidence, float levelDb) noexcept;

    bool hasBuffers() const noexcept { return ! ring.empty() && hopSize > 0; }
    int onsetCount() const noexcept { return onsets; }

    double sampleRate = 44100.0;
    int hopSize = 0;    ///< samples per hop, at least 32 once prepared
    int hopCounter = 0; ///< samples pushed into the current hop
    Estimate estimate;

    int lagMin = 2, lagMax = 2, levelWindow = 256, minWindow = 96, minSpectralWindow = 256, onsetGapHops = 2,
        history = 0;
    float floorHz = 30.0f;
    int rangeLag = 0, spectralWindow = 1024, peakHops = 4;

private:
    using Complex = std::complex<float>;

    struct Voice
    {
        bool active = false;
        float hz = 0.0f, confidence = 0.0f;
        int misses = 0;
    };
    struct Pending
    {
        float hz = 0.0f, confidence = 0.0f;
        int hits = 0;
        bool seen = false;
    };

    float at (long long back) const noexcept; ///< sample `back` before the newest (0 = newest)
    long long sinceOnset() const noexcept { return total - lastOnset; }
    float levelOf (int count) const noexcept;
    void detectOnset() noexcept;
    void registerOnset (long long index) noexcept;
    void periodicityCheck() noexcept;
    void detectOneVoice() noexcept;
    void noDetection (float level) noexcept;
    void detectVoices() noexcept;
    float bandPeak (double hz, double bw, int kmax) const noexcept;
    float salience (double hz, double bw, int kmax) const noexcept;
    const vesktable::Fft& plan (int size) const noexcept;

    int rangeIndex = 0, voiceCount = 1;
    std::vector<float> ring;
    int ringMask = 0, writePos = 0, fill = 0;
    long long total = 0, lastOnset = 0, candidateOnset = 0;
    std::array<float, 16> hopPeaks {};
    int peakIndex = 0, hopsSinceOnset = 1000, onsets = 0, holdHops = 0, hopCount = 0;
    bool onsetHold = false, mismatch = false, newOnset = false;
    float heldHz = 0.0f, candidateHz = 0.0f;
    int candidateRun = 0, missedHops = 0;
    std::array<Voice, 4> voices {};
    std::array<Pending, 4> pending {};

    std::array<const vesktable::Fft*, maxFftOrder + 1> plans {};
    std::vector<float> frame, energy, dPrime, mag, y, grid, grid2;
    std::vector<Complex> work, spectrum;
};
} // namespace veskpitch
