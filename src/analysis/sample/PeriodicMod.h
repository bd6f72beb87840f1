#pragma once

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** A periodic component of a frame curve: its rate and peak-to-peak depth in
    the curve's own units. */
struct PeriodicMod
{
    bool found = false;
    float rateHz = 0.0f;
    float depth = 0.0f;
};

/** The LFO that best reproduces a periodic frame curve. */
struct LfoShapeFit
{
    bool ok = false;                  // the curve had energy after detrending
    bool shapeAccepted = false;       // a shape other than the sine won clearly
    bool zeroPhaseFits = false;       // restarting at phase 0 with the note fits as well
    bool inverted = false;
    int restartShape = 0;             // the shape that fits best started at phase 0 with the note...
    bool restartInverted = false;     // ...and whether it runs upside down so
    bool restartChosenInverted = false; // the chosen shape started at phase 0 fits best upside down
    int shape = 0;                    // 0 sine, 1 triangle, 2 saw, 3 square
    float rateHz = 0.0f;
    float phase = 0.0f;               // 0..1 at the note onset
    float gain = 0.0f;                // amplitude of the waveform (peak 1)
    float sineMisfit = 0.0f;          // residual over the curve's energy
    float misfit = 0.0f;
    std::array<float, 4> shapeMisfit {};
};

/** One value (-1..1) of LFO shape 0..3 at phase x (cycles). */
double lfoWaveform (int shape, double x) noexcept;

/** A swing's value `x` (-1..1) played through a crest curve: a power curve
    over the swing's range, u^(1 + 4 crest) of its position u (0..1) for a
    crest above 0, so that the swing dwells near its trough and peaks
    briefly; mirrored for a crest below 0, a brief trough. */
double crestCurve (double x, double crest) noexcept;

/** The autocorrelation lag of the periodic component: the highest local
    maximum of `a` (lags 0..maxLag + 1) between the first zero crossing of its
    three-point mean at or after minLag and maxLag. 0 when there is none, when
    it is below 0.35 or when `count` values hold fewer than `cycles` periods. */
int autocorrelationPeak (const std::vector<double>& a, int minLag, int maxLag, int count, int cycles = 3) noexcept;

/** Whether the frame curve (frames `hopSeconds` apart) carries a periodic
    component with a period between 0.05 s and 2 s, after its linear trend and
    anything slower than about 2.5 s are removed, and held for at least
    `cycles` of its periods. Needs 8 values. */
PeriodicMod detectPeriodicMod (const std::vector<float>& curve, float hopSeconds, int cycles = 3);

/** When a periodic component at `rateHz` sets in part way through the curve
    (values `hopSeconds` apart, the first `t0` seconds after the onset): the
    time after the onset at which its swing, measured over one cycle at a
    time, first reaches half its settled size. 0 when it is there from the
    start of the curve. Needs three cycles. */
float periodicOnsetDelay (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz);

/** Twice the amplitude at one cycle per `period` values of every stretch of
    `period` values of the curve (the curve's mean taken out), the stretch
    starting at value i at index i: the swing, cycle by cycle, of a movement
    whose depth changes. Empty for fewer than three cycles or a period under 4. */
std::vector<double> oneCycleSwings (const std::vector<float>& curve, int period);

/** The swing of a periodic component at `rateHz` where it is held: the
    median of its one-cycle swings from `fromSeconds` after the onset on
    (the curve's first value `t0` after it), or over its last two cycles
    when fewer are left. 0 when the curve holds fewer than three cycles.
    Unlike one transform of the whole curve it is not diluted by a part
    before the movement sets in, nor by a rate that wanders. */
float heldSwing (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz, float fromSeconds);

/** The rate of the periodic component over the later two thirds of the
    curve (values `hopSeconds` apart), from the times it crosses its mean
    upward there: whole cycles only, so that a rate which changed while the
    movement settled is read where it is held. 0 with fewer than two such
    crossings. */
float laterRateHz (const std::vector<float>& curve, float hopSeconds);

/** A swing played through a crest curve, restarted with the note. */
struct CrestFit
{
    bool found = false;
    float crest = 0.0f;               // the curve's bend (crestCurve)
    float gain = 0.0f;                // amplitude of the curved swing (peak 1)
    int restartShape = 0;             // sine or triangle started at phase 0 with the note...
    bool restartInverted = false;     // ...and whether it runs upside down so
};

/** The crest curve through which the sine or triangle of `fit` (fitLfoShape's
    shape and rate for the same movement, on frames as far apart and as long)
    reproduces the curve clearly better than it does uncurved, and how that
    curved shape is best restarted with the note; not found when none does. */
CrestFit fitCrest (const std::vector<float>& curve, float hopSeconds, float t0, float windowSeconds,
                   const LfoShapeFit& fit);

/** Fits the rate (within 8 % of `rateHz`), shape, phase and gain of an LFO
    to the curve. `t0` is the time of the first frame after the note onset,
    `windowSeconds` the analysis window each frame averages over (Hann
    weighted when `hannWeighted`). Needs 16 values. */
LfoShapeFit fitLfoShape (const std::vector<float>& curve, float hopSeconds, float t0, float rateHz,
                         float windowSeconds, bool hannWeighted);
} // namespace VeskSampleImport
