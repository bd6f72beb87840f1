#pragma once

#include <vector>

namespace VeskSampleImport
{
/** The share of the loudest frame's level above which a frame is active. */
constexpr float activeLevelShare = 0.12f;

/** Frame-based envelopes of the analysis signal. Frame i is centred on sample
    fftSize / 2 + i * hop; the per-frame vectors have one entry per frame,
    `bandDb` holds `bandCount` values per frame. */
struct Envelopes
{
    std::vector<float> rms;           // RMS of the high-passed frame, unwindowed
    std::vector<float> centroidHz;    // 0 for a frame without energy
    std::vector<float> brightHz;      // 0 for a frame quieter than -100 dB
    int hop = 0;
    int fftSize = 0;
    double sampleRate = 0.0;
    int activeStart = 0;              // first frame above activeLevelShare of the loudest
    int activeEnd = 0;                // last such frame
    int bandCount = 0;
    std::vector<float> bandCenterHz;  // third-octave bands from 90 Hz to 0.4 x the sample rate
    std::vector<float> bandDb;        // frame-major
    std::vector<float> belowBandsDb;  // power from 20 Hz up to the first band, one per frame

    int frameCount() const noexcept { return (int) rms.size(); }
    /** Seconds from the start of the signal to the centre of frame i. */
    float frameSeconds (int frame) const noexcept
    {
        return (float) ((fftSize / 2 + (double) frame * hop) / sampleRate);
    }
};

/** The bins of each third-octave band of the envelopes' frame spectrum: bin k
    weighs its power by the share of [(k - 0.5) w, (k + 0.5) w] (w the bin
    width) that lies inside the band's edges. */
struct BandBins
{
    struct Bin
    {
        int k;
        double weight;
    };
    std::vector<std::vector<Bin>> bands;
    /** The bins from 20 Hz up to the first band, where a low note's fundamental lies. */
    std::vector<Bin> below;

    explicit BandBins (const Envelopes& env);
};

/** Brightness of one frame's band levels (dB, one per band centre): the
    geometric mean of the centres of the bands within 45 dB of the loudest,
    each weighted by its height above that floor; 0 when the loudest band is
    below -100 dB or no band counts. */
float bandBrightness (const float* bandDb, const std::vector<float>& bandCenterHz);

/** 1 up to 56 kHz, 2 up to 110 kHz, 4 above: the frame size is 2048 and the
    hop 512 samples times this class. */
int sampleRateClass (double sampleRate) noexcept;

/** Level, centroid, third-octave band levels and brightness of every frame,
    and the active range. A signal shorter than one frame gives no frames. */
Envelopes analyzeEnvelopes (const std::vector<float>& mono, double sampleRate);

/** Start of the first 5 ms window (step 2.5 ms) whose power reaches 5 % of
    the loudest 50 ms window (step 25 ms); 0 when none does. */
int findOnset (const std::vector<float>& mono, double sampleRate);
} // namespace VeskSampleImport
