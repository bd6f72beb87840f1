/*
 * Filters audio in place, either through biquads in series or through one convolution designed
 * from the pen curve, and then applies the output gain. Edits enter through setModel, which keeps
 * them in model; process works from running, a fixed-size copy filled through the two-slot
 * handover. The pen filter takes another way: designPenFir loads it into an engine that the audio
 * side finds through the atomic penEngine. prepare comes before process, as it sets the rate, the
 * ramps and the mono buffer.
 */
#include "engine/post/EqModule.h"

#include "engine/post/FlushDenormal.h"

#include <cmath>
#include <complex>
#include <thread>

namespace veskpost
{
float EqBiquad::process (float x) noexcept
{
    const float y = b0 * x + s1;
    // s1 must be updated before s2, because it takes in the s2 left by the previous sample.
    s1 = flushed (b1 * x - a1 * y + s2);
    s2 = flushed (b2 * x - a2 * y);
    return y;
}

// Fills the slot that front does not name, then flips front. The wait covers a reader still
// copying that slot since before the last flip. Nothing separates two writers, so only one thread
// at a time may publish. Pen points are not copied; they reach the audio as a filter.
void EqModelHandover::publish (const VeskEqModel& model) noexcept
{
    const int j = 1 - front.load();
    while (reading.load() == j)
        std::this_thread::yield();

    auto& slot = slots[(size_t) j];
    slot.mode = model.mode;
    slot.numNodes = juce::jmin ((int) model.nodes.size(), VeskEqModel::maxNodes);
    for (int k = 0; k < slot.numNodes; ++k)
        slot.nodes[(size_t) k] = model.nodes[(size_t) k];
    front.store (j);
}

// Announces a slot, then checks that front still names it. Without the check, two publishes could
// fall between the load and the announcement, the second rewriting the slot during the copy. Once
// the check passes, publish waits for this slot until reading is -1 again. This relies on the
// atomics' default sequentially consistent order.
void EqModelHandover::read (EqRunModel& out) noexcept
{
    int i = front.load();
    for (;;)
    {
        reading.store (i);
        const int now = front.load();
        if (now == i)
            break;
        i = now;
    }
    out = slots[(size_t) i];
    reading.store (-1);
}

EqModule::EqModule()
{
    model.nodes = VeskEqModel::defaultNodes();
    handover.publish (model);
    handover.read (running);
}

// Resizes monoCopy and prepares the convolution again, so it must not overlap process.
void EqModule::prepare (double rate, int blockSize)
{
    sampleRate = rate;
    outGain.reset (rampSamples (0.02, rate));
    outGainReady = false;
    for (auto& b : bands)
    {
        for (auto* s : { &b.freqS, &b.gainS, &b.qS })
            s->reset (rampSamples (0.01, rate));
        b.enabled = false;
    }
    monoCopy.assign ((size_t) juce::jmax (64, blockSize), 0.0f);
    reset();

    // The convolution engine cannot run at a rate of 0; the pen path then stays silent of change.
    convolutionReady = rate > 0.0;
    if (! convolutionReady)
        return;
    penSpec = { rate, (juce::uint32) juce::jmax (1, blockSize), 2 };
    if (convolution != nullptr)
        convolution->prepare (penSpec);
    // The response depends on the sample rate, so a pen curve has to be designed again here.
    if (model.mode == 1)
        designPenFir();
}

void EqModule::reset() noexcept
{
    for (auto& b : bands)
    {
        b.left.s1 = b.left.s2 = 0.0f;
        b.right.s1 = b.right.s2 = 0.0f;
    }
    // The acquire pairs with the release in designPenFir, so an engine seen here has already been
    // prepared.
    if (auto* engine = penEngine.load (std::memory_order_acquire); convolutionReady && engine != nullptr)
        engine->reset();
}

void EqModule::setModel (const VeskEqModel& newModel)
{
    model = newModel;
    if ((int) model.nodes.size() > VeskEqModel::maxNodes)
        model.nodes.resize ((size_t) VeskEqModel::maxNodes);
    handover.publish (model);
    if (model.mode == 1)
        designPenFir();
}

void EqModule::process (float* left, float* right, int n, const PostRackParams& params) noexcept
{
    if (left == nullptr || n < 1)
        return;
    if (running.mode != 0)
        runPen (left, right, n);
    else
    {
        setUpBands (params);
        runBands (left, right, n);
    }
    applyOutputGain (left, right, n, params.eqOut);
}

void EqModule::setUpBands (const PostRackParams& params) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        auto& b = bands[(size_t) k];
        if (k >= running.numNodes)
        {
            b.enabled = false;
            continue;
        }
        const auto& node = running.nodes[(size_t) k];
        b.enabled = node.enabled;
        if (! b.enabled)
            continue;
        float f = node.freq, g = node.gain, q = node.q;
        if (k < PostRackParams::modulatedBands)
        {
            // Frequency and Q move in octaves, gain in dB: 1000 Hz with an offset of 1 becomes
            // 2000 Hz, and a Q of 2 with -1 becomes 1.
            f *= std::exp2 (params.bandFreqOct[(size_t) k]);
            g += params.bandGainDb[(size_t) k];
            q *= std::exp2 (params.bandQOct[(size_t) k]);
        }
        b.type = node.type;
        veskfx::retarget (b.freqS, f < 20.0f ? 20.0f : juce::jmin (f, (float) (0.49 * sampleRate)));
        veskfx::retarget (b.gainS, juce::jlimit (-24.0f, 24.0f, g));
        veskfx::retarget (b.qS, juce::jmax (q, 0.05f));
    }
}

void EqModule::runBands (float* left, float* right, int n) noexcept
{
    // Coefficients follow the ramps once per 32 samples instead of at each one; a block of 100
    // runs as 32, 32, 32 and 4.
    constexpr int subBlock = 32;
    for (int start = 0; start < n; start += subBlock)
    {
        const int len = juce::jmin (subBlock, n - start);
        for (auto& b : bands)
        {
            if (! b.enabled)
                continue;
            // The first sub-block recomputes even when nothing ramps, because the type can change
            // without moving a smoother.
            if (start == 0 || b.freqS.isSmoothing() || b.gainS.isSmoothing() || b.qS.isSmoothing())
            {
                b.freqS.skip (len);
                b.gainS.skip (len);
                b.qS.skip (len);
                computeCoeffs (b.left, b.type, b.freqS.getCurrentValue(), b.gainS.getCurrentValue(),
                               b.qS.getCurrentValue(), sampleRate);
                // Copied one by one so that the right channel keeps its own s1 and s2.
                b.right.b0 = b.left.b0;
                b.right.b1 = b.left.b1;
                b.right.b2 = b.left.b2;
                b.right.a1 = b.left.a1;
                b.right.a2 = b.left.a2;
            }
        }
        for (int i = start; i < start + len; ++i)
        {
            float l = left[i];
            float r = right != nullptr ? right[i] : 0.0f;
            for (auto& b : bands)
            {
                if (! b.enabled)
                    continue;
                l = b.left.process (l);
                if (right != nullptr)
                    r = b.right.process (r);
            }
            left[i] = l;
            if (right != nullptr)
                right[i] = r;
        }
    }
}

void EqModule::runPen (float* left, float* right, int n) noexcept
{
    auto* engine = penEngine.load (std::memory_order_acquire);
    if (! convolutionReady || engine == nullptr)
        return;
    float* second = right;
    if (second == nullptr)
    {
        if ((int) monoCopy.size() < n)
            return; // longer than prepared: played dry rather than allocating
        // The engine is prepared for two channels, so mono input is doubled and the second output
        // is discarded.
        std::copy (left, left + n, monoCopy.begin());
        second = monoCopy.data();
    }
    float* channels[] = { left, second };
    juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
    engine->process (juce::dsp::ProcessContextReplacing<float> (block));
}

void EqModule::applyOutputGain (float* left, float* right, int n, float eqOutDb) noexcept
{
    const float g = std::pow (10.0f, juce::jlimit (-24.0f, 24.0f, eqOutDb) / 20.0f);
    // The first block after prepare takes its gain at once instead of ramping towards it.
    if (! outGainReady)
    {
        outGain.setCurrentAndTargetValue (g);
        outGainReady = true;
    }
    veskfx::retarget (outGain, g);
    if (outGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const float v = outGain.getNextValue();
            left[i] *= v;
            if (right != nullptr)
                right[i] *= v;
        }
    }
    else if (g != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left, g, n);
        if (right != nullptr)
            juce::FloatVectorOperations::multiply (right, g, n);
    }
}

void EqModule::computeCoeffs (EqBiquad& out, int type, float freq, float gain, float q, double rate) noexcept
{
    const double fc = freq < 5.0f ? 5.0 : juce::jmin ((double) freq, 0.49 * rate);
    const double w0 = juce::MathConstants<double>::twoPi * fc / rate;
    const double s = std::sin (w0), c = std::cos (w0);
    const double alpha = s / (2.0 * juce::jmax ((double) q, 0.05));
    double b0, b1, b2, a1, a2;

    if (type == 1 || type == 2)
    {
        // A is the square root of the linear gain: +12 dB gives about 1.995, and the shelf settles
        // at A * A, about 3.98.
        const double A = std::pow (10.0, gain / 40.0);
        const double S = juce::jmin ((double) q, 1.0);
        // A slope under 0.1 counts as 0.1, since 1 / 0.1 - 1 = 9, so a q near 0 cannot blow up the
        // term.
        const double slopeTerm = q < 0.1f ? 9.0 : 1.0 / S - 1.0;
        const double as = s / 2.0 * std::sqrt (juce::jmax (0.0, (A + 1.0 / A) * slopeTerm + 2.0));
        const double beta = 2.0 * std::sqrt (A) * as;
        const double sign = type == 1 ? 1.0 : -1.0; // low shelf / high shelf mirror the cosine terms
        const double a0 = (A + 1) + sign * (A - 1) * c + beta;
        b0 = A * ((A + 1) - sign * (A - 1) * c + beta) / a0;
        b1 = sign * 2 * A * ((A - 1) - sign * (A + 1) * c) / a0;
        b2 = A * ((A + 1) - sign * (A - 1) * c - beta) / a0;
        a1 = -sign * 2 * ((A - 1) + sign * (A + 1) * c) / a0;
        a2 = ((A + 1) + sign * (A - 1) * c - beta) / a0;
    }
    else
    {
        const double a0 = 1.0 + alpha;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
        if (type == 3)
        {
            b0 = b2 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
        }
        else if (type == 4)
        {
            b0 = b2 = (1.0 + c) / 2.0 / a0;
            b1 = -(1.0 + c) / a0;
        }
        else if (type == 0)
        {
            // Unity at 0 Hz and at Nyquist, exactly G at fc.
            const double G = std::pow (10.0, gain / 20.0);
            // Solves the numerator through M = b0 + b2 and L = b0 * b2. H0 and H1 are the
            // denominator at 0 Hz and Nyquist; unit gain there means M * M + b1 * b1 = P and M *
            // b1 = D, so M * M is the larger root of x * x - P * x + D * D. At 0 dB this yields b0
            // = 1, b1 = a1 and b2 = a2, which passes the signal unchanged.
            const double H0 = 1.0 + a1 + a2, H1 = 1.0 - a1 + a2;
            const double P = (H0 * H0 + H1 * H1) / 2.0, D = (H0 * H0 - H1 * H1) / 4.0;
            const double c2 = std::cos (2.0 * w0);
            double L = 0.0;
            // The divisor goes to 0 as fc nears 0 Hz or Nyquist; L then stays 0, which makes b2 0
            // as well.
            if (std::abs (2.0 * (c2 - 1.0)) > 1e-9)
            {
                const double T = G * G * (1.0 + a1 * a1 + a2 * a2 + 2.0 * a1 * (1.0 + a2) * c + 2.0 * a2 * c2);
                L = (T - P - 2.0 * D * c) / (2.0 * (c2 - 1.0));
            }
            const double M = std::sqrt (juce::jmax (0.0, (P + std::sqrt (juce::jmax (0.0, P * P - 4.0 * D * D))) / 2.0));
            b1 = M > 1e-9 ? D / M : 0.0;
            b0 = (M + std::sqrt (juce::jmax (0.0, M * M - 4.0 * L))) / 2.0;
            b2 = M - b0;
        }
        else
        {
            b0 = b2 = 1.0 / a0;
            b1 = a1;
        }
    }
    out.b0 = (float) b0;
    out.b1 = (float) b1;
    out.b2 = (float) b2;
    out.a1 = (float) a1;
    out.a2 = (float) a2;
}

// Goes from log magnitude to cepstrum, folds it, and returns through the exponential to time.
// Minimum phase gathers the energy at the start, so the tail can be cut at firLength. The closing
// fade needs firLength to be at least 4096, and the copy needs it to be at most N.
std::vector<float> EqModule::penResponse (const std::array<float, VeskEqModel::penPoints>& pen, double rate)
{
    constexpr int order = 13, N = 1 << order, half = N / 2;
    using C = std::complex<double>;
    std::vector<C> L ((size_t) N), c ((size_t) N), H ((size_t) N);

    // Log magnitude of the drawn curve on the FFT bins.
    for (int j = 0; j <= half; ++j)
    {
        const double f = juce::jlimit (20.0, 20000.0, j * rate / N);
        // Position on the pen's log axis: 20 Hz is 0, 20 kHz is 255, and about 632 Hz falls at
        // 127.5, half way between points 127 and 128.
        const double x = juce::jlimit (0.0, 255.0, 255.0 * std::log (f / 20.0) / std::log (1000.0));
        const int i = (int) std::floor (x);
        const double dB = pen[(size_t) i] + (pen[(size_t) (juce::jmin (i, 254) + 1)] - pen[(size_t) i]) * (x - i);
        L[(size_t) j] = std::log (juce::jmax (std::pow (10.0, dB / 20.0), 0.000001));
        // Mirroring makes the spectrum even, so its cepstrum is real; bins 0 and half have no
        // partner.
        if (j > 0 && j < half)
            L[(size_t) (N - j)] = L[(size_t) j];
    }

    auto dft = [] (std::vector<C>& v, bool inverse)
    {
        // In-place radix-2; the inverse divides by the length.
        const size_t n = v.size();
        // Puts the entries in bit-reversed order, as the butterflies below expect; the length must
        // be a power of two.
        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (v[i], v[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1)
        {
            const double ang = juce::MathConstants<double>::twoPi / (double) len * (inverse ? 1.0 : -1.0);
            const C wl (std::cos (ang), std::sin (ang));
            for (size_t i = 0; i < n; i += len)
            {
                C w (1.0);
                for (size_t k = 0; k < len / 2; ++k)
                {
                    const C u = v[i + k], t = v[i + k + len / 2] * w;
                    v[i + k] = u + t;
                    v[i + k + len / 2] = u - t;
                    w *= wl;
                }
            }
        }
        if (inverse)
            for (auto& x : v)
                x /= (double) n;
    };

    // Real cepstrum, folded to its causal part: the minimum-phase spectrum.
    c = L;
    dft (c, true);
    // Entries 1 to half - 1 take on the weight of their mirror images, which are then cleared; 0
    // and half have no mirror and stay as they are.
    for (int n = 1; n < half; ++n)
        c[(size_t) n] *= 2.0;
    for (int n = half + 1; n < N; ++n)
        c[(size_t) n] = 0.0;
    H = c;
    dft (H, false);
    for (auto& h : H)
        h = std::exp (h.real()) * C (std::cos (h.imag()), std::sin (h.imag()));
    dft (H, true);

    std::vector<float> response ((size_t) firLength);
    for (int n = 0; n < firLength; ++n)
        response[(size_t) n] = (float) H[(size_t) n].real();
    // Fades from 1 at sample 3584 to 0 at 4095, so the cut does not end in a step.
    for (int n = 0; n < 512; ++n)
        response[(size_t) (3584 + n)] *= (float) ((1.0 + std::cos (juce::MathConstants<double>::pi * n / 511.0)) / 2.0);
    return response;
}

void EqModule::designPenFir()
{
    if (! convolutionReady)
        return;
    // The engine is created once and then reused, so a pointer that process has loaded stays valid
    // across redesigns. It is prepared before the release store makes it visible.
    if (convolution == nullptr)
    {
        convolution = std::make_unique<juce::dsp::Convolution>();
        convolution->prepare (penSpec);
        penEngine.store (convolution.get(), std::memory_order_release);
    }
    const auto response = penResponse (model.pen, sampleRate);
    juce::AudioBuffer<float> ir (1, firLength);
    ir.copyFrom (0, 0, response.data(), firLength);
    // Normalising would change the drawn gain, so it is off; the single channel serves both sides.
    convolution->loadImpulseResponse (std::move (ir), sampleRate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
}
} // namespace veskpost
