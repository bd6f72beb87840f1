#include "analysis/listen/ListenWorker.h"
#include "analysis/cycle/PeriodDetect.h"

#include <algorithm>
#include <cmath>

namespace VeskListen
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

float clamp01 (double v) noexcept { return (float) std::clamp (v, 0.0, 1.0); }

double binEnergy (const vesktable::Complex& x) noexcept
{
    const double e = (double) x.real() * x.real() + (double) x.imag() * x.imag();
    return std::isfinite (e) ? e : HUGE_VAL;
}

/** WEIGHT: the energy of the line at half the fundamental over the energy of
    the whole spectrum (bins 1..8191 of the builder's 16384-point transform).
    The line is what its band holds above the floor of the bands either side:
    an onset inside the window (the start of listening among them) smears
    energy smoothly below the fundamental, and that smear is no sub-octave. */
double subOctaveShare (const std::vector<vesktable::Complex>& spectrum, double f0, double rate)
{
    constexpr int lastBin = VeskSampleImport::CycleBuilder::highestBin;
    constexpr int lineHalfWidth = 4; // the main lobe of the 8192-sample Hann window

    double total = 0.0;
    for (int b = 1; b <= lastBin; ++b)
        total += binEnergy (spectrum[(size_t) b]);
    if (! (total > 1.0e-12) || ! std::isfinite (total))
        return 0.0;

    const int centre = (int) std::lround (0.5 * f0 * VeskSampleImport::CycleBuilder::frameSize / rate);
    const int lo = centre - lineHalfWidth, hi = centre + lineHalfWidth;
    // The flanks keep clear of DC and of the fundamental's own main lobe; a
    // note too low for two bins either side has no line to tell apart.
    const int flankWidth = std::min (8, centre - 2 * lineHalfWidth - 1);
    if (flankWidth < 2)
        return 0.0;

    const auto sum = [&spectrum] (int from, int to)
    {
        double e = 0.0;
        for (int b = from; b <= to; ++b)
            e += binEnergy (spectrum[(size_t) b]);
        return e;
    };
    const double line = sum (lo, hi);
    const double floorPerBin = (sum (lo - flankWidth, lo - 1) + sum (hi + 1, hi + flankWidth)) / (2.0 * flankWidth);
    const double above = line - floorPerBin * (hi - lo + 1);
    return above > 0.0 && std::isfinite (above) ? above / total : 0.0;
}
} // namespace

const char* descriptorParamId (int index) noexcept
{
    static const char* const ids[] = { "bright", "soft", "full", "jag", "warp", "formant", "air", "weight" };
    return index >= 0 && index < numDescriptors ? ids[index] : "";
}

Worker::Worker() : juce::Thread ("VeskListen"), window ((size_t) windowSize, 0.0f) {}

Worker::~Worker() { stop(); }

void Worker::start() { startThread (juce::Thread::Priority::normal); }

void Worker::stop()
{
    signalThreadShouldExit();
    wake();
    // Wait for the pass in hand to finish however long it takes: a thread
    // killed by force mid-pass leaves its buffers to freed memory.
    stopThread (-1);
}

void Worker::wake() noexcept
{
    // Wakes between two passes coalesce into one signal.
    if (! woken.exchange (true))
        wakeSignal.signal();
}

void Worker::run()
{
    while (! threadShouldExit())
    {
        wakeSignal.wait (-1);
        woken.store (false);

        // At most one analysis per 40 ms while blocks keep arriving; none once they stop.
        while (listenDataReady.exchange (false) && ! threadShouldExit())
        {
            wait (40);
            if (threadShouldExit())
                return;
            analyseOnce();
        }
    }
}

void Worker::publishNoEstimate()
{
    listenValid.store (false, relaxed);
    listenShape.store (-1, relaxed);
    lastShape = -1;
    sameShapeCount = 0;
}

void Worker::analyseOnce()
{
    std::lock_guard<std::mutex> lock (passLock);
    const double rate = sampleRate.load (relaxed);
    const std::uint32_t written = listenRingWrite.load (std::memory_order_acquire);
    const std::uint32_t inputStart = listenInputStart.load (relaxed);

    const bool windowFilled = rate > 0.0 && written >= (std::uint32_t) windowSize;

    if (windowFilled && written - inputStart < (std::uint32_t) windowSize)
    {
        publishNoEstimate(); // the window still reaches back into the silence before the input
    }
    else if (windowFilled)
    {
        // The newest samples in order; a sample that is not a finite number
        // reads as silence so that it cannot reach the published values.
        const std::uint32_t first = written - (std::uint32_t) windowSize;
        double sumAll = 0.0, sumTail = 0.0;
        for (int i = 0; i < windowSize; ++i)
        {
            const float v = listenRing[(size_t) ((first + (std::uint32_t) i) % listenRingSize)].load (relaxed);
            const float x = std::isfinite (v) ? v : 0.0f;
            window[(size_t) i] = x;
            sumAll += (double) x * x;
            if (i >= windowSize - 2048)
                sumTail += (double) x * x;
        }
        listenLevel.store ((float) std::sqrt (sumTail / 2048.0), relaxed);
        const float rms = (float) std::sqrt (sumAll / windowSize);

        float confidence = 0.0f;
        double period = 0.0;
        if (rms >= 0.001f)
        {
            const int minLag = std::max (2, (int) std::floor (rate / 1200.0));
            const int maxLag = std::min ((int) std::ceil (rate / 40.0), 4096);
            period = VeskSampleImport::detectPeriod (window.data(), windowSize, rate, confidence, minLag, maxLag);
        }

        if (rms < 0.001f || period <= 0.0 || confidence < 0.6f)
        {
            publishNoEstimate();
        }
        else
        {
            const double f0 = rate / period;
            harmonicCount = 256;
            builder.build (window, windowSize / 2, rate, f0, cycle.data(), nullptr, windowSize, &harmonicCount, nullptr,
                           &measure, 0.0);

            const double weight = subOctaveShare (builder.lastSpectrum(), f0, rate);

            float noiseGain = 0.0f;
            const auto timbre = analyzer.estimate (cycle.data(), noiseGain, harmonicCount, false, 0.0);

            double air = noiseGain;
            if (measure.nhrDb > -199.0f)
            {
                const double db = measure.noiseToneValid ? measure.noiseLevelDb : measure.nhrDb;
                air = db < -30.0 ? 0.0 : std::pow (10.0, db / 20.0) * std::sqrt (rate / 48000.0);
            }

            const float values[numDescriptors] = { clamp01 (timbre.bright), clamp01 (timbre.soft), clamp01 (timbre.full),
                                                   clamp01 (timbre.jag),    clamp01 (timbre.warp), clamp01 (timbre.formant),
                                                   clamp01 (air),           clamp01 (weight) };
            for (int i = 0; i < numDescriptors; ++i)
                listenDescriptors[(size_t) i].store (values[i], relaxed);
            listenHz.store ((float) f0, relaxed);
            listenConfidence.store (confidence, relaxed);

            // A shape class becomes stable once 12 analyses in a row agree.
            const int shape = timbre.shape;
            if (shape == lastShape)
            {
                if (sameShapeCount >= stableAfter - 1)
                    heldStableShape = shape;
                sameShapeCount = std::min (sameShapeCount + 1, stableAfter);
            }
            else
            {
                lastShape = shape;
                sameShapeCount = 1;
            }
            listenShape.store (shape, relaxed);
            stableShape.store (heldStableShape, relaxed);
            listenValid.store (true, relaxed);
        }
    }
    analysisCount.fetch_add (1, std::memory_order_release);
}
} // namespace VeskListen
