#pragma once

namespace veskvoice
{
/** Two adjacent mip levels and the weight of the upper one. */
struct MipPair
{
    int lower = 0, upper = 1;
    float frac = 0.0f;

    /** The pair whose lower level is the first to keep fewer harmonics than
        `limit` harmonics of the note (what fits below Nyquist). */
    static MipPair forHarmonicLimit (double limit) noexcept;
};

/** The block's FM settings as far as they widen the spectrum. */
struct FmSpectrum
{
    bool on = false;
    bool selfSource = false;  // the modulator reads the wavetable
    int mode = 0;             // 0 PM, 1 RING, 2 AM
    float ratio = 1.0f;
    float fineFactor = 1.0f;  // 2^(FINE / 1200)
    double fixedHz = 0.0;     // 0 = the modulator follows the note
};

struct MipChoice
{
    MipPair carrier, modulator;
};

/** Mips for a voice that may reach maxHz during the block, with FM index
    fmIndex (radians) and FM CLEAN fmClean. */
MipChoice chooseMips (double maxHz, double sampleRate, const FmSpectrum& fm, float fmIndex, float fmClean) noexcept;
} // namespace veskvoice
