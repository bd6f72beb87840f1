/*
 * Makes the input ring at chosen notes by feeding its short-time spectrum into decaying
 * resonators. For each sample, process applies look-ahead, gate and gain, stores the input in
 * rings and plays the overlap-added output; after every hop samples it calls hopProcess. There
 * each active slot holds a note whose partials and unison voices are lobes, small groups of
 * complex bins that rotate and decay. matchNotes updates the slots at block start, before any hop
 * reads them. prepare must run first, and pictures of the spectrum go to a reader through two
 * sequence-numbered buffers.
 */
#include "engine/effects/RezModule.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veskfx
{
namespace
{
constexpr double pi = 3.141592653589793;

// The state must not be 0, since 0 would stay 0 for good. The fixed seed and the "| 1" in
// startNewNotes see to that.
std::uint32_t xorshift (std::uint32_t& x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float cleanWet (float w) noexcept { return std::clamp (flush (w), -4.0f, 4.0f); }

// A ringing bin shrinks by a factor each hop and would end in extremely small numbers, which can
// be slow to compute; here it becomes exactly zero.
RezModule::Complex flushBin (RezModule::Complex z) noexcept
{
    return (std::abs (z.real()) + std::abs (z.imag()) < 1.0e-24f) ? RezModule::Complex {} : z;
}

double sinc (double x) noexcept { return std::abs (x) < 1.0e-9 ? 1.0 : std::sin (pi * x) / (pi * x); }
} // namespace

RezModule::RezModule()
{
    for (auto* s : { &mixSm, &inGainSm, &outGainSm })
        s->reset (441);
}

// Buffers are sized for the largest window here, so that a later change of size in applySize needs
// no allocation.
void RezModule::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    for (size_t i = 0; i < 3; ++i)
    {
        const int order = 10 + (int) i, n = 1 << order;
        fft[i] = &vesktable::Fft::shared (order);
        window[i].resize ((size_t) n);
        // Dividing by n rather than n - 1 makes the window periodic, so that its squares,
        // overlapped at a quarter window, add up to a constant 1.5. The synthesis gain in
        // hopProcess relies on it.
        for (int t = 0; t < n; ++t)
            window[i][(size_t) t] = (float) (0.5 - 0.5 * std::cos (2.0 * pi * t / n));
    }
    laLength = (int) std::floor (0.2 * sampleRate) + 8;
    laLineL.assign ((size_t) laLength, 0.0f);
    laLineR.assign ((size_t) laLength, 0.0f);

    lobeStore.assign ((size_t) (numSlots * lobesPerSlot), Lobe {});
    // The slots point into lobeStore, so resizing that vector means setting these pointers again.
    for (int k = 0; k < numSlots; ++k)
        slots[(size_t) k].lobes = &lobeStore[(size_t) (k * lobesPerSlot)];
    // The last entry is index 255. Lookups interpolate towards the next entry, so they must stay
    // below 255.
    for (int i = 0; i < 256; ++i)
        lobeShape[(size_t) i] = (float) std::exp (-6.25 * i / 256.0);

    for (auto* v : { &inRingL, &inRingR, &outRingL, &outRingR })
        v->assign ((size_t) maxWindow, 0.0f);
    for (auto* v : { &specInL, &specInR, &specOutL, &specOutR })
        v->assign ((size_t) (maxWindow / 2 + 1), Complex {});
    fftIn.assign ((size_t) maxWindow, Complex {});
    fftOut.assign ((size_t) maxWindow, Complex {});

    // These three must agree: 1024 << 1 = 2048, with a hop of a quarter of that.
    sizeIndex = wantedSize = 1;
    windowSize = 2048;
    hop = 512;
    inWrite = outRead = hopCounter = 0;
    reset();
}

// Lobe bins are left as they are, because a slot's next note marks its lobes for clearing. The
// window size stays, but with initialised false the next block may switch it without a fade.
void RezModule::reset() noexcept
{
    for (auto& s : slots)
    {
        s.active = s.held = false;
        s.id = -1;
    }
    inWrite = outRead = hopCounter = 0;
    for (auto* v : { &inRingL, &inRingR, &outRingL, &outRingR, &laLineL, &laLineR })
        std::fill (v->begin(), v->end(), 0.0f);
    laWrite = laCurrent = laPrevious = laFade = 0;
    laReady = false;
    gateEnv = 0.0f;
    gateGain = 1.0f;
    duckEnv = 0.0f;
    initialised = false;
    fadeInPending = false;
    fadeInCount = 0;
    rampLevel = 1.0f;
    sizeFade = 1.0f;
    sizeFadeState = sizeFadeCount = 0;
    wantedSize = sizeIndex;
    ageCounter = 0;
    // The same seed after each reset makes the random drift repeat for the same sequence of notes.
    seed = 2654435769u;
    const int steps = rampSamples (0.01, sampleRate);
    for (auto* s : { &mixSm, &inGainSm, &outGainSm })
    {
        const float t = s->getTargetValue();
        s->reset (steps);
        s->setCurrentAndTargetValue (t);
    }
}

// Ring positions wrap at windowSize and lobe bins depend on the bin width, so neither means
// anything after a change. Notes, pitches and levels survive and the lobes fill again. While audio
// runs, process calls this when the wet signal has been faded to zero.
void RezModule::applySize (int index) noexcept
{
    sizeIndex = std::clamp (index, 0, 2);
    windowSize = 1024 << sizeIndex;
    hop = windowSize / 4;
    inWrite = outRead = hopCounter = 0;
    for (auto* v : { &inRingL, &inRingR, &outRingL, &outRingR })
        std::fill (v->begin(), v->end(), 0.0f);
    for (auto& s : slots)
        if (s.active)
            for (int l = 0; l < lobesPerSlot; ++l)
                s.lobes[l].reset = true;
}

// Pairs this block's notes with held slots by id and pitch, so a continuing note keeps ringing.
// Each slot can be claimed once per block, so two notes with the same id need two slots. noteCount
// must already be clamped, as it bounds the fresh array.
void RezModule::matchNotes() noexcept
{
    matched.fill (false);
    std::array<int, RezParams::maxNotes> fresh {};
    int freshCount = 0;
    for (int i = 0; i < cur.noteCount; ++i)
    {
        const float f = cur.noteHz[(size_t) i];
        if (! std::isfinite (f) || f <= 15.0f || f >= 20000.0f)
            continue;
        bool found = false;
        for (int k = 0; k < numSlots; ++k)
        {
            auto& s = slots[(size_t) k];
            if (! s.active || ! s.held || matched[(size_t) k] || s.id != cur.noteId[(size_t) i])
                continue;
            // The distance is measured from the pitch of the last matching block, so a slow glide
            // keeps its slot. With matchCents at 50, a jump from 440 to 466.16 Hz is 100 cents:
            // the old slot is released and rings out while a new one starts.
            if (std::abs (1200.0f * std::log2 (f / std::max (1.0f, s.hz))) > cur.matchCents)
                continue;
            s.hz = f;
            s.amp = cur.noteAmp[(size_t) i];
            matched[(size_t) k] = true;
            found = true;
            break;
        }
        if (! found)
            fresh[(size_t) freshCount++] = i;
    }
    // Releasing comes before starting, so that a full set of slots can give up the ones just
    // released.
    for (int k = 0; k < numSlots; ++k)
        if (slots[(size_t) k].active && slots[(size_t) k].held && ! matched[(size_t) k])
            slots[(size_t) k].held = false;

    if (freshCount > 0)
        startNewNotes (fresh.data(), freshCount);
}

// A new note takes a free slot, or else the quietest released one. Held slots are not taken, so
// with all of them held the note is dropped for this block; it comes back as unmatched in the next
// one.
void RezModule::startNewNotes (int* order, int count) noexcept
{
    // Ascending frequency; a note moves before another only when strictly lower.
    for (int a = 1; a < count; ++a)
        for (int b = a; b > 0 && cur.noteHz[(size_t) order[b]] < cur.noteHz[(size_t) order[b - 1]]; --b)
            std::swap (order[b], order[b - 1]);

    // Counted in hops. A strum of 0.1 s at 44100 Hz and hop 512 is about 8.61 hops, so three notes
    // start after 0, 4 and 9 hops, lowest first.
    const float strumTotal = (float) (sampleRate * std::clamp (cur.strum, 0.0f, 0.5f) / std::max (1, hop));
    for (int k = 0; k < count; ++k)
    {
        const int i = order[k];
        Slot* target = nullptr;
        for (auto& s : slots)
            if (! s.active)
            {
                target = &s;
                break;
            }
        if (target == nullptr)
            for (auto& s : slots)
                if (! s.held && (target == nullptr || s.level < target->level))
                    target = &s;
        if (target == nullptr)
            continue;

        target->active = target->held = true;
        target->id = cur.noteId[(size_t) i];
        target->hz = cur.noteHz[(size_t) i];
        target->amp = cur.noteAmp[(size_t) i];
        target->level = 1.0f;
        target->age = ++ageCounter;
        // The test for a single note also avoids dividing by count - 1 = 0.
        target->strumHops = (count == 1 || strumTotal <= 0.0f) ? 0 : (int) std::lroundf ((float) k * strumTotal / (float) (count - 1));
        for (int l = 0; l < lobesPerSlot; ++l)
        {
            auto& lobe = target->lobes[l];
            // Clearing is put off until placeLobe next handles the lobe.
            lobe.reset = true;
            lobe.drift = 0.0f;
            lobe.rng = xorshift (seed) | 1u;
        }
    }
}

// Writes one channel's sample and reads it back laCurrent samples late, crossfading from the
// former delay while laFade runs from 512 down. The caller moves laWrite and laFade after both
// channels have been read, so that they stay aligned.
float RezModule::runLookahead (int channel, float x) noexcept
{
    auto& line = channel == 0 ? laLineL : laLineR;
    line[(size_t) laWrite] = x;
    auto at = [this, &line] (int d) { return line[(size_t) ((laWrite - d + laLength) % laLength)]; };
    const float current = at (laCurrent);
    if (laFade <= 0)
        return current;
    const float prev = at (laPrevious);
    return prev + (current - prev) * (1.0f - (float) laFade / 512.0f);
}

void RezModule::process (float* left, float* right, int numSamples, const RezParams& params) noexcept
{
    if (left == nullptr || numSamples <= 0 || lobeStore.empty())
        return;

    // Block start.
    cur = params;
    cur.partials = std::clamp (cur.partials, 1, maxPartials);
    cur.unison = std::clamp (cur.unison, 1, maxUnison);
    cur.noteCount = std::clamp (cur.noteCount, 0, RezParams::maxNotes);
    cur.mode = std::clamp (cur.mode, 0, 4);
    wantedSize = std::clamp (cur.size, 0, 2);
    if (! initialised && wantedSize != sizeIndex)
        applySize (wantedSize);

    matchNotes();

    const float inT = trimGain (cur.input), outT = trimGain (cur.output), mixT = std::clamp (cur.mix, 0.0f, 1.0f);
    primeOrRetarget (inGainSm, inT, initialised);
    primeOrRetarget (outGainSm, outT, initialised);
    primeOrRetarget (mixSm, mixT, initialised);
    initialised = true;

    const double sr = sampleRate;
    gateThreshold = std::clamp (cur.gate, -80.0f, 0.0f);
    gateRelease = (float) std::exp (-1.0 / (std::clamp ((double) cur.gaterel, 0.005, 2.0) * sr));
    gateAttack = (float) std::exp (-1.0 / (0.002 * sr));
    duckDepth = std::clamp (cur.duck, 0.0f, 1.0f);
    duckRelease = (float) std::exp (-1.0 / (std::clamp ((double) cur.duckrel, 0.02, 4.0) * sr));
    duckAttack = (float) std::exp (-1.0 / (0.003 * sr));
    // Without a gain curve the ramp is not tracked, so it returns to full for the next block that
    // has one.
    if (cur.gain == nullptr)
        rampLevel = 1.0f;

    const int la = std::clamp (cur.lookahead, 0, std::max (1, laLength) - 1);
    if (! laReady)
    {
        laCurrent = laPrevious = la;
        laFade = 0;
        laReady = true;
    }
    else if (la != laCurrent)
    {
        // With a look-ahead of 0 the lines are not written, so they may hold old audio that the
        // new delay would replay.
        if (laCurrent == 0 && laFade == 0)
        {
            std::fill (laLineL.begin(), laLineL.end(), 0.0f);
            std::fill (laLineR.begin(), laLineR.end(), 0.0f);
        }
        laPrevious = laCurrent;
        laCurrent = la;
        laFade = 512;
    }

    const bool gateOn = gateThreshold > -79.5f;
    // Rings this long would not die away by themselves once the gain curve closes. They are faded
    // over 2 s instead and brought back in 10 ms.
    const bool ringsHold = cur.decay > 20.0f || cur.freeze;
    const float rampDown = (float) (1.0 / (2.0 * sr)), rampUp = (float) (1.0 / (0.01 * sr));
    const int fadeLength = std::max (1, (int) (0.015 * sr));

    for (int i = 0; i < numSamples; ++i)
    {
        float inL = left[i];
        float inR = right != nullptr ? right[i] : inL;

        // The delayed samples replace the input for everything that follows, so the dry part of
        // the output is delayed too.
        if (laCurrent > 0 || laFade > 0)
        {
            inL = runLookahead (0, inL);
            inR = runLookahead (1, inR);
            if (laFade > 0)
                --laFade;
            if (++laWrite >= laLength)
                laWrite = 0;
        }

        // One peak for both channels gives them the same gate and duck gain, which keeps the
        // stereo balance.
        const float peak = std::max (std::abs (inL), std::abs (inR));
        float g = 1.0f;
        if (gateOn)
        {
            gateEnv = peak > gateEnv ? peak : gateEnv * gateRelease;
            // A 6 dB wide knee around the threshold: 3 dB below it gives 0, at it 0.5, and 3 dB
            // above it 1.
            const float x = std::clamp ((20.0f * std::log10 (gateEnv + 1.0e-9f) - gateThreshold + 3.0f) / 6.0f, 0.0f, 1.0f);
            // Opening is smoothed over 2 ms. Closing follows x directly, as gateEnv already falls
            // at the release rate.
            gateGain = x > gateGain ? x + (gateGain - x) * gateAttack : x;
            g = gateGain;
        }
        duckEnv = peak > duckEnv ? peak + (duckEnv - peak) * duckAttack : duckEnv * duckRelease;

        const float gi = inGainSm.getNextValue();

        const float v = cur.gain != nullptr ? cur.gain[i] : 1.0f;
        if (cur.gain != nullptr)
        {
            if (v <= 0.0f && ringsHold)
                rampLevel = std::max (0.0f, rampLevel - rampDown);
            else if (v > 0.0f)
                rampLevel = std::min (1.0f, rampLevel + rampUp);
        }

        const float e = cur.freeze ? 0.0f : g * gi * v;
        inRingL[(size_t) inWrite] = inL * e;
        inRingR[(size_t) inWrite] = inR * e;
        // Each output slot is emptied once played, because hopProcess adds into it. Input and
        // output positions move together, which makes the spectral path windowSize samples late,
        // 2048 at index 1.
        const float yL = outRingL[(size_t) outRead], yR = outRingR[(size_t) outRead];
        outRingL[(size_t) outRead] = outRingR[(size_t) outRead] = 0.0f;
        inWrite = (inWrite + 1) % windowSize;
        outRead = (outRead + 1) % windowSize;

        // A size change fades out over 256 samples, switches in silence, and fades back in over
        // 256. The switch takes the latest wantedSize; a request arriving during the fade-in waits
        // for it to end and starts another round.
        if (wantedSize != sizeIndex || sizeFadeState != 0)
        {
            if (sizeFadeState == 0)
            {
                sizeFadeState = 1;
                sizeFadeCount = 0;
            }
            ++sizeFadeCount;
            if (sizeFadeState == 1)
            {
                sizeFade = 1.0f - (float) sizeFadeCount / 256.0f;
                if (sizeFadeCount >= 256)
                {
                    sizeFade = 0.0f;
                    applySize (wantedSize);
                    sizeFadeState = 2;
                    sizeFadeCount = 0;
                }
            }
            else
            {
                sizeFade = (float) sizeFadeCount / 256.0f;
                if (sizeFadeCount >= 256)
                {
                    sizeFade = 1.0f;
                    sizeFadeState = 0;
                }
            }
        }
        else
        {
            sizeFade = 1.0f;
        }

        // The duck amount rises from 0 at -40 dB to 1 at -6 dB. At -23 dB with a depth of 0.5 the
        // gain is 1 - 0.5 * 0.5 = 0.75.
        const float d = duckDepth > 0.0f
                            ? 1.0f - duckDepth * std::clamp ((20.0f * std::log10 (duckEnv + 1.0e-9f) + 40.0f) / 34.0f, 0.0f, 1.0f)
                            : 1.0f;

        float f = 1.0f;
        if (fadeInPending)
        {
            // The wet stays silent for one window, the delay of the spectral path, then rises on a
            // raised cosine over 15 ms.
            f = fadeInCount <= windowSize
                    ? 0.0f
                    : (float) (0.5 - 0.5 * std::cos (pi * std::min (1.0, (double) (fadeInCount - windowSize) / fadeLength)));
            if (++fadeInCount >= windowSize + fadeLength)
                fadeInPending = false;
        }

        const float go = outGainSm.getNextValue();
        const float ramp = cur.gain != nullptr ? rampLevel : 1.0f;
        const float common = d * sizeFade * go * ramp * f;
        const float wL = cleanWet (yL * common), wR = cleanWet (yR * common);

        const float m = mixSm.getNextValue();
        if (cur.gain != nullptr)
        {
            // The curve scales how much dry signal the wet replaces. At full mix a v of 1 leaves
            // wL alone, while a v of 0 leaves the dry untouched with the ringing tail added.
            // During the fade-in the dry is not removed faster than the wet arrives.
            const float s = fadeInPending ? std::min (v, f) : v;
            left[i] = (wL - inL * s) * m + inL;
            if (right != nullptr)
                right[i] = (wR - inR * s) * m + inR;
        }
        else
        {
            left[i] = inL + (wL - inL) * m;
            if (right != nullptr)
                right[i] = inR + (wR - inR) * m;
        }

        // This comes after the positions have advanced, so inWrite is the oldest input sample and
        // outRead the next one to play, as hopProcess expects.
        if (++hopCounter >= hop)
        {
            hopCounter = 0;
            hopProcess();
        }
    }

    if (cur.limit)
    {
        softLimitBlock (left, numSamples);
        softLimitBlock (right, numSamples);
    }
}

void RezModule::placeLobe (Lobe& lobe, double c, int first, int span, bool remap) noexcept
{
    const int half = windowSize / 2;
    if (lobe.reset)
    {
        lobe.binsL.fill ({});
        lobe.binsR.fill ({});
        lobe.firstBin = first;
        lobe.reset = false;
        lobe.centre = c;
    }
    else if (remap && std::abs (c - lobe.centre) >= 0.2)
    {
        // Fractional re-map: a windowed-sinc shift of the stored bins by
        // delta, with the alternating signs of neighbouring bins undone and redone.
        const double delta = c - lobe.centre;
        // The fractional part is the same for each target bin, so one 8-point kernel serves them
        // all. A delta of 1.3 gives mu = 0.7. Dividing by the sum keeps the kernel's gain at 1.
        const double mu = std::ceil (delta) - delta;
        double kernel[8], sum = 0.0;
        for (int t = 0; t < 8; ++t)
        {
            const double x = mu + 3.0 - t;
            kernel[t] = std::abs (x) < 4.0 ? sinc (x) * (0.5 + 0.5 * std::cos (pi * x / 4.0)) : 0.0;
            sum += kernel[t];
        }
        for (double& k : kernel)
            k /= sum;
        // A turn of unit length, so it changes phase and not level: a shift of one bin turns by
        // -45 degrees.
        const Complex rho = std::polar (1.0f, (float) (-pi * delta / 4.0));
        auto sign = [] (int v) { return (v & 1) != 0 ? -1.0f : 1.0f; };
        for (auto* bins : { &lobe.binsL, &lobe.binsR })
        {
            // Reads come from a copy, as the targets overwrite bins that later targets still need.
            const auto old = *bins;
            for (int q = 0; q < lobeBins; ++q)
            {
                if (q >= span)
                {
                    (*bins)[(size_t) q] = {};
                    continue;
                }
                const double src = (double) (first + q) - delta - lobe.firstBin;
                const int p = (int) std::floor (src) - 3;
                Complex value {};
                for (int t = 0; t < 8; ++t)
                {
                    const int at = p + t;
                    if (at >= 0 && at < lobeBins)
                        value += (float) kernel[t] * sign (at + lobe.firstBin) * old[(size_t) at];
                }
                (*bins)[(size_t) q] = sign (first + q) * rho * value;
            }
        }
        lobe.firstBin = first;
        lobe.centre = c;
    }
    else if (const int d = first - lobe.firstBin; d != 0)
    {
        for (auto* bins : { &lobe.binsL, &lobe.binsR })
        {
            // A span is at most 25 bins, so a move of more than 24 leaves no overlap to keep.
            if (std::abs (d) > 24)
            {
                bins->fill ({});
                continue;
            }
            const auto old = *bins;
            for (int q = 0; q < lobeBins; ++q)
            {
                const int from = q + d;
                (*bins)[(size_t) q] = (q < span && from >= 0 && from < lobeBins) ? old[(size_t) from] : Complex {};
            }
        }
        lobe.firstBin = first;
    }

    // Bins past the span are emptied so that old values do not return when the lobe widens. Bin 0
    // and those from half upwards stay empty, as the synthesis does not use them.
    for (int q = 0; q < lobeBins; ++q)
    {
        const int b = first + q;
        if (q >= span || b < 1 || b >= half)
            lobe.binsL[(size_t) q] = lobe.binsR[(size_t) q] = {};
    }
}

// One hop: analyse the last window, run the active lobes over it, then overlap-add the result.
// With no active slot it returns before the transform, and output already in the rings plays on.
void RezModule::hopProcess() noexcept
{
    const int n = windowSize, half = n / 2;
    int activeCount = 0, heldCount = 0;
    for (const auto& s : slots)
        if (s.active)
        {
            ++activeCount;
            heldCount += s.held ? 1 : 0;
        }

    // The plain load keeps the costlier exchange for hops with a request waiting. The exchange
    // takes the request and clears it in one step.
    const int requested = request.load (std::memory_order_relaxed);
    if (activeCount == 0)
    {
        if (requested != 0 && request.exchange (0) != 0)
            publishEmpty();
        return;
    }

    // Analysis: both channels through one complex transform.
    const auto& w = window[(size_t) sizeIndex];
    for (int t = 0; t < n; ++t)
    {
        const int j = (inWrite + t) % n;
        // Left goes in as the real part and right as the imaginary part. The window starts at
        // inWrite, the oldest sample.
        fftIn[(size_t) t] = w[(size_t) t] * Complex (inRingL[(size_t) j], inRingR[(size_t) j]);
    }
    fft[(size_t) sizeIndex]->forward (fftIn.data(), fftOut.data());
    for (int k = 0; k <= half; ++k)
    {
        // A real signal's spectrum is conjugate-symmetric, so the sum and difference with the
        // mirrored bin separate the channels. The modulo maps k = 0 to itself.
        const Complex z = fftOut[(size_t) k], zc = std::conj (fftOut[(size_t) ((n - k) % n)]);
        specInL[(size_t) k] = 0.5f * (z + zc);
        specInR[(size_t) k] = (z - zc) / Complex (0.0f, 2.0f);
        specOutL[(size_t) k] = specOutR[(size_t) k] = {};
    }

    int P = cur.partials;
    // Limits the load when many notes are held: 10 notes with 10 partials asked get 8 * 10 / 10 =
    // 8 each.
    if (heldCount > 8)
        P = std::min (cur.partials, std::max (2, 8 * cur.partials / heldCount));
    const int U = cur.unison;

    // Partial k sits at k to this power, so a full stretch puts partial 2 at 2^1.15, about 2.22
    // times the note.
    const float stretchExp = 1.0f + 0.15f * std::clamp (cur.stretch, -1.0f, 1.0f);
    const float shiftRatio = std::exp2 (std::clamp (cur.shift, -24.0f, 24.0f) / 12.0f);
    const bool shiftChanged = shiftRatio != lastShift;
    lastShift = shiftRatio;
    const float oe = std::clamp (cur.oddeven, -1.0f, 1.0f);
    const float tiltDb = std::clamp (cur.tilt, -24.0f, 24.0f);
    // Above 20 the decay counts as endless and uses 600 s; process tests the same limit for
    // ringsHold.
    const double decaySec = cur.decay > 20.0f ? 600.0 : std::clamp ((double) cur.decay, 0.05, 20.0);
    const double releaseSec = std::clamp ((double) cur.releaseTime, 0.01, 1.2);
    const double bloomExp = 0.8 * std::clamp ((double) cur.bloom, -1.0, 1.0);
    const bool useTimbre = cur.timbre != 0 && cur.timbreTable != nullptr;

    double W = 0.0;
    float largest = 0.0f;
    for (int k = 1; k <= P; ++k)
    {
        const auto i = (size_t) (k - 1);
        ratioK[i] = std::pow ((float) k, stretchExp);
        // A positive oe fades the odd partials, a negative one the even. The tilt is in dB per
        // octave: at -6, partial 4 is two octaves up and drops 12 dB.
        float weight = ((k & 1) != 0 ? (oe > 0.0f ? 1.0f - oe : 1.0f) : (oe < 0.0f ? 1.0f + oe : 1.0f))
                     * std::pow (10.0f, tiltDb * std::log2 ((float) k) / 20.0f);
        if (useTimbre)
            weight *= std::clamp (cur.timbreTable[i], 0.0f, 1.0f);
        weightK[i] = weight < 0.001f ? 0.0f : weight;
        if (cur.freeze)
        {
            rK[i] = 0.999999f;
            feedK[i] = 0.0f;
        }
        else
        {
            // Bloom changes decay along the partials: at 1, with a decay of 1 s, partial 4 rings
            // about 3.03 s; at -1 about 0.33 s.
            const double T = std::clamp (decaySec * std::pow ((double) k, bloomExp), 0.02, 600.0);
            // The factor per hop that reaches -60 dB after T seconds, as exp(-6.907755) is 0.001.
            // T = 1 s with hop 512 at 44100 Hz gives about 0.923.
            const double r = std::exp (-6.907755 * hop / (sampleRate * T));
            rK[i] = (float) r;
            // A longer ring piles up more input, so its feed shrinks with sqrt(1 - r * r). Steady
            // noise then settles at a similar level for short and long decays.
            feedK[i] = (float) (12.0 * std::sqrt (std::max (1.0e-9, (1.0 + r) * (1.0 - r))));
        }
        W += (double) weightK[i] * weightK[i];
        largest = std::max (largest, weightK[i]);
    }
    // Dividing by the root of the summed squares keeps loudness level as partials are added. The
    // floor limits the boost for a weak set to a factor of 2.
    const float sqrtW = (float) std::sqrt (std::max (0.25, W));
    const float heldExcitation = cur.freeze ? 0.0f : 1.0f / std::sqrt ((float) std::max (1, heldCount));

    const float depthCents = 25.0f * std::clamp (cur.drift, 0.0f, 1.0f);
    const double a = 1.0 - std::exp (-2.0 * pi * std::clamp ((double) cur.driftrate, 0.01, 20.0) * hop / sampleRate);
    // The expected spread of the smoothed noise: uniform values in -1..1 have variance 1/3, and
    // the one-pole scales that by a / (2 - a). Dividing by it keeps the drift depth independent of
    // rate and hop.
    const float driftNorm = (float) std::sqrt (std::max (1.0e-6, (a / (2.0 - a)) / 3.0));
    const float detuneCents = std::clamp (cur.detune, 0.0f, 50.0f);
    const float spreadAmt = std::clamp (cur.spread, 0.0f, 1.0f);
    // The width is 100 cents times its square, as a fraction of the frequency. A width of 1 gives
    // about 0.0595, or 59.5 Hz at 1 kHz.
    const double widthFactor = std::exp2 (100.0 * cur.width * cur.width / 1200.0) - 1.0;
    const double binsPerHz = n / sampleRate;
    const float energyScale = 16.0f / ((float) n * (float) n * 0.2205f);
    const float releaseFactor = cur.freeze ? 1.0f : (float) std::exp (-6.907755 * hop / (sampleRate * releaseSec));

    for (auto& slot : slots)
    {
        if (! slot.active)
            continue;
        // Released notes and those still waiting for their strum get no input, but their lobes are
        // processed all the same. A released slot is freed at -60 dB.
        float excitation = 0.0f;
        if (! slot.held)
        {
            slot.level *= releaseFactor;
            if (slot.level < 0.001f)
            {
                slot.active = false;
                continue;
            }
        }
        else if (slot.strumHops > 0)
        {
            --slot.strumHops;
        }
        else
        {
            excitation = heldExcitation;
        }

        // Lobes not in use this hop are marked for clearing, so a partial or unison voice that
        // returns starts empty instead of with an old ring. The stride is maxUnison whatever the
        // current unison, so each lobe keeps its place.
        for (int l = 0; l < lobesPerSlot; ++l)
        {
            const int k = l / maxUnison + 1, j = l % maxUnison;
            if (k > P || j >= U || weightK[(size_t) (k - 1)] <= 0.0f)
                slot.lobes[l].reset = true;
        }

        for (int k = 1; k <= P; ++k)
        {
            const auto ki = (size_t) (k - 1);
            if (weightK[ki] <= 0.0f)
                continue;
            for (int j = 0; j < U; ++j)
            {
                auto& lobe = slot.lobes[(k - 1) * maxUnison + j];
                // Spreads the voices evenly from -detune to +detune: three voices get -1, 0 and +1
                // times the amount.
                float cents = U > 1 ? (2.0f * (float) j / (float) (U - 1) - 1.0f) * detuneCents : 0.0f;
                if (depthCents > 0.0f)
                {
                    const float u = (float) (xorshift (lobe.rng) >> 8) * (1.0f / 8388608.0f) - 1.0f;
                    lobe.drift += (u - lobe.drift) * (float) a;
                    cents += std::clamp (lobe.drift / driftNorm * 0.5f, -2.5f, 2.5f) * depthCents;
                }
                double f = (double) slot.hz * shiftRatio * ratioK[ki];
                if (cents != 0.0f)
                    f *= std::exp2 (cents / 1200.0);
                double c = f * binsPerHz;
                // Below bin 2 a lobe has no room, so the partial goes up by octaves, four at most.
                // With a 2048 window at 44100 Hz, 30 Hz is bin 1.39 and becomes 60 Hz at bin 2.79.
                for (int lift = 0; lift < 4 && c < 2.0; ++lift)
                {
                    f *= 2.0;
                    c = f * binsPerHz;
                }
                const double halfWidth = std::max (0.55, f * widthFactor * binsPerHz);
                if (c < 2.0 || c > half - 3.0)
                {
                    lobe.reset = true;
                    continue;
                }

                // Between 3 and 12 bins on either side, so a span of 7 to 25.
                const int h = std::clamp ((int) std::ceil (2.2 * halfWidth), 3, 12);
                const int span = 2 * h + 1;
                const int first = (int) std::floor (c + 0.5) - h;
                placeLobe (lobe, c, first, span, cur.slidingPitch || shiftChanged);

                float shape[lobeBins] {};
                float norm = 0.0f;
                for (int q = 0; q < span; ++q)
                {
                    const double dq = first + q - c;
                    // The scale turns the table into a Gaussian: 6.25 * 20.48 / 256 = 0.5, so a
                    // bin one halfWidth away gets exp(-0.5), about 0.607. From x = 255, about 3.5
                    // half widths out, the shape stays 0.
                    const float x = (float) (dq * dq / (halfWidth * halfWidth) * 20.48);
                    if (x < 255.0f)
                    {
                        const int xi = (int) x;
                        shape[q] = lobeShape[(size_t) xi] + (lobeShape[(size_t) xi + 1] - lobeShape[(size_t) xi]) * (x - (float) xi);
                    }
                    norm += shape[q] * shape[q];
                }
                norm /= 1.6f;

                // The phase the partial gains in one hop. Turning the bins by it makes them ring
                // at f rather than at their own centres. For 440 Hz and hop 512 at 44100 Hz that
                // is 5.108 turns, which wraps to about 0.68 radians.
                const double phi = std::fmod (f * hop * 2.0 * pi / sampleRate, 2.0 * pi);
                const Complex R = std::polar (rK[ki], (float) phi);
                // A wide lobe gathers input through more bins, so its feed is divided by the root
                // of norm; narrow ones are not boosted.
                const float inScale = feedK[ki] * excitation / std::sqrt (std::max (1.0f, norm));
                float E = 0.0f;
                for (int q = 0; q < span; ++q)
                {
                    const int b = first + q;
                    if (b < 1 || b > half - 1)
                        continue;
                    const float in = shape[q] * inScale;
                    lobe.binsL[(size_t) q] = flushBin (R * lobe.binsL[(size_t) q] + in * specInL[(size_t) b]);
                    lobe.binsR[(size_t) q] = flushBin (R * lobe.binsR[(size_t) q] + in * specInR[(size_t) b]);
                    E += 0.5f * (std::norm (lobe.binsL[(size_t) q]) + std::norm (lobe.binsR[(size_t) q]));
                }

                // The last divisor levels out strong lobes: near 1 while E is small, and 2 once E
                // * energyScale reaches 3. The other factors share the level among partials and
                // unison voices.
                const float G = weightK[ki] / sqrtW / std::sqrt ((float) U) * slot.level / std::sqrt (E * energyScale + 1.0f);
                // Partials and unison voices alternate sides. theta is 0 or a quarter turn, so the
                // mid signal goes wholly left or wholly right, beginning with partial 1, voice 0
                // on the left. A spread of 0 keeps the lobe's own stereo.
                float sigma = (k & 1) != 0 ? -1.0f : 1.0f;
                if ((j & 1) != 0)
                    sigma = -sigma;
                const double theta = (sigma + 1.0) * pi / 4.0;
                const float pL = (float) (std::sqrt (2.0) * std::cos (theta)) * spreadAmt;
                const float pR = (float) (std::sqrt (2.0) * std::sin (theta)) * spreadAmt;
                for (int q = 0; q < span; ++q)
                {
                    const int b = first + q;
                    if (b < 1 || b > half - 1)
                        continue;
                    const Complex mid = 0.5f * (lobe.binsL[(size_t) q] + lobe.binsR[(size_t) q]);
                    specOutL[(size_t) b] += (lobe.binsL[(size_t) q] * (1.0f - spreadAmt) + mid * pL) * G;
                    specOutR[(size_t) b] += (lobe.binsR[(size_t) q] * (1.0f - spreadAmt) + mid * pR) * G;
                }
            }
        }
    }

    if (requested != 0)
        if (const int r = request.exchange (0); r != 0)
        {
            // The weights are scaled in place so that the largest is 1. This must come after the
            // lobes have used them; the next hop computes them afresh.
            for (int k = 1; k <= P; ++k)
                weightK[(size_t) (k - 1)] /= std::max (1.0e-9f, largest);
            publishPicture (r, P, stretchExp, shiftRatio, weightK.data());
        }

    // Synthesis: both channels through one inverse transform.
    fftIn[0] = fftIn[(size_t) half] = {};
    // Each channel's spectrum is completed with its conjugate mirror and the right one multiplied
    // by i, so the inverse returns left as the real part and right as the imaginary part.
    for (int k = 1; k < half; ++k)
    {
        const Complex l = specOutL[(size_t) k], r = specOutR[(size_t) k];
        fftIn[(size_t) k] = l + Complex (0.0f, 1.0f) * r;
        fftIn[(size_t) (n - k)] = std::conj (l) + Complex (0.0f, 1.0f) * std::conj (r);
    }
    fft[(size_t) sizeIndex]->inverse (fftIn.data(), fftOut.data());
    // Windowing twice leaves squared windows that sum to 1.5 over four overlapping hops; 2/3
    // brings that back to 1.
    constexpr float olaGain = 2.0f / 3.0f;
    for (int t = 0; t < n; ++t)
    {
        const int at = (outRead + t) % n;
        const float wt = w[(size_t) t] * olaGain;
        outRingL[(size_t) at] += fftOut[(size_t) t].real() * wt;
        outRingR[(size_t) at] += fftOut[(size_t) t].imag() * wt;
    }
}

// Zero counts tell the reader there is nothing to show; the old array contents stay behind them.
void RezModule::publishEmpty() noexcept
{
    draft.coarseCount = draft.fineCount = draft.pitchCount = draft.partialCount = 0;
    const auto s = publishedSeq.load (std::memory_order_relaxed) + 1;
    storeDraft (snapshots[s % 2], s);
}

// A sequence number of 0 marks the buffer as being written, and the fence keeps that mark ahead of
// the data. The words are atomic, so a reader overlapping the copy gets mixed values that its
// checks reject. There must be a single writer, and s picks the buffer that was not published
// last.
void RezModule::storeDraft (UiSnapshot& buffer, std::uint32_t s) noexcept
{
    buffer.seq.store (0, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    const auto* bytes = reinterpret_cast<const unsigned char*> (&draft);
    for (size_t i = 0; i < pictureWords; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, bytes + i * sizeof (word), sizeof (word));
        buffer.words[i].store (word, std::memory_order_relaxed);
    }
    buffer.seq.store (s, std::memory_order_release);
    publishedSeq.store (s, std::memory_order_release);
}

void RezModule::publishPicture (int requested, int partials, float stretchExp, float shiftRatio,
                                const float* weights) noexcept
{
    auto& snap = draft;
    snap.fineCount = 0;

    const int n = windowSize, half = n / 2;
    const double binHz = sampleRate / n;
    auto fillBands = [&] (int count, float* in, float* out) {
        for (int b = 0; b < count; ++b)
        {
            // Logarithmic bands from 30 Hz to 30 * 533.333 = 16 kHz.
            const double fLow = 30.0 * std::pow (533.333, (double) b / count);
            const double fHigh = 30.0 * std::pow (533.333, (double) (b + 1) / count);
            const int lo = std::max (1, (int) std::ceil (fLow / binHz));
            const int hi = std::min (half - 1, (int) std::floor (fHigh / binHz));
            auto magIn = [&] (int k) { return std::sqrt (0.5f * (std::norm (specInL[(size_t) k]) + std::norm (specInR[(size_t) k]))); };
            auto magOut = [&] (int k) { return std::sqrt (0.5f * (std::norm (specOutL[(size_t) k]) + std::norm (specOutR[(size_t) k]))); };
            float mi = 0.0f, mo = 0.0f;
            if (hi >= lo)
            {
                for (int k = lo; k <= hi; ++k)
                {
                    mi = std::max (mi, magIn (k));
                    mo = std::max (mo, magOut (k));
                }
            }
            else
            {
                // Low bands can be narrower than a bin and contain none, so the value is
                // interpolated at the band's geometric middle. The clamp keeps k + 1 below half.
                const double m = std::clamp (std::sqrt (fLow * fHigh) / binHz, 1.0, (double) half - 2.0);
                const int k = (int) m;
                const float t = (float) (m - k);
                mi = magIn (k) + (magIn (k + 1) - magIn (k)) * t;
                mo = magOut (k) + (magOut (k + 1) - magOut (k)) * t;
            }
            // A full-scale sine through this window peaks near n / 4, so it reads about 0 dB; the
            // added 1e-6 sets the floor at -120 dB.
            in[b] = 20.0f * std::log10 (mi * 4.0f / (float) n + 1.0e-6f);
            out[b] = 20.0f * std::log10 (mo * 3.1f / (float) n + 1.0e-6f);
        }
    };
    fillBands (coarsePoints, snap.coarseIn.data(), snap.coarseOut.data());
    snap.coarseCount = coarsePoints;
    if ((requested & 2) != 0)
    {
        fillBands (finePoints, snap.fineIn.data(), snap.fineOut.data());
        snap.fineCount = finePoints;
    }
    int count = 0;
    for (const auto& slot : slots)
        if (slot.active && slot.held && count < maxPitches)
        {
            snap.pitchHz[(size_t) count] = slot.hz;
            snap.pitchAmp[(size_t) count] = slot.amp;
            ++count;
        }
    snap.pitchCount = count;
    snap.partialCount = std::min (partials, maxPartials);
    snap.stretchExp = stretchExp;
    snap.shiftRatio = shiftRatio;
    for (int k = 0; k < maxPartials; ++k)
        snap.partialWeight[(size_t) k] = k < partials ? weights[k] : 0.0f;
    const auto s = publishedSeq.load (std::memory_order_relaxed) + 1;
    storeDraft (snapshots[s % 2], s);
}

// Copies the newest picture without making the writer wait. It returns false when nothing new has
// been published, or when each attempt met a write in progress; lastSeen then stays, so a later
// call can try again.
bool RezModule::readPicture (Picture& out, std::uint32_t& lastSeen, int* copiesMade) const noexcept
{
    if (copiesMade != nullptr)
        *copiesMade = 0;
    for (int attempt = 0; attempt < maxPictureCopies; ++attempt)
    {
        const auto s = publishedSeq.load (std::memory_order_acquire);
        if (s == 0 || s == lastSeen)
            return false;
        if (copiesMade != nullptr)
            ++*copiesMade;
        const auto& snap = snapshots[s % 2];
        std::array<std::uint32_t, pictureWords> raw;
        for (size_t i = 0; i < pictureWords; ++i)
            raw[i] = snap.words[i].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);
        // Both numbers must still be s after the copy, or the writer may have touched the buffer
        // meanwhile. The words sit in raw until then, so out does not receive a half-written
        // picture.
        if (publishedSeq.load (std::memory_order_relaxed) == s && snap.seq.load (std::memory_order_relaxed) == s)
        {
            std::memcpy (&out, raw.data(), sizeof (Picture));
            lastSeen = s;
            return true;
        }
    }
    return false;
}
} // namespace veskfx
