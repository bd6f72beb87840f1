/*
 * Maps parameter ids to fields of Params through one table and converts between parameter units
 * and the stored fields. Reading and writing look up the same table entry, and its kind decides on
 * rounding, clamping or the logarithmic rate mapping. An id outside the table is refused in both
 * directions. The order of the table is also the order slotParamIds hands out, so moving a line
 * changes the order for its callers.
 */
#include "play/SnapshotParams.h"

#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>

namespace VeskPlay
{
namespace
{
enum class Kind
{
    whole,    // rounded, clamped to lo..hi
    unbound,  // rounded, no clamp
    binary,   // 1 when rounded above 0
    flag,     // on above 0.5
    real,     // as given
    rate      // normalised position <-> Hz
};

// One of the three member pointers is set and must suit the kind: readSnapshotParam picks the
// field by the non-null pointer, while writeSnapshotParam follows the kind without a null test.
struct Entry
{
    const char* id;
    Kind kind;
    int Params::*whole = nullptr;
    bool Params::*flag = nullptr;
    float Params::*real = nullptr;
    // Read for Kind::whole alone; the other kinds leave them at 0.
    int lo = 0, hi = 0;
};

constexpr Entry entry (const char* id, int Params::*field, int lo, int hi) { return { id, Kind::whole, field, nullptr, nullptr, lo, hi }; }
constexpr Entry entry (const char* id, Kind kind, int Params::*field) { return { id, kind, field, nullptr, nullptr }; }
constexpr Entry entry (const char* id, bool Params::*field) { return { id, Kind::flag, nullptr, field, nullptr }; }
constexpr Entry entry (const char* id, float Params::*field, Kind kind = Kind::real) { return { id, kind, nullptr, nullptr, field }; }

// Must hold numSlotParams lines: one more fails to compile, one fewer leaves an entry with a null
// id and null field pointers.
const std::array<Entry, numSlotParams> entries { {
    entry ("play_order", &Params::order, 0, 14),
    entry ("play_syncon", &Params::syncon),
    entry ("play_rate", &Params::rate, Kind::rate),
    entry ("play_swing", &Params::swing),
    entry ("play_gate", &Params::gate),
    entry ("play_octaves", &Params::octaves, 1, 4),
    entry ("play_octorder", &Params::octorder, 0, 4),
    entry ("play_thru", &Params::thru),
    entry ("play_thruvoice", &Params::thruvoice),
    entry ("play_retrig", &Params::retrig, 0, 3),
    entry ("play_velmode", Kind::binary, &Params::velmode),
    entry ("play_velocity", &Params::velocity, 1, 127),
    entry ("play_key", &Params::key, 0, 11),
    entry ("play_scale", &Params::scale, 0, 14),
    entry ("play_mode", &Params::mode, 0, 2),
    entry ("play_chance", &Params::chance),
    entry ("play_chancemode", Kind::binary, &Params::chancemode),
    entry ("play_shift", Kind::unbound, &Params::shift),
    entry ("play_shiftmode", &Params::shiftmode),
    entry ("play_transpose", &Params::transpose, -24, 24),
    entry ("play_range", &Params::range, 1, 8),
    entry ("play_rangeshape", &Params::rangeshape, 0, 17),
    entry ("play_offset", Kind::unbound, &Params::offset),
    entry ("play_repeats", &Params::repeats, 1, 8),
    entry ("play_veldecay", &Params::veldecay),
    entry ("play_veltarget", &Params::veltarget, 1, 127),
    entry ("play_velretrig", &Params::velretrig),
    entry ("play_retrigeveryn", Kind::unbound, &Params::retrigeveryn),
    entry ("play_accentamt", &Params::accentamt),
    entry ("play_lock", &Params::lock),
    entry ("play_drift", &Params::drift),
    entry ("play_home", &Params::home),
    entry ("play_harm_amount", &Params::harm_amount),
    entry ("play_harm_width", &Params::harm_width),
} };

const Entry* find (const juce::String& id) noexcept
{
    for (const auto& e : entries)
        if (id == e.id)
            return &e;
    return nullptr;
}

/** Nearest integer, halves to even; held within the int range. */
int rounded (float v) noexcept { return veskparams::roundEven (std::clamp (v, -1.0e9f, 1.0e9f)); }

// 200 Hz / 0.05 Hz = 4000. rateFromPosition uses the same ratio, so change both together or the
// two mappings stop being inverses.
constexpr float lnRateSpan = 8.294049f; // ln 4000
} // namespace

const std::array<const char*, numSlotParams>& slotParamIds() noexcept
{
    // Built from the table on the first call, so the ids cannot drift from the entries.
    static const auto ids = [] {
        std::array<const char*, numSlotParams> list {};
        for (size_t i = 0; i < entries.size(); ++i)
            list[i] = entries[i].id;
        return list;
    }();
    return ids;
}

float ratePosition (float hz) noexcept
{
    // The floor of 0.001 keeps zero and negative rates out of the logarithm; they then clamp to
    // position 0. A rate of 3.162 Hz is about 63.2 times 0.05 Hz, which gives 0.5.
    return std::clamp (std::log (std::max (hz, 0.001f) / 0.05f) / lnRateSpan, 0.0f, 1.0f);
}

float rateFromPosition (float position) noexcept
{
    return position < 0.0f ? 0.05f : 0.05f * std::pow (4000.0f, std::min (position, 1.0f));
}

bool isSlotSwitch (const juce::String& id) noexcept
{
    const auto* e = find (id);
    // Kind::binary ids such as "play_velmode" do not count as switches, though they too hold two
    // states.
    return e != nullptr && e->kind == Kind::flag;
}

bool readSnapshotParam (const Params& params, const juce::String& id, float& value) noexcept
{
    const auto* e = find (id);
    if (e == nullptr)
        return false;
    if (e->flag != nullptr)
        value = params.*e->flag ? 1.0f : 0.0f;
    else if (e->whole != nullptr)
        value = (float) (params.*e->whole);
    else
        value = e->kind == Kind::rate ? ratePosition (params.*e->real) : params.*e->real;
    return true;
}

bool writeSnapshotParam (Params& params, const juce::String& id, float value) noexcept
{
    const auto* e = find (id);
    // A NaN would pass the clamps and reach the conversion to int, and Kind::real would store it
    // as given.
    if (e == nullptr || ! std::isfinite (value))
        return false;
    switch (e->kind)
    {
        // For "play_octaves", 6.7 rounds to 7 and is clamped to 4.
        case Kind::whole: params.*e->whole = std::clamp (rounded (value), e->lo, e->hi); break;
        case Kind::unbound: params.*e->whole = rounded (value); break;
        // 0.5 rounds to even and gives 0, while 0.6 gives 1.
        case Kind::binary: params.*e->whole = rounded (value) > 0 ? 1 : 0; break;
        case Kind::flag: params.*e->flag = value > 0.5f; break;
        case Kind::real: params.*e->real = value; break;
        case Kind::rate: params.*e->real = rateFromPosition (value); break;
    }
    return true;
}
} // namespace VeskPlay
