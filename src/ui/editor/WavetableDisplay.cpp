/*
 * Draws the wavetable display as a stack of waveform lines receding into depth, with a bright line
 * at the current position. The paint method loads the published table set once, derives positions
 * and drawing density from it, and hands frames as small functions to Geometry, which turns them
 * into strokes. The set's layout and the chosen view decide which tables and frames become lines.
 * Back lines that hold still go through an image cache, and moving ones are stroked directly. The
 * tab rectangles are refreshed in the same pass, so they match the set last painted.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/editor/PanelInk.h"
#include "ui/editor/WaterfallPlot.h"

using veskink::nearest;

namespace veskwaterfall
{
const char* stripName (int index)
{
    static const char* names[] = { "BRIGHT", "SOFT", "FULL", "JAG", "WARP", "STRETCH", "DRIVE", "FORMANT",
                                   "PULSE W", "CRUSH", "CYCLE" };
    return names[juce::jlimit (0, 10, index)];
}

// The floor of 2 holds for scales above 1 too. At scale 1 the back lines are frames 0, 2 and so on
// up to 62, 32 lines in all. The scale must be above zero.
int frameStep (double renderScale) { return juce::jmax (2, nearest (2.0 / renderScale)); }
int trailStep (double renderScale) { return juce::jmax (1, nearest (1.0 / renderScale)); }
// Position 0.25 gives 15.75 and so frame 16; the outer clamp keeps the index inside the 64 frames.
int frameOf (float position) { return juce::jlimit (0, 63, nearest (juce::jlimit (0.0f, 1.0f, position) * 63.0)); }

// Layout 3 has its tables along the second axis, the others along the first. With value 0.5, base
// 0 and step 0.25 the result is table 2. A zero step means table 0, and the clamp gives 0 for an
// empty set as well, so callers must check that a table exists.
int selectedTable (const VeskTableSet& set)
{
    const int n = (int) set.tables.size();
    const bool second = set.layout == 3;
    const float p = second ? set.axis2Value : set.axisValue, o = second ? set.axis2Base : set.axisBase,
                s = second ? set.axis2Step : set.axisStep;
    const int index = s != 0.0f ? nearest ((p - o) / s) : 0;
    return juce::jlimit (0, juce::jmax (0, n - 1), index);
}

std::pair<float, float> stripPositions (const VeskTableSet& set)
{
    const int n = juce::jmax (1, (int) set.tables.size());
    // Finds the fractional step index along an axis and divides it by the last index. Value 0.6,
    // base 0.2, step 0.1 and last 8 give q = 4 and position 0.5. A single entry has no length to
    // divide by and yields 0; the step's lower bound avoids dividing by zero.
    const auto along = [] (float value, float base, float step, int last) {
        if (last <= 0)
            return 0.0f;
        const float q = juce::jlimit (0.0f, (float) last, (juce::jlimit (0.0f, 1.0f, value) - base) / juce::jmax (step, 1.0e-6f));
        return q / (float) last;
    };
    switch (set.layout)
    {
        // A last index of 63 means the axis runs through the frames of one table, n - 1 that it
        // runs through the tables. Layout 3 does both, frames first.
        case 1: return { along (set.axisValue, set.axisBase, set.axisStep, 63), 0.0f };
        case 2: return { along (set.axisValue, set.axisBase, set.axisStep, n - 1), 0.0f };
        case 3:
            return { along (set.axisValue, set.axisBase, set.axisStep, 63),
                     along (set.axis2Value, set.axis2Base, set.axis2Step, n - 1) };
        default: return { 0.0f, 0.0f };
    }
}

// Sized so that samples within -1..1 stay in the plot at every depth. For a 432 x 232 display, ph
// is 200 and amp 40: the front line swings between y0 + 120 and y0 + 200, the rearmost between y0
// and y0 + 80. Widths work alike, as lineW plus depthX is pw. A display under 32 px gives zero
// size, not a negative one.
Geometry::Geometry (juce::Rectangle<int> d)
{
    x0 = (float) d.getX() + 16.0f;
    y0 = (float) d.getY() + 16.0f;
    pw = (float) juce::jmax (d.getWidth() - 32, 0);
    ph = (float) juce::jmax (d.getHeight() - 32, 0);
    amp = 0.2f * ph;
    baseY = y0 + ph - amp;
    depthY = ph - 2.0f * amp;
    depthX = 0.09f * pw;
    lineW = pw - depthX;
}

juce::Path Geometry::line (const Frame& frame, float depth, int points) const
{
    const float ox = x0 + depth * depthX, oy = baseY - depth * depthY;
    juce::Path path;
    for (int i = 0; i <= points; ++i)
    {
        // Runs from exactly 0 to exactly 1, so both ends of the frame are drawn; points must be at
        // least 1.
        const float u = (float) i / (float) points;
        // The value is subtracted because y grows downwards, so positive samples rise above the
        // line's base.
        const juce::Point<float> p (ox + u * lineW, oy - frame (u) * amp);
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

void Geometry::stroke (juce::Graphics& g, const Frame& frame, float depth, int points, juce::Colour colour,
                       float width) const
{
    g.setColour (colour);
    g.strokePath (line (frame, depth, points),
                  juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Holds the pointer without copying, so the 2048 samples must outlive the returned function.
// Clamping u keeps the index within 0..2047.
Frame sampled (const float* samples)
{
    return [samples] (float u) { return samples[(int) (juce::jlimit (0.0f, 1.0f, u) * 2047.0f)]; };
}

// Mixes sample by sample at the same index: t = 0 gives a, t = 1 gives b. Both pointers must stay
// valid while the function is in use.
Frame blended (const float* a, const float* b, float t)
{
    return [a, b, t] (float u) {
        const int i = (int) (juce::jlimit (0.0f, 1.0f, u) * 2047.0f);
        return a[i] + (b[i] - a[i]) * t;
    };
}
} // namespace veskwaterfall

void VeskEditorContent::paintWavetableDisplay (juce::Graphics& g)
{
    using namespace veskwaterfall;
    const auto D = wavetableBodyRect;
    if (D.isEmpty())
        return;
    // With this skin, a repaint that touches just the outer 6 px border has nothing to redraw
    // here, and the state below is left as it was.
    if (carapaceActive()
        && ! g.getClipBounds().intersects (juce::Rectangle<int> { D.getX() + 6, D.getY() + 6, juce::jmax (D.getWidth() - 12, 0),
                                             juce::jmax (D.getHeight() - 12, 0) }))
        return;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (D.toFloat(), 5.0f);

    // Read once, so the whole pass works from one set even if another is published meanwhile. The
    // acquire order pairs with a releasing store to make the set's contents visible along with the
    // pointer.
    const auto* S = processor.getTableGenerator().publishedSet.load (std::memory_order_acquire);
    if (S == nullptr || S->tables.empty())
    {
        // Without tables there is nothing to switch between, so the view returns to MASTER and the
        // tab areas from an earlier set are emptied.
        displayView = 0;
        masterTabRect = stripTabRect = {};
        return;
    }
    if (S->layout == 0)
        displayView = 0;
    const auto* display = processor.getTableGenerator().publishedDisplay.load (std::memory_order_acquire);

    const Geometry geo (D);
    const int fStep = frameStep (displayRenderScale), tStep = trailStep (displayRenderScale);
    const int n = (int) S->tables.size();
    const auto engineColour = S->axisEngine == 0 ? vkAcid : vkViolet;
    const float m = juce::jlimit (0.0f, 1.0f, processor.panelFeed.morphPosition.get());
    const auto [s1, s2] = stripPositions (*S);

    // The frames MASTER draws from.
    const auto masterFrame = [S, display] (int f) -> const float* {
        if (S->layout == 0)
            return S->tables[0].frame (f);
        if (display != nullptr)
            return display->frame (f);
        return S->tables[(size_t) (S->layout == 1 ? 0 : selectedTable (*S))].frame (f);
    };

    // Back lines that do not move with playback, cached at the screen's pixel scale.
    const auto drawBack = [&] (juce::Graphics& cg) {
        if (displayView == 0)
        {
            for (int i = 0; i < 64; i += fStep)
                geo.stroke (cg, sampled (masterFrame (i)), (float) i / 63.0f, 256,
                            vkAcid.interpolatedWith (vkViolet, (float) i / 63.0f).withAlpha ((juce::uint8) 0x61), 1.0f);
        }
        else if (S->layout == 1 || S->layout == 3)
        {
            // Back lines need one whole table, so the second position is rounded: 5 tables at 0.6
            // give 2.4 and so table 2.
            const int table = S->layout == 1 ? 0 : juce::jlimit (0, n - 1, nearest ((n - 1) * s2));
            for (int i = 0; i < 64; i += fStep)
                geo.stroke (cg, sampled (S->tables[(size_t) table].frame (i)), (float) i / 63.0f, 256,
                            engineColour.interpolatedWith (juce::Colours::white, (float) i / 63.0f * 0.35f)
                                .withAlpha ((juce::uint8) 0x61),
                            1.0f);
        }
    };
    // The strip views of layouts 2 and 3 stay out of the cache: their lines follow the morph
    // position or the second axis, and neither value is part of the key.
    const bool cached = displayView == 0 || S->layout == 1;
    if (cached)
    {
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        auto& cache = waterfallCache;
        // Holds the inputs the cached lines are drawn from. The build count goes with the set
        // pointer, so an unchanged address alone does not count as a match. A new input to
        // drawBack has to be added here, or stale lines would stay on screen.
        const WaterfallCache::Key key { S, processor.getTableGenerator().buildCount.load(), display, D, displayView,
                                        S->layout, S->axisEngine, pixelScale, (float) displayRenderScale };
        if (! cache.image.isValid() || ! key.matches (cache.key))
        {
            // Cleared to transparent, so the black plate shows between the lines. At pixel scale 2
            // a 400 x 200 display gets an 800 x 400 image.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (D.getWidth() * pixelScale)),
                               juce::jmax (1, (int) std::ceil (D.getHeight() * pixelScale)), true);
            {
                juce::Graphics cg (image);
                // Moves the display's corner to the image origin before scaling, so drawBack can
                // use the same coordinates as on screen.
                cg.addTransform (juce::AffineTransform::translation ((float) -D.getX(), (float) -D.getY())
                                     .scaled (pixelScale));
                drawBack (cg);
            }
            cache.image = image;
            cache.key = key;
            ++cache.rebuilds;
        }
        g.drawImage (cache.image, D.toFloat());
    }

    if (displayView == 0)
    {
        // Layouts 0 and 2 follow the morph position; layouts 1 and 3 use the position parameter,
        // passed through the curve bank when it has active curves.
        float p = m;
        if (S->layout == 1 || S->layout == 3)
        {
            auto* position = processor.getParameterState().getRawParameterValue ("position");
            const float raw = position != nullptr ? position->load() : 0.0f;
            const auto& bank = processor.getCurveBank();
            p = bank.activeCount() > 0 ? bank.effSlow (position, raw) : raw;
        }
        p = juce::jlimit (0.0f, 1.0f, p);
        if (! hidePlayheadTrails)
            for (size_t i = 0; i < playheadTrail.size(); i += (size_t) tStep)
            {
                const auto [position, age] = playheadTrail[i];
                // Fades with age: alpha is 0.6 at age 0, 0.3 at 0.25 and nothing from 0.5 on.
                // Drawn before the playhead, so that line stays on top.
                geo.stroke (g, sampled (masterFrame (frameOf (position))), juce::jlimit (0.0f, 1.0f, position), 120,
                            juce::Colours::white.withAlpha (0.6f * juce::jmax (0.0f, 1.0f - 2.0f * age)), 1.0f);
            }
        geo.stroke (g, sampled (masterFrame (frameOf (p))), p, 640, juce::Colours::white, 1.6f);
    }
    else if (S->layout == 1)
    {
        geo.stroke (g, sampled (S->tables[0].frame (frameOf (s1))), s1, 640, juce::Colours::white, 1.6f);
    }
    else
    {
        // Picks the two tables around a fractional index. At the last table both are the same, so
        // the blend cannot read past the end.
        const auto ends = [n] (float q, int& j0, int& j1) {
            j0 = juce::jlimit (0, n - 1, (int) std::floor (q));
            j1 = juce::jmin (j0 + 1, n - 1);
        };
        if (S->layout == 2)
        {
            const int f = frameOf (m);
            // Here depth runs over tables, not frames: each line is the same frame f taken from
            // another table.
            for (int j = 0; j < n; j += tStep)
            {
                const float t = n > 1 ? (float) j / (float) (n - 1) : 0.0f;
                geo.stroke (g, sampled (S->tables[(size_t) j].frame (f)), t, 256,
                            engineColour.interpolatedWith (juce::Colours::white, t * 0.35f).withAlpha ((juce::uint8) 0x61),
                            1.0f);
            }
            // With 5 tables and s1 = 0.6, q is 2.4: tables 2 and 3 are mixed with 40 percent of
            // the latter.
            const float q = (float) (n - 1) * s1;
            int j0 = 0, j1 = 0;
            ends (q, j0, j1);
            geo.stroke (g, blended (S->tables[(size_t) j0].frame (f), S->tables[(size_t) j1].frame (f), q - (float) j0),
                        s1, 640, juce::Colours::white, 1.6f);
        }
        else
        {
            drawBack (g);
            // The roles split here: s2 picks the pair of tables to mix, while s1 sets both the
            // frame and the depth of the bright line.
            const float q = (float) (n - 1) * s2;
            int j0 = 0, j1 = 0;
            ends (q, j0, j1);
            const int f = frameOf (s1);
            geo.stroke (g, blended (S->tables[(size_t) j0].frame (f), S->tables[(size_t) j1].frame (f), q - (float) j0),
                        s1, 640, juce::Colours::white, 1.6f);
        }
    }

    // Tabs of a strip layout.
    if (S->layout == 0)
    {
        masterTabRect = stripTabRect = {};
        return;
    }
    // Set from the current display rectangle on each full pass, so the tabs move with it.
    masterTabRect = { D.getX() + 100, D.getY() + 3, 52, 15 };
    stripTabRect = { D.getX() + 166, D.getY() + 3, 240, 15 };
    g.setFont (veskink::caption());
    g.setColour (displayView == 0 ? juce::Colours::white : vkDim);
    g.drawText ("MASTER", masterTabRect, juce::Justification::centredLeft, true);
    const auto axis = [] (int param, int engine) {
        return juce::String (stripName (param)) + (engine == 0 ? " A" : " B");
    };
    // Layout 3 with parameters 4 and 6 on engines 0 and 1 reads "STRIP: WARP A x DRIVE B".
    auto text = "STRIP: " + axis (S->axisParam, S->axisEngine);
    if (S->layout == 2)
        text << " +POS";
    else if (S->layout == 3)
        text << " x " << axis (S->axis2Param, S->axis2Engine);
    g.setColour (displayView == 1 ? engineColour : vkDim);
    g.drawText (text, stripTabRect, juce::Justification::centredLeft, true);
}
