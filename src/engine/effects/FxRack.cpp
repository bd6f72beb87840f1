/*
 * Runs the effect modules one after another on the same buffer, in an order that can be changed,
 * and fades each in and out. publish() packs the order and bypass flags into two atomic words and
 * unpackPublished() takes them over; these flags and the gates from updateGates() have to be in
 * place before process() walks the slots. There the stored fade levels, holds and reset flags
 * decide whether a module is skipped, run directly or blended with its input. Modules set to poly
 * are passed over, and advancePolyFades() supplies their ramps instead. prepare() comes first, as
 * it sizes the modules and ramps.
 */
#include "engine/effects/FxRack.h"

#include "engine/effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace veskfx
{
// Starts with every module bypassed and marked as reset, so the first time one is switched on it
// is treated as a start from cleared state.
FxRack::FxRack()
{
    bypass.fill (true);
    publish();
    bypassed.fill (true);
    order = slotOrder;
    restartLevel.fill (1.0f);
    gateTarget.fill (1.0f);
    gateLevel.fill (1.0f);
    wasReset.fill (true);
}

void FxRack::prepare (double rate, int blockSize)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    saturateModule.prepare (sampleRate);
    grindModule.prepare (sampleRate);
    chorusModule.prepare (sampleRate);
    delayModule.prepare (sampleRate, maxDelaySeconds);
    reverbModule.prepare (sampleRate);
    smearModule.prepare (sampleRate);
    rezModule.prepare (sampleRate);

    // Taking the published state first lets the levels below start at their end points; an engaged
    // module then plays from the first block without a fade.
    unpackPublished();
    for (int m = 0; m < numModules; ++m)
    {
        const auto k = (size_t) m;
        fadeLevel[k] = bypassed[k] ? 0.0f : 1.0f;
        wasReset[k] = bypassed[k];
        gateRamp[k].assign ((size_t) gainVectorLength, 1.0f);
        gateLevel[k] = gateTarget[k];
    }
    // advancePolyFades() never grows these and cuts its block to their length, so they have to
    // hold the largest block from here on.
    for (auto* ramp : { &polyFadeRamp[0], &polyFadeRamp[1], &polyFadeRamp[2], &polyFadeRamp[3], &rackRamp })
        ramp->assign ((size_t) std::max (gainVectorLength, blockSize), 1.0f);
    polyFade.fill (nullptr);
    polyOut.fill (false);
    gate.fill (nullptr);
    gateClosed.fill (false);
    gateReset.fill (false);
    idleSamples.fill (0);
    ensureScratch (std::max (blockSize, 1));
}

void FxRack::resetSlot (int type) noexcept
{
    switch (type)
    {
        case saturate: saturateModule.reset(); break;
        case grind: grindModule.reset(); break;
        case chorus: chorusModule.reset(); break;
        case delay: delayModule.reset(); break;
        case reverb: reverbModule.reset(); break;
        case smear: smearModule.reset(); break;
        default: break;
    }
}

// Clears the modules and the idle counts; fade levels, holds and the latency histories keep their
// values. Marking the RERE8R as reset makes its next run ask for a fade-in.
void FxRack::reset() noexcept
{
    for (int m = 0; m < rere8r; ++m)
        resetSlot (m);
    rezModule.reset();
    gateReset.fill (false);
    idleSamples.fill (0);
    wasReset[rere8r] = true;
}

void FxRack::snapCrossfades() noexcept
{
    for (size_t m = 0; m < (size_t) numModules; ++m)
        fadeLevel[m] = bypassed[m] ? 0.0f : 1.0f;
    gateLevel = gateTarget;
}

// Three bits per slot: an order beginning 2, 0, 1 packs as 2 + (0 << 3) + (1 << 6) = 66. One
// atomic word carries the whole order, so a reader cannot see it half changed. The bypass mask is
// indexed by module, not by slot.
void FxRack::publish() noexcept
{
    juce::uint32 word = 0, mask = 0;
    for (int k = 0; k < numModules; ++k)
    {
        word |= ((juce::uint32) slotOrder[(size_t) k] & 7u) << (3 * k);
        if (bypass[(size_t) k])
            mask |= 1u << k;
    }
    packedOrder.store (word, std::memory_order_relaxed);
    bypassMask.store (mask, std::memory_order_relaxed);
}

void FxRack::unpackPublished() noexcept
{
    const auto word = packedOrder.load (std::memory_order_relaxed);
    const auto mask = bypassMask.load (std::memory_order_relaxed);
    for (int k = 0; k < numModules; ++k)
    {
        order[(size_t) k] = (int) ((word >> (3 * k)) & 7u);
        bypassed[(size_t) k] = (mask & (1u << k)) != 0;
    }
}

// Moves each gate linearly, a full swing taking 10 ms or 480 samples at 48 kHz, and keeps the
// level for the next block. A null gate means fully open. With n below 1 no ramps are made and the
// levels stay.
void FxRack::updateGates (const std::array<bool, numModules>& on, int n, double rate) noexcept
{
    if (n < 1)
    {
        gate.fill (nullptr);
        gateClosed.fill (false);
        return;
    }
    const float step = (float) (1.0 / std::max (1.0, 0.01 * rate));
    for (size_t m = 0; m < (size_t) numModules; ++m)
    {
        gateTarget[m] = on[m] ? 1.0f : 0.0f;
        // Judged before the ramp moves, so the block in which a gate reaches 0 still counts as
        // open and the closed handling begins with the next one. The exact comparison works
        // because the ramp is clamped onto its target.
        gateClosed[m] = gateLevel[m] == 0.0f && gateTarget[m] == 0.0f;
        if (gateLevel[m] == 1.0f && gateTarget[m] == 1.0f)
        {
            gate[m] = nullptr;
            continue;
        }
        auto& ramp = gateRamp[m];
        if ((int) ramp.size() < n)
            ramp.resize ((size_t) n, 1.0f);
        float level = gateLevel[m];
        const float target = gateTarget[m];
        for (int i = 0; i < n; ++i)
        {
            level = level < target ? std::min (target, level + step) : std::max (target, level - step);
            ramp[(size_t) i] = level;
        }
        gateLevel[m] = level;
        gate[m] = ramp.data();
    }
}

int FxRack::latencyOf (int type, const FxRackParams& params) noexcept
{
    if (type == saturate)
        return SaturateModule::latencyFor (params.saturate.os);
    if (type == grind)
        return GrindModule::latencyFor (params.grind.type);
    return 0;
}

// Goes by the bypass flags, not the fade levels, so a module still fading out no longer counts.
int FxRack::engagedLatency (const FxRackParams& params) const noexcept
{
    int total = 0;
    for (int m : { (int) saturate, (int) grind })
        if (! bypassed[(size_t) m])
            total += latencyOf (m, params);
    return total;
}

// Leaves out poly modules, which process() does not run.
int FxRack::inRackLatency (const FxRackParams& params) const noexcept
{
    int total = 0;
    for (int m : { (int) saturate, (int) grind })
        if (! bypassed[(size_t) m] && ! isPoly (m, params))
            total += latencyOf (m, params);
    return total;
}

void FxRack::advancePolyFades (const FxRackParams& p, int n, float rackLevel, bool rackOff) noexcept
{
    // The same 15 ms raised cosine as the rack's crossfade run: a module that
    // comes back after fading out starts from reset copies, the chorus after
    // its lines have refilled.
    const float step = (float) (1.0 / std::max (1.0, 0.015 * sampleRate));
    polyFadeLength = std::min (std::max (n, 1), (int) polyFadeRamp[0].size());
    polyFade.fill (nullptr);
    polyOut.fill (false);
    // While the whole rack is bypassed its modules' own fades rest, as the rack's do.
    if (rackOff && rackLevel <= 0.0f)
        return;

    // The rack-wide crossfade of this block, on the same curve.
    const float rackTarget = rackOff ? 0.0f : 1.0f;
    const bool rackFading = rackLevel != rackTarget;
    if (rackFading)
    {
        const float d = rackLevel < rackTarget ? step : -step;
        float level = rackLevel;
        for (int i = 0; i < polyFadeLength; ++i)
        {
            level = juce::jlimit (0.0f, 1.0f, level + d);
            rackRamp[(size_t) i] = raisedCosine (level);
        }
    }

    for (int m = 0; m < numPolyModules; ++m)
    {
        const auto k = (size_t) m;
        if (! isPoly (m, p))
            continue;
        if (fadeLevel[k] == 0.0f && bypassed[k])
        {
            // The rack's own copy starts clean too should POLY be switched off.
            if (! wasReset[k])
            {
                resetSlot (m);
                wasReset[k] = true;
            }
            polyOut[k] = true;
            holdSamples[k] = 0;
            continue;
        }
        // The chorus stays silent for 75 ms, 3600 samples at 48 kHz, which outlasts its 70 ms
        // lines.
        if (wasReset[k])
            holdSamples[k] = m == chorus ? (int) ((double) 0.075f * sampleRate) : 0;
        wasReset[k] = false;

        const float target = bypassed[k] ? 0.0f : 1.0f;
        if (fadeLevel[k] == target && holdSamples[k] == 0 && ! rackFading)
            continue;
        const float d = fadeLevel[k] < target ? step : (fadeLevel[k] > target ? -step : 0.0f);
        float level = fadeLevel[k];
        int hold = holdSamples[k];
        auto& ramp = polyFadeRamp[k];
        for (int i = 0; i < polyFadeLength; ++i)
        {
            const float rack = rackFading ? rackRamp[(size_t) i] : 1.0f;
            // The level stands still during a hold, so the whole fade-in follows it.
            if (hold > 0)
            {
                --hold;
                ramp[(size_t) i] = 0.0f;
                continue;
            }
            level = juce::jlimit (0.0f, 1.0f, level + d);
            ramp[(size_t) i] = raisedCosine (level) * rack;
        }
        fadeLevel[k] = level;
        holdSamples[k] = hold;
        polyFade[k] = ramp.data();
    }
}

bool FxRack::isPoly (int m, const FxRackParams& p) noexcept
{
    switch (m)
    {
        case saturate: return p.saturate.poly;
        case grind: return p.grind.poly;
        case chorus: return p.chorus.poly;
        case delay: return p.delay.poly;
        default: return false;
    }
}

// Grows but never shrinks. The buffers are resized together, so the first one's size answers for
// all. Growing allocates; prepare() does it ahead for the block size it is given.
void FxRack::ensureScratch (int numSamples)
{
    if (numSamples <= (int) dry[0].size())
        return;
    for (auto* v : { &dry[0], &dry[1], &dryAligned[0], &dryAligned[1], &gain })
        v->resize ((size_t) numSamples);
}

namespace
{
/** A copy of a module's record whose input gate is the rack's ramp when there is one. */
template <typename Record>
Record withGate (Record record, const float* rackGate) noexcept
{
    // The record is a copy, so the caller's gate pointer is untouched; without a rack gate the
    // record keeps its own.
    if (rackGate != nullptr)
        record.gate = rackGate;
    return record;
}
} // namespace

// Only delay, reverb and smear get the gate on their input, so their tails ring on after it
// closes. For saturate, grind and chorus runSlot() applies it to the output.
void FxRack::runModule (int type, float* left, float* right, int n, const FxRackParams& p, double bpm,
                        float noteHz) noexcept
{
    switch (type)
    {
        case saturate: saturateModule.process (left, right, n, p.saturate); break;
        case grind: grindModule.process (left, right, n, p.grind, noteHz); break;
        case chorus: chorusModule.process (left, right, n, p.chorus, bpm); break;
        case delay: delayModule.process (left, right, n, withGate (p.delay, gate[delay]), bpm); break;
        case reverb: reverbModule.process (left, right, n, withGate (p.reverb, gate[reverb])); break;
        case smear: smearModule.process (left, right, n, withGate (p.smear, gate[smear]), bpm); break;
        default: break; // the RERE8R runs through its own slot
    }
}

// The returned samples are dropped; the point is that warmUp() finds recent input when a shaper is
// switched on.
void FxRack::feedLatencyLines (const float* left, const float* right, int n) noexcept
{
    if (left == nullptr)
        return;
    for (int m : { (int) saturate, (int) grind })
        for (int i = 0; i < n; ++i)
        {
            shaperHistory[(size_t) m].through (0, left[i], 0);
            if (right != nullptr)
                shaperHistory[(size_t) m].through (1, right[i], 0);
        }
}

// The output lands in primeIn and is dropped; only the module's state matters. It has to run
// before the current block enters the history, or the module would be fed that block twice.
void FxRack::warmUp (int m, int latency, bool stereo, const FxRackParams& p, double bpm, float noteHz) noexcept
{
    // The samples that preceded this block bring the oversampling filters
    // and shaper memories to where a running module would have them.
    const int count = latency + 32;
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
        shaperHistory[(size_t) m].latest (ch, count, primeIn[(size_t) ch].data());
    runModule (m, primeIn[0].data(), stereo ? primeIn[1].data() : nullptr, count, p, bpm, noteHz);
}

void FxRack::copyToDry (const float* left, const float* right, int n) noexcept
{
    ensureScratch (n);
    std::copy (left, left + n, dry[0].begin());
    if (right != nullptr)
        std::copy (right, right + n, dry[1].begin());
}

float FxRack::changeFromDry (const float* left, const float* right, int n) const noexcept
{
    float change = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        change = std::max (change, std::abs (left[i] - dry[0][(size_t) i]));
        if (right != nullptr)
            change = std::max (change, std::abs (right[i] - dry[1][(size_t) i]));
    }
    return change;
}

float FxRack::runMeasuringChange (int m, float* left, float* right, int n, const FxRackParams& p, double bpm,
                                  float noteHz) noexcept
{
    copyToDry (left, right, n);
    runModule (m, left, right, n, p, bpm, noteHz);
    return changeFromDry (left, right, n);
}

void FxRack::process (float* left, float* right, int n, const FxRackParams& params, double rate, double bpm,
                      float noteHz) noexcept
{
    if (left == nullptr || n <= 0)
        return;

    // The RERE8R counts as out only once it has been reset, because it can still ring when its
    // fade level is 0.
    bool allOut = wasReset[rere8r];
    for (size_t m = 0; m < (size_t) numModules; ++m)
        allOut = allOut && bypassed[m] && fadeLevel[m] <= 0.0f;
    if (allOut)
    {
        feedLatencyLines (left, right, n);
        return;
    }

    const float step = (float) (1.0 / std::max (1.0, 0.015 * rate));
    const int quarter = (int) (0.25 * rate);
    for (int s = 0; s < numModules; ++s)
    {
        const int m = order[(size_t) s];
        // Three bits can hold 7, which is skipped before it serves as an index.
        if (m > 6 || isPoly (m, params))
            continue;
        if (m == rere8r)
            runRezSlot (left, right, n, params.rez, step, quarter);
        else
            runSlot (m, left, right, n, params, bpm, noteHz, step, quarter);
    }
}

// Handles one slot in stages: fully out, gated shut, running at full level, or blended. The early
// returns depend on that order. The reset flags are read before the stages change them, so a
// restart is still seen after its flag has been cleared.
void FxRack::runSlot (int m, float* left, float* right, int n, const FxRackParams& p, double bpm, float noteHz,
                      float step, int quarter) noexcept
{
    const auto k = (size_t) m;
    const float target = bypassed[k] ? 0.0f : 1.0f;
    const float* g = m <= chorus ? gate[k] : nullptr;
    const bool shaper = m == saturate || m == grind;
    const bool tailModule = m >= delay;
    const int L = latencyOf (m, p);
    const int channels = right != nullptr ? 2 : 1;
    float* io[2] = { left, right };

    // Fully out: reset once, keep the latency lines fed, pass the block.
    if (fadeLevel[k] == 0.0f && bypassed[k])
    {
        if (! wasReset[k])
        {
            resetSlot (m);
            wasReset[k] = true;
        }
        idleSamples[k] = 0;
        primeRequest[k] = false;
        holdSamples[k] = 0;
        restartLevel[k] = 1.0f;
        if (shaper)
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    shaperHistory[k].through (c, io[c][i], 0);
        return;
    }

    const bool requested = primeRequest[k];
    primeRequest[k] = false;
    // Priming refills a shaper's filters from its history. Restart is narrower: it means the state
    // was cleared, which a prime request alone does not imply.
    const bool prime = wasReset[k] || gateReset[k] || requested;
    const bool restart = wasReset[k] || gateReset[k];

    const bool steady = fadeLevel[k] == 1.0f && target == 1.0f;
    if (steady)
    {
        if (tailModule && gateClosed[k])
        {
            // Echoes ring on with the input gated off until a quarter second of no change.
            gateReset[k] = false;
            // Past the quarter second the module is no longer run and the block goes through as it
            // is, until the gate opens and clears the count.
            if (idleSamples[k] >= quarter)
                return;
            const float change = runMeasuringChange (m, left, right, n, p, bpm, noteHz);
            // With blocks of 512 at 48 kHz, 24 quiet blocks give 12288 samples and pass the limit
            // of 12000; one change of 1e-5 or more starts the count again.
            idleSamples[k] = change < 1.0e-5f ? idleSamples[k] + n : 0;
            return;
        }
        if (tailModule)
        {
            idleSamples[k] = 0;
            gateReset[k] = false;
        }
        else if (gateClosed[k])
        {
            if (! gateReset[k])
            {
                resetSlot (m);
                gateReset[k] = true;
            }
            holdSamples[k] = 0;
            restartLevel[k] = 1.0f;
            // With its gate shut a shaper still delays the dry signal by L, so the timing does not
            // jump when the gate moves. The chorus has no latency and passes unchanged.
            if (shaper)
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                        io[c][i] = shaperHistory[k].through (c, io[c][i], L);
            return;
        }
        else
        {
            gateReset[k] = false;
        }
    }
    else
    {
        gateReset[k] = false;
        idleSamples[k] = 0;
    }

    if (shaper && prime)
        warmUp (m, L, right != nullptr, p, bpm, noteHz);

    if (steady && g == nullptr && holdSamples[k] == 0 && restartLevel[k] >= 1.0f)
    {
        runModule (m, left, right, n, p, bpm, noteHz);
        return;
    }

    // Crossfade run.
    wasReset[k] = false;
    if (m >= chorus && restart)
    {
        const float holdSeconds = m == chorus ? 0.075f : (m == reverb ? 0.12f : 0.0f);
        holdSamples[k] = (int) ((double) holdSeconds * sampleRate);
        // When the gate reopens, the fade level is already 1, so restartLevel supplies the
        // fade-in; after a bypass the fade level does it and restartLevel stays 1.
        restartLevel[k] = steady ? 0.0f : 1.0f;
    }

    ensureScratch (n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            const float x = io[c][i];
            dry[(size_t) c][(size_t) i] = x;
            // Two dry copies: the plain one is what a bypassed slot gives, the aligned one lags by
            // L to match the module's output in the gate blend.
            dryAligned[(size_t) c][(size_t) i] = shaper ? shaperHistory[k].through (c, x, L) : x;
        }

    runModule (m, left, right, n, p, bpm, noteHz);

    const float d = fadeLevel[k] < target ? step : (fadeLevel[k] > target ? -step : 0.0f);
    float level = fadeLevel[k], restartL = restartLevel[k];
    int hold = holdSamples[k];
    for (int i = 0; i < n; ++i)
    {
        // Both levels wait out the hold, which leaves the plain input audible while the module's
        // lines fill.
        if (hold > 0)
        {
            --hold;
            gain[(size_t) i] = 0.0f;
            continue;
        }
        level = juce::jlimit (0.0f, 1.0f, level + d);
        restartL = std::min (1.0f, restartL + step);
        gain[(size_t) i] = raisedCosine (level) * raisedCosine (restartL);
    }
    fadeLevel[k] = level;
    restartLevel[k] = restartL;
    holdSamples[k] = hold;

    for (int c = 0; c < channels; ++c)
    {
        const auto ch = (size_t) c;
        for (int i = 0; i < n; ++i)
        {
            const auto ii = (size_t) i;
            const float x = dry[ch][ii], w = io[c][i], kGain = gain[ii];
            if (g == nullptr)
                io[c][i] = x + kGain * (w - x);
            else
            {
                const float a = dryAligned[ch][ii];
                // With the slot fully in and the gate at 0 this gives the aligned dry signal; with
                // the slot out it gives x, whatever the gate does.
                io[c][i] = x + kGain * ((a + raisedCosine (g[i]) * (w - a)) - x);
            }
        }
    }

    // The fade-out ended within this block, so the module is cleared now and the next block, if
    // still bypassed, takes the fully-out path.
    if (bypassed[k] && fadeLevel[k] <= 0.0f)
    {
        resetSlot (m);
        wasReset[k] = true;
    }
}

void FxRack::runRezSlot (float* left, float* right, int n, const RezParams& p, float step, int quarter) noexcept
{
    // The RERE8R applies the rack's gain itself, so it rings on after being
    // switched off; it is stopped only once its output has matched its input
    // for a quarter second.
    constexpr auto k = (size_t) rere8r;
    const float target = bypassed[k] ? 0.0f : 1.0f;
    const bool stopped = (fadeLevel[k] == 0.0f && bypassed[k]) || gateClosed[k];

    // While the side-chain look-ahead is asked for, the delay it puts on the
    // output is part of the reported latency: the module keeps running.
    const bool delays = p.lookahead > 0;
    if (wasReset[k] && stopped && ! delays)
        return;
    if (wasReset[k])
        rezModule.requestFadeIn();

    if (gate[k] == nullptr && fadeLevel[k] == 1.0f && target == 1.0f && ! rezModule.fadeInWaiting())
    {
        wasReset[k] = false;
        idleSamples[k] = 0;
        rezModule.process (left, right, n, p);
        return;
    }

    ensureScratch (n);
    const float d = fadeLevel[k] < target ? step : (fadeLevel[k] > target ? -step : 0.0f);
    float level = fadeLevel[k];
    for (int i = 0; i < n; ++i)
    {
        level = juce::jlimit (0.0f, 1.0f, level + d);
        // The gate multiplies the bypass curve, and the module receives both as one gain per
        // sample.
        gain[(size_t) i] = raisedCosine (level) * (gate[k] != nullptr ? gate[k][i] : 1.0f);
    }
    fadeLevel[k] = level;
    wasReset[k] = false;

    auto copy = p;
    // Points into scratch that ensureScratch(n) has already sized, so copyToDry() below cannot
    // move it.
    copy.gain = gain.data();
    if (! stopped)
    {
        rezModule.process (left, right, n, copy);
        idleSamples[k] = 0;
        return;
    }

    copyToDry (left, right, n);
    rezModule.process (left, right, n, copy);
    const float change = changeFromDry (left, right, n);
    idleSamples[k] = change < 1.0e-5f ? idleSamples[k] + n : 0;
    // Once reset here, the module is skipped by the early return above until neither the bypass
    // nor the gate holds it shut.
    if (idleSamples[k] >= quarter && ! delays)
    {
        rezModule.reset();
        wasReset[k] = true;
    }
}
} // namespace veskfx
