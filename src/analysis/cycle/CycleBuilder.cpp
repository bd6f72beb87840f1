#include "analysis/cycle/CycleBuilder.h"
#include "analysis/cycle/CyclePartials.h"
#include "analysis/cycle/WavePhases.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace VeskSampleImport
{
namespace
{
/** The real parts of `time`, scaled so that the largest is 1, into `out`. */
void copyRealAtUnitPeak (const std::vector<vesktable::Complex>& time, float* out)
{
    float peak = 1.0e-9f;
    for (const auto& v : time)
        peak = std::max (peak, std::abs (v.real()));
    for (size_t i = 0; i < time.size(); ++i)
        out[i] = time[i].real() / peak;
}

constexpr double pi = 3.14159265358979323846;

/** Under vibrato a partial from `smeared` on is spread over its swing, and
    the phase its peak bin holds is the smear's, not the wave's. The wave
    keeps its shape while its pitch moves, so the clear partials below show
    how a partial's phase stands to k times the fundamental's: an offset that
    turns on evenly from partial to partial (the moment the window's centre
    stands for within the period). The smeared partials carry that line on
    instead of a phase that would read as noise. */
void continueSmearedPhases (const std::array<double, 257>& amplitude, std::array<double, 257>& phase, int smeared,
                            int kept)
{
    const auto offset = [&] (int k) { return phase[(size_t) k] - k * phase[1]; };
    std::complex<double> turn {}, start {};
    for (int k = 2; k + 1 < smeared; ++k)
        turn += amplitude[(size_t) k] * amplitude[(size_t) k + 1] * std::polar (1.0, offset (k + 1) - offset (k));
    const double step = std::abs (turn) > 0.0 ? std::arg (turn) : 0.0;
    for (int k = 2; k < smeared; ++k)
        start += amplitude[(size_t) k] * std::polar (1.0, offset (k) - step * k);
    if (! (std::abs (start) > 0.0))
        return;
    const double at = std::arg (start);
    for (int k = smeared; k <= kept; ++k)
        phase[(size_t) k] = k * phase[1] + at + step * k;
}
} // namespace

void CycleMeasure::reset() noexcept
{
    // Back to the defaults, keeping the vectors' storage for the next build.
    auto db = std::move (noiseDb);
    auto hz = std::move (noiseFreqHz);
    *this = CycleMeasure {};
    db.clear();
    hz.clear();
    noiseDb = std::move (db);
    noiseFreqHz = std::move (hz);
}

CycleBuilder::CycleBuilder()
    : frame ((size_t) frameSize), spectrum ((size_t) frameSize), cycleSpectrum ((size_t) cycleSize),
      cycleTime ((size_t) cycleSize)
{
}

void CycleBuilder::build (const std::vector<float>& signal, int centre, double sampleRate, double f0, float* cycleOut,
                          const float* binResponse, int windowLength, int* harmonicCountOut, float* nhrDbOut,
                          CycleMeasure* measure, double inharmonicity, PartialSwing swing, bool floorHeard)
{
    if (measure != nullptr)
        measure->reset();

    // The Hann-windowed excerpt, centred in the frame at position 8191.5.
    const int n = std::clamp (windowLength, 1024, frameSize);
    std::fill (frame.begin(), frame.end(), vesktable::Complex {});
    const int offset = (frameSize - n) / 2;
    const long first = (long) centre - n / 2;
    for (int i = 0; i < n; ++i)
    {
        const long at = first + i;
        const float sample = at >= 0 && at < (long) signal.size() ? signal[(size_t) at] : 0.0f;
        const float weight = 0.5f - 0.5f * std::cos (2.0f * (float) pi * (float) i / (float) (n - 1));
        frame[(size_t) (offset + i)] = vesktable::Complex (sample * weight, 0.0f);
    }
    forwardFft.forward (frame.data(), spectrum.data());

    const int w = std::max (2, (int) std::ceil (32768.0 / n));
    const CyclePartialsView partials { spectrum, sampleRate, f0, inharmonicity, w, swing };

    std::array<double, 257> amplitude {}, phase {};
    int kept = 256;

    if (f0 <= 1.0)
    {
        // Unpitched: 256 equal bands up to 0.45 of the sample rate, fixed pseudo-random phases.
        for (int j = 1; j <= 256; ++j)
        {
            const long lo = (long) std::floor (((j - 1) / 256.0) * (0.45 * sampleRate) * 16384.0 / sampleRate);
            const long hi = (long) std::ceil ((j / 256.0) * (0.45 * sampleRate) * 16384.0 / sampleRate);
            const long a = std::max (1L, lo);
            const long b = std::min (std::max (hi, a), (long) highestBin);
            double sum = 0.0;
            for (long k = a; k <= b; ++k)
                sum += partials.power ((int) k);
            double amp = std::sqrt (sum / (double) std::max (1L, b - a + 1));
            if (binResponse != nullptr)
                amp /= std::max ((double) binResponse[std::min ((a + std::max (hi, a)) / 2, (long) highestBin)], 1.0e-6);
            const double hash = std::abs (std::sin (12.9898 * j + 4.1414) * 43758.5453);
            amplitude[(size_t) j] = amp;
            phase[(size_t) j] = 2.0 * pi * (hash - std::floor (hash));
        }
    }
    else
    {
        // The harmonics a share of the rate holds (a stiff string's
        // stretched partials counted where they truly lie).
        const auto harmonicsBelow = [&] (double share) {
            const double top = share * sampleRate;
            const int m = (int) std::floor (top / f0);
            int count = std::clamp (m, 1, 256);
            if (inharmonicity > 0.0 && m >= 2)
            {
                count = 1;
                for (int k = 1; k <= std::min (m, 256); ++k)
                    if (partials.hz (k) <= top)
                        count = k;
            }
            return count;
        };
        // A chord's cycle stands for all its notes, folded onto the lowest
        // one's harmonics, and keeps the harmonics up to where the notes go.
        // A single note's reads up to near the file's Nyquist too where it
        // has partials of weight there (standing clear of the gaps beside
        // them, within 40 dB of its strongest), as a bright tone's at 20 kHz;
        // a tone whose top is long spent keeps to the band under the
        // anti-aliasing roll-off.
        const int lower = harmonicsBelow (noiseBandShare), upper = harmonicsBelow (cycleBandShare);
        // A note whose partials above the fundamental lie mostly off the
        // harmonic places (a bar's or a bell's modes) has each read where it
        // lies, at the harmonic nearest to it: read at the places alone, they
        // would be lost from the cycle. A harmonic tone keeps its reading,
        // whatever stray peak lies between its harmonics.
        const bool steadyNote = swing.modesToNearestHarmonic && swing.ratio <= 0.0 && ! swing.chord && ! swing.stacked;
        std::array<long, 257> offPlace {};
        offPlace.fill (-1);
        double offPower = 0.0, abovePower = 0.0;
        for (int k = 2; steadyNote && k <= std::min (lower, 256); ++k)
        {
            offPlace[(size_t) k] = partials.offPlacePartial (k);
            const double placed = partials.energy (partials.bin (k));
            const double off = offPlace[(size_t) k] >= 0 ? partials.energy ((double) offPlace[(size_t) k]) : 0.0;
            offPower += off;
            abovePower += std::max (placed, off);
        }
        const bool modesOffPlace = abovePower > 0.0 && offPower >= 0.5 * abovePower;
        const auto heardBin = [&] (int k) {
            const long off = modesOffPlace && k >= 2 && k <= 256 ? offPlace[(size_t) k] : -1;
            return off >= 0 ? (double) off : partials.bin (k);
        };
        // A stack's copies lie about each harmonic, as far either way as the
        // stack is wide: once the window parts them, the harmonic's own bins
        // fall between its copies and read low, so its power is theirs.
        const auto own = [&] (int k) {
            return swing.stacked ? partials.swingEnergy (k, swing.stackWidth) : partials.energy (heardBin (k));
        };
        const auto standsClear = [&] (int k) { return own (k) >= 9.0 * partials.energy (partials.gapBin (k)); };
        // Under vibrato the partials smear over many bins: their power is
        // gathered a whole peak-to-peak swing either way, since the window's
        // changing weight spreads the smear past the swing. The upper ones
        // smear into the gaps beside them and never stand clear, so there a
        // partial's weight is read on its gathered power alone.
        const double gatherRatio = (1.0 + swing.ratio) * (1.0 + swing.ratio) - 1.0;
        const bool swinging = swing.ratio > 0.0 && ! swing.chord;
        double strongest = 0.0, top = 0.0;
        for (int k = 1; k <= upper; ++k)
        {
            const double e = swinging ? partials.swingEnergy (k, gatherRatio) : partials.energy (heardBin (k));
            if (k <= lower)
                strongest = std::max (strongest, e);
            else if (swinging || standsClear (k))
                top = std::max (top, e);
        }
        const auto ofWeight = [&] (int k) { return own (k) >= 1.0e-4 * strongest; };
        const bool brightTop = strongest > 0.0 && top >= 1.0e-4 * strongest;
        const int count = swing.chord || brightTop ? upper : lower;
        kept = count;
        // A top that holds nothing at all (no partial there within 120 dB
        // of the strongest) was read as well as a bright one: the tone ends
        // under it. A faint one is only left unread.
        if (measure != nullptr)
            measure->bandHarmonics = top < 1.0e-12 * strongest ? upper : count;

        // Strong-harmonic cut, only when the window resolves the harmonics.
        const bool resolved = partials.spacing() > 4.0 * w + 2.0;
        int smeared = count + 1;
        if (resolved)
        {
            // The harmonic from which partials spread over `share` of their
            // frequency either way fill the gaps' readings.
            const auto fillsTheGapsFrom = [&] (double share) {
                const double reachesGap = (0.5 * partials.spacing() - 2.0 * w) / (share * partials.spacing());
                return std::max (1, (int) std::ceil (0.75 * reachesGap));
            };
            // Under vibrato the partials swing towards the gaps beside them,
            // and from `smeared` on their sidebands and the window's lobes
            // fill the gaps' readings as much as the partials: the gaps tell
            // nothing there. Harmonics strong up to that point are taken to
            // go on above it, as they sound. Below it, the harmonics end
            // after a run of more than twelve weak ones, unless a band of
            // partials of weight (three in a row at least, which a stray
            // noise peak is not) stands above the run.
            if (swing.ratio > 0.0)
                smeared = fillsTheGapsFrom (swing.ratio);
            int lastStrong = 0, bandRun = 0;
            bool ended = false;
            for (int k = 1; k <= std::min (count, smeared - 1); ++k)
            {
                // A stack's outer copies fill the gaps beside its harmonics
                // as they near them: a harmonic of weight is one still.
                const bool clear = standsClear (k) || (swing.stacked && ofWeight (k));
                bandRun = clear && ofWeight (k) ? bandRun + 1 : 0;
                if (! clear)
                    ended = ended || k - lastStrong > 12;
                else if (! ended || bandRun >= 3)
                    lastStrong = k;
            }
            // A band the top of the read cuts short (a bright tone's
            // partials near the Nyquist) is a band still, once two of it
            // stand there.
            if (count == upper && smeared > count && bandRun >= 2 && lastStrong < count)
                lastStrong = count;
            if (smeared <= count && lastStrong >= smeared - 3)
                lastStrong = count;
            // A stack's outer copies lie towards the gaps beside its
            // harmonics, the further the higher the harmonic, and from where
            // they reach them on they fill the gaps' readings as a vibrato's
            // sidebands do: harmonics strong up to there go on above it.
            if (swing.stacked && swing.stackWidth > 0.0)
                if (const int filled = fillsTheGapsFrom (swing.stackWidth); filled <= count && lastStrong >= filled - 3)
                    lastStrong = count;
            // A resonant peak that swept over the partials within the window
            // lifted each in a burst as it passed: the gaps beside them fill
            // with the burst's spread, yet they sounded, and the cycle's top
            // is not cut under where the peak went.
            if (lastStrong > 0 && swing.sweptPeakTopHz > 0.0)
                for (int k = lastStrong + 1; k <= count && partials.hz (k) <= swing.sweptPeakTopHz; ++k)
                    lastStrong = k;
            if (lastStrong > 0)
                kept = lastStrong;

            if (measure != nullptr || nhrDbOut != nullptr)
                measureNoise (partials, swing.chord ? count : lower, nhrDbOut, measure, floorHeard);
        }

        for (int j = 1; j <= 256 && j <= kept; ++j)
        {
            if (partials.hz (j) >= sampleRate / 2.0)
                continue;
            const int k = (int) std::lround (heardBin (j));
            int peak = k;
            if (k >= 2 && k <= 8192 && partials.power (k - 1) > partials.power (k))
                peak = k - 1;
            if (k <= 8190 && k >= 0 && partials.power (k + 1) > partials.power (peak))
                peak = k + 1;
            double amp = std::sqrt (swing.chord || swing.stacked ? partials.bandEnergy (j)
                                    : swing.ratio > 0.0 ? partials.swingEnergy (j, gatherRatio)
                                                        : partials.energy (peak));
            if (measure != nullptr)
                measure->harmonicMag[(size_t) j] = amp;
            const bool inside = peak >= 1 && peak <= highestBin;
            if (binResponse != nullptr && inside)
                amp /= std::max ((double) binResponse[peak], 1.0e-6);
            amplitude[(size_t) j] = amp;
            if (inside)
            {
                const auto& x = spectrum[(size_t) peak];
                // Refers the phase from the frame start to the window centre.
                phase[(size_t) j] = std::atan2 ((double) x.imag(), (double) x.real()) + pi * peak * 16383.0 / 16384.0;
            }
        }
        // A vibrato's window spans much of its swing, and what its bins
        // hold is the swing's smear: the phases are read over a few periods
        // instead, where the wave holds its shape. The partials above those
        // read so, and a stack's smeared ones (its copies drift apart over
        // any window), carry on the line the clear ones lie on. Where a
        // response is divided out of the harmonics, the phases read still
        // hold its turn, which the filter played over the cycle turns again:
        // the wave's own are read only where the cycle is the wave.
        if (swinging && ! swing.stacked && binResponse == nullptr)
            smeared = readWavePhases (signal, centre, sampleRate, f0, amplitude, std::min (kept, 256), phase) + 1;
        if (smeared <= std::min (kept, 256) && smeared >= 3)
            continueSmearedPhases (amplitude, phase, smeared, std::min (kept, 256));
    }

    synthesise (amplitude, phase, cycleOut);
    if (harmonicCountOut != nullptr)
        *harmonicCountOut = kept;
    if (measure != nullptr)
        measure->harmonicCount = kept;
}

void CycleBuilder::synthesise (const std::array<double, 257>& amplitude, const std::array<double, 257>& phase,
                               float* cycleOut)
{
    // Harmonic j in bin 2j: two periods of 2048 samples.
    std::fill (cycleSpectrum.begin(), cycleSpectrum.end(), vesktable::Complex {});
    for (int j = 1; j <= 256; ++j)
    {
        const auto value = std::polar (amplitude[(size_t) j], phase[(size_t) j]);
        const vesktable::Complex bin ((float) value.real(), (float) value.imag());
        cycleSpectrum[(size_t) (2 * j)] = bin;
        cycleSpectrum[(size_t) (cycleSize - 2 * j)] = std::conj (bin);
    }
    inverseFft.inverse (cycleSpectrum.data(), cycleTime.data());
    copyRealAtUnitPeak (cycleTime, cycleOut);
}

void buildCycle (const std::vector<float>& signal, int centre, double sampleRate, double f0, float* cycleOut,
                 const float* binResponse, int windowLength, int* harmonicCountOut, float* nhrDbOut,
                 CycleMeasure* measure, double inharmonicity, PartialSwing swing, bool floorHeard)
{
    static CycleBuilder builder;
    builder.build (signal, centre, sampleRate, f0, cycleOut, binResponse, windowLength, harmonicCountOut, nhrDbOut,
                   measure, inharmonicity, swing, floorHeard);
}

namespace
{
/** The spectrum of a cycle of `size` samples through `fft`, which is of that size. */
std::vector<vesktable::Complex> cycleBins (const vesktable::Fft& fft, const float* cycle, int size)
{
    std::vector<vesktable::Complex> time ((size_t) size), bins ((size_t) size);
    for (int i = 0; i < size; ++i)
        time[(size_t) i] = { cycle[i], 0.0f };
    fft.forward (time.data(), bins.data());
    return bins;
}

/** The FFT order of a cycle of `size` samples, or -1 where it is no power of two. */
int cycleOrder (int size)
{
    if (size <= 0)
        return -1;
    const int order = (int) std::lround (std::log2 ((double) size));
    return (1 << order) == size ? order : -1;
}
} // namespace

namespace
{
/** Harmonic j of a cycle holding two periods in `size` samples scaled by
    `gains[j - 1]`, as samples (empty where `size` is no power of two). */
std::vector<vesktable::Complex> scaledCycle (const float* cycle, int size, const std::vector<double>& gains)
{
    const int order = cycleOrder (size);
    if (order < 0)
        return {};
    const auto& fft = vesktable::Fft::shared (order);
    auto bins = cycleBins (fft, cycle, size);
    std::vector<vesktable::Complex> time ((size_t) size);
    for (int j = 1; j <= (int) gains.size() && 2 * j < size / 2; ++j)
    {
        const auto g = (float) gains[(size_t) j - 1];
        bins[(size_t) (2 * j)] *= g;
        bins[(size_t) (size - 2 * j)] *= g;
    }
    fft.inverse (bins.data(), time.data());
    return time;
}
} // namespace

void scaleCycleHarmonics (float* cycle, int size, const std::vector<double>& gains)
{
    if (gains.empty())
        return;
    if (const auto time = scaledCycle (cycle, size, gains); ! time.empty())
        copyRealAtUnitPeak (time, cycle);
}

double peakThroughHarmonicGains (const float* cycle, int size, const std::vector<double>& gains)
{
    double peak = 0.0;
    for (const auto& v : scaledCycle (cycle, size, gains))
        peak = std::max (peak, (double) std::abs (v.real()));
    return peak;
}

std::vector<double> cycleHarmonicAmplitudes (const float* cycle, int size, int count)
{
    const int order = cycleOrder (size);
    std::vector<double> amplitudes ((size_t) std::max (0, count), 0.0);
    if (order < 0)
        return amplitudes;
    const auto bins = cycleBins (vesktable::Fft::shared (order), cycle, size);
    for (int j = 1; j <= count && 2 * j < size / 2; ++j)
        amplitudes[(size_t) j - 1] = 2.0 * std::abs (bins[(size_t) (2 * j)]) / size;
    return amplitudes;
}
} // namespace VeskSampleImport
