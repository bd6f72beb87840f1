#pragma once

#include "engine/modulation/Relaxed.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace veskremaptime
{
/** The flat TIME curve: a gain of 1 that leaves the value unchanged. */
inline constexpr const char* defaultTimeCurve = "N 0.0000,1.0000 1.0000,1.0000 | 0.0000 | 1";

/** The time-remap settings of one routing, as the user last set them. */
struct Cfg
{
    bool timeOn = false;
    juce::String timeModel;
    bool sync = true;
    int num = 1, den = 1;
    float rate = 2.0f;
    bool retrig = false;
    bool both = false;
    bool firstKey = false;
    int sourceSlot = -1;

    /** The canonical form: BOTH implies TIME, FIRST KEY needs a retrigger, and a
        switched-off flat default curve is the default configuration. */
    Cfg normalized() const;

    bool operator== (const Cfg& other) const noexcept;
};

/** A routing's remap as the curve editor hands it back: the VALUE curve's
    node text (empty = none, the value passes unchanged) and the normalised
    time settings carrying the TIME curve's text. */
struct Edit
{
    juce::String valueCurve;
    Cfg timeCfg;
};
} // namespace veskremaptime

namespace veskmod
{
constexpr int remapPoints = 512;
constexpr int remapPoolSize = 96;

/** A raster read for a slot value: x mapped to 0..1 (bipolar: 0.5x + 0.5; not a
    number: 0), linear interpolation, mapped back to -1..1 for a bipolar slot. */
float readRemapRaster (const float* raster, float x, bool bipolar) noexcept;

/** The clock inputs of one time-gain pass, filled by the block driver. */
struct TimeRemapClock
{
    double sampleRate = 44100.0;
    double tempo = 120.0;
    bool playing = false;
    double songPosition = 0.0;     // quarter notes at block start while playing
    double barStart = -1.0;        // quarter notes, negative when the host names none
    int numerator = 4, denominator = 4;
    double freeBeats = 0.0;        // free-running beat counter at block start
    double freeSeconds = 0.0;      // free-running seconds at block start
    double noteTriggerTime = 0.0;  // seconds since the last first key
    double newestVoiceAge = 0.0;   // seconds: the newest sounding voice's age, or the kept age
    bool voiceSounding = false;    // whether newestVoiceAge is a sounding voice's
};

/** The VALUE and TIME curves of every routing: two shared pools of 96 rasters
    (each with one spare, so a routing's curve is rewritten beside the old one),
    a per-routing index into each, the time settings and the block's time gains.
    The assign operations run on the message thread; remap() and the gain pass
    on the audio thread. A routing's index switches only after its new entry is
    complete, and an entry released while a block runs is reused only after that
    block has ended, so the audio thread never reads a curve being rewritten. */
class RoutingRemaps
{
public:
    static constexpr int numSlots = 12, numTargets = 569, numRoutings = numSlots * numTargets;

    RoutingRemaps();

    /** Gives the routing a VALUE curve from node-curve text; an empty or unreadable
        text removes it. False, with the routing's old curve kept and a log line,
        when all 96 VALUE entries are in use. */
    bool assignValue (int slot, int target, const juce::String& text);

    /** Stores the normalised settings and gives the routing a TIME curve (the flat
        default for an unreadable text), or removes it when TIME is off. False, with
        the settings stored but the old curve kept and a log line, when all 96 TIME
        entries are in use. */
    bool assignTime (int slot, int target, const veskremaptime::Cfg& cfg);

    /** Audio thread: brackets every block that may read a curve. */
    void blockBegins() noexcept { epoch.fetch_add (1); }
    void blockEnds() noexcept { epoch.fetch_add (1); }

    struct BlockScope
    {
        explicit BlockScope (RoutingRemaps& r) noexcept : remaps (r) { remaps.blockBegins(); }
        ~BlockScope() { remaps.blockEnds(); }
        BlockScope (const BlockScope&) = delete;
        BlockScope& operator= (const BlockScope&) = delete;
        RoutingRemaps& remaps;
    };

    /** Removes both curves and resets the time settings of the routing. */
    void free (int slot, int target);

    /** The slot value as the target receives it through the routing's curves.
        Slot and target are clamped into range. Any thread. */
    float remap (int slot, int target, float x, bool bipolar) const noexcept;

    /** One voice's view of the slots for a routing's TIME curve. */
    struct VoiceSlots
    {
        const std::array<float, numSlots>& values; // the voice's slot values
        const std::array<bool, numSlots>& perVoice;
        const std::array<bool, numSlots>& bipolar;
        double ageSeconds = 0.0;
        double tempo = 120.0;
    };
    /** remap() for a per-voice routing in one voice: a TIME curve driven by
        another per-voice slot reads that slot's value in this voice, and one
        retriggered by voices (not by the first key) runs from the voice's start. */
    float remapVoice (int slot, int target, float w, bool bipolar, const VoiceSlots& voice) const noexcept;

    /** The slot phases of a block start: each slot's activity and previous output. */
    void setSlotPhase (int slot, bool active, float previousOutput, bool bipolar) noexcept;

    /** Recomputes the time gains of every routing with a TIME curve for the point
        `offset` samples into the block. Audio thread; nothing without TIME curves. */
    void updateTimeGains (const TimeRemapClock& clock, int offset) noexcept;

    int recount() noexcept;
    int timeRemapCount() const noexcept { return timeCount.load (std::memory_order_relaxed); }

    /** Whether a new VALUE or TIME curve could be given out now: some entry of its pool is unused. Message thread. */
    bool hasFreeValueCurve() const noexcept;
    bool hasFreeTimeCurve() const noexcept;

    int valueIndex (int slot, int target) const noexcept;
    int timeIndex (int slot, int target) const noexcept;
    const veskremaptime::Cfg& timeCfg (int slot, int target) const noexcept { return timeCfgs[route (slot, target)]; }
    const juce::String& valueModel (int slot, int target) const noexcept;
    float timeGain (int slot, int target) const noexcept { return gains[route (slot, target)]; }
    float timePhase (int slot, int target) const noexcept { return phases[route (slot, target)]; }

private:
    struct ValueCurve
    {
        std::array<float, remapPoints> raster {};
        juce::String model;
        bool used = false;
        std::uint64_t releasedAt = 0;
    };

    struct TimeCurve
    {
        std::array<float, remapPoints> raster {};
        double beats = 4.0, seconds = 2.0;
        bool sync = true, retrig = false, firstKey = false, both = false;
        int sourceSlot = -1;
        bool ownSlot = false;
        bool used = false;
        std::uint64_t releasedAt = 0;
    };

    static size_t route (int slot, int target) noexcept;
    template <typename Pool>
    static int usedCount (const Pool& pool) noexcept;
    /** A reusable entry; -1 when there is none, or when a new curve would be the 97th. */
    template <typename Pool>
    int takeFree (Pool& pool, int& next, bool replacing) const;
    template <typename Entry>
    void release (Entry& entry) const noexcept;
    template <typename Entry>
    bool reusable (const Entry& entry) const noexcept;
    float timePhaseFor (const TimeCurve& e, const TimeRemapClock& clock, double dt) const noexcept;

    std::vector<ValueCurve> valueCurves;
    std::vector<TimeCurve> timeCurves;
    int nextValue = 0, nextTime = 0;

    std::vector<std::atomic<std::int16_t>> valueIndices, timeIndices;
    std::vector<veskremaptime::Cfg> timeCfgs;
    std::vector<Relaxed<float>> gains, phases;
    std::atomic<int> timeCount { 0 };
    // Odd while a block runs: blockBegins and blockEnds each add one.
    std::atomic<std::uint64_t> epoch { 0 };

    std::array<float, numSlots> slotPhase {};
    std::array<bool, numSlots> slotPhaseValid {};
};
} // namespace veskmod
