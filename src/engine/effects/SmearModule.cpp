/*
 * Turns the input into overlapping grains, then stretches that grain cloud by rebuilding its
 * spectrum with random phases. Per sample, input plus feedback enters the history line, grains
 * read it into the cloud line, and the cloud is blended with the spectral output before tone,
 * feedback and mix. Once per hop, processHop turns cloud frames into the next half frame of
 * spectral output. The absolute sample counts and the ring indices advance together, so a position
 * modulo the line length finds its sample. prepare must run first, since process returns at once
 * while the history has no length.
 */
#include "engine/effects/SmearModule.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace veskfx
{
namespace
{
// The generator's state is 48 bits wide. The 64-bit product may wrap without harm, because the
// mask keeps just the low bits.
constexpr std::uint64_t mask48 = (std::uint64_t (1) << 48) - 1;

std::uint64_t nextState (std::uint64_t& state) noexcept
{
    state = (state * 0x5DEECE66Dull + 11ull) & mask48;
    return state;
}

// Uses the upper 32 bits of the state. The cap matters because a value just under 1 would round up
// to 1.0f as a float, and callers count on a result below 1.
float uniformOf (std::uint64_t state) noexcept
{
    const double u = (double) (state >> 16) / 4294967296.0;
    return (float) std::min (u, 0.9999999);
}

// One generator step yields both the angle and the sign, so each bin costs a single draw whichever
// part of it the caller uses.
SmearModule::RandomPhase drawPhase (std::uint64_t& seed) noexcept
{
    const auto s = nextState (seed);
    const double phi = 2.0 * juce::MathConstants<double>::pi * uniformOf (s);
    return { (float) std::cos (phi), (float) std::sin (phi), ((s >> 46) & 1u) != 0 };
}

// The remainder of a negative number is negative in C++, so it is lifted by one length: -3 with
// length 65536 gives 65533. Positions are negative just after a reset, when frames and grains
// start before sample 0.
int wrapIndex (long long i, int length) noexcept
{
    long long r = i % length;
    return (int) (r < 0 ? r + length : r);
}

/** Magnitudes rescaled in frequency by p: bin k takes the source at k / p. */
void scaleSpectrum (const float* src, float* dst, int half, float p) noexcept
{
    // A ratio this close to 1 skips the interpolation and keeps the magnitudes exact.
    if (std::abs (p - 1.0f) <= 0.001f)
    {
        std::copy (src, src + half + 1, dst);
        return;
    }
    dst[0] = 0.0f;
    for (int k = 1; k <= half; ++k)
    {
        // With p = 2, bin 5 reads position 2.5, halfway between source bins 2 and 3.
        const float x = (float) k / p;
        const int i = (int) x;
        // Stops where src[i + 1] would pass the last bin. With p below 1 the top bins land here
        // and become silent.
        if (i >= half)
            dst[k] = 0.0f;
        else
            dst[k] = src[i] + (src[i + 1] - src[i]) * (x - (float) i);
    }
}
} // namespace

SmearModule::SmearModule()
{
    mixS.reset (441);
    feedbackS.reset (441);
    toneS.reset (441);
    gainS.reset (441);
}

float SmearModule::nextUniform (std::uint64_t& state) noexcept
{
    return uniformOf (nextState (state));
}

// Tops the channel's ring up to `upTo` phases, counting those already waiting. Before prepare the
// ring is empty, so the limit becomes 0 and the modulo is not reached.
void SmearModule::drawPhasesAhead (int channel, int upTo) noexcept
{
    auto& ring = phasesAhead[(size_t) channel];
    auto& seed = phaseSeed[(size_t) channel];
    const int size = (int) ring.size();
    upTo = std::min (upTo, size);
    for (auto& count = aheadCount[(size_t) channel]; count < upTo; ++count)
        ring[(size_t) ((aheadStart[(size_t) channel] + count) % size)] = drawPhase (seed);
}

// Phases leave in the order the generator made them, whether from the ring or drawn on the spot.
// How far ahead process has drawn therefore changes the timing of the work, not the sound.
SmearModule::RandomPhase SmearModule::nextPhase (int channel) noexcept
{
    if (aheadCount[(size_t) channel] == 0)
        return drawPhase (phaseSeed[(size_t) channel]);
    auto& start = aheadStart[(size_t) channel];
    const auto phase = phasesAhead[(size_t) channel][(size_t) start];
    start = (start + 1) % (int) phasesAhead[(size_t) channel].size();
    --aheadCount[(size_t) channel];
    return phase;
}

// Allocates for the largest frame and builds every transform, so a later size change in process
// just moves sizeIndex and refills the windows.
void SmearModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    for (size_t i = 0; i < fft.size(); ++i)
        fft[i] = std::make_unique<vesktable::RealFft> (10 + (int) i);

    // Two seconds of history and four of cloud, 88200 and 176400 samples at 44100 Hz, with a floor
    // for low rates.
    historyLength = std::max (65536, (int) std::lround (2.0 * sampleRate));
    cloudLength = std::max (65536, (int) std::lround (4.0 * sampleRate));
    historyL.assign ((size_t) historyLength, 0.0f);
    historyR.assign ((size_t) historyLength, 0.0f);
    cloudL.assign ((size_t) cloudLength, 0.0f);
    cloudR.assign ((size_t) cloudLength, 0.0f);

    double sumSq = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        const float w = i == 0 ? 0.0f : (float) (0.5 * (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * i / 255.0)));
        grainWindow[(size_t) i] = w;
        sumSq += (double) w * w;
    }
    // The inverse of the window's RMS level. This raised cosine has a mean square near 0.37, which
    // gives a gain of about 1.64.
    grainNorm = (float) std::clamp (1.0 / std::sqrt (std::max (1.0e-4, sumSq / 256.0)), 1.0, 3.0);
    // Pole of the 900 Hz one-pole low-pass that splits the tone bands, about 0.88 at 44100 Hz.
    toneCoef = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 900.0 / sampleRate);

    frameWindow.assign ((size_t) maxFrame, 0.0f);
    olaNorm.assign ((size_t) maxHop, 0.0f);
    for (auto* v : { &tailL, &tailR, &hopOutL, &hopOutR })
        v->assign ((size_t) maxHop, 0.0f);
    fftData.assign ((size_t) (2 * maxFrame), 0.0f);
    frame.assign ((size_t) maxFrame, 0.0f);
    // One more than the hop, because bins 0 to h inclusive are stored.
    for (auto* v : { &magNewL, &magNewR, &magOldL, &magOldR, &warpedNew, &warpedOld })
        v->assign ((size_t) (maxHop + 1), 0.0f);

    const int steps = rampSamples (0.01, sampleRate);
    for (auto* s : { &mixS, &feedbackS, &toneS, &gainS })
        s->reset (steps);

    // Must precede the next two calls: the windows are built for the current size, and resetState
    // copies the index into pendingSize.
    sizeIndex = 2;
    buildWindows();
    resetState(); // the buffers were zeroed as they were sized
    // Kept through a second prepare, so the draws already made stay in the
    // generator's order.
    for (int c = 0; c < 2; ++c)
        if (phasesAhead[(size_t) c].empty())
        {
            phasesAhead[(size_t) c].resize ((size_t) maxHop);
            // Half a frame of phases is exactly what one synthesizeFromMags call uses.
            drawPhasesAhead (c, frameSize() / 2);
        }
}

// Must run again whenever sizeIndex changes, since both tables depend on the frame size.
void SmearModule::buildWindows() noexcept
{
    const int n = frameSize(), h = n / 2;
    for (int i = 0; i < n; ++i)
    {
        const double x = 2.0 * i / (n - 1) - 1.0;
        frameWindow[(size_t) i] = (float) std::pow (std::max (0.0, 1.0 - x * x), 1.25);
    }
    for (int i = 0; i < h; ++i)
    {
        const double a = frameWindow[(size_t) i], b = frameWindow[(size_t) (i + h)];
        // Overlapping halves carry unrelated random phases, so their powers add rather than their
        // amplitudes. Dividing by the root of the summed squares evens the level: a quarter into
        // the frame both weights are about 0.70 and the gain is about 1.01.
        olaNorm[(size_t) i] = (float) (1.0 / std::sqrt (std::max (1.0e-6, a * a + b * b)));
    }
}

// Leaves the size, the random seeds and the phases drawn ahead as they are, so the random sequence
// carries on.
void SmearModule::reset() noexcept
{
    for (auto* v : { &historyL, &historyR, &cloudL, &cloudR, &tailL, &tailR, &hopOutL, &hopOutR })
        std::fill (v->begin(), v->end(), 0.0f);
    resetState();
}

void SmearModule::resetState() noexcept
{
    historyIndex = cloudIndex = 0;
    historyCount = cloudCount = 0.0;
    for (auto& g : grains)
        g.active = false;
    spawnCountdown = 64;
    grainRate = 4.0f;
    // Puts the counter past any hop, so the next sample computes a fresh one.
    hopCounter = maxFrame;
    fadeHops = 0;
    fadeTotal = 6;
    pitchRatio = 1.0f;
    analysePending = false;
    framePos = oldFramePos = 0.0;
    toneLp = fbState = dcInPrev = dcOutPrev = {};
    sizeFade = 1.0f;
    sizeState = sizeFadeCount = 0;
    // Drops a size change still under way; the next process call asks for it again if it is still
    // wanted.
    pendingSize = sizeIndex;
    const int steps = rampSamples (0.01, sampleRate);
    for (auto* s : { &mixS, &feedbackS, &toneS, &gainS })
    {
        const float t = s->getTargetValue();
        s->reset (steps);
        s->setCurrentAndTargetValue (t);
    }
    smoothersReady = false;
}

// Ignores the source's phases and gives each bin a random one, then writes n windowed samples to
// `out`. It overwrites fftData, which analyseFrame also uses, so magnitudes must be copied out
// beforehand.
void SmearModule::synthesizeFromMags (int channel, const float* mags, float* out, int n, int half) noexcept
{
    channel &= 1;
    auto* spectrum = fftData.data();
    spectrum[0] = spectrum[1] = 0.0f;
    for (int k = 1; k < half; ++k)
    {
        const auto phase = nextPhase (channel);
        spectrum[2 * k] = mags[k] * phase.cosine;
        spectrum[2 * k + 1] = mags[k] * phase.sine;
    }
    // The bin at half the sample rate must be real for a real signal, so its random phase is
    // reduced to a sign.
    spectrum[2 * half] = nextPhase (channel).positive ? mags[half] : -mags[half];
    spectrum[2 * half + 1] = 0.0f;
    // The upper half mirrors the lower as complex conjugates, which makes the inverse real. For n
    // = 1024, bin 513 copies bin 511 with its imaginary part negated.
    for (int k = half + 1; k < n; ++k)
    {
        spectrum[2 * k] = spectrum[2 * (n - k)];
        spectrum[2 * k + 1] = -spectrum[2 * (n - k) + 1];
    }
    fft[(size_t) sizeIndex]->inverse (spectrum);
    for (int i = 0; i < n; ++i)
        out[i] = spectrum[i] * frameWindow[(size_t) i];
}

void SmearModule::analyseFrame (double position, const std::vector<float>& cloud, float* mags) noexcept
{
    const int n = frameSize(), h = n / 2;
    auto* data = fftData.data();
    const long long start = (long long) std::floor (position);
    for (int i = 0; i < n; ++i)
        data[i] = cloud[(size_t) wrapIndex (start + i, cloudLength)] * frameWindow[(size_t) i];
    // The upper half still holds values from the last transform in this shared buffer.
    std::fill (data + n, data + 2 * n, 0.0f);
    fft[(size_t) sizeIndex]->forward (data);
    // The DC bin is dropped, so an offset in the cloud is not carried into the resynthesis.
    mags[0] = 0.0f;
    for (int k = 1; k <= h; ++k)
        mags[k] = std::sqrt (data[2 * k] * data[2 * k] + data[2 * k + 1] * data[2 * k + 1]);
}

// Finishes one hop from the frame's first half and the previous frame's second half, then keeps
// the new second half for the next call. Each channel needs its own tail.
void SmearModule::overlapAdd (const float* f, std::vector<float>& tail, std::vector<float>& hopOut) noexcept
{
    const int h = frameSize() / 2;
    for (int i = 0; i < h; ++i)
    {
        hopOut[(size_t) i] = (f[i] + tail[(size_t) i]) * olaNorm[(size_t) i];
        tail[(size_t) i] = f[i + h];
    }
}

// Samples the summed spectrum of both channels at 512 points over seven octaves, 55 to 7040 Hz. An
// octave spans 73 points, so a change of pitch becomes a plain shift that measurePitchRatio can
// find.
void SmearModule::logSpectrum (const float* magsL, const float* magsR, float* out) const noexcept
{
    const int n = frameSize(), h = n / 2;
    for (int i = 0; i < 512; ++i)
    {
        const double hz = 55.0 * std::exp2 (7.0 * i / 511.0);
        const double bin = hz * n / sampleRate;
        const int b = (int) bin;
        // Keeps bin b + 1 within the stored magnitudes at low sample rates or near the top.
        if (b >= h)
        {
            out[i] = 0.0f;
            continue;
        }
        const float t = (float) (bin - b);
        const float a = magsL[b] + magsR[b], c = magsL[b + 1] + magsR[b + 1];
        out[i] = std::log1p (a + (c - a) * t);
    }
}

// Slides the old log spectrum against the new one by up to an octave each way. A best lag of +73
// means the new frame lies an octave higher, a ratio of 2.
void SmearModule::measurePitchRatio() noexcept
{
    logSpectrum (magOldL.data(), magOldR.data(), logOld.data());
    logSpectrum (magNewL.data(), magNewR.data(), logNew.data());
    double eOld = 0.0, eNew = 0.0;
    for (int j = 0; j < 512; ++j)
    {
        eOld += (double) logOld[(size_t) j] * logOld[(size_t) j];
        eNew += (double) logNew[(size_t) j] * logNew[(size_t) j];
    }
    const bool silent = eOld <= 1.0e-9 || eNew <= 1.0e-9;
    const double norm = silent ? 1.0 : std::sqrt (eOld * eNew);

    int best = 0;
    for (int lag = -73; lag <= 73; ++lag)
    {
        double sum = 0.0;
        if (! silent)
            for (int j = std::max (0, lag); j < std::min (512, 512 + lag); ++j)
                sum += (double) logOld[(size_t) (j - lag)] * logNew[(size_t) j];
        correlation[(size_t) (lag + 73)] = (float) (sum / norm);
        // The first lag always becomes the best, because the entry for lag 0 still holds the
        // previous call's value at that point.
        if (lag == -73 || correlation[(size_t) (lag + 73)] > correlation[(size_t) (best + 73)])
            best = lag;
    }

    auto c = [this] (int lag) { return correlation[(size_t) (lag + 73)]; };
    pitchRatio = 1.0f;
    // A shift counts only if the match is fairly strong and clearly beats no shift at all;
    // otherwise, as with silence, the ratio stays 1 and the fade does not warp.
    if (c (best) >= 0.25f && best != 0 && c (best) >= c (0) + 0.02f)
    {
        double offset = 0.0;
        if (best >= -72 && best <= 72)
        {
            // Fits a parabola through the peak and its neighbours for a fractional lag. Values
            // 0.5, 0.8, 0.7 give an offset of +0.25.
            const double den = c (best - 1) - 2.0 * c (best) + c (best + 1);
            if (std::abs (den) > 1.0e-9)
                offset = 0.5 * (c (best - 1) - c (best + 1)) / den;
        }
        float ratio = std::clamp ((float) std::exp2 ((best + offset) / 73.0), 0.5f, 2.0f);
        pitchRatio = std::abs (ratio - 1.0f) <= 0.03f ? 1.0f : ratio;
    }
    analysePending = false;
    // A glide of more than four semitones gets four extra hops. fadeTotal follows so that the
    // fade's progress still starts near 0.
    if (std::abs (12.0f * std::log2 (pitchRatio)) > 4.0f)
    {
        fadeHops += 4;
        fadeTotal = fadeHops;
    }
}

// Reads the cloud at framePos, which moves slower than the writer when stretch exceeds 1, and so
// falls behind. When it nears the end of the line it jumps forward, crossfading old and new
// spectra over several hops.
void SmearModule::processHop (float stretch) noexcept
{
    const int n = frameSize(), h = n / 2;
    // Start positions whose whole frame has been written and not yet overwritten, with 256 samples
    // to spare at each end.
    const double newest = cloudCount - n - 256;
    const double oldest = cloudCount - cloudLength + n + 256;
    if (oldest >= newest)
    {
        std::fill (hopOutL.begin(), hopOutL.begin() + h, 0.0f);
        std::fill (hopOutR.begin(), hopOutR.begin() + h, 0.0f);
        return;
    }

    framePos = std::min (framePos, newest);
    // The seven hops of margin let the old position keep reading through a six-hop fade. At 44100
    // Hz with n = 4096 and stretch 40, a jump comes about every 3.6 seconds.
    if (framePos < oldest + 7.0 * h)
    {
        fadeHops = fadeTotal = 6;
        pitchRatio = 1.0f;
        analysePending = true;
        oldFramePos = std::max (framePos, oldest + 64.0);
        framePos = std::max (newest, oldest + 7.0 * h);
    }
    framePos = std::max (framePos, oldest);
    // Ends the fade early when the old frame is about to be overwritten, which a lengthened fade
    // can run into.
    if (fadeHops > 0 && oldFramePos < oldest + 64.0)
        fadeHops = 0;

    if (fadeHops == 0)
    {
        analyseFrame (framePos, cloudL, magNewL.data());
        synthesizeFromMags (0, magNewL.data(), frame.data(), n, h);
        overlapAdd (frame.data(), tailL, hopOutL);
        analyseFrame (framePos, cloudR, magNewR.data());
        synthesizeFromMags (1, magNewR.data(), frame.data(), n, h);
        overlapAdd (frame.data(), tailR, hopOutR);
    }
    else
    {
        analyseFrame (framePos, cloudL, magNewL.data());
        analyseFrame (framePos, cloudR, magNewR.data());
        analyseFrame (oldFramePos, cloudL, magOldL.data());
        analyseFrame (oldFramePos, cloudR, magOldR.data());
        if (analysePending)
            measurePitchRatio();

        // Runs from 1/7 to 6/7 over a six-hop fade, so neither end repeats a pure old or new
        // frame.
        const float tau = 1.0f - (float) fadeHops / (float) (fadeTotal + 1);
        // Both spectra are warped to one gliding pitch. With ratio 1.2 and tau 3/7, old is scaled
        // by 1.081 and new by 0.901, so partials at 440 and 528 Hz meet near 476 Hz.
        const float pOld = std::pow (pitchRatio, tau), pNew = std::pow (pitchRatio, tau - 1.0f);
        const float wNew = (float) std::sin (tau * juce::MathConstants<double>::pi / 2.0), wOld = (float) std::cos (tau * juce::MathConstants<double>::pi / 2.0);

        const std::vector<float>* newMags[2] = { &magNewL, &magNewR };
        const std::vector<float>* oldMags[2] = { &magOldL, &magOldR };
        std::vector<float>* tails[2] = { &tailL, &tailR };
        std::vector<float>* outs[2] = { &hopOutL, &hopOutR };
        for (int ch = 0; ch < 2; ++ch)
        {
            scaleSpectrum (oldMags[ch]->data(), warpedOld.data(), h, pOld);
            scaleSpectrum (newMags[ch]->data(), warpedNew.data(), h, pNew);
            for (int k = 0; k <= h; ++k)
                warpedNew[(size_t) k] = warpedNew[(size_t) k] * wNew + warpedOld[(size_t) k] * wOld;
            synthesizeFromMags (ch, warpedNew.data(), frame.data(), n, h);
            overlapAdd (frame.data(), *tails[ch], *outs[ch]);
        }
    }

    // Output moves by h while reading moves by h / stretch, 51.2 samples for h = 2048 and stretch
    // 40. The fraction is kept here and floored in analyseFrame.
    framePos += h / stretch;
    if (fadeHops > 0)
    {
        oldFramePos += h / stretch;
        --fadeHops;
    }
}

// Steps once per sample: 256 samples down, the size switch at silence, then 256 up. Switching at
// zero gain hides the cleared tails and the new windows.
void SmearModule::advanceSizeFade() noexcept
{
    if (sizeState == 1)
    {
        ++sizeFadeCount;
        sizeFade = 1.0f - (float) sizeFadeCount / 256.0f;
        if (sizeFadeCount >= 256)
        {
            sizeFade = 0.0f;
            sizeIndex = std::clamp (pendingSize, 0, 4);
            buildWindows();
            for (auto* v : { &tailL, &tailR, &hopOutL, &hopOutR })
                std::fill (v->begin(), v->end(), 0.0f);
            hopCounter = maxFrame;
            fadeHops = 0;
            fadeTotal = 6;
            pitchRatio = 1.0f;
            analysePending = false;
            sizeState = 2;
            sizeFadeCount = 0;
        }
    }
    else if (sizeState == 2)
    {
        ++sizeFadeCount;
        sizeFade = (float) sizeFadeCount / 256.0f;
        if (sizeFadeCount >= 256)
        {
            sizeFade = 1.0f;
            sizeState = 0;
        }
    }
}

void SmearModule::process (float* left, float* right, int numSamples, const SmearParams& p, double bpm) noexcept
{
    if (left == nullptr || historyLength <= 0)
        return;

    // Block targets.
    const float s = std::clamp (p.smear, 0.0f, 1.0f);
    // Smear 0 gives no stretch, 0.5 about 13.9 and 1 gives 40.
    const float stretch = 1.0f + 39.0f * std::pow (s, 1.6f);
    const float spectralW = (float) std::sin (s * juce::MathConstants<double>::pi / 2.0), cloudW = (float) std::cos (s * juce::MathConstants<double>::pi / 2.0);

    const int requested = std::clamp ((int) std::floor (4.0f * std::clamp (p.size, 0.0f, 1.0f) + 0.5f), 0, 4);
    if (requested != sizeIndex)
    {
        pendingSize = requested;
        // During a fade just the target changes. One still fading out picks up the latest target
        // at its end.
        if (sizeState == 0)
        {
            sizeState = 1;
            sizeFadeCount = 0;
        }
    }
    else if (sizeState != 0)
    {
        pendingSize = requested;
    }

    float rate = std::clamp (p.density, 2.0f, 150.0f);
    if (p.syncon)
    {
        // Grain spacing in quarter-note beats: 1/8 is 0.5 beats, so 120 bpm gives 4 grains per
        // second. Each step of syncmult halves the spacing.
        double beats = 4.0 * std::max (1, p.syncnum) / std::max (1, p.syncden);
        if (p.syncmult != 0)
            beats *= std::exp2 (-(double) p.syncmult);
        rate = (float) std::clamp ((bpm / 60.0) / std::max (0.0001, beats), 2.0, 150.0);
    }
    grainRate = rate;

    const float gainT = std::pow (10.0f, 0.05f * (std::clamp (p.output, -24.0f, 24.0f) + 1.5f));
    const float feedbackT = std::clamp (p.feedback, 0.0f, 1.0f);
    const float toneT = std::clamp (p.tone, 0.0f, 1.0f);
    const float mixT = std::clamp (p.mix, 0.0f, 1.0f);
    primeOrRetarget (gainS, gainT, smoothersReady);
    primeOrRetarget (feedbackS, feedbackT, smoothersReady);
    primeOrRetarget (toneS, toneT, smoothersReady);
    primeOrRetarget (mixS, mixT, smoothersReady);
    smoothersReady = true;

    const int n = frameSize(), h = n / 2;
    const float progressInc = 1.0f / (float) std::max (n, 64);
    // Scales by the root of the expected overlap. At 44100 Hz, 100 grains per second of 4096
    // samples overlap about 9.3 deep, giving a level near 0.54; the floor limits the boost for
    // sparse grains.
    const float level = grainNorm / std::sqrt (std::max (0.3f, (float) (n / sampleRate) * grainRate));
    const double maxBack = std::max ((double) historyLength - n - 256, (double) n + 257);
    // Spreads a hop's random draws over the blocks before it, at most one per channel and sample.
    for (int c = 0; c < 2; ++c)
        drawPhasesAhead (c, std::min (h, aheadCount[(size_t) c] + numSamples));

    for (int i = 0; i < numSamples; ++i)
    {
        const float fbS = feedbackS.getNextValue();
        const float tone = toneS.getNextValue();
        const float mix = mixS.getNextValue();
        const float gain = gainS.getNextValue();
        const float f = fbS > 1.0e-6f ? std::min (0.85f, 0.85f * std::pow (fbS, 0.6f)) : 0.0f;

        const float dry[2] = { left[i], right != nullptr ? right[i] : left[i] };
        // The gate acts on what enters the history, not on the dry signal in the mix.
        const float g = p.gate != nullptr ? p.gate[i] : 1.0f;
        historyL[(size_t) historyIndex] = finiteOrZero (g * dry[0] + f * fbState[0]);
        historyR[(size_t) historyIndex] = finiteOrZero (g * dry[1] + f * fbState[1]);
        if (++historyIndex >= historyLength)
            historyIndex = 0;
        historyCount += 1.0;

        // Grain spawning.
        const int before = spawnCountdown--;
        if (before <= 1)
        {
            // Takes the first idle grain. With none idle this onset is skipped without using
            // random numbers, and the countdown restarts all the same.
            for (auto& grain : grains)
            {
                if (grain.active)
                    continue;
                double back = 1.2 * n + 256 + 0.3 * n * (nextUniform (grainSeed) - 0.5);
                back = std::min (back, maxBack);
                if (back < n + 256)
                    back = n + 256;
                grain.readPos = historyCount - back;
                grain.progress = 0.0f;
                grain.progressInc = progressInc;
                // Pans between 33.75 and 56.25 degrees, where 45 is the centre; cosine and sine
                // keep the power equal.
                const double theta = juce::MathConstants<double>::pi / 4.0 * (1.0 + 0.5 * (nextUniform (grainSeed) - 0.5));
                grain.gainL = (float) std::cos (theta) * level;
                grain.gainR = (float) std::sin (theta) * level;
                grain.active = true;
                break;
            }
            spawnCountdown = std::max (16, (int) (sampleRate / std::max (0.1f, grainRate)));
        }

        // Grain playback into the cloud.
        float sumL = 0.0f, sumR = 0.0f;
        for (auto& grain : grains)
        {
            if (! grain.active)
                continue;
            const float pos = grain.progress * 255.0f;
            const int wi = std::clamp ((int) pos, 0, 254);
            const float w = grainWindow[(size_t) wi] + (grainWindow[(size_t) wi + 1] - grainWindow[(size_t) wi]) * (pos - (float) wi);
            const int at = wrapIndex ((long long) std::floor (grain.readPos), historyLength);
            sumL += grain.gainL * w * historyL[(size_t) at];
            sumR += grain.gainR * w * historyR[(size_t) at];
            // Grains read at the speed the history is written, so their distance behind it stays
            // fixed and the pitch is unchanged.
            grain.readPos += 1.0;
            grain.progress += grain.progressInc;
            if (grain.progress >= 1.0f)
                grain.active = false;
        }
        const float cloud[2] = { flush (sumL), flush (sumR) };
        cloudL[(size_t) cloudIndex] = cloud[0];
        cloudR[(size_t) cloudIndex] = cloud[1];
        if (++cloudIndex >= cloudLength)
            cloudIndex = 0;
        cloudCount += 1.0;

        // Runs after the cloud sample is stored and counted, so processHop's limits include it.
        if (hopCounter >= h)
        {
            processHop (stretch);
            hopCounter = 0;
        }
        const float spectral[2] = { hopOutL[(size_t) hopCounter], hopOutR[(size_t) hopCounter] };
        ++hopCounter;
        advanceSizeFade();

        // Both channels run the tone and feedback path; mono writes left only.
        for (int c = 0; c < 2; ++c)
        {
            const auto k = (size_t) c;
            const float m = spectral[c] * spectralW + cloud[c] * cloudW;
            toneLp[k] = flush (toneLp[k] + (m - toneLp[k]) * (1.0f - toneCoef));
            // Tilts between the bands: tone 0 leaves the lows at 1.6, tone 1 the highs at 1.6, and
            // 0.5 gives a flat 0.8.
            float t = sizeFade * (1.6f * (1.0f - tone) * toneLp[k] + 1.6f * tone * (m - toneLp[k]));
            t = std::clamp (flush (t), -4.0f, 4.0f);
            // A DC blocker on the feedback path, tapped before output gain and mix so neither
            // changes the loop. dcInPrev must be updated after this line.
            dcOutPrev[k] = flush (0.999f * dcOutPrev[k] + t - dcInPrev[k]);
            dcInPrev[k] = flush (t);
            fbState[k] = dcOutPrev[k];
            const float wet = finiteOrZero (flush (gain * t));
            if (c == 0)
                left[i] = dry[0] + (wet - dry[0]) * mix;
            else if (right != nullptr)
                right[i] = dry[1] + (wet - dry[1]) * mix;
        }
    }

    if (p.limit)
    {
        softLimitBlock (left, numSamples);
        softLimitBlock (right, numSamples);
    }
}
} // namespace veskfx
