/*
 * Paints three views of the table slot inside a frame the caller supplies: an LFO curve, an MSEG
 * curve with its loop, and a plain level bar. The three methods read the slot's settings from the
 * engine and its live readings from processor->modDisplay() at paint time and keep nothing between
 * calls, so it takes a repaint to move the dot or the bar. The two curve views scale by the slot's
 * level and share one sample count and one centre-line swing. Shape values, FUNC results and
 * CONTEXT texts come from veskmodgraph.
 */
#include "ui/modulation/VeskModDisplayUI.h"

#include "engine/modulation/SlotShapes.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/modulation/ModGraphMath.h"

#include <cmath>

// The module graph's SHAPE, MSEG and LEVEL views, drawn inside the frame.

namespace
{
using Source = tarvol::SourceType;
constexpr int curvePoints = 96;
constexpr float halfSwing = 0.46f; // of the inner height, above and below the centre line

/** A shape value as the slot sends it: unipolar sources use 0..1, FLIP turns
    it over, BI spreads it to -1..1. */
float displayMapped (const tarvol::SlotConfig& c, float v) noexcept
{
    // Everything is brought to 0..1 first, so that FLIP is a plain 1 - u for both kinds of source.
    // A naturally bipolar v of 0.5 becomes 0.75, FLIP makes it 0.25, and BI sends it out as -0.5;
    // without BI it stays 0.25.
    float u = c.naturallyBipolar() ? (v + 1.0f) / 2.0f : v;
    if (c.flip)
        u = 1.0f - u;
    return c.bipolar ? 2.0f * u - 1.0f : u;
}
} // namespace

void VeskModDisplayUI::paintShapeView (juce::Graphics& g, const Frame& frame)
{
    // The slot number indexes the arrays unchecked, so tableSlot() has to be a valid slot by the
    // time a view is painted.
    const auto s = (size_t) tableSlot();
    const auto& c = processor->getModEngine().slots[s];
    const auto& d = processor->modDisplay();
    const float depth = juce::jlimit (0.0f, 1.0f, d.level[s].get());
    const auto accent = frame.dimmed (accentColour);

    const int shape = lfoShape();

    // FUNC needs an input B to work with; with either one at 0 the slot is drawn as its plain
    // shape.
    const bool overlay = c.func != 0 && c.inputBType != 0;
    const float inputB = juce::jlimit (-1.0f, 1.0f, d.inputB[s].get());
    const float gate = juce::jlimit (0.0f, 1.0f, d.functionOutput[s].get());
    const float r0 = d.previousRandom[s], r1 = d.currentRandom[s];
    // Depth scales before the clamp, so a value past full scale flattens at the edge of the swing
    // instead of leaving it. With height 100 and depth 0.5, u = 1 lands 23 px above the centre
    // line.
    const auto yOf = [&] (float u) { return frame.centreY - juce::jlimit (-1.0f, 1.0f, u * depth) * halfSwing * frame.height; };

    const bool attractor = shape == tarvol::lfoshape::lorenz || shape == tarvol::lfoshape::rossler;
    if (attractor)
    {
        // A chaotic shape has no curve to show, only where it is now.
        g.setColour (frame.dimmed (accentColour.withAlpha ((juce::uint8) 0x26)));
        g.drawLine (frame.x, frame.centreY, frame.x + frame.width, frame.centreY, 1.0f);
    }
    else
    {
        juce::Path curve, after;
        // The <= gives 97 points for 96 steps, which takes the curve right to the frame's edge at
        // x = 1.
        for (int k = 0; k <= curvePoints; ++k)
        {
            const float x = (float) k / (float) curvePoints;
            const float px = frame.x + (float) k * frame.width / (float) curvePoints;
            const float v = veskmodgraph::shapeValue (shape, x, r0, r1);
            const juce::Point<float> p (px, yOf (displayMapped (c, v)));
            // FUNC works on the raw shape value, and FLIP and BI are applied to its result; the
            // other order would give a different curve.
            const juce::Point<float> q (px, yOf (displayMapped (c, veskmodgraph::functionOf (c.func, v, inputB, gate))));
            if (k == 0)
            {
                curve.startNewSubPath (p);
                after.startNewSubPath (q);
            }
            else
            {
                curve.lineTo (p);
                after.lineTo (q);
            }
        }
        // Under a FUNC the raw shape fades to about a third of full alpha (0x59 of 0xFF) and the
        // result is stroked over it in the full accent. The uint8 cast picks the 0..255 overload
        // of withAlpha rather than the 0..1 float one.
        g.setColour (overlay ? accent.withAlpha ((juce::uint8) 0x59) : accent);
        g.strokePath (curve, Frame::curveStroke());
        if (overlay)
        {
            g.setColour (accent);
            g.strokePath (after, Frame::curveStroke());
        }
    }

    const float phase = d.phase[s];
    // shapeValue returns 0 for the attractors, so their dot takes the live chaos reading instead.
    const float base = attractor ? d.chaos[s].get() : veskmodgraph::shapeValue (shape, phase, r0, r1);
    const float u = displayMapped (c, base);
    // Under a FUNC the dot follows the live output reading, scaled by depth but not put through
    // displayMapped; otherwise it is worked out the way the curve is, which keeps it on the line.
    const float value = overlay ? juce::jlimit (-1.0f, 1.0f, depth * d.output[s].get()) : juce::jlimit (-1.0f, 1.0f, u * depth);
    frame.dot (g, { frame.x + phase * frame.width, frame.centreY - halfSwing * value * frame.height }, 0xE6);
}

void VeskModDisplayUI::paintMsegView (juce::Graphics& g, const Frame& frame)
{
    const auto s = (size_t) tableSlot();
    const auto& c = processor->getModEngine().slots[s];
    const auto& d = processor->modDisplay();
    const auto& shape = processor->getModEngine().msegs[s].newestShape();
    const auto& raster = shape.raster;
    const float depth = juce::jlimit (0.0f, 1.0f, d.level[s].get());

    // The loop: a faint band between its two markers.
    const float x0 = frame.x + juce::jlimit (0.0f, 1.0f, shape.loopStart) * frame.width;
    const float x1 = frame.x + juce::jlimit (0.0f, 1.0f, shape.loopEnd) * frame.width;
    // An empty or reversed loop gets no band, but its two marker lines are still drawn.
    if (x1 > x0)
    {
        g.setColour (frame.dimmed (accentColour.withAlpha ((juce::uint8) 0x1A)));
        g.fillRect (juce::Rectangle<float> (x0, frame.y, x1 - x0, frame.height));
    }
    g.setColour (frame.dimmed (accentColour.withAlpha ((juce::uint8) 0x80)));
    g.drawLine (x0, frame.y, x0, frame.bottom(), 1.0f);
    g.drawLine (x1, frame.y, x1, frame.bottom(), 1.0f);

    // Height of the curve at position p. The lambda caps p at 1 but not at 0, so callers must pass
    // 0 or more, as both uses below do.
    const auto yAt = [&] (float p) {
        const float q = juce::jmin (p, 1.0f) * (float) (tarvol::MsegRasters::points - 1);
        const int i = (int) q;
        // Linear interpolation between neighbouring raster points. At p = 1, i is the last index
        // and the fraction is 0; limiting the neighbour to points - 1 keeps that read inside the
        // raster.
        const float value = raster[(size_t) i] + (q - (float) i) * (raster[(size_t) juce::jmin (i, tarvol::MsegRasters::points - 2) + 1] - raster[(size_t) i]);
        const float u = c.flip ? 1.0f - value : value;
        // A bipolar slot swings around the centre line, a unipolar one rises from the bottom over
        // the full height. At depth 1, height 100 and no FLIP, a value of 0.75 sits 23 px above
        // the centre or 75 px above the bottom.
        return c.bipolar ? frame.centreY - (2.0f * u - 1.0f) * depth * halfSwing * frame.height
                         : frame.bottom() - juce::jlimit (0.0f, 1.0f, u * depth) * frame.height;
    };

    juce::Path curve;
    for (int k = 0; k <= curvePoints; ++k)
    {
        const float p = (float) k / (float) curvePoints;
        const juce::Point<float> point (frame.x + (float) k * frame.width / (float) curvePoints, yAt (p));
        if (k == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (frame.dimmed (accentColour));
    g.strokePath (curve, Frame::curveStroke());

    // Domain 1 takes its position from voiceMsegPhase, any other from the slot's phase.
    const float p = juce::jlimit (0.0f, 1.0f, c.domain == 1 ? d.voiceMsegPhase[s].get() : d.phase[s].get());
    frame.dot (g, { frame.x + p * frame.width, yAt (p) }, 0xE6);
}

void VeskModDisplayUI::paintLevelView (juce::Graphics& g, const Frame& frame)
{
    const auto s = (size_t) tableSlot();
    const auto& c = processor->getModEngine().slots[s];
    const auto& d = processor->modDisplay();

    // The notice replaces the bar: returning here keeps a level from being drawn for a follower on
    // tap 1 that has no sidechain.
    if (viewKind == (int) Source::follow && c.followerTap == 1 && d.noSidechain[s])
    {
        g.setColour (frame.dimmed (vkDim.withAlpha ((juce::uint8) 0xB2)));
        g.setFont (veskLettersFont (10.0f, 0));
        g.drawText ("NO SIDECHAIN", juce::Rectangle<float> (frame.x, frame.y, frame.width, frame.height),
                    juce::Justification::centred, false);
        return;
    }

    // A bar that never vanishes: at 0 it is a 2-pixel line.
    const float v = d.sourceValue[s];
    juce::Rectangle<float> bar;
    const float barX = frame.x + frame.width / 2.0f - 14.0f;
    if (c.bipolar)
    {
        const float vb = juce::jlimit (-1.0f, 1.0f, v);
        const float length = frame.height * std::abs (vb) * halfSwing;
        // The top edge must be the smaller y, so a positive bar starts above the centre line and a
        // negative one at it. At height 100, -0.5 gives a 23 px bar hanging down from the centre.
        bar = { barX, vb >= 0.0f ? frame.centreY - length : frame.centreY, 28.0f, juce::jmax (length, 2.0f) };
    }
    else
    {
        const float length = juce::jlimit (0.0f, 1.0f, v) * frame.height;
        bar = { barX, frame.bottom() - length, 28.0f, juce::jmax (length, 2.0f) };
    }
    g.setColour (frame.dimmed (accentColour.withAlpha ((juce::uint8) 0xD9)));
    g.fillRect (bar);

    if (viewKind == (int) Source::context)
    {
        g.setColour (frame.dimmed (vkDim.withAlpha ((juce::uint8) 0xD9)));
        g.setFont (veskLettersFont (9.0f, 0));
        // The text gets v unclamped, as contextValueText sets its own limits where a selection has
        // them.
        g.drawText (veskmodgraph::contextValueText (c.ctxSel, v, c.ccNum),
                    juce::Rectangle<int> (8, 4, getWidth() - 16, getHeight() - 8), juce::Justification::bottomLeft, false);
    }
}
