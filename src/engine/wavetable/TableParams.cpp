/*
 * Decides whether two sets of table parameters would render alike, and maps sweep indices and
 * engine modes to the fields and masks they stand for. Exact and near comparison walk the same
 * field lists and differ only in the float comparator passed in, so both cover the same fields.
 * The generator skips a build on an exact match and may delay one on a near match.
 */
#include "engine/wavetable/TableParams.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float nearTolerance = 1.0f / 256.0f;

// The tolerance is absolute, whatever the field's range: 0.500 and 0.503 match, 0.500 and 0.505 do
// not. A NaN matches nothing, itself included.
bool near (float a, float b) noexcept { return std::abs (a - b) <= nearTolerance; }

// A float field added to the engine has to be listed here, or changing it alone will not cause a
// rebuild.
template <typename Compare>
bool floatsMatch (const VeskEngineParams& a, const VeskEngineParams& b, Compare same) noexcept
{
    return same (a.bright, b.bright) && same (a.soft, b.soft) && same (a.full, b.full)
        && same (a.jag, b.jag) && same (a.warp, b.warp) && same (a.stretch, b.stretch)
        && same (a.drive, b.drive) && same (a.formant, b.formant) && same (a.shapeinf, b.shapeinf)
        && same (a.pw, b.pw) && same (a.crush, b.crush) && same (a.cycle, b.cycle)
        && same (a.weight, b.weight) && same (a.hb_amt, b.hb_amt) && same (a.hb_width, b.hb_width)
        && same (a.hb_pos1, b.hb_pos1) && same (a.hb_pos2, b.hb_pos2) && same (a.hb_pos3, b.hb_pos3)
        && same (a.hb_gain1, b.hb_gain1) && same (a.hb_gain2, b.hb_gain2) && same (a.hb_gain3, b.hb_gain3);
}

// Selectors get no tolerance, as neighbouring numbers mean unrelated choices.
bool discreteMatch (const VeskEngineParams& a, const VeskEngineParams& b) noexcept
{
    return a.shape == b.shape && a.shape2 == b.shape2 && a.drawSlot == b.drawSlot
        && a.drawSlot2 == b.drawSlot2 && a.cyclekey == b.cyclekey;
}

template <typename EngineSame, typename FloatSame>
bool inputsMatch (const VeskTableParams& x, const VeskTableParams& y, EngineSame engines, FloatSame floats) noexcept
{
    // With literal playback on at either side, glide, layout, axes and position are left out, so
    // moving them causes no rebuild. Turning it on or off always counts as a change.
    if (x.literalOn != 0 || y.literalOn != 0)
        return x.literalOn == y.literalOn && x.literalVersion == y.literalVersion
            && x.drawVersion == y.drawVersion && engines (x.engineA, y.engineA)
            && engines (x.engineB, y.engineB) && floats (x.curve, y.curve)
            && floats (x.detail, y.detail) && floats (x.random, y.random) && x.seed == y.seed;

    // literalVersion is not compared here: while literal playback is off on both sides, new
    // records alone cause no rebuild.
    return x.drawVersion == y.drawVersion && engines (x.engineA, y.engineA)
        && engines (x.engineB, y.engineB) && floats (x.curve, y.curve) && floats (x.detail, y.detail)
        && floats (x.random, y.random) && x.seed == y.seed && floats (x.glide, y.glide)
        && x.layout == y.layout && x.axisParam == y.axisParam && x.axisEngine == y.axisEngine
        && x.axisMask == y.axisMask && floats (x.position, y.position)
        && floats (x.axisRange, y.axisRange) && x.axis2Param == y.axis2Param
        && x.axis2Engine == y.axis2Engine && x.axis2Mask == y.axis2Mask
        && floats (x.axis2Range, y.axis2Range);
}
} // namespace

bool VeskEngineParams::equal (const VeskEngineParams& a, const VeskEngineParams& b) noexcept
{
    return discreteMatch (a, b) && floatsMatch (a, b, [] (float p, float q) { return p == q; });
}

bool VeskEngineParams::nearEqual (const VeskEngineParams& a, const VeskEngineParams& b) noexcept
{
    return discreteMatch (a, b) && floatsMatch (a, b, near);
}

float VeskEngineParams::sweepValue (int index) const noexcept
{
    switch (index)
    {
        case 0: return bright;
        case 1: return soft;
        case 2: return full;
        case 3: return jag;
        case 4: return warp;
        case 5: return stretch;
        case 6: return drive;
        case 7: return formant;
        case 8: return pw;
        case 9: return crush;
        // Maps cycle 1..8 to 0..1, so 4.5 reads as 0.5. setSweepValue() has to stay the exact
        // inverse.
        case 10: return (cycle - 1.0f) / 7.0f;
        case 11: return weight;
        default: return 0.0f;
    }
}

void VeskEngineParams::setSweepValue (int index, float v) noexcept
{
    switch (index)
    {
        case 0: bright = v; break;
        case 1: soft = v; break;
        case 2: full = v; break;
        case 3: jag = v; break;
        case 4: warp = v; break;
        case 5: stretch = v; break;
        case 6: drive = v; break;
        case 7: formant = v; break;
        case 8: pw = v; break;
        case 9: crush = v; break;
        // 0.5 * 7 + 1 gives 4.5. Nothing is clamped, so a value outside 0..1 leaves the 1..8
        // range.
        case 10: cycle = v * 7.0f + 1.0f; break;
        case 11: weight = v; break;
        default: break;
    }
}

namespace vesktable
{
// True means the inputs match and the last table can stay.
bool sameTableInputs (const VeskTableParams& last, const VeskTableParams& next) noexcept
{
    return inputsMatch (last, next, VeskEngineParams::equal, [] (float p, float q) { return p == q; });
}

// Compared against the last built parameters, so slow drift still adds up: two steps of 0.002 make
// 0.004, just over the tolerance.
bool nearTableInputs (const VeskTableParams& last, const VeskTableParams& next) noexcept
{
    return inputsMatch (last, next, VeskEngineParams::nearEqual, near);
}

// In modes 0 and 2 an axis gets both bits when its target is the selected engine and none
// otherwise. Any other mode gives one bit per engine: 1 for A, 2 for B.
int axisMaskFor (int engineMode, int axisEngine) noexcept
{
    const bool b = axisEngine != 0;
    switch (engineMode)
    {
        case 0: return b ? 0 : 3;
        case 2: return b ? 3 : 0;
        default: return b ? 2 : 1;
    }
}
} // namespace vesktable
