// Turning table parameters into tables: the plain morph, strips along one
// timbre axis, stacked tables, grids, and the editor's display table.
#include "engine/wavetable/TableGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int renderFrameSize = VeskTable::frameSize;
constexpr int numFrames = VeskTable::numFrames;

float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

struct AxisSpan { float value, base, step; };

// Lays steps + 1 even points over v - range to v + range, cut to 0..1, then shifts them so that v
// falls exactly on a point. For v 0.1, range 0.25 and 8 steps the span is 0 to 0.35 and the step
// 0.04375; v is nearest to point 2, so the base becomes 0.0125. The shift can push an end point
// just outside 0..1, so callers clamp each point.
AxisSpan alignAxis (float v, float range, int steps) noexcept
{
    const float r = clamp01 (range);
    const float lo = std::max (0.0f, v - r);
    const float hi = std::min (1.0f, v + r);
    const float step = std::max (1.0e-6f, (hi - lo) / (float) steps);
    const auto k = (float) std::lround ((v - lo) / step);
    return { v, v - k * step, step };
}

// With mask 3 both engines are swept, but the span is laid around engine A's value alone, and
// writeAxis() then gives both the same value.
float axisValueOf (const VeskTableParams& p, int param, int mask) noexcept
{
    return (mask == 2 ? p.engineB : p.engineA).sweepValue (param);
}

void writeAxis (VeskTableParams& p, int param, int mask, float value) noexcept
{
    if ((mask & 1) != 0)
        p.engineA.setSweepValue (param, value);
    if ((mask & 2) != 0)
        p.engineB.setSweepValue (param, value);
}

void peakTo (float* x, float target) noexcept
{
    float pk = 0.0f;
    for (int i = 0; i < renderFrameSize; ++i)
        pk = std::max (pk, std::abs (x[i]));
    if (pk < 1.0e-9f)
        return;
    const float g = target / pk;
    for (int i = 0; i < renderFrameSize; ++i)
        x[i] *= g;
}

bool blendWanted (const VeskTableParams& p) noexcept
{
    return p.glide > 0.005f && ! VeskEngineParams::equal (p.engineA, p.engineB);
}
} // namespace

// Bends x with a power of 1 to 4 while holding 0 and 1 in place; x must lie in 0..1. At x = 0.5,
// curve 1 gives 0.5^4 = 0.0625, curve 0 gives the mirrored 0.9375, and curve 0.5 leaves x alone.
float VeskTableGenerator::curveAt (float curve, float x) noexcept
{
    const float c = (curve - 0.5f) * 2.0f;
    if (std::abs (c) < 1.0e-4f)
        return x;
    if (c > 0.0f)
        return std::pow (x, 3.0f * c + 1.0f);
    return 1.0f - std::pow (1.0f - x, 1.0f - 3.0f * c);
}

// Copies one engine whole, then overwrites the continuous fields with their mix. A field not
// listed below jumps from a to b at t = 0.5, so a new continuous field needs its own line.
VeskEngineParams VeskTableGenerator::morphed (const VeskEngineParams& a, const VeskEngineParams& b, float t) noexcept
{
    auto mix = [t] (float x, float y) { return x + (y - x) * t; };
    VeskEngineParams m = t >= 0.5f ? b : a; // discrete fields
    m.bright = mix (a.bright, b.bright);
    m.soft = mix (a.soft, b.soft);
    m.full = mix (a.full, b.full);
    m.jag = mix (a.jag, b.jag);
    m.warp = mix (a.warp, b.warp);
    m.stretch = mix (a.stretch, b.stretch);
    m.drive = mix (a.drive, b.drive);
    m.formant = mix (a.formant, b.formant);
    m.shapeinf = mix (a.shapeinf, b.shapeinf);
    m.pw = mix (a.pw, b.pw);
    m.crush = mix (a.crush, b.crush);
    m.cycle = mix (a.cycle, b.cycle);
    m.weight = mix (a.weight, b.weight);
    m.hb_amt = mix (a.hb_amt, b.hb_amt);
    m.hb_pos1 = mix (a.hb_pos1, b.hb_pos1);
    m.hb_pos2 = mix (a.hb_pos2, b.hb_pos2);
    m.hb_pos3 = mix (a.hb_pos3, b.hb_pos3);
    m.hb_gain1 = mix (a.hb_gain1, b.hb_gain1);
    m.hb_gain2 = mix (a.hb_gain2, b.hb_gain2);
    m.hb_gain3 = mix (a.hb_gain3, b.hb_gain3);
    m.hb_width = mix (a.hb_width, b.hb_width);
    return m;
}

// Adds a fixed ripple along n, so the same detail and n give the same change in every render. At
// detail 1, bright moves by at most 0.1, warp by 0.22 and stretch by 0.14.
void VeskTableGenerator::applyDetail (VeskEngineParams& e, float detail, float n) noexcept
{
    if (detail <= 0.001f)
        return;
    e.bright = clamp01 (e.bright + detail * 0.1f * std::sin (0.19f * n + 4.2f));
    e.warp = clamp01 (e.warp + detail * 0.22f * std::sin (0.37f * n + 1.7f));
    e.stretch = clamp01 (e.stretch + detail * 0.14f * std::sin (0.53f * n + 0.5f));
}

// Renders one end of the dissolve and keeps harmonics 1 to 512 as magnitude and phase, with DC set
// to zero. It uses dissolveBuf as scratch, so it must not run between buildDissolveFrame() and the
// mix that reads that buffer.
void VeskTableGenerator::storeDissolveEndpoint (int which, const VeskEngineParams& e, const VeskTableParams& p) noexcept
{
    renderFrame (e, dissolveBuf.data(), p.random, p.seed);
    for (int i = 0; i < renderFrameSize; ++i)
        fftIn[(size_t) i] = { dissolveBuf[(size_t) i], 0.0f };
    fft (12).forward (fftIn.data(), spectrum.data());
    auto& m = dissolveMag[(size_t) which];
    auto& ph = dissolvePhase[(size_t) which];
    m[0] = ph[0] = 0.0f;
    for (int k = 1; k <= 512; ++k)
    {
        m[(size_t) k] = std::abs (spectrum[(size_t) k]);
        ph[(size_t) k] = std::arg (spectrum[(size_t) k]);
    }
}

// Leaves its result in frameBuf and subOctave, where the next call overwrites it. With blend set,
// the dissolve endpoints for a and b must already be stored.
void VeskTableGenerator::synthesiseFrame (const VeskTableParams& p, const VeskEngineParams& a,
                                          const VeskEngineParams& b, float t, float detailN, bool blend) noexcept
{
    auto e = morphed (a, b, t);
    applyDetail (e, p.detail, detailN);
    renderFrame (e, frameBuf.data(), p.random, p.seed);
    subOctave = e.weight > 1.0e-5f;
    if (! blend)
        return;

    buildDissolveFrame (t, dissolveBuf.data());
    for (int i = 0; i < renderFrameSize; ++i)
        frameBuf[(size_t) i] += (dissolveBuf[(size_t) i] - frameBuf[(size_t) i]) * p.glide;
    peakTo (frameBuf.data(), 0.9f);
    // At t = 0 with a.weight 0 and b.weight 0.4 the morphed weight is 0, yet a blended frame still
    // sets the flag.
    subOctave = subOctave || a.weight > 1.0e-5f || b.weight > 1.0e-5f;
}

// Equal engines without detail make all 64 frames alike, so the step becomes 64 and one render
// serves them all. The endpoints are stored once here because they stay the same for the whole
// table.
VeskTableGenerator::FramePlan VeskTableGenerator::startFrames (const VeskTableParams& p) noexcept
{
    const bool single = p.detail <= 0.001f && VeskEngineParams::equal (p.engineA, p.engineB);
    const FramePlan plan { single ? numFrames : 1, blendWanted (p) };
    if (plan.blend)
    {
        storeDissolveEndpoint (0, p.engineA, p);
        storeDissolveEndpoint (1, p.engineB, p);
    }
    return plan;
}

void VeskTableGenerator::renderTable (const VeskTableParams& p, VeskTable& table)
{
    const auto [step, blend] = startFrames (p);

    for (int f = 0; f < numFrames; f += step)
    {
        synthesiseFrame (p, p.engineA, p.engineB, curveAt (p.curve, (float) f / 63.0f), (float) f, blend);
        buildMips (frameBuf.data(), table, f);
        for (int g = f + 1; g < std::min (f + step, numFrames); ++g)
            std::copy (table.frame (f), table.frame (f) + VeskTable::recordSize, table.frame (g));
    }
    buildBlurLevels (table, p.blurOn, p.smearOn);
}

// Holds the morph at p.position and lets the 64 frames run along the axis instead. An endpoint the
// axis does not touch is rendered once; a swept one is rendered again for every blended frame.
std::array<float, 3> VeskTableGenerator::renderStripInto (const VeskTableParams& p, VeskTable& table)
{
    const float t = curveAt (p.curve, clamp01 (p.position));
    const auto span = alignAxis (axisValueOf (p, p.axisParam, p.axisMask), p.axisRange, 63);
    const bool blend = blendWanted (p);
    const bool sweepA = (p.axisMask & 1) != 0, sweepB = (p.axisMask & 2) != 0;
    if (blend)
    {
        if (! sweepA)
            storeDissolveEndpoint (0, p.engineA, p);
        if (! sweepB)
            storeDissolveEndpoint (1, p.engineB, p);
    }

    for (int j = 0; j < numFrames; ++j)
    {
        auto q = p;
        const float value = clamp01 (span.base + (float) j * span.step);
        writeAxis (q, p.axisParam, p.axisMask, value);
        const bool sweptEqual = VeskEngineParams::equal (q.engineA, q.engineB);
        const bool frameBlend = blend && ! sweptEqual;
        if (frameBlend)
        {
            if (sweepA)
                storeDissolveEndpoint (0, q.engineA, q);
            if (sweepB)
                storeDissolveEndpoint (1, q.engineB, q);
        }
        // Detail follows the axis value, not the frame number: value 0.5 gives 31.5 wherever it
        // falls in the strip.
        synthesiseFrame (q, q.engineA, q.engineB, t, value * 63.0f, frameBlend);
        buildMips (frameBuf.data(), table, j);
    }
    buildBlurLevels (table, p.blurOn, p.smearOn);
    return { span.value, span.base, span.step };
}

void VeskTableGenerator::renderStacked (const VeskTableParams& p, VeskTableSet& set)
{
    const auto span = alignAxis (axisValueOf (p, p.axisParam, p.axisMask), p.axisRange, 8);
    for (size_t t = 0; t < set.tables.size(); ++t)
    {
        auto q = p;
        writeAxis (q, p.axisParam, p.axisMask, clamp01 (span.base + (float) t * span.step));
        renderTable (q, set.tables[t]);
    }
    set.layout = 2;
    set.axisParam = p.axisParam;
    set.axisEngine = p.axisEngine;
    // Base and step are kept unclamped. With value 0.12 and range 0.25 the base is -0.01875: table
    // 0 is rendered at 0, while the value itself still sits exactly on table 3.
    set.axisValue = span.value;
    set.axisBase = span.base;
    set.axisStep = span.step;
    set.axis2Param = -1;
}

// The second axis runs over the tables and the first over the frames within each, so two spans are
// recorded; the first is the one returned by the last strip.
void VeskTableGenerator::renderGrid (const VeskTableParams& p, VeskTableSet& set)
{
    const auto span = alignAxis (axisValueOf (p, p.axis2Param, p.axis2Mask), p.axis2Range, 8);
    std::array<float, 3> strip { 0.0f, 0.0f, 1.0f / 63.0f };
    for (size_t t = 0; t < set.tables.size(); ++t)
    {
        auto q = p;
        writeAxis (q, p.axis2Param, p.axis2Mask, clamp01 (span.base + (float) t * span.step));
        strip = renderStripInto (q, set.tables[t]);
    }
    set.layout = 3;
    set.axisParam = p.axisParam;
    set.axisEngine = p.axisEngine;
    set.axisValue = strip[0];
    set.axisBase = strip[1];
    set.axisStep = strip[2];
    set.axis2Param = p.axis2Param;
    set.axis2Engine = p.axis2Engine;
    set.axis2Value = span.value;
    set.axis2Base = span.base;
    set.axis2Step = span.step;
}

// The reset comes first because set objects are refilled, and the literal and plain paths rely on
// it for layout 0. A literal wins over any layout. A layout whose axes or table count do not fit
// falls back to the plain table in tables[0], and further tables keep their contents.
void VeskTableGenerator::renderSet (const VeskTableParams& p, VeskTableSet& set)
{
    set.resetLayout();
    if (p.literalOn != 0 && hasLiteral())
    {
        renderLiteral (p, set.tables[0]);
        return;
    }
    const bool sweepable = p.axisParam >= 0 && p.axisParam < VeskEngineParams::numSweepable;
    if (p.layout == 1 && sweepable)
    {
        const auto r = renderStripInto (p, set.tables[0]);
        set.layout = 1;
        set.axisParam = p.axisParam;
        set.axisEngine = p.axisEngine;
        set.axisValue = r[0];
        set.axisBase = r[1];
        set.axisStep = r[2];
        set.axis2Param = -1;
    }
    else if (p.layout == 2 && sweepable && set.tables.size() == 9)
        renderStacked (p, set);
    else if (p.layout == 3 && sweepable && p.axis2Param >= 0 && p.axis2Param < VeskEngineParams::numSweepable
             && set.tables.size() == 9)
        renderGrid (p, set);
    else
        renderTable (p, set.tables[0]);
}

// Works in the same member buffers as the table renders, so the two must not run at the same time.
void VeskTableGenerator::renderMasterDisplay (const VeskTableParams& params, VeskDisplayTable& display,
                                              float offset1, float offset2)
{
    auto p = params;
    auto shift = [&p] (int param, int mask, float offset)
    {
        if (param < 0 || param >= VeskEngineParams::numSweepable || offset == 0.0f)
            return;
        // With both bits set, each engine moves by the offset from its own value, whereas
        // writeAxis() would make them equal.
        for (int bit = 0; bit < 2; ++bit)
            if ((mask & (1 << bit)) != 0)
            {
                auto& e = bit == 0 ? p.engineA : p.engineB;
                e.setSweepValue (param, clamp01 (e.sweepValue (param) + offset));
            }
    };
    shift (p.axisParam, p.axisMask, offset1);
    shift (p.axis2Param, p.axis2Mask, offset2);

    // Planned after the shifts, which can make equal engines differ and so change both the step
    // and the blend.
    const auto [step, blend] = startFrames (p);
    for (int i = 0; i < numFrames; i += step)
    {
        synthesiseFrame (p, p.engineA, p.engineB, curveAt (p.curve, (float) i / 63.0f), (float) i, blend);
        for (int g = i; g < std::min (i + step, numFrames); ++g)
            std::copy (frameBuf.begin(), frameBuf.end(), display.frame (g));
    }
}
