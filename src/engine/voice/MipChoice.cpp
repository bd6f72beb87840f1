#include "engine/voice/MipChoice.h"

#include "engine/wavetable/TableSet.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
MipPair MipPair::forHarmonicLimit (double limit) noexcept
{
    const double l = std::clamp (4.0 * std::log2 (256.0 / std::max (limit, 1.0)), -1.0, 30.0);
    const int k = (int) std::floor (l);
    MipPair m;
    m.lower = k + 1;
    m.upper = std::min (k, 29) + 2;
    m.frac = (float) (l - k);

    // The levels keep a rounded harmonic count, which can be one more than
    // the limit allows; such a level would fold its top partial back below
    // Nyquist, so the pair moves one level duller.
    const double allowed = 2.0 * std::max (limit, 1.0); // harmonics of the two-period cycle
    if (m.lower < VeskTable::numMips - 1 && VeskTable::mipHarmonics (m.lower) > allowed)
    {
        ++m.lower;
        m.upper = std::min (m.upper + 1, VeskTable::numMips - 1);
    }
    return m;
}

MipChoice chooseMips (double maxHz, double sampleRate, const FmSpectrum& fm, float fmIndex, float fmClean) noexcept
{
    const double nyq = sampleRate * 0.5;
    const double top = std::max (maxHz, 1.0);
    double limit = std::max (1.0, nyq / top);
    double modulatorBand = 0.0;

    if (fm.on)
    {
        const double m = fm.fixedHz > 0.0 ? fm.fineFactor * fm.fixedHz : (double) fm.fineFactor * fm.ratio * maxHz;
        double g = 1.0;
        modulatorBand = m;
        if (fm.selfSource && fmClean > 0.0f)
        {
            const double f = std::max (1.0, nyq / std::max (m, 1.0));
            const double cap = fm.mode == 0 ? 3.0 : 16.0;
            const double q = fm.mode == 0 ? std::sqrt ((double) fmClean) : (double) fmClean;
            g = std::pow (f, 1.0 - q) * std::pow (std::min (f, cap), q);
            modulatorBand = nyq / g;
        }
        // The sidebands across the modulator's band stand about as high as the
        // index while it is small: their reach is reserved in proportion to
        // the index below one radian and in full from there on, so a trace of
        // FM leaves the carrier as bright as no FM does.
        const double bandReach = g * std::min (1.0, (double) fmIndex);
        if (fm.mode == 0)
            limit = nyq / std::max (1.0, maxHz + (bandReach + fmIndex) * fmClean * m);
        else
            limit = std::min (std::max (1.0, (nyq - bandReach * fmClean * m) / top), nyq / top);
    }

    MipChoice c;
    c.carrier = MipPair::forHarmonicLimit (limit);
    c.modulator = fm.on && fm.selfSource ? MipPair::forHarmonicLimit (std::max (1.0, nyq / std::max (modulatorBand, 1.0)))
                                         : c.carrier;
    return c;
}
} // namespace veskvoice
