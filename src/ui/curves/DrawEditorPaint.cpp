/*
 * Paints the editor from back to front: background and title, the curve face and its grid, the
 * curve itself, then handles, overlays and the readout. The paint method first settles whether a
 * skin is in use and how strong the ink is, and the helpers after it read that shared state.
 * Curves are kept as one value per horizontal pixel, while nodes, markers and labels are placed by
 * an x from 0 to 1. The kind of curve, the edit mode and the time view decide which helpers run,
 * and a few shared calculations keep grid lines and their labels in step.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <algorithm>
#include <cmath>

// Painting the curve editor: frame, title, the curve face with its grid and
// axis labels, the curve, the band-limited preview, the nodes and handles,
// the MSEG loop and time strip, and the readout in the corner.

namespace
{
// The limit comes before the cast, as a larger value would wrap round in a byte: 300 would become
// 44.
juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

/** The colour at k times the ink alpha of this paint. */
juce::Colour atInk (juce::Colour c, float k, float ink)
{
    // With k = 0.35 and full ink this gives 89 of 255.
    return withAlphaByte (c, (int) std::nearbyint (255.0f * std::clamp (k * ink, 0.0f, 1.0f)));
}

void hLine (juce::Graphics& g, int x, int y, int width) { g.fillRect (x, y, width, 1); }
void vLine (juce::Graphics& g, int x, int y, int height) { g.fillRect (x, y, 1, height); }

juce::String fixed (float v, int decimals) { return juce::String (v, decimals); }

/** "+" before values of zero and above; a negative number brings its own "-". */
juce::String signedFixed (float v, int decimals) { return (v >= 0.0f ? "+" : "") + juce::String (v, decimals); }

juce::String frequencyText (float hz)
{
    // The unit is chosen before rounding, so 999.7 reads "1000 Hz" while 1500 reads "1.50 kHz".
    return hz >= 1000.0f ? juce::String (hz / 1000.0f, 2) + " kHz" : juce::String ((int) std::round (hz)) + " Hz";
}

// The axis is logarithmic and covers 20 Hz to 20 kHz, a factor of 1000: x = 0.5 is about 632 Hz.
// Negative x is held at 20 Hz, but x above 1 goes on beyond 20 kHz.
float frequencyOf (float x) { return x < 0.0f ? 20.0f : 20.0f * std::pow (1000.0f, x); }

float positionOfFrequency (float hz)
{
    // Inverse of frequencyOf, dividing by the natural logarithm of 1000. 200 Hz lands at one third
    // of the width, and frequencies outside the range land on the edges.
    return hz < 20.0f ? 0.0f : std::clamp (std::log (std::min (hz, 20000.0f) / 20.0f) / 6.9077554f, 0.0f, 1.0f);
}

// The empty entry at 0 lets the brush number serve as the index; readoutText checks for 1 to 6
// before using it.
const char* const brushCaptions[] = { "", "SINE", "TRI", "SAW", "RAMP", "SQUARE", "PULSE" };

/** Bars between emphasised bar lines and bar numbers: the first power of two from 1 to 32 at least 40 pixels apart, else 64. */
int barStep (float barPixels)
{
    // Bars 12 pixels wide give 12, 24 and then 48, so the step is 4.
    for (int m = 1; m <= 32; m *= 2)
        if ((float) m * barPixels >= 40.0f)
            return m;
    return 64;
}

/** A beat count with one decimal, shown whole when it is. */
juce::String beatsText (double beats)
{
    // 3.96 rounds to 4.0 and shows as "4", while 2.5 stays "2.5".
    const double r = std::round (beats * 10.0) / 10.0;
    return std::abs (r - std::round (r)) < 1.0e-6 ? juce::String ((int) std::round (r)) : juce::String (r, 1);
}
} // namespace

bool VeskDrawEditor::timeSourceDrives() const
{
    const int s = remapCfg.sourceSlot;
    // Without a timeSourceAvailable callback, each slot from 0 to 11 counts as available. Any
    // other slot number means that no source drives the time.
    return s >= 0 && s <= 11 && (! timeSourceAvailable || timeSourceAvailable (s));
}

double VeskDrawEditor::timeCycleBars() const noexcept
{
    // Both parts are raised to at least 1, so the result is always positive and the division is
    // defined: 3/2 gives 1.5 bars, 0/4 gives 0.25.
    return (double) std::max (remapCfg.num, 1) / (double) std::max (remapCfg.den, 1);
}

bool VeskDrawEditor::timeAxisInBars() const
{
    // The small excess keeps a cycle of exactly 8 bars on the ordinary grid; 9 bars switch to bar
    // lines. The grid and the time strip both ask here, so they switch together.
    return remapKind && ! responseKind && remapTimeView && ! timeSourceDrives() && remapCfg.sync && timeCycleBars() > 8.000000001;
}

juce::Font VeskDrawEditor::numbersFontOf (float height) const
{
    // The editor may sit under another look and feel, for instance before it is added to its
    // parent, so the cast can fail and the lettering font takes over.
    if (auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()))
        return house->numbersFont (height);
    return veskLettersFont (height, juce::Font::plain);
}

int VeskDrawEditor::leftLabelY (float py) const
{
    const int top = curveArea.getY(), height = curveArea.getHeight();
    // The label is 14 pixels high and centred on its value, then held inside the face. With top
    // 100 and height 200, a value at 100 puts the label at 101, and one at 300 puts it at 286.
    return py - 7.0f <= (float) top ? top + 1 : std::min ((int) (py - 7.0f), std::max (top + 1, top + height - 14));
}

void VeskDrawEditor::paintCurveBuffer (juce::Graphics& g, const std::vector<float>& values, juce::Colour colour,
                                       float thickness) const
{
    if (values.size() < 2 || g.getClipBounds().isEmpty())
        return;
    juce::Path path;
    const auto left = (float) curveArea.getX();
    path.startNewSubPath (left, ampToPy (values[0]));
    // Sample i is drawn i pixels from the left edge with no scaling, so the buffer must hold one
    // value per pixel of the curve area.
    for (size_t i = 1; i < values.size(); ++i)
        path.lineTo (left + (float) i, ampToPy (values[i]));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void VeskDrawEditor::paint (juce::Graphics& g)
{
    // Both values are stored in members because the painting helpers use them later in this same
    // pass, so they have to be set before anything else is drawn.
    skinActive = veskcarapace::paintWindowBackground (g, *this, frameArea);
    inkAlpha = skinActive ? veskcarapace::inkAlphaFor (*this) : 1.0f;
    if (! skinActive)
    {
        g.fillAll (withAlphaByte (vkBgDark, 0xE6));
        g.setColour (vkBgMid);
        g.fillRoundedRectangle (frameArea.toFloat(), 6.0f);
    }
    g.setColour (atInk (accent, 0.35f, inkAlpha));
    g.drawRoundedRectangle (frameArea.toFloat(), 6.0f, 1.0f);

    g.setColour (vkText.withMultipliedAlpha (inkAlpha));
    g.setFont (lettersFontOf (16.0f).boldened());
    g.drawText (title, titleArea, juce::Justification::centredLeft, false);

    // An area too small for a curve still gets its frame and title; everything below needs a real
    // width and height.
    if (curveArea.getWidth() <= 0 || curveArea.getHeight() <= 0)
        return;
    // The flat fill serves both the unskinned editor and a skin whose face painting reports false.
    if (! skinActive || ! veskcarapace::style::windowFace (g, *this, curveArea, 0.0f, juce::Colour (0xFF08090C), false, 1.0f))
    {
        g.setColour (vkBgDark);
        g.fillRect (curveArea);
    }

    if (isEqKind())
        paintEqGrid (g);
    else
        paintGrid (g);
    g.setColour (atInk (vkDim, 0.4f, inkAlpha));
    g.drawRect (curveArea.toFloat(), 1.0f);
    if (! isEqKind())
        paintAxes (g);

    if (isEqKind() && liveEqActive)
        paintLiveEqCurves (g);
    else
        paintCurveBuffer (g, penCurve, accent, 1.6f);
    // In the value view the marker shows the current input on the curve. The time view gets its
    // playhead from paintRemapTimeOverlays instead.
    if (remapKind && ! responseKind && ! remapTimeView)
        paintMarker (g, valueMarker, 0x29);
    if (bandLimitPreview)
        paintBandLimited (g);

    // The handles depend on the edit mode, and node handles are left out while the pen tool is on
    // and strokes turn into nodes.
    if (mode == harmMode && ! isEqKind())
        paintHarmonicBars (g);
    else if (mode == nodesMode && ! (penTool && strokesBecomeNodes()))
        paintNodes (g);
    if (isMsegKind())
        paintMsegOverlays (g);
    if (remapKind && ! responseKind && remapTimeView)
        paintRemapTimeOverlays (g);
    paintReadout (g);
}

void VeskDrawEditor::paintGrid (juce::Graphics& g) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth(), H = curveArea.getHeight();
    // Harmonic mode replaces the grid by shading every second column. The columns are 1/32 of the
    // width, the same pitch as in paintHarmonicBars, so the two line up.
    if (mode == harmMode)
    {
        g.setColour (withAlphaByte (juce::Colours::white, 0x0D));
        for (int i = 1; i < 32; i += 2)
            g.fillRect (juce::Rectangle<float> ((float) L + (float) i * (float) W / 32.0f, (float) T, (float) W / 32.0f, (float) H));
        return;
    }
    if (gridDivisions <= 0)
        return;
    // Zero columns stands for the bar view and also keeps the ordinary column loop below from
    // drawing. A split grid doubles the columns, which makes the odd ones the half steps, drawn
    // fainter.
    const int columns = timeAxisInBars() ? 0 : gridDivisions * (splitGrid ? 2 : 1);
    if (columns == 0)
    {
        // A long synced TIME cycle: one line per bar, every m-th emphasised.
        const double bars = timeCycleBars();
        // Positions run over width - 1 pixels so that x = 1 falls on the last pixel column and not
        // just outside it.
        const float D = W < 3 ? 1.0f : (float) (W - 1);
        const float px = D / (float) std::max (bars, 1.0);
        const int m = barStep (px);
        // The margin leaves out a line on the right edge when the cycle is a whole number of bars.
        for (int k = 1; (double) k < bars - 1.0e-9; ++k)
        {
            // Bars closer than 5 pixels keep only the emphasised lines. 100 bars over 320 pixels
            // are 3.2 pixels apart, which gives a step of 16, so only every 16th line is drawn.
            if (k % m != 0 && px < 5.0f)
                continue;
            g.setColour (withAlphaByte (vkDim, k % m == 0 ? 0x38 : 0x17));
            vLine (g, L + (int) (D * (float) std::min ((double) k / bars, 1.0)), T, H);
        }
    }
    for (int i = 1; i < columns; ++i)
    {
        g.setColour (withAlphaByte (vkDim, splitGrid && i % 2 == 1 ? 0x1A : 0x24));
        vLine (g, L + (int) ((float) (W - 1) * (float) i / (float) columns), T, H);
    }
    // At least two rows, so there is always a middle line; 16 divisions give 8 rows.
    const int rows = std::max (gridDivisions / 2, 2);
    g.setColour (withAlphaByte (vkDim, 0x24));
    for (int j = 1; j < rows; ++j)
        hLine (g, L, T + (int) ((float) (H - 1) * (float) j / (float) rows), W);
}

void VeskDrawEditor::paintAxes (juce::Graphics& g) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth(), H = curveArea.getHeight();
    const float D = W < 3 ? 1.0f : (float) (W - 1);
    // A draw curve is centred on zero, so its only axis is the middle line and it has no labels.
    if (isDrawKind())
    {
        g.setColour (withAlphaByte (vkDim, 0x73));
        hLine (g, L, T + H / 2, W);
        return;
    }
    const auto left = [&] (float v, const juce::String& text, int width) {
        g.drawText (text, juce::Rectangle<float> ((float) L + 2.0f, (float) leftLabelY (ampToPy (v)), (float) width, 14.0f),
                    juce::Justification::centredLeft, true);
    };
    const auto bottom = [&] (float x, const juce::String& text) {
        const int px = L + (int) (D * x);
        // The box is 30 pixels wide, centred on its position and pushed inside at the edges. In a
        // face 300 wide starting at 0, the label for x = 1 starts at 270 instead of 284.
        const int bx = px - 15 < L ? L : std::min (px - 15, std::max (L, L + W - 30));
        g.drawText (text, juce::Rectangle<float> ((float) bx, (float) (T + H - 31), 30.0f, 14.0f), juce::Justification::centred, true);
    };
    const bool valueView = remapKind && ! responseKind && ! remapTimeView;
    if (remapBipolar && valueView)
    {
        g.setColour (withAlphaByte (vkDim, 0x38));
        vLine (g, L + (int) (D * 0.5f), T, H);
        // Values are stored from 0 to 1 even when they are shown as -1 to +1, so the zero line
        // lies at 0.5.
        hLine (g, L, (int) ampToPy (0.5f), W);
    }
    g.setColour (atInk (vkDim, 0.65f, inkAlpha));
    g.setFont (numbersFontOf (12.0f));
    if (isMsegKind())
    {
        // The bipolar setting changes only the captions here; the positions still run from 0 to 1.
        if (msegBipolar)
        {
            left (0.0f, "-1", 28);
            left (0.5f, "0", 28);
            left (1.0f, "+1", 28);
        }
        else
        {
            left (0.0f, "0", 28);
            left (1.0f, "1", 28);
        }
    }
    else if (responseKind)
    {
        bottom (0.0f, "0%");
        bottom (0.5f, "50%");
        bottom (1.0f, "100%");
        // The owner can supply its own wording for the values through valueText; otherwise they
        // are shown with two decimals.
        for (const float v : { 0.0f, 0.5f, 1.0f })
            left (v, valueText ? valueText (v) : fixed (v, 2), 110);
    }
    else if (remapTimeView)
    {
        left (0.0f, "0%", 40);
        left (0.5f, "50%", 40);
        left (1.0f, "100%", 40);
    }
    else if (remapBipolar)
    {
        const char* const texts[] = { "-1", "0", "+1" };
        for (int i = 0; i < 3; ++i)
        {
            bottom ((float) i * 0.5f, texts[i]);
            left ((float) i * 0.5f, texts[i], 40);
        }
    }
    else
    {
        bottom (0.0f, "0");
        bottom (1.0f, "1");
        left (0.0f, "0", 40);
        left (1.0f, "1", 40);
    }
}

void VeskDrawEditor::paintMarker (juce::Graphics& g, float phase, int lineAlpha) const
{
    const int n = (int) penCurve.size();
    // A negative phase means that there is nothing to mark.
    if (phase < 0.0f || n < 2)
        return;
    const float D = curveArea.getWidth() < 3 ? 1.0f : (float) (curveArea.getWidth() - 1);
    const float x = (float) curveArea.getX() + D * std::min (phase, 1.0f);
    g.setColour (withAlphaByte (juce::Colours::white, lineAlpha));
    vLine (g, (int) x, curveArea.getY(), curveArea.getHeight());
    const float p = (float) (n - 1) * std::min (phase, 1.0f);
    // Stopping at n - 2 keeps the sample to the right inside the buffer. At phase 1 this gives the
    // second last sample with a fraction of 1, which is exactly the last value.
    const int i = std::min ((int) p, n - 2);
    const float v = penCurve[(size_t) i] + (penCurve[(size_t) i + 1] - penCurve[(size_t) i]) * (p - (float) i);
    g.setColour (withAlphaByte (juce::Colours::white, 0xE6));
    g.fillEllipse (x - 3.0f, ampToPy (v) - 3.0f, 6.0f, 6.0f);
}

void VeskDrawEditor::paintBandLimited (juce::Graphics& g)
{
    const int n = (int) penCurve.size();
    if (n < 2)
    {
        bandLimitedCurve.clear();
        return;
    }
    // JUCE's real-only transform works in place and needs room for twice its size, as each result
    // takes a real and an imaginary float.
    std::vector<float> work ((size_t) cycleLength * 2, 0.0f);
    double sum = 0.0;
    for (int j = 0; j < cycleLength; ++j)
    {
        // The curve has one value per pixel, so it is stretched by linear interpolation to the
        // length of the cycle, with the first and last samples meeting.
        const float q = (float) j * (float) (n - 1) / (float) (cycleLength - 1);
        const int i0 = juce::jlimit (0, n - 1, (int) q), i1 = std::min (i0 + 1, n - 1);
        work[(size_t) j] = penCurve[(size_t) i0] + (penCurve[(size_t) i1] - penCurve[(size_t) i0]) * (q - (float) i0);
        sum += work[(size_t) j];
    }
    const auto mean = (float) (sum / cycleLength);
    // The mean is removed first, so that the peak measures only the shape. Starting just above
    // zero keeps the division below finite for a flat curve.
    float peak = 1.0e-6f;
    for (int j = 0; j < cycleLength; ++j)
        peak = std::max (peak, std::abs (work[(size_t) j] -= mean));
    for (int j = 0; j < cycleLength; ++j)
        work[(size_t) j] *= 0.9f / peak;
    // Bin b occupies floats 2b and 2b + 1, and the top bins mirror the low ones. For a length of
    // 2048, bins 257 to 1791 are cleared and 1792 to 2047 stay, since harmonics 1 to 256 need
    // their mirror images to give a real signal again.
    cycleFft.performRealOnlyForwardTransform (work.data());
    // Harmonics 1..256 remain; the mirrored half of the spectrum follows.
    for (int bin = 257; bin <= cycleLength - 257; ++bin)
        work[(size_t) (2 * bin)] = work[(size_t) (2 * bin + 1)] = 0.0f;
    cycleFft.performRealOnlyInverseTransform (work.data());
    bandLimitedCurve.resize ((size_t) n);
    // Picks the nearest cycle sample for each curve sample, so the result again has one value per
    // pixel as paintCurveBuffer expects. There are at least two samples here, so n - 1 is not
    // zero.
    for (int i = 0; i < n; ++i)
        bandLimitedCurve[(size_t) i] = work[(size_t) juce::jlimit (0, cycleLength - 1,
                                                                   (int) std::round ((float) i / (float) (n - 1) * (float) (cycleLength - 1)))];
    paintCurveBuffer (g, bandLimitedCurve, juce::Colour (0xBFFFA000), 1.0f);
}

void VeskDrawEditor::paintHarmonicBars (juce::Graphics& g) const
{
    const float L = (float) curveArea.getX(), T = (float) curveArea.getY(), H = (float) curveArea.getHeight();
    // One pixel is left free on either side of a bar, unless the columns are so narrow that the
    // bar needs its minimum width of 1.
    const float P = (float) curveArea.getWidth() / 32.0f, barWidth = std::max (P - 2.0f, 1.0f);
    for (int k = 0; k < harmonicCount && k < (int) harmonics.size(); ++k)
    {
        const float a = std::clamp (harmonics[(size_t) k], 0.0f, 1.0f);
        // Bars grow from the bottom: 0.25 in a face 200 pixels high is a bar of 50 pixels.
        const juce::Rectangle<float> bar (L + (float) k * P + 1.0f, T + H - a * H, barWidth, a * H);
        g.setColour (withAlphaByte (accent, 0x73));
        g.fillRect (bar);
        g.setColour (withAlphaByte (accent, 0xD9));
        g.drawRect (bar, 1.0f);
    }
}

void VeskDrawEditor::paintNodes (juce::Graphics& g) const
{
    if (! isEqKind())
        for (int i = 0; i + 1 < (int) nodes.size(); ++i)
        {
            // Segments without a stored type count as CURVE. Only CURVE and EXP use the bend, so
            // the others get no bend handle.
            const int type = (size_t) i < segTypes.size() ? segTypes[(size_t) i] : (int) veskcurvetext::curve;
            if (type != veskcurvetext::curve && type != veskcurvetext::exponential)
                continue;
            const float y0 = nodes[(size_t) i].y, y1 = nodes[(size_t) i + 1].y;
            const float b = (size_t) i < bends.size() ? bends[(size_t) i] : 0.0f;
            float m;
            if (type == veskcurvetext::exponential)
            {
                // The handle sits at the value halfway along the segment. A bend of 0 gives 0.5,
                // the straight middle; a bend of 1 gives 1/32 of the way from y0 to y1, and a bend
                // of -1 gives 31/32.
                const float k = std::pow (2.0f, -(1.0f + 4.0f * std::abs (b)));
                m = y0 + (y1 - y0) * (b >= 0.0f ? k : 1.0f - k);
            }
            else
            {
                // This is a quadratic curve at its halfway point, with the control point raised by
                // the bend above the chord's middle. It comes to the middle plus half the bend,
                // which moveBend inverts.
                m = 0.25f * y0 + 0.5f * ((y0 + y1) * 0.5f + b) + 0.25f * y1;
            }
            const juce::Point<float> centre (xToPx ((nodes[(size_t) i].x + nodes[(size_t) i + 1].x) * 0.5f), ampToPy (m));
            // dragKind 2 means that a bend is being dragged and dragIndex is a segment; with 1,
            // dragIndex is a node.
            const bool dragged = dragKind == 2 && dragIndex == i;
            g.setColour (dragged ? withAlphaByte (accent, 0xE6) : withAlphaByte (vkDim, 0x8C));
            g.drawEllipse (centre.x - 3.5f, centre.y - 3.5f, 7.0f, 7.0f, dragged ? 2.0f : 1.4f);
        }

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const juce::Point<float> at (xToPx (nodes[i].x), ampToPy (nodes[i].y));
        const bool dragged = dragKind == 1 && dragIndex == (int) i;
        g.setColour (withAlphaByte (accent, dragged ? 0xFF : 0xD9));
        g.fillEllipse (at.x - 4.0f, at.y - 4.0f, 8.0f, 8.0f);
        g.setColour (vkBgDark);
        g.drawEllipse (at.x - 4.0f, at.y - 4.0f, 8.0f, 8.0f, 1.2f);
        if (nodes[i].selected)
        {
            g.setColour (withAlphaByte (juce::Colours::white, 0xE6));
            g.drawEllipse (at.x - 6.5f, at.y - 6.5f, 13.0f, 13.0f, 1.5f);
        }
        // The weights belong to the last fall-off move and may be fewer than the nodes, hence the
        // size check. A weight of 0.5 gives a ring alpha of 102.
        if (falloffActive && i < falloffWeights.size() && falloffWeights[i] > 0.0f)
        {
            g.setColour (withAlphaByte (accent, (int) std::round (255.0f * std::min (falloffWeights[i], 1.0f) * 0.8f)));
            g.drawEllipse (at.x - 8.0f, at.y - 8.0f, 16.0f, 16.0f, 1.5f);
        }
    }
    if (rubberActive)
    {
        g.setColour (withAlphaByte (accent, 0x1F));
        g.fillRect (rubberRect);
        g.setColour (withAlphaByte (accent, 0x99));
        g.drawRect (rubberRect, 1.0f);
    }
}

void VeskDrawEditor::paintMsegOverlays (juce::Graphics& g) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth(), H = curveArea.getHeight();
    const float D = W < 3 ? 1.0f : (float) (W - 1);
    const float xs = (float) L + D * std::clamp (msegLoopStart, 0.0f, 1.0f);
    const float xe = (float) L + D * std::clamp (msegLoopEnd, 0.0f, 1.0f);
    // The loop is shaded only when its end lies right of its start, but both edges are drawn in
    // either case.
    if (xe > xs)
    {
        g.setColour (withAlphaByte (accent, 0x14));
        g.fillRect (juce::Rectangle<float> (xs, (float) T, xe - xs, (float) H));
    }
    g.setColour (withAlphaByte (accent, 0x80));
    vLine (g, (int) xs, T, H);
    const float dashes[] = { 4.0f, 3.0f };
    g.drawDashedLine (juce::Line<float> (xe, (float) T, xe, (float) (T + H)), dashes, 2, 1.0f);

    if (loopStrip.getWidth() > 0 && loopStrip.getHeight() > 0)
    {
        const float cy = (float) (loopStrip.getY() + loopStrip.getHeight() / 2);
        int marker = 1;
        for (const float x : { xs, xe })
        {
            juce::Path triangle;
            triangle.addTriangle (x - 5.0f, cy - 4.0f, x + 5.0f, cy - 4.0f, x, cy + 4.0f);
            // loopDrag is 1 for the start and 2 for the end. The counter has to advance on each
            // pass, so it is raised inside the comparison.
            g.setColour (withAlphaByte (accent, loopDrag == marker++ ? 0xFF : 0xD9));
            g.fillPath (triangle);
        }
    }

    paintTimeStrip (g,
                    [this] (float t) {
                        // The synced length is a fraction of a whole bar of four beats: 1/2 ends
                        // at 2 beats, 3/4 at 3.
                        return msegSyncOn ? beatsText (t * msegSyncNum * 4.0 / std::max (1, msegSyncDen))
                                          : juce::String (t * msegCycleSeconds, 2);
                    },
                    msegSyncOn ? "BEATS" : "SEC", msegPlayhead);
}

void VeskDrawEditor::paintTimeStrip (juce::Graphics& g, const std::function<juce::String (float)>& labelAt,
                                     const juce::String& caption, float playhead) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth(), H = curveArea.getHeight();
    const float D = W < 3 ? 1.0f : (float) (W - 1);
    // An empty labelAt skips only the labels. The bar view uses this, as it writes its own numbers
    // but still wants the caption and the playhead.
    if (labelAt && timeStrip.getWidth() > 0 && timeStrip.getHeight() > 0 && gridDivisions > 0)
    {
        g.setColour (atInk (vkDim, 0.65f, inkAlpha));
        g.setFont (numbersFontOf (12.0f));
        int step = 1;
        // Doubles the step until labels are at least 40 pixels apart: 16 divisions over 320 pixels
        // give a step of 2. The cap ends the loop when the face is extremely narrow.
        while (step < 1024 && (float) step * D / (float) gridDivisions < 40.0f)
            step *= 2;
        for (int i = 0; i <= gridDivisions; i += step)
        {
            const float t = (float) i / (float) gridDivisions;
            g.drawText (labelAt (t), juce::Rectangle<int> ((int) ((float) L + D * std::clamp (t, 0.0f, 1.0f)) - 22, timeStrip.getY(), 44, timeStrip.getHeight()),
                        juce::Justification::centred, true);
        }
    }
    g.setColour (atInk (vkDim, 0.55f, inkAlpha));
    g.setFont (lettersFontOf (11.0f));
    g.drawText (caption, juce::Rectangle<int> (L + W - 64, T + H - 17, 60, 14), juce::Justification::centredRight, true);
    paintMarker (g, playhead, 0x80);
}

void VeskDrawEditor::paintRemapTimeOverlays (juce::Graphics& g) const
{
    const bool bySource = timeSourceDrives();
    const double bars = timeCycleBars();
    if (timeAxisInBars())
    {
        if (timeStrip.getWidth() > 0 && timeStrip.getHeight() > 0)
        {
            const int L = curveArea.getX(), W = curveArea.getWidth();
            const float D = W < 3 ? 1.0f : (float) (W - 1);
            // The same step as in paintGrid, so that each number stands at an emphasised bar line.
            const int m = barStep (D / (float) std::max (bars, 1.0));
            g.setColour (atInk (vkDim, 0.65f, inkAlpha));
            g.setFont (numbersFontOf (12.0f));
            // Bars are counted from 0 but numbered from 1, and the end of the cycle is included:
            // 16 bars in steps of 2 read 1, 3 and so on up to 17.
            for (int k = 0; (double) k <= bars + 1.0e-9; k += m)
            {
                const float t = (float) std::clamp ((double) k / bars, 0.0, 1.0);
                g.drawText (juce::String (k + 1), juce::Rectangle<int> ((int) ((float) L + D * t) - 22, timeStrip.getY(), 44, timeStrip.getHeight()),
                            juce::Justification::centred, true);
            }
        }
        paintTimeStrip (g, nullptr, "BARS", timePlayhead);
        return;
    }
    const bool sync = remapCfg.sync;
    const float rate = remapCfg.rate;
    paintTimeStrip (g,
                    [bySource, sync, bars, rate] (float t) {
                        // A driving source goes before sync, and sync before seconds; the caption
                        // below follows the same order. When synced, each bar counts as four
                        // beats, so 1.5 bars end at 6.
                        if (bySource)
                            return juce::String ((int) std::round (t * 100.0f));
                        return sync ? beatsText (t * bars * 4.0) : juce::String (t * rate, 2);
                    },
                    bySource ? "SOURCE %" : sync ? "BEATS" : "SEC", timePlayhead);
}

void VeskDrawEditor::paintLiveEqCurves (juce::Graphics& g) const
{
    // The edited response faint, the modulated one over it, and a dot on each moved band.
    paintCurveBuffer (g, penCurve, accent.withAlpha ((juce::uint8) std::min (255, (int) std::round (accent.getAlpha() * 0.45f))), 1.6f);
    paintCurveBuffer (g, liveEqCurve, accent, 1.6f);
    g.setColour (withAlphaByte (juce::Colours::white, 0xE6));
    // The model and the flags are separate lists, so only the bands present in both are looked at.
    const int count = std::min ((int) liveEqModel.nodes.size(), (int) liveEqBandMoved.size());
    for (int i = 0; i < count; ++i)
    {
        if (! liveEqBandMoved[(size_t) i])
            continue;
        const auto& band = liveEqModel.nodes[(size_t) i];
        // Only types 0 to 2, the peak and the two shelves, are placed by their gain. The dots of
        // the other types sit on the 0 dB line.
        const float gain = band.type >= 0 && band.type <= 2 ? band.gain : 0.0f;
        const juce::Point<float> at (xToPx (positionOfFrequency (band.freq)), ampToPy (gain));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (at));
    }
}

void VeskDrawEditor::paintEqGrid (juce::Graphics& g) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth(), H = curveArea.getHeight();
    const float D = W < 3 ? 1.0f : (float) (W - 1);
    g.setColour (withAlphaByte (vkDim, 0x1A));
    // A step of at least 1 keeps the loop moving. It stops short of 24 because the labelled lines
    // below include the outer pair; a step of 6 draws 6, 12 and 18 on both sides.
    for (int d = std::max (1, eqGridDb); (float) d < 23.99f; d += std::max (1, eqGridDb))
    {
        hLine (g, L, (int) ampToPy ((float) d), W);
        hLine (g, L, (int) ampToPy ((float) -d), W);
    }

    g.setFont (numbersFontOf (12.0f));
    const auto column = [&] (float hz) { return L + (int) (D * positionOfFrequency (hz)); };
    const auto labelled = [&] (float hz, const char* text) {
        const int x = column (hz);
        g.setColour (withAlphaByte (vkDim, 0x24));
        vLine (g, x, T, H);
        g.setColour (atInk (vkDim, 0.6f, inkAlpha));
        const int bx = x - 16 < L ? L : std::min (x - 16, std::max (L, L + W - 32));
        g.drawText (text, juce::Rectangle<float> ((float) bx, (float) (T + H - 15), 32.0f, 14.0f), juce::Justification::centred, true);
    };
    if (eqOctaveGrid)
    {
        const std::pair<float, const char*> octaves[] = { { 31.0f, "31" },   { 63.0f, "63" },   { 125.0f, "125" }, { 250.0f, "250" },
                                                          { 500.0f, "500" }, { 1000.0f, "1k" }, { 2000.0f, "2k" }, { 4000.0f, "4k" },
                                                          { 8000.0f, "8k" }, { 16000.0f, "16k" } };
        for (const auto& [hz, text] : octaves)
            labelled (hz, text);
    }
    else
    {
        g.setColour (withAlphaByte (vkDim, 0x0F));
        // The faint lines fall at 30, 40, 60, 70, 80 and 90 Hz and at the same places in the next
        // two decades. The multiples 2 and 5 are left out because they get labelled lines below.
        for (const float decade : { 10.0f, 100.0f, 1000.0f })
            for (const int k : { 3, 4, 6, 7, 8, 9 })
                vLine (g, column (decade * (float) k), T, H);
        const std::pair<float, const char*> decades[] = { { 20.0f, "20" },     { 50.0f, "50" },     { 100.0f, "100" }, { 200.0f, "200" },
                                                          { 500.0f, "500" },   { 1000.0f, "1k" },   { 2000.0f, "2k" }, { 5000.0f, "5k" },
                                                          { 10000.0f, "10k" }, { 20000.0f, "20k" } };
        for (const auto& [hz, text] : decades)
            labelled (hz, text);
    }

    for (const int v : { -24, -12, 0, 12, 24 })
    {
        const float y = ampToPy ((float) v);
        g.setColour (withAlphaByte (vkDim, v == 0 ? 0x80 : 0x33));
        hLine (g, L, (int) y, W);
        g.setColour (atInk (vkDim, 0.75f, inkAlpha));
        // The label stands above its line. The lowest start, 29 pixels above the bottom, makes it
        // end where the row of frequency labels begins.
        const int by = y - 14.0f <= (float) T ? T + 1 : std::min ((int) (y - 14.0f), std::max (T + 1, T + H - 29));
        g.drawText ((v > 0 ? "+" : "") + juce::String (v), juce::Rectangle<float> ((float) L + 2.0f, (float) by, 36.0f, 14.0f),
                    juce::Justification::centredLeft, true);
    }

    // The analyzer is optional, and it is drawn before the curve so that the curve stays on top.
    if (fillEqAnalyzer && ! penCurve.empty())
    {
        g.setColour (withAlphaByte (accent, 0x1F));
        g.fillPath (buildEqAnalyzerFill (false));
        g.setColour (withAlphaByte (vkAcid, 0x38));
        g.fillPath (buildEqAnalyzerFill (true));
    }
}

juce::Path VeskDrawEditor::buildEqAnalyzerFill (bool second) const
{
    constexpr int points = 200;
    float frequencies[points], levels[points] = {};
    // The frequencies are spaced as on the axis, so point i lies at i / 199 of the width and needs
    // no conversion back.
    for (int i = 0; i < points; ++i)
        frequencies[i] = 20.0f * std::pow (1000.0f, (float) i / (float) (points - 1));
    juce::Path path;
    // When the callback reports no data the path stays empty, and filling it draws nothing.
    if (! fillEqAnalyzer (frequencies, levels, points, second))
        return path;
    const float L = (float) curveArea.getX(), bottom = (float) curveArea.getBottom();
    const float D = curveArea.getWidth() < 3 ? 1.0f : (float) (curveArea.getWidth() - 1);
    // The outline starts and ends at the bottom edge, so closing it gives an area under the levels
    // rather than a line.
    path.startNewSubPath (L, bottom);
    path.lineTo (L, ampToPy (levels[0]));
    for (int i = 1; i < points; ++i)
        path.lineTo (L + D * std::min ((float) i / (float) (points - 1), 1.0f), ampToPy (levels[i]));
    path.lineTo ((float) curveArea.getRight(), bottom);
    path.closeSubPath();
    return path;
}

juce::String VeskDrawEditor::readoutText() const
{
    // While the brush width is being dragged, the width replaces the usual readout altogether.
    if (widthDragActive)
    {
        // The whole axis spans log2(1000), about 9.97 octaves, so a width of 0.1 reads "1.00 oct".
        if (isEqKind())
            return "BRUSH WIDTH " + fixed (brushWidth * 9.965784f, 2) + " oct";
        if (widthDragWhole)
        {
            // Without a grid the width is counted in sixteenths. With 8 split divisions there are
            // 16 columns, so a width of 0.25 reads "4/16 GRID".
            const int n = gridDivisions <= 0 ? 16 : gridDivisions * (splitGrid ? 2 : 1);
            return "BRUSH WIDTH " + juce::String ((int) std::round (brushWidth * (float) n)) + "/" + juce::String (n) + " GRID";
        }
        return "BRUSH WIDTH " + juce::String ((int) std::round (brushWidth * 100.0f)) + "%";
    }

    const auto percent = [] (float v) { return juce::String ((int) std::round (std::clamp (v, 0.0f, 1.0f) * 100.0f)); };
    juce::String text;
    if (gainShiftActive)
        text = "SHIFT " + signedFixed (gainShiftDelta, 1) + " dB";
    else if (isEqKind())
    {
        // The dragged band goes before the hovered one, so the readout does not jump when the
        // pointer passes over another band.
        const int band = dragKind == 1 && dragIndex >= 0 ? dragIndex : hoveredBand;
        if (band >= 0 && mode == nodesMode && band < (int) nodes.size())
        {
            const char* const types[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };
            const int type = (size_t) band < eqTypes.size() ? eqTypes[(size_t) band] : 0;
            // A missing or unknown type reads as PEAK, and a missing Q as 1.00.
            text = juce::String (types[type >= 1 && type <= 5 ? type : 0]) + "  " + frequencyText (frequencyOf (nodes[(size_t) band].x))
                   + "  " + signedFixed (nodes[(size_t) band].y, 1) + " dB  Q "
                   + fixed ((size_t) band < eqQs.size() ? eqQs[(size_t) band] : 1.0f, 2);
        }
        else
            text = frequencyText (frequencyOf (readoutX)) + "   " + signedFixed (readoutValue, 1) + " dB";
    }
    else if (mode == harmMode)
        text = "H" + juce::String (readoutColumn + 1) + "   " + fixed (readoutY, 2);
    else if (responseKind)
        text = "TURN " + percent (readoutX) + "%   "
               + (valueText ? valueText (std::clamp (readoutValue, 0.0f, 1.0f)) : fixed (readoutValue, 2));
    else if (remapKind && remapTimeView)
    {
        // The value is shown as a percentage in each of the three time units; only the position
        // changes its unit.
        const auto value = "   " + percent (readoutValue) + "%";
        const float x = std::clamp (readoutX, 0.0f, 1.0f);
        if (timeSourceDrives())
            text = "SRC " + percent (readoutX) + "%" + value;
        else if (remapCfg.sync)
            text = "T " + fixed ((float) (x * timeCycleBars() * 4.0), 2) + " beats" + value;
        else
            text = "T " + fixed (x * remapCfg.rate, 2) + " s" + value;
    }
    else if (remapKind || isMsegKind())
        text = "X " + fixed (std::clamp (readoutX, 0.0f, 1.0f), 2) + "   Y " + fixed (std::clamp (readoutValue, 0.0f, 1.0f), 2);
    else
        text = "X " + juce::String ((int) std::round (std::clamp (readoutX, 0.0f, 1.0f) * 360.0f))
               + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0")) + "   Y " + fixed (std::clamp (readoutValue, -1.0f, 1.0f), 2);

    // The brush name goes in front of whichever text was chosen above, and blend mode 0 adds no
    // word of its own.
    if (brushActive)
    {
        const juce::String blend = blendMode == 1 ? "ADD " : blendMode == 2 ? "MULTIPLY " : "";
        text = "BRUSH " + blend + juce::String (brush >= 1 && brush <= 6 ? brushCaptions[brush] : "") + "  " + text;
    }
    return text;
}

void VeskDrawEditor::paintReadout (juce::Graphics& g) const
{
    const int L = curveArea.getX(), T = curveArea.getY(), W = curveArea.getWidth();
    if (hover)
    {
        // The blend word makes the text longer, so an active brush with a blend mode gets a wider
        // box.
        const int width = brushActive && blendMode != 0 ? 250 : 168;
        g.setColour (vkDim.withMultipliedAlpha (inkAlpha));
        g.setFont (numbersFontOf (12.0f));
        g.drawText (readoutText(), juce::Rectangle<int> (L + W - width - 4, T + 4, width, 16), juce::Justification::centredRight, true);
    }

    // A brush narrower than about two pixels would have no visible outline: for a face 300 wide
    // that is a width below 2/300.
    if (! widthDragActive || brushWidth < 2.0f / (float) std::max (W, 2))
        return;
    // The outline stands on the bottom of the value range, -1 for draw curves and 0 for the rest,
    // and is scaled so that a shape value of 1 reaches the dragged value. For a draw curve dragged
    // to 0.5 the amplitude is 1.5.
    const float base = isDrawKind() ? -1.0f : 0.0f;
    const float amplitude = widthDragValue - base;
    juce::Path shape;
    for (int k = 0; k < 64; ++k)
    {
        const float t = (float) k / 63.0f;
        // The sine brush is drawn as half a cycle, rising from the base and returning to it. An
        // unknown brush number gives a flat line on the base.
        const float s = brush == brushSine ? std::sin (juce::MathConstants<float>::pi * t)
                        : brush >= 2 && brush <= 6 ? veskbrush::blendShape (brush, t)
                                                   : 0.0f;
        const juce::Point<float> at (xToPx (widthDragStart + t * brushWidth), ampToPy (base + s * amplitude));
        if (k == 0)
            shape.startNewSubPath (at);
        else
            shape.lineTo (at);
    }
    juce::Path dashed;
    const float dashes[] = { 4.0f, 3.0f };
    // JUCE delivers the dashes as closed outlines with the stroke's thickness, so the result is
    // filled and not stroked again.
    juce::PathStrokeType (1.4f).createDashedStroke (dashed, shape, dashes, 2);
    g.setColour (accent);
    g.fillPath (dashed);
}
