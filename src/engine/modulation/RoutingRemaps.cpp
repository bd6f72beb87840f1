/*
 * Turns VALUE and TIME curve texts into 512-point rasters and applies them to slot values on their
 * way to targets. assignValue, assignTime and free change the pools and per-routing indices, while
 * remap, remapVoice and updateTimeGains read them. A writer fills a pool entry first, then
 * switches the index, then releases the old entry stamped with the block epoch, and this order
 * keeps a running block off a raster being rewritten. At each block point setSlotPhase must come
 * before updateTimeGains, which leaves the shared gains that remap multiplies in.
 */
#include "engine/modulation/RoutingRemaps.h"

#include "engine/modulation/CurveText.h"

#include <algorithm>
#include <cmath>

namespace veskremaptime
{
Cfg Cfg::normalized() const
{
    // BOTH has to switch TIME on before the default check below, or a BOTH routing with the flat
    // curve would be reset. A switched-off routing with a curve of its own keeps all its settings,
    // so they return when TIME is switched on again.
    Cfg c = *this;
    if (c.both)
        c.timeOn = true;
    if (! c.retrig)
        c.firstKey = false;
    if (! c.timeOn && c.timeModel.trim() == defaultTimeCurve)
        return {};
    return c;
}

bool Cfg::operator== (const Cfg& o) const noexcept
{
    // Compares the fields as stored, with no tolerance on the rate. Two settings that act alike
    // compare equal for certain only after both went through normalized().
    return timeOn == o.timeOn && timeModel == o.timeModel && sync == o.sync && num == o.num && den == o.den
           && rate == o.rate && retrig == o.retrig && both == o.both && firstKey == o.firstKey
           && sourceSlot == o.sourceSlot;
}
} // namespace veskremaptime

namespace veskmod
{
namespace
{
/** A slot value as a 0..1 raster position; not a number reads 0. */
float unitOf (float x, bool bipolar) noexcept
{
    // Bipolar -1, 0 and 1 land on 0, 0.5 and 1. Infinities read 0 as well, and the finite test is
    // needed because clamp would let a NaN through.
    const float u = bipolar ? 0.5f * x + 0.5f : x;
    return std::isfinite (u) ? std::clamp (u, 0.0f, 1.0f) : 0.0f;
}

float rasterAt (const float* raster, float u) noexcept
{
    // Expects u in 0..1. The index stops at 510 so that raster[i + 1] exists: u = 1 gives p = 511
    // and i = 510 with weight 1, which is the last point.
    const float p = u * (float) (remapPoints - 1);
    const int i = std::min ((int) p, remapPoints - 2);
    return raster[i] + (raster[i + 1] - raster[i]) * (p - (float) i);
}

/** A full pool refuses a new curve: the routing keeps the one it had. */
void logRefusal (const char* kind, int slot, int target)
{
    juce::Logger::writeToLog (juce::String ("Remap curve refused: all ") + juce::String (remapPoolSize) + " " + kind
                              + " curves are in use (slot " + juce::String (slot + 1) + ", target "
                              + juce::String (target) + ")");
}

float fraction (double u) noexcept
{
    // 2.25 gives 0.25 and -0.25 gives 0.75. A tiny negative input rounds to exactly 1 after the
    // subtraction, which the test below turns into 0.
    u -= std::floor (u);
    return (std::isfinite (u) && u < 1.0) ? (float) u : 0.0f;
}
} // namespace

float readRemapRaster (const float* raster, float x, bool bipolar) noexcept
{
    // With a raster that is 0.75 everywhere, a bipolar slot reads 2 * 0.75 - 1 = 0.5 and a
    // unipolar one 0.75.
    const float y = rasterAt (raster, unitOf (x, bipolar));
    return bipolar ? 2.0f * y - 1.0f : y;
}

// The pools get their final size here, 96 entries plus the spare, and are not resized later, so
// references into them stay valid while blocks run.
RoutingRemaps::RoutingRemaps()
    : valueCurves ((size_t) remapPoolSize + 1),
      timeCurves ((size_t) remapPoolSize + 1),
      valueIndices ((size_t) numRoutings),
      timeIndices ((size_t) numRoutings),
      timeCfgs ((size_t) numRoutings),
      gains ((size_t) numRoutings),
      phases ((size_t) numRoutings)
{
    // 0 is a valid pool index, so "no curve" has to be written as -1 before anything reads a
    // routing.
    for (size_t i = 0; i < (size_t) numRoutings; ++i)
    {
        valueIndices[i].store (-1);
        timeIndices[i].store (-1);
    }
}

size_t RoutingRemaps::route (int slot, int target) noexcept
{
    // Slot 2, target 10 is routing 2 * 569 + 10 = 1148. Out-of-range numbers fall on the nearest
    // valid routing, which is why the functions that change a routing test the range themselves
    // first.
    return (size_t) (std::clamp (slot, 0, numSlots - 1) * numTargets + std::clamp (target, 0, numTargets - 1));
}

bool RoutingRemaps::hasFreeValueCurve() const noexcept
{
    // The same limit takeFree sets for a new curve. An entry released during the running block
    // already counts as free here, though takeFree may have to wait for it.
    return usedCount (valueCurves) < remapPoolSize;
}

bool RoutingRemaps::hasFreeTimeCurve() const noexcept
{
    return usedCount (timeCurves) < remapPoolSize;
}

int RoutingRemaps::valueIndex (int slot, int target) const noexcept
{
    return valueIndices[route (slot, target)].load();
}

int RoutingRemaps::timeIndex (int slot, int target) const noexcept
{
    return timeIndices[route (slot, target)].load();
}

const juce::String& RoutingRemaps::valueModel (int slot, int target) const noexcept
{
    // Returned by reference, so the empty string must outlive the call. For a routing with a curve
    // the reference points into its pool entry, whose text changes when the entry is freed or
    // reused.
    static const juce::String none;
    const int i = valueIndex (slot, target);
    return i >= 0 ? valueCurves[(size_t) i].model : none;
}

// Call it only after the routing's index no longer names the entry: the epoch noted here tells
// which block may still have read the old index.
template <typename Entry>
void RoutingRemaps::release (Entry& entry) const noexcept
{
    entry.used = false;
    entry.releasedAt = epoch.load();
}

// Released at epoch 7, an entry is free from epoch 8 on; released at epoch 8, it is free at once.
// Entries never used carry epoch 0, which is even, so they pass too.
template <typename Entry>
bool RoutingRemaps::reusable (const Entry& entry) const noexcept
{
    // Released between blocks: no block can still hold it. Released while a
    // block ran: free once that block has ended.
    return ! entry.used && (entry.releasedAt % 2 == 0 || epoch.load() > entry.releasedAt);
}

// Counts over all 97 entries, the spare included. The limit of 96 therefore leaves one entry
// unused for a replacement, whichever entry that happens to be.
template <typename Pool>
int RoutingRemaps::usedCount (const Pool& pool) noexcept
{
    return (int) std::count_if (pool.begin(), pool.end(), [] (const auto& e) { return e.used; });
}

template <typename Pool>
int RoutingRemaps::takeFree (Pool& pool, int& next, bool replacing) const
{
    // A routing that replaces its curve writes the new one beside the old (the
    // pool's one spare entry when all are given out) and releases the old after
    // the switch; a new curve needs one of the 96 to be free.
    if (! replacing && usedCount (pool) >= remapPoolSize)
        return -1;
    const auto& spare = pool[(size_t) remapPoolSize];
    // An entry released during the running block frees when that block ends,
    // a few milliseconds at most; only then is the pool really full.
    for (int attempt = 0; attempt < 250; ++attempt)
    {
        bool waiting = false;
        // The search starts behind the entry handed out last, so a freshly released entry tends to
        // be reused late and waiting stays rare.
        for (int k = 0; k < remapPoolSize; ++k)
        {
            const int i = (next + k) % remapPoolSize;
            const auto& entry = pool[(size_t) i];
            if (reusable (entry))
            {
                next = (i + 1) % remapPoolSize;
                return i;
            }
            waiting = waiting || ! entry.used;
        }
        // Only a replacement may take the spare. The routing then lives in entry 96, and its old
        // entry becomes the unused one that the next replacement finds.
        if (replacing)
        {
            if (reusable (spare))
                return remapPoolSize;
            waiting = waiting || ! spare.used;
        }
        // Every entry looked at is in use, so the end of a block would free nothing and sleeping
        // is pointless.
        if (! waiting)
            return -1;
        juce::Thread::sleep (1);
    }
    // After 250 waits of at least a millisecond the callers treat this like a full pool and keep
    // the old curve.
    return -1;
}

bool RoutingRemaps::assignValue (int slot, int target, const juce::String& text)
{
    // False is kept for a refused curve, so a routing that doesn't exist counts as done.
    if (slot < 0 || slot >= numSlots || target < 0 || target >= numTargets)
        return true;
    auto& index = valueIndices[route (slot, target)];
    const int old = index.load (std::memory_order_relaxed);

    // Rasterised into a local array first: an unreadable text or a full pool must leave the shared
    // entries untouched.
    std::array<float, remapPoints> raster {};
    if (text.isEmpty() || ! veskRasterizeNodeModel (text, raster.data(), remapPoints))
    {
        if (old >= 0)
        {
            index.store (-1);
            release (valueCurves[(size_t) old]);
            valueCurves[(size_t) old].model.clear();
        }
        return true;
    }

    const int taken = takeFree (valueCurves, nextValue, old >= 0);
    if (taken < 0)
    {
        logRefusal ("VALUE", slot, target);
        return false;
    }

    auto& entry = valueCurves[(size_t) taken];
    entry.raster = raster;
    entry.model = text;
    entry.used = true;
    // From this store on the audio thread may read the new entry, so its raster has to be complete
    // before it. The old entry is released only afterwards.
    index.store ((std::int16_t) taken);
    if (old >= 0)
        release (valueCurves[(size_t) old]);
    return true;
}

bool RoutingRemaps::assignTime (int slot, int target, const veskremaptime::Cfg& cfg)
{
    if (slot < 0 || slot >= numSlots || target < 0 || target >= numTargets)
        return true;
    const auto r = route (slot, target);
    const auto c = cfg.normalized();
    // Stored before an entry is taken, so timeCfg() shows the new settings even when the curve is
    // refused.
    timeCfgs[r] = c;
    auto& index = timeIndices[r];
    const int old = index.load (std::memory_order_relaxed);

    if (! c.timeOn)
    {
        // 0 means no TIME curve; updateTimeGains stores running phases with 1 added.
        phases[r] = 0.0f;
        if (old >= 0)
        {
            index.store (-1);
            release (timeCurves[(size_t) old]);
            recount();
        }
        return true;
    }

    std::array<float, remapPoints> raster {};
    if (c.timeModel.isEmpty() || ! veskRasterizeNodeModel (c.timeModel, raster.data(), remapPoints))
        veskRasterizeNodeModel (veskremaptime::defaultTimeCurve, raster.data(), remapPoints);

    const int taken = takeFree (timeCurves, nextTime, old >= 0);
    if (taken < 0)
    {
        logRefusal ("TIME", slot, target);
        return false;
    }

    auto& e = timeCurves[(size_t) taken];
    e.raster = raster;
    // The length in quarter notes: 3/8 gives 4 * 3 / 8 = 1.5. Zero or negative parts count as 1,
    // which also rules out a division by zero.
    e.beats = 4.0 * std::max (1, c.num) / std::max (1, c.den);
    e.seconds = std::clamp ((double) c.rate, 0.05, 60.0);
    e.sync = c.sync;
    e.retrig = c.retrig;
    e.firstKey = c.retrig && c.firstKey;
    e.both = c.both;
    // A slot number out of range becomes -1, because the audio thread uses it as an array index
    // after testing only for negative values.
    e.sourceSlot = c.sourceSlot >= 0 && c.sourceSlot < numSlots ? c.sourceSlot : -1;
    e.ownSlot = e.sourceSlot == slot;
    e.used = true;

    // A new curve starts at its first point until the next gain pass, so remap() doesn't multiply
    // by a gain left from an earlier curve. A replaced curve keeps the running gain.
    if (old < 0)
        gains[r] = std::clamp (raster[0], 0.0f, 1.0f);
    index.store ((std::int16_t) taken);
    if (old >= 0)
        release (timeCurves[(size_t) old]);
    recount();
    return true;
}

void RoutingRemaps::free (int slot, int target)
{
    if (slot < 0 || slot >= numSlots || target < 0 || target >= numTargets)
        return;
    const auto r = route (slot, target);
    // Each index is cleared before its entry is released, as in the assign functions.
    if (const int v = valueIndices[r].load (std::memory_order_relaxed); v >= 0)
    {
        valueIndices[r].store (-1);
        release (valueCurves[(size_t) v]);
        valueCurves[(size_t) v].model.clear();
    }
    timeCfgs[r] = {};
    phases[r] = 0.0f;
    if (const int t = timeIndices[r].load (std::memory_order_relaxed); t >= 0)
    {
        timeIndices[r].store (-1);
        release (timeCurves[(size_t) t]);
        recount();
    }
}

int RoutingRemaps::recount() noexcept
{
    // Counted afresh from the indices, so the total can't drift from them. updateTimeGains does
    // nothing while it is 0.
    int count = 0;
    for (const auto& i : timeIndices)
        count += i.load (std::memory_order_relaxed) >= 0 ? 1 : 0;
    timeCount.store (count, std::memory_order_relaxed);
    return count;
}

float RoutingRemaps::remap (int slot, int target, float x, bool bipolar) const noexcept
{
    const auto r = route (slot, target);
    const int v = valueIndices[r].load();
    const int t = timeIndices[r].load();
    // Without a TIME curve the VALUE curve acts alone. With one, the VALUE curve takes part only
    // when BOTH is set; otherwise the plain value is scaled.
    if (t < 0)
        return v < 0 ? x : readRemapRaster (valueCurves[(size_t) v].raster.data(), x, bipolar);

    const auto& e = timeCurves[(size_t) t];
    // A curve driven by its own slot depends on the value being remapped, so its gain is read here
    // and not from the block pass. With x = 0.8 and a gain of 0.25 the target receives 0.2.
    const float g = e.ownSlot ? std::clamp (rasterAt (e.raster.data(), unitOf (x, bipolar)), 0.0f, 1.0f)
                              : gains[r].get();
    const float y = (v >= 0 && e.both) ? readRemapRaster (valueCurves[(size_t) v].raster.data(), x, bipolar) : x;
    return y * g;
}

float RoutingRemaps::remapVoice (int slot, int target, float w, bool bipolar, const VoiceSlots& voice) const noexcept
{
    const auto r = route (slot, target);
    const int t = timeIndices[r].load (std::memory_order_acquire);
    if (t < 0)
        return remap (slot, target, w, bipolar);

    const auto& e = timeCurves[(size_t) t];
    const int source = e.sourceSlot;
    const bool sourceValid = source >= 0 && slotPhaseValid[(size_t) source];
    float g = 0.0f;
    if (! e.ownSlot && sourceValid && voice.perVoice[(size_t) source])
    {
        // Driven by another per-voice slot: that slot's value in this voice is the TIME phase.
        g = std::clamp (rasterAt (e.raster.data(), unitOf (voice.values[(size_t) source], voice.bipolar[(size_t) source])),
                        0.0f, 1.0f);
    }
    else if (e.retrig && ! e.firstKey && (source < 0 || (source != slot && ! sourceValid)))
    {
        // Retriggered by every voice: the TIME curve runs from the voice's own start.
        const double cycle = e.sync ? e.beats * 60.0 / std::max (1.0, voice.tempo) : e.seconds;
        // A cycle of 4 beats at 120 BPM lasts 2 s, so a voice 3 s old reads the curve at 0.5.
        g = std::clamp (rasterAt (e.raster.data(), fraction (std::max (voice.ageSeconds, 0.0) / std::max (cycle, 0.001))),
                        0.0f, 1.0f);
    }
    else
    {
        // Curves driven by their own slot, by the first key, by a valid slot that isn't per voice
        // or by the free or song clock are the same for all voices and use the shared path.
        return remap (slot, target, w, bipolar);
    }

    const int v = valueIndices[r].load (std::memory_order_acquire);
    const float y = (v >= 0 && e.both) ? readRemapRaster (valueCurves[(size_t) v].raster.data(), w, bipolar) : w;
    return g * y;
}

void RoutingRemaps::setSlotPhase (int slot, bool active, float previousOutput, bool bipolar) noexcept
{
    if (slot < 0 || slot >= numSlots)
        return;
    slotPhaseValid[(size_t) slot] = active;
    // Stored for an inactive slot too, since the own-slot branch of updateTimeGains reads it
    // without asking slotPhaseValid.
    slotPhase[(size_t) slot] = unitOf (previousOutput, bipolar);
}

float RoutingRemaps::timePhaseFor (const TimeCurve& e, const TimeRemapClock& clock, double dt) const noexcept
{
    // The first match wins: a valid source slot, the first key, the newest voice, free seconds,
    // then beats. A source slot that isn't valid falls through to the clocks.
    if (e.sourceSlot >= 0 && slotPhaseValid[(size_t) e.sourceSlot])
        return slotPhase[(size_t) e.sourceSlot];

    const double tempo = std::max (clock.tempo, 1.0);
    const double cycle = e.sync ? e.beats * 60.0 / tempo : e.seconds;
    if (e.retrig && e.firstKey)
        return fraction (std::max (clock.noteTriggerTime + dt, 0.0) / std::max (cycle, 0.001));
    if (e.retrig)
    {
        const double age = clock.voiceSounding ? clock.newestVoiceAge : clock.newestVoiceAge + dt;
        return fraction (std::max (age, 0.0) / std::max (cycle, 0.001));
    }
    if (! e.sync)
        return fraction ((clock.freeSeconds + dt) / std::max (e.seconds, 0.001));

    const double length = std::max (e.beats, 1.0e-6);
    double d = tempo * dt / 60.0;
    if (! clock.playing)
        return fraction ((d + clock.freeBeats) / length);

    d += clock.songPosition;
    const double bar = 4.0 * std::max (1, clock.numerator) / std::max (1, clock.denominator);
    // Without a bar line from the host, the last one is worked out from the position. The 1e-9
    // keeps a position rounded just below a bar line from falling into the bar before.
    const double barStart = clock.barStart >= 0.0 ? clock.barStart : std::floor (d / bar + 1.0e-9) * bar;
    const double intoBar = d - barStart;
    // A cycle no longer than a bar restarts on each bar line. 3 beats in 4/4, 3.5 beats into the
    // bar, gives 0.5 / 3 = 0.17, the cut-off second pass. Wrapping by the bar also covers a block
    // that runs past the next bar line.
    if (length <= bar * 1.000000001)
        return fraction ((intoBar - std::floor (intoBar / bar) * bar) / length);
    // Longer cycles count from the song start, with the bar start rounded to whole bars: 8 beats,
    // bar start 4 and 1 beat in gives 5 / 8 = 0.625.
    return fraction ((std::floor (barStart / bar + 0.5) * bar + intoBar) / length);
}

void RoutingRemaps::updateTimeGains (const TimeRemapClock& clock, int offset) noexcept
{
    if (timeCount.load (std::memory_order_relaxed) == 0)
        return;
    // 441 samples at 44100 Hz put the point 0.01 s after the block start.
    const double dt = offset / std::max (clock.sampleRate, 1.0);
    for (size_t r = 0; r < (size_t) numRoutings; ++r)
    {
        const int t = timeIndices[r].load (std::memory_order_acquire);
        if (t < 0)
            continue;
        const auto& e = timeCurves[(size_t) t];
        if (e.ownSlot)
        {
            // Only the phase is kept for an own-slot curve; remap() works out the gain from the
            // value itself.
            phases[r] = slotPhase[(size_t) e.sourceSlot] + 1.0f;
            continue;
        }
        const float u = timePhaseFor (e, clock, dt);
        gains[r] = std::clamp (rasterAt (e.raster.data(), std::clamp (u, 0.0f, 1.0f)), 0.0f, 1.0f);
        phases[r] = u + 1.0f;
    }
}
} // namespace veskmod
