#include "analysis/sample/PeriodicMod.h"

#include "analysis/sample/HannWeight.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VeskSampleImport
{
namespace
{
/** A crest curve is taken when it leaves at most this share of the
    restarted shape's misfit, and takes at least this share of the curve's
    energy off it: a sine's own residue of noise is not a crest. */
constexpr double crestFitShare = 0.6, crestFitGain = 0.02;

int framesFor (double seconds, double hopSeconds) noexcept
{
    return (int) std::lround (seconds / hopSeconds);
}

void removeLine (std::vector<double>& x)
{
    const double n = (double) x.size();
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        sx += (double) i;
        sy += x[i];
        sxx += (double) i * (double) i;
        sxy += (double) i * x[i];
    }
    const double den = n * sxx - sx * sx;
    const double slope = std::abs (den) > 1.0e-12 ? (n * sxy - sx * sy) / den : 0.0;
    const double intercept = (sy - slope * sx) / n;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] -= intercept + slope * (double) i;
}

/** Each value minus the mean of the 2h + 1 values around it, the end values
    repeated beyond the curve. */
std::vector<double> highPass (const std::vector<double>& x, int h)
{
    const int n = (int) x.size();
    std::vector<double> r ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int j = i - h; j <= i + h; ++j)
            sum += x[(size_t) std::clamp (j, 0, n - 1)];
        r[(size_t) i] = x[(size_t) i] - sum / (2.0 * h + 1.0);
    }
    return r;
}

/** Removes from curves their projection on the constant, u and u² over the
    frames (u runs -1..1), which takes out a slow drift of the note. */
class Detrender
{
public:
    explicit Detrender (int n)
    {
        for (auto& b : basis)
            b.assign ((size_t) n, 0.0);
        for (int i = 0; i < n; ++i)
        {
            const double u = ((double) i - 0.5 * (n - 1)) / (0.5 * n);
            basis[0][(size_t) i] = 1.0;
            basis[1][(size_t) i] = u;
            basis[2][(size_t) i] = u * u;
        }
        for (size_t b = 0; b < basis.size(); ++b)
        {
            for (size_t p = 0; p < b; ++p)
                subtract (basis[b], basis[p]);
            double norm = 0.0;
            for (double v : basis[b])
                norm += v * v;
            norm = std::max (std::sqrt (norm), 1.0e-9);
            for (double& v : basis[b])
                v /= norm;
        }
    }

    void apply (std::vector<double>& x) const
    {
        for (const auto& b : basis)
            subtract (x, b);
    }

private:
    static void subtract (std::vector<double>& x, const std::vector<double>& unit)
    {
        double dot = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
            dot += x[i] * unit[i];
        for (size_t i = 0; i < x.size(); ++i)
            x[i] -= dot * unit[i];
    }

    std::array<std::vector<double>, 3> basis;
};

struct ModelFit
{
    double residual = 0.0;
    double gain = 0.0;
};

/** The detrended curve and the window kernel every LFO candidate is compared
    with: each model frame averages the waveform over the analysis window the
    way the frame itself did. */
class LfoModel
{
public:
    LfoModel (const std::vector<float>& curve, double hopSeconds, double t0, double windowSeconds, bool hann)
        : detrender ((int) curve.size()), hop (hopSeconds), start (t0)
    {
        y.assign (curve.begin(), curve.end());
        detrender.apply (y);
        for (double v : y)
            energy += v * v;
        for (int k = -4; k <= 4; ++k)
        {
            offsets[(size_t) (k + 4)] = k * windowSeconds / 9.0;
            weights[(size_t) (k + 4)] = hann ? (1.0 + std::cos (juce::MathConstants<double>::twoPi * k / 9.0)) / 9.0 : 1.0 / 9.0;
        }
        m.resize (y.size());
    }

    double curveEnergy() const noexcept { return energy; }

    /** The fit of the shape at that rate and phase; with a `crest`, of the
        shape turned `sign` up and played through that crest curve. */
    ModelFit evaluate (int shape, double rate, double phase, double sign = 1.0, double crest = 0.0)
    {
        for (size_t i = 0; i < m.size(); ++i)
        {
            const double t = (double) i * hop + start;
            double v = 0.0;
            for (size_t k = 0; k < offsets.size(); ++k)
            {
                const double w = lfoWaveform (shape, (t + offsets[k]) * rate + phase);
                v += weights[k] * (crest != 0.0 ? crestCurve (sign * w, crest) : w);
            }
            m[i] = v;
        }
        detrender.apply (m);
        double mm = 0.0, cm = 0.0;
        for (size_t i = 0; i < m.size(); ++i)
        {
            mm += m[i] * m[i];
            cm += y[i] * m[i];
        }
        if (mm < 1.0e-12)
            return { energy, 0.0 };
        return { energy - cm * cm / mm, cm / mm };
    }

private:
    Detrender detrender;
    double hop, start;
    std::vector<double> y, m;
    double energy = 0.0;
    std::array<double, 9> offsets {}, weights {};
};

struct ShapeResult
{
    double residual = std::numeric_limits<double>::infinity();
    double gain = 0.0;
    double phase = 0.0;
};

double wrapPhase (double p) noexcept
{
    return p - std::floor (p);
}

ShapeResult searchPhase (LfoModel& model, int shape, double rate)
{
    ShapeResult best;
    for (int j = 0; j < 100; ++j)
    {
        const auto fit = model.evaluate (shape, rate, j / 100.0);
        if (fit.residual < best.residual)
            best = { fit.residual, fit.gain, j / 100.0 };
    }
    for (double step : { -0.0075, -0.005, -0.0025, 0.0025, 0.005, 0.0075 })
    {
        const double phase = wrapPhase (best.phase + step);
        const auto fit = model.evaluate (shape, rate, phase);
        if (fit.residual < best.residual)
            best = { fit.residual, fit.gain, phase };
    }
    return best;
}

struct CrestResult
{
    double residual = std::numeric_limits<double>::infinity();
    double gain = 0.0;
    double crest = 0.0;
};

/** The crest curve (bends +-0.1 to +-1) through which the shape, at
    whatever phase fits it best (a 25-step search refined to a hundredth of
    a cycle), comes nearest the curve. */
CrestResult searchCrest (LfoModel& model, int shape, double rate)
{
    CrestResult best;
    for (int k = 1; k <= 10; ++k)
        for (const double crest : { 0.1 * k, -0.1 * k })
        {
            ShapeResult atCrest;
            for (int j = 0; j < 25; ++j)
                if (const auto fit = model.evaluate (shape, rate, j / 25.0, 1.0, crest);
                    fit.gain > 0.0 && fit.residual < atCrest.residual)
                    atCrest = { fit.residual, fit.gain, j / 25.0 };
            for (int j = -4; j <= 4; ++j)
                if (const auto fit = model.evaluate (shape, rate, wrapPhase (atCrest.phase + j / 100.0), 1.0, crest);
                    j != 0 && fit.gain > 0.0 && fit.residual < atCrest.residual)
                    atCrest.residual = fit.residual, atCrest.gain = fit.gain;
            if (atCrest.residual < best.residual)
                best = { atCrest.residual, atCrest.gain, crest };
        }
    return best;
}

double searchRate (LfoModel& model, double rate)
{
    double bestRate = rate, bestResidual = std::numeric_limits<double>::infinity();
    for (int k = -20; k <= 20; ++k)
    {
        const double f = (1.0 + 0.004 * k) * rate;
        for (int j = 0; j < 16; ++j)
        {
            const double residual = model.evaluate (0, f, j / 16.0).residual;
            if (residual < bestResidual)
            {
                bestResidual = residual;
                bestRate = f;
            }
        }
    }
    return bestRate;
}
} // namespace

double lfoWaveform (int shape, double x) noexcept
{
    const double p = wrapPhase (x);
    switch (shape)
    {
        case 1: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case 2: return 2.0 * p - 1.0;
        case 3: return p < 0.5 ? 1.0 : -1.0;
        default: return std::sin (juce::MathConstants<double>::twoPi * p);
    }
}

double crestCurve (double x, double crest) noexcept
{
    const double u = std::clamp (0.5 * x + 0.5, 0.0, 1.0), e = 1.0 + 4.0 * std::abs (crest);
    return 2.0 * (crest >= 0.0 ? std::pow (u, e) : 1.0 - std::pow (1.0 - u, e)) - 1.0;
}

int autocorrelationPeak (const std::vector<double>& a, int minLag, int maxLag, int count, int cycles) noexcept
{
    if (minLag < 1 || maxLag <= minLag || (int) a.size() < maxLag + 2)
        return 0;
    int crossing = -1;
    for (int L = minLag; L <= maxLag && crossing < 0; ++L)
        if ((a[(size_t) L - 1] + a[(size_t) L] + a[(size_t) L + 1]) / 3.0 < 0.0)
            crossing = L;

    const auto isLocalMax = [&a] (int L) { return a[(size_t) L] > a[(size_t) L - 1] && a[(size_t) L] > a[(size_t) L + 1]; };
    int peak = 0;
    if (crossing < 0)
    {
        if (isLocalMax (maxLag))
            peak = maxLag;
    }
    else
    {
        for (int L = crossing; L <= maxLag; ++L)
            if (isLocalMax (L) && (peak == 0 || a[(size_t) L] > a[(size_t) peak]))
                peak = L;
    }
    // Sampled at a period that is no whole number of values, a swing found
    // can correlate best at twice or three times its period: a local maximum
    // about a third or a half as far, nearly as high, is the period. (Only
    // the rate of what is found is so corrected: a curve too short to hold
    // three of the longer lags is not made periodic by its shorter ones.)
    if (const int highest = peak; highest > 0 && crossing > 0 && count >= 3 * highest)
        for (int times : { 3, 2 })
        {
            const auto near = (int) std::lround ((double) highest / times);
            for (int L = std::max (crossing, near - 1); L <= near + 1 && peak == highest; ++L)
                if (isLocalMax (L) && a[(size_t) L] >= 0.8 * a[(size_t) highest])
                    peak = L;
        }
    if (peak == 0 || a[(size_t) peak] < 0.35 || count < cycles * peak)
        return 0;
    return peak;
}

PeriodicMod detectPeriodicMod (const std::vector<float>& curve, float hopSeconds, int cycles)
{
    const int n = (int) curve.size();
    if (! (hopSeconds > 0.0f) || n < 8)
        return {};
    const double hop = hopSeconds;

    std::vector<double> x (curve.begin(), curve.end());
    removeLine (x);
    int w = framesFor (2.5, hop);
    if (w < 4)
        w = 3;
    const auto r = highPass (x, w / 2);

    double mean = 0.0;
    for (double v : r)
        mean += v;
    mean /= n;
    std::vector<double> d ((size_t) n);
    double energy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        d[(size_t) i] = r[(size_t) i] - mean;
        energy += d[(size_t) i] * d[(size_t) i];
    }
    if (! (energy >= 1.0e-12))
        return {};

    const int minLag = std::max (1, framesFor (0.05, hop));
    const int maxLag = std::min (framesFor (2.0, hop), n - 2);
    if (maxLag <= minLag)
        return {};

    std::vector<double> a ((size_t) maxLag + 2, 0.0);
    a[0] = 1.0;
    for (int L = std::max (minLag - 1, 1); L <= maxLag + 1; ++L)
    {
        double sum = 0.0;
        for (int i = 0; i + L < n; ++i)
            sum += d[(size_t) i] * d[(size_t) (i + L)];
        a[(size_t) L] = sum / energy;
    }

    const int L = autocorrelationPeak (a, minLag, maxLag, n, cycles);
    if (L == 0)
        return {};

    double offset = 0.0;
    const double den = a[(size_t) L - 1] - 2.0 * a[(size_t) L] + a[(size_t) L + 1];
    if (std::abs (den) > 1.0e-12)
        offset = std::clamp (0.5 * (a[(size_t) L - 1] - a[(size_t) L + 1]) / den, -0.5, 0.5);
    const double period = L + offset;

    double c = 0.0, s = 0.0, weightSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double wi = hannMidpointWeight (i, n);
        c += r[(size_t) i] * wi * std::cos (juce::MathConstants<double>::twoPi * i / period);
        s += r[(size_t) i] * wi * std::sin (juce::MathConstants<double>::twoPi * i / period);
        weightSum += wi;
    }

    PeriodicMod result;
    result.found = true;
    result.rateHz = (float) (1.0 / (period * hop));
    result.depth = (float) (4.0 * std::sqrt (c * c + s * s) / weightSum);
    return result;
}

std::vector<double> oneCycleSwings (const std::vector<float>& curve, int period)
{
    const int n = (int) curve.size();
    if (period < 4 || n < 3 * period)
        return {};
    double mean = 0.0;
    for (float v : curve)
        mean += v;
    mean /= n;

    // Twice the amplitude at the rate of every one-cycle stretch.
    std::vector<double> swing ((size_t) (n - period + 1));
    for (int i = 0; i + period <= n; ++i)
    {
        double c = 0.0, s = 0.0;
        for (int j = 0; j < period; ++j)
        {
            const double v = (double) curve[(size_t) (i + j)] - mean;
            c += v * std::cos (juce::MathConstants<double>::twoPi * j / period);
            s += v * std::sin (juce::MathConstants<double>::twoPi * j / period);
        }
        swing[(size_t) i] = 4.0 * std::hypot (c, s) / period;
    }
    return swing;
}

namespace
{
int periodOf (float hopSeconds, float rateHz) noexcept
{
    return hopSeconds > 0.0f && rateHz > 0.0f ? (int) std::lround (1.0 / ((double) rateHz * hopSeconds)) : 0;
}
} // namespace

float periodicOnsetDelay (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz)
{
    const int period = periodOf (hopSeconds, rateHz);
    const auto swing = oneCycleSwings (curve, period);
    if (swing.empty())
        return 0.0f;
    auto sorted = swing;
    const auto upper = sorted.begin() + (long) (3 * sorted.size() / 4);
    std::nth_element (sorted.begin(), upper, sorted.end());
    const double settled = *upper;
    if (! (settled > 0.0))
        return 0.0f;

    int first = 0;
    while (first < (int) swing.size() && swing[(size_t) first] < 0.5 * settled)
        ++first;
    if (first < period / 2)
        return 0.0f;
    return (float) ((double) t0 + (first + 0.5 * period) * hopSeconds);
}

float heldSwing (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz, float fromSeconds)
{
    const int period = periodOf (hopSeconds, rateHz);
    const auto swing = oneCycleSwings (curve, period);
    if (swing.empty())
        return 0.0f;
    // From the first stretch that starts at `fromSeconds`, while two cycles
    // are left after it; else over the last two cycles' stretches.
    const int last = (int) swing.size() - 1;
    const int from = std::clamp ((int) std::ceil (((double) fromSeconds - t0) / hopSeconds), 0, std::max (0, last - period));
    std::vector<double> held (swing.begin() + from, swing.end());
    const auto middle = held.begin() + (long) (held.size() / 2);
    std::nth_element (held.begin(), middle, held.end());
    return (float) *middle;
}

float laterRateHz (const std::vector<float>& curve, float hopSeconds)
{
    const size_t first = curve.size() / 3;
    if (! (hopSeconds > 0.0f) || curve.size() < first + 2)
        return 0.0f;
    double mean = 0.0;
    for (size_t i = first; i < curve.size(); ++i)
        mean += curve[i];
    mean /= (double) (curve.size() - first);
    double firstUp = -1.0, lastUp = -1.0;
    int ups = 0;
    for (size_t i = first + 1; i < curve.size(); ++i)
        if (curve[i - 1] < mean && curve[i] >= mean)
        {
            const double at = (double) (i - 1) + (mean - curve[i - 1]) / ((double) curve[i] - curve[i - 1]);
            firstUp = ups == 0 ? at : firstUp;
            lastUp = at;
            ++ups;
        }
    return ups >= 2 && lastUp > firstUp ? (float) ((ups - 1) / ((lastUp - firstUp) * hopSeconds)) : 0.0f;
}

LfoShapeFit fitLfoShape (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz,
                         float windowSeconds, bool hannWeighted)
{
    LfoShapeFit fit;
    fit.rateHz = rateHz;
    if (! (rateHz > 0.0f) || ! (hopSeconds > 0.0f) || curve.size() < 16)
        return fit;

    LfoModel model (curve, hopSeconds, t0, windowSeconds, hannWeighted);
    const double energy = model.curveEnergy();
    if (! (energy >= 1.0e-12))
        return fit;

    const double rate = searchRate (model, rateHz);
    fit.rateHz = (float) rate;

    std::array<ShapeResult, 4> shapes;
    for (int s = 0; s < 4; ++s)
    {
        shapes[(size_t) s] = searchPhase (model, s, rate);
        fit.shapeMisfit[(size_t) s] = (float) (shapes[(size_t) s].residual / energy);
    }
    fit.sineMisfit = fit.shapeMisfit[0];

    int lowest = 0;
    for (int s = 1; s < 4; ++s)
        if (shapes[(size_t) s].residual < shapes[(size_t) lowest].residual)
            lowest = s;
    const double e0 = shapes[0].residual, e = shapes[(size_t) lowest].residual;
    const bool clearlyBetter = e <= 0.5 * e0 && e0 - e >= 0.025 * energy;
    const bool closeAndGood = e <= 0.4 * e0 && e0 - e >= 0.004 * energy && e <= 0.08 * energy;
    const int chosen = lowest != 0 && (clearlyBetter || closeAndGood) ? lowest : 0;
    const auto& best = shapes[(size_t) chosen];

    fit.shapeAccepted = chosen != 0;
    fit.shape = chosen;
    fit.misfit = (float) (best.residual / energy);
    fit.phase = (float) best.phase;
    fit.gain = (float) std::abs (best.gain);
    fit.inverted = best.gain < 0.0;

    const auto atZero = model.evaluate (chosen, rate, 0.0);
    fit.restartChosenInverted = atZero.gain < 0.0;
    // Started at phase 0 a shape can only be turned upside down, half a
    // cycle; a triangle so started is a sine a quarter cycle on, so where no
    // other shape won, the sine and the triangle, either way up, meet the
    // curve's phase to within an eighth of a cycle.
    double restartResidual = std::numeric_limits<double>::infinity();
    for (int s : { chosen, chosen == 0 ? 1 : chosen })
        if (const auto restarted = model.evaluate (s, rate, 0.0); restarted.residual < restartResidual)
        {
            restartResidual = restarted.residual;
            fit.restartShape = s;
            fit.restartInverted = restarted.gain < 0.0;
        }
    if (atZero.residual <= best.residual + 0.02 * energy && std::abs ((double) t0) * rate <= 12.0 && atZero.gain != 0.0)
    {
        fit.zeroPhaseFits = true;
        fit.inverted = atZero.gain < 0.0;
    }
    else if (chosen != 2)
    {
        fit.inverted = false;
    }
    fit.ok = true;
    return fit;
}
CrestFit fitCrest (const std::vector<float>& curve, float hopSeconds, float t0, float windowSeconds,
                   const LfoShapeFit& fit)
{
    // A level that dwells near its trough and peaks briefly each cycle (a
    // partial swelling as the vibrato carries it through a resonance) is no
    // sine or triangle at any phase: the power curve that narrows the crest
    // (or the trough) and fits clearly better wherever the swing stands is
    // played over it, restarted as that curved shape fits best.
    CrestFit result;
    if (! fit.ok || fit.shape > 1 || curve.size() < 16 || ! (hopSeconds > 0.0f))
        return result;
    LfoModel model (curve, hopSeconds, t0, windowSeconds, false);
    const double energy = model.curveEnergy(), rate = fit.rateHz;
    const double plain = searchPhase (model, fit.shape, rate).residual;
    const auto curved = searchCrest (model, fit.shape, rate);
    if (! (curved.residual <= crestFitShare * plain && plain - curved.residual >= crestFitGain * energy))
        return result;
    double restartResidual = std::numeric_limits<double>::infinity();
    for (int s : { fit.shape, 1 })
        for (const double sign : { 1.0, -1.0 })
            if (const auto restarted = model.evaluate (s, rate, 0.0, sign, curved.crest);
                restarted.gain > 0.0 && restarted.residual < restartResidual)
            {
                restartResidual = restarted.residual;
                result.restartShape = s;
                result.restartInverted = sign < 0.0;
            }
    result.found = restartResidual < std::numeric_limits<double>::infinity();
    result.crest = result.found ? (float) curved.crest : 0.0f;
    result.gain = result.found ? (float) curved.gain : 0.0f;
    return result;
}
} // namespace VeskSampleImport
