/*
 * Computes what a preset's glyph shows: waveform outlines, the preset's own spectrum in bins, and
 * the lowest and highest level each bin reaches over the modulated range. A preset with a literal
 * table is read from its samples; others are rendered through the engines, after any drawn cycles
 * are loaded into the renderer. Both paths sample a few points of the range, fold their spectra
 * and end in fillBins(). The renderer and the workspace are reused scratch state that calls
 * overwrite, so they must not be shared between threads at the same time.
 */
#include "ui/presets/GlyphData.h"

#include "analysis/resynth/FrameRenderer.h"
#include "engine/wavetable/Fft.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Inclusive upper harmonic of each bin; a bin starts at the edge of the one before, so neighbours
// share a harmonic. The first bins are 1..1, 1..2, 2..2 and 2..3, which leaves none empty at the
// low end. The last edge must not pass 256, the top index of a Spectrum.
const std::array<int, VeskGlyphData::numBins> VeskGlyphData::binEdges { 1,  2,  2,  3,  3,  4,   5,   6,
                                                                        8,  10, 13, 16, 20, 25,  32,  40,
                                                                        51, 64, 81, 102, 128, 161, 203, 256 };

namespace
{
// Tied to the FFT order 11 (2 to the 11th is 2048) and to the outline's 256 points at a step of 8;
// these change together.
constexpr int cycleLength = 2048;
constexpr int literalFrames = 64;
using Spectrum = std::array<float, 257>;
using Outline = std::array<float, 256>;
using Frame = std::array<float, 2 * cycleLength>;

// Keeps every eighth sample, the last at index 2040, so only the first cycle of a two-cycle Frame
// is drawn.
Outline outlineOf (const float* cycle) noexcept
{
    Outline o;
    for (size_t j = 0; j < o.size(); ++j)
        o[j] = cycle[8 * j];
    return o;
}

/** Running smallest and largest spectrum over the swept range. */
struct RangeSpectra
{
    Spectrum lo, hi;

    // Must run before the first fold(): the infinities let the first spectrum replace both limits.
    // Index 0 is never folded and stays infinite, which is harmless because the bins start at
    // harmonic 1.
    void start() noexcept
    {
        lo.fill (std::numeric_limits<float>::infinity());
        hi.fill (-std::numeric_limits<float>::infinity());
    }

    void fold (const Spectrum& s) noexcept
    {
        for (size_t k = 1; k <= 256; ++k)
        {
            lo[k] = std::min (lo[k], s[k]);
            hi[k] = std::max (hi[k], s[k]);
        }
    }
};

float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

// A bin takes the extremes over its harmonics, not their mean, so a single strong harmonic in a
// wide bin stays visible.
void fillBins (VeskGlyphData& g, const Spectrum& own, const RangeSpectra& range) noexcept
{
    for (int i = 0; i < VeskGlyphData::numBins; ++i)
    {
        const int from = i == 0 ? 1 : VeskGlyphData::binEdges[(size_t) i - 1];
        const int to = VeskGlyphData::binEdges[(size_t) i];
        // hi is set from lo, so lo has to be declared first.
        float lo = std::numeric_limits<float>::infinity(), hi = -lo, level = 0.0f;
        for (int k = from; k <= to; ++k)
        {
            lo = std::min (lo, range.lo[(size_t) k]);
            hi = std::max (hi, range.hi[(size_t) k]);
            level = std::max (level, own[(size_t) k]);
        }
        auto& bin = g.bins[(size_t) i];
        // Keeps infinities and NaN out of the glyph by storing 0 instead.
        bin.lo = finiteOrZero (lo);
        bin.hi = finiteOrZero (hi);
        bin.level = finiteOrZero (level);
    }
}

const juce::XmlElement* firstChild (const juce::XmlElement& root, const char* tag)
{
    return root.getChildByName (tag);
}

/** An imported table of 64 frames: the cycle at a position interpolates two neighbours. */
struct LiteralTable
{
    std::vector<float> samples;
    float gain = 1.0f;

    // At p = 0.5, x is 31.5, so frames 31 and 32 are mixed half and half. At p = 1, x is 63 and
    // both indexes are 63 with frac 0, so the read stays inside the table.
    void cycleAt (float p, float* out) const noexcept
    {
        const float x = 63.0f * std::clamp (p, 0.0f, 1.0f);
        const int i = std::clamp ((int) x, 0, literalFrames - 1);
        const int j = std::clamp ((int) x, 0, literalFrames - 2) + 1;
        const float frac = x - (float) i;
        const float* a = samples.data() + (size_t) i * cycleLength;
        const float* b = samples.data() + (size_t) j * cycleLength;
        for (int n = 0; n < cycleLength; ++n)
            out[n] = (a[n] + (b[n] - a[n]) * frac) * gain;
    }
};

VeskGlyphData failedGlyph()
{
    VeskGlyphData g;
    g.failed = true;
    return g;
}

VeskGlyphData literalGlyph (const juce::XmlElement& root, const juce::XmlElement& table,
                            juce::AudioProcessorValueTreeState& state, VeskGlyphSpectrum& workspace)
{
    LiteralTable literal;
    if (! veskGlyphDecodeFloats (table.getStringAttribute ("data"), literalFrames * cycleLength, literal.samples))
        return failedGlyph();
    // The small floor keeps the division below finite for a silent table.
    float peak = 1.0e-6f;
    for (const float s : literal.samples)
        peak = std::max (peak, std::abs (s));
    // One gain for the whole table brings its peak to 0.9 and keeps the loudness relations between
    // the frames.
    literal.gain = 0.9f / peak;

    VeskXmlParamMap map;
    map.build (root);
    const auto* modRoutings = firstChild (root, "modRoutings");
    const float pos = std::clamp (map.get ("position", state), 0.0f, 1.0f);

    VeskGlyphData g;
    std::array<float, cycleLength> cycle;
    literal.cycleAt (pos, cycle.data());
    g.mainWave = outlineOf (cycle.data());
    // A literal table has no shape variants, so all the waves are the same and the shape axis is
    // fixed at 0.5 below.
    g.waves.fill (g.mainWave);
    Spectrum own;
    workspace.spectrumOf (cycle.data(), own);
    g.shapeInf = 0.5f;
    g.position = pos;

    const auto axis = veskGlyphAxisRange (map, state, modRoutings, "position", root);
    g.modulated = axis.modulated;
    g.rangeLo = { 0.5f, axis.modulated ? axis.lo : pos };
    g.rangeHi = { 0.5f, axis.modulated ? axis.hi : pos };

    RangeSpectra range;
    if (axis.modulated)
    {
        range.start();
        Spectrum s;
        // Five even steps with both ends included: a range of 0.2 to 0.6 is sampled at 0.2, 0.3,
        // 0.4, 0.5 and 0.6.
        for (int step = 0; step <= 4; ++step)
        {
            literal.cycleAt (axis.lo + (float) step * 0.25f * (axis.hi - axis.lo), cycle.data());
            workspace.spectrumOf (cycle.data(), s);
            range.fold (s);
        }
    }
    else
    {
        // Without modulation the range collapses onto the preset's own spectrum.
        range.lo = range.hi = own;
    }
    fillBins (g, own, range);
    return g;
}

/** Loads the drawn cycles the DRAW shapes read; false when none decodes. */
bool loadDrawnCycles (const juce::XmlElement& drawn, VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace)
{
    static const char* const props[] = { "s0", "s1", "s2", "s3" };
    bool any = false;
    std::vector<float> cycle;
    for (size_t i = 0; i < 4; ++i)
    {
        // A slot that is missing or does not decode is skipped and keeps the zeros set by
        // veskRenderGlyphData(); one good slot is enough for success.
        if (! drawn.hasAttribute (props[i]) || ! veskGlyphDecodeFloats (drawn.getStringAttribute (props[i]), cycleLength, cycle))
            continue;
        workspace.transform (cycle.data());
        // Magnitudes are stored relative to the strongest harmonic, so the drawn cycle's level
        // drops out; the floor avoids dividing by zero for a silent one.
        float largest = 1.0e-9f;
        for (size_t k = 1; k <= 256; ++k)
            largest = std::max (largest, std::abs (workspace.freqData[k]));
        for (size_t k = 1; k <= 256; ++k)
        {
            renderer.drawMag[i][k] = std::abs (workspace.freqData[k]) / largest;
            renderer.drawPhase[i][k] = std::arg (workspace.freqData[k]);
        }
        any = true;
    }
    return any;
}

/** Renders the engines of a parametric preset. */
struct EngineRender
{
    // Held by reference, so these must outlive the struct.
    const VeskXmlParamMap& map;
    juce::AudioProcessorValueTreeState& state;
    VeskFrameRenderer& renderer;
    VeskGlyphSpectrum& workspace;
    float random = 0.0f;
    int32_t seed = 0;
    // Scratch frames: pointSpectrum() overwrites a, and in blend mode b too, so anything needed
    // from them has to be copied out first.
    Frame a {}, b {};

    /** Renders engine B or A with a shape influence override into `out`. */
    void render (bool engineB, float shapeInf, Frame& out) noexcept
    {
        // Clears what the previous render left in the reused frame.
        out.fill (0.0f);
        renderer.renderFrame (paramsFromPresetXml (map, state, engineB, shapeInf), out.data(), random, seed);
    }

    /** The spectrum of the sounding cycle at (shape influence, position). */
    void pointSpectrum (int engmode, float s, float p, Spectrum& out) noexcept
    {
        // Mode 0 sounds engine A alone and mode 2 engine B alone, and p is ignored for both.
        // Otherwise both engines are rendered at the same shape influence and mixed sample by
        // sample, with p = 0 giving A and p = 1 giving B.
        if (engmode == 0 || engmode == 2)
        {
            render (engmode == 2, s, a);
        }
        else
        {
            render (false, s, a);
            render (true, s, b);
            for (size_t n = 0; n < a.size(); ++n)
                a[n] = a[n] + (b[n] - a[n]) * p;
        }
        workspace.spectrumOf (a.data(), out);
    }
};

VeskGlyphData parametricGlyph (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state,
                               VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace)
{
    VeskXmlParamMap map;
    map.build (root);
    const auto* modRoutings = firstChild (root, "modRoutings");

    EngineRender engines { map, state, renderer, workspace };
    engines.random = map.get ("random", state);
    engines.seed = map.getTruncated ("seed", state, 0, 9999);
    // Outside 0..2 there is no engine mode: the nearest one is meant.
    const int engmode = (int) std::round (std::clamp (map.get ("engmode", state), 0.0f, 2.0f));
    // The blend between the engines never leaves them, whatever the file says.
    const float position = std::clamp (map.get ("position", state), 0.0f, 1.0f);

    VeskGlyphData g;
    // The order is A at shape 0, A at shape 1, B at shape 0, B at shape 1. waveMuted uses the same
    // order and mutes the pair of the engine that does not sound.
    for (int w = 0; w < 4; ++w)
    {
        engines.render (w >= 2, (float) (w % 2), engines.a);
        g.waves[(size_t) w] = outlineOf (engines.a.data());
    }
    g.waveMuted = { engmode == 2, engmode == 2, engmode == 0, engmode == 0 };

    Spectrum own;
    if (engmode == 0 || engmode == 2)
    {
        engines.render (engmode == 2, -1.0f, engines.a);
        g.mainWave = outlineOf (engines.a.data());
        workspace.spectrumOf (engines.a.data(), own);
    }
    else
    {
        Spectrum ownB;
        engines.render (false, -1.0f, engines.a);
        engines.render (true, -1.0f, engines.b);
        const auto outA = outlineOf (engines.a.data()), outB = outlineOf (engines.b.data());
        for (size_t j = 0; j < outA.size(); ++j)
            g.mainWave[j] = outA[j] + (outB[j] - outA[j]) * position;
        workspace.spectrumOf (engines.a.data(), own);
        workspace.spectrumOf (engines.b.data(), ownB);
        for (size_t k = 0; k < own.size(); ++k)
            own[k] = own[k] + (ownB[k] - own[k]) * position;
    }

    const auto P = veskGlyphAxisRange (map, state, modRoutings, "position", root);
    const auto SA = veskGlyphAxisRange (map, state, modRoutings, "shapeinf", root);
    const auto SB = veskGlyphAxisRange (map, state, modRoutings, "shapeinf_b", root);

    std::array<float, 2> shapeRange, posRange;
    if (engmode == 0 || engmode == 2)
    {
        const auto& S = engmode == 0 ? SA : SB;
        g.shapeInf = S.base;
        // With a single engine the position is pinned to that engine's end, so modulation of the
        // position has no effect on the glyph.
        g.position = engmode == 0 ? 0.0f : 1.0f;
        // The base is always included: with lo 0.6, hi 0.8 and base 0.5 the range runs from 0.5 to
        // 0.8.
        shapeRange = S.modulated ? std::array<float, 2> { std::min (S.lo, S.base), std::max (S.hi, S.base) }
                                 : std::array<float, 2> { S.base, S.base };
        posRange = { g.position, g.position };
    }
    else
    {
        // The marker sits between the two bases: 0.2 and 0.6 at position 0.5 give 0.4. The range
        // starts at that point and is widened by each modulated engine, so 0.1 to 0.3 on A makes
        // it 0.1 to 0.4.
        g.shapeInf = SA.base + (SB.base - SA.base) * position;
        g.position = position;
        shapeRange = { g.shapeInf, g.shapeInf };
        for (const auto* S : { &SA, &SB })
            if (S->modulated)
                shapeRange = { std::min (shapeRange[0], S->lo), std::max (shapeRange[1], S->hi) };
        posRange = engmode == 1 && P.modulated ? std::array<float, 2> { P.lo, P.hi }
                                               : std::array<float, 2> { position, position };
    }
    // Only axes that can be heard count: a single engine ignores the other's shape influence and
    // the position.
    g.modulated = (engmode != 2 && SA.modulated) || (engmode != 0 && SB.modulated) || (engmode == 1 && P.modulated);
    g.rangeLo = { shapeRange[0], posRange[0] };
    g.rangeHi = { shapeRange[1], posRange[1] };

    RangeSpectra range;
    if (g.modulated)
    {
        range.start();
        // The four corners and the centre of the shape and position range. With a single engine
        // the corners coincide in pairs, which leaves both ends and the middle.
        const std::array<std::array<float, 2>, 5> points { {
            { shapeRange[0], posRange[0] },
            { shapeRange[0], posRange[1] },
            { shapeRange[1], posRange[0] },
            { shapeRange[1], posRange[1] },
            { (shapeRange[0] + shapeRange[1]) * 0.5f, (posRange[0] + posRange[1]) * 0.5f },
        } };
        Spectrum s;
        for (const auto& point : points)
        {
            engines.pointSpectrum (engmode, point[0], point[1], s);
            range.fold (s);
        }
    }
    else
    {
        range.lo = range.hi = own;
    }
    fillBins (g, own, range);
    return g;
}
} // namespace

VeskGlyphSpectrum::VeskGlyphSpectrum() : fft (vesktable::Fft::shared (11)) {}

void VeskGlyphSpectrum::transform (const float* cycle) noexcept
{
    // The cycle is real, so the imaginary parts are zero.
    for (size_t n = 0; n < timeData.size(); ++n)
        timeData[n] = { cycle[n], 0.0f };
    fft.forward (timeData.data(), freqData.data());
}

// Scales the spectrum so that its strongest harmonic is 1, which makes presets comparable whatever
// their level. The constant part at index 0 is dropped, and a nearly silent cycle is left
// unscaled. The workspace's transform buffers are overwritten.
void VeskGlyphSpectrum::spectrumOf (const float* cycle, std::array<float, 257>& out) noexcept
{
    transform (cycle);
    out[0] = 0.0f;
    float largest = 0.0f;
    for (size_t k = 1; k <= 256; ++k)
    {
        out[k] = std::abs (freqData[k]);
        largest = std::max (largest, out[k]);
    }
    if (largest > 1.0e-9f)
        for (size_t k = 1; k <= 256; ++k)
            out[k] /= largest;
}

VeskGlyphData veskRenderGlyphData (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state,
                                   VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace)
{
    // The renderer is reused between presets, so the drawn tables are cleared first; otherwise
    // cycles from an earlier preset would stay in slots this one does not fill.
    for (auto& table : renderer.drawMag)
        table.fill (0.0f);
    for (auto& table : renderer.drawPhase)
        table.fill (0.0f);

    // A literal table takes precedence, and drawn cycles are then not looked at. If drawn cycles
    // are present but none decodes, the glyph is marked as failed instead of being rendered from
    // empty tables.
    if (const auto* literal = firstChild (root, "VeskLiteralTable"))
        return literalGlyph (root, *literal, state, workspace);
    if (const auto* drawn = firstChild (root, "VeskDrawnCycles"))
        if (! loadDrawnCycles (*drawn, renderer, workspace))
            return failedGlyph();
    return parametricGlyph (root, state, renderer, workspace);
}
