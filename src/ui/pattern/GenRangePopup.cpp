/*
 * Lets the user pick a low and a high whole number on a bar with two handles, inside a small popup
 * that shows the title and the range as text. A press chooses a handle or the whole range, apply()
 * turns pointer positions into limited values, and report() stores them before telling the popup
 * and the owner. Changes during a drag are reported as not final, and the release sends one final
 * report if something changed. configure() sets the limits that the later calculations divide by
 * and clamp to.
 */
#include "ui/pattern/GenRangePopup.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace veskpat
{
namespace
{
constexpr float trackInset = 12.0f;
// Pixels to either side of a handle's centre that still count as a hit.
constexpr int handleReach = 7;

juce::Colour inked (juce::Colour c, float inkAlpha) { return c.withMultipliedAlpha (inkAlpha); }

/** Nearest whole number, halves away from zero. */
int nearest (double v) { return (int) (v < 0.0 ? -std::floor (-v + 0.5) : std::floor (v + 0.5)); }
} // namespace

// Bar -------------------------------------------------------------------------------------

void GenRangeBar::configure (int minValue, int maxValue, int stepValue, int lowValue, int highValue, int gap,
                             int divisor)
{
    min = minValue;
    max = maxValue;
    // Step and divisor are kept at 1 or more because valueAt() and the labels divide by them.
    step = juce::jmax (1, stepValue);
    minGap = juce::jmax (0, gap);
    displayDivisor = juce::jmax (1, divisor);
    // The low end is placed first and leaves room for the gap, then the high end is fitted above
    // it. With -24..24 and a gap of 12, a request for 20..22 becomes 12..24. A gap wider than the
    // range gives min..max.
    lo = juce::jlimit (min, juce::jmax (min, max - minGap), lowValue);
    hi = juce::jlimit (juce::jmin (lo + minGap, max), max, highValue);
}

void GenRangeBar::setNumericDisplay (int labelInterval, const juce::String& unitText, bool isBipolar)
{
    numeric = true;
    labelEvery = juce::jmax (1, labelInterval);
    unit = unitText;
    bipolar = isBipolar;
    repaint();
}

// At a width of 300 the usable track is 276 px, so in -24..24 the value 0 lies at 24 * 276 / 48 +
// 12 = 150.
float GenRangeBar::xOf (int value) const
{
    return (float) (value - min) * ((float) getWidth() - 2.0f * trackInset) / (float) juce::jmax (max - min, 1)
           + trackInset;
}

// Snaps to steps counted from min, not from 0, and does not clamp: a pointer beyond the track
// gives a value outside the range, which apply() limits. With -24..24, step 12 and a width of 300,
// x = 160 is 2.14 steps along, which rounds to 2 and gives 0.
int GenRangeBar::valueAt (float x) const
{
    const double fraction = (x - trackInset) / juce::jmax ((double) getWidth() - 2.0 * trackInset, 1.0);
    return min + step * nearest (fraction * (max - min) / step);
}

void GenRangeBar::mouseDown (const juce::MouseEvent& e)
{
    if (onGestureStart)
        onGestureStart();
    changedSincePress = false;
    const float x = e.position.x;
    const float xLo = xOf (lo), xHi = xOf (hi);
    const bool onLo = std::abs (x - xLo) <= handleReach, onHi = std::abs (x - xHi) <= handleReach;
    // When both handles are in reach, the side of the low handle decides, so handles lying on top
    // of each other can still be pulled apart in either direction.
    if (onLo && onHi)
        dragMode = x < xLo ? lowHandle : highHandle;
    else if (onLo)
        dragMode = lowHandle;
    else if (onHi)
        dragMode = highHandle;
    else
        dragMode = x <= xLo ? lowHandle : (x >= xHi ? highHandle : wholeRange);
    anchor = valueAt (x);
    loAtStart = lo;
    hiAtStart = hi;
    // A whole-range press has no offset yet, so nothing moves until the drag.
    if (dragMode != wholeRange)
        apply (x);
}

void GenRangeBar::mouseDrag (const juce::MouseEvent& e) { apply (e.position.x); }

void GenRangeBar::apply (float x)
{
    const int v = valueAt (x);
    switch (dragMode)
    {
        case lowHandle:
        {
            // The low handle stops minGap below the high one instead of pushing it: with hi = 12
            // and a gap of 12 it goes no higher than 0.
            const int newLo = v < min ? min : juce::jmin (v, hi - minGap);
            if (newLo != lo)
                report (newLo, hi, false);
            break;
        }
        case highHandle:
        {
            const int newHi = v < lo + minGap ? lo + minGap : juce::jmin (v, max);
            if (newHi != hi)
                report (lo, newHi, false);
            break;
        }
        case wholeRange:
        {
            const int width = hiAtStart - loAtStart;
            // The offset is measured from the press, not from the last event, so overshooting an
            // end and coming back leaves no drift. For -12..12 grabbed at 0 in -24..24, a pointer
            // at 6 gives -6..18, and one at 20 stops at 0..24 with the width kept.
            const int newLo = juce::jlimit (min, juce::jmax (min, max - width), v + loAtStart - anchor);
            if (newLo != lo || newLo + width != hi)
                report (newLo, newLo + width, false);
            break;
        }
        default: break;
    }
}

// The members are updated before the callbacks run, so the popup's rangeText() already reads the
// new range. A final report clears changedSincePress, which keeps mouseUp() from sending a second
// one.
void GenRangeBar::report (int newLo, int newHi, bool final)
{
    lo = newLo;
    hi = newHi;
    changedSincePress = ! final;
    repaint();
    if (onRepaint)
        onRepaint();
    if (onRangeChange)
        onRangeChange (lo, hi, final);
}

void GenRangeBar::mouseUp (const juce::MouseEvent&)
{
    // A press that changed nothing ends without a final report, although onGestureStart has
    // already been called.
    if (changedSincePress)
    {
        changedSincePress = false;
        if (onRangeChange)
            onRangeChange (lo, hi, true);
    }
    dragMode = none;
}

// Opens the range fully and reports it as final at once, even if it was already full.
void GenRangeBar::mouseDoubleClick (const juce::MouseEvent&) { report (min, max, true); }

juce::String GenRangeBar::readout (int value) const
{
    return (value >= 1 && bipolar ? "+" : "") + juce::String (value) + unit;
}

juce::String GenRangeBar::rangeText() const
{
    if (numeric)
        return readout (lo) + " .. " + readout (hi);
    // Integer division drops the remainder towards zero: with a divisor of 12, -24 and 24 read "-2
    // .. +2 OCT", and 6 reads 0 without a plus.
    const int l = lo / displayDivisor, u = hi / displayDivisor;
    return (l > 0 ? "+" : "") + juce::String (l) + " .. " + (u >= 1 ? "+" : "") + juce::String (u)
           + (displayDivisor == 12 ? " OCT" : "");
}

void GenRangeBar::paint (juce::Graphics& g)
{
    const float ink = veskcarapace::inkAlphaFor (*this);
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> track (12, 6, w - 24, h - 24);
    if (! veskcarapace::style::windowFace (g, *this, track, 2.0f, juce::Colour (0xFF141414), false, 1.0f))
    {
        g.setColour (inked (juce::Colour (0xFF141414), ink));
        g.fillRect (track);
        g.setColour (inked (juce::Colour (0xFF333333), ink));
        g.drawRect (track, 1);
    }
    const float xLo = xOf (lo), xHi = xOf (hi);
    g.setColour (inked (vkAcid.withAlpha (0.28f), ink));
    // At least 1 px wide, so a range with equal ends still shows.
    g.fillRect (juce::Rectangle<float> (xLo, 7.0f, juce::jmax (xHi - xLo, 1.0f), (float) h - 26.0f));

    if (max >= min)
    {
        g.setFont (veskLettersFont (9.0f, juce::Font::plain));
        // Marks are counted from min, so KEY appears only when 0 is a whole number of intervals
        // above it, as with min -24 and an interval of 12.
        for (int v = min; v <= max; v += juce::jmax (1, labelEvery))
        {
            const bool key = v == 0 && ! numeric;
            const auto colour = key ? vkAcid.withAlpha (0.9f) : vkDim.withAlpha (0.45f);
            const float x = xOf (v);
            g.setColour (inked (colour, ink));
            g.fillRect (juce::Rectangle<float> (x - 0.5f, 6.0f, 1.0f, (float) h - 24.0f));
            g.setColour (inked (colour.withAlpha (1.0f), ink));
            const juce::String label = numeric ? readout (v)
                                       : key   ? juce::String ("KEY")
                                               : (v > 0 ? "+" : "") + juce::String (v / displayDivisor);
            g.drawText (label, juce::Rectangle<float> (x - 20.0f, (float) h - 16.0f, 40.0f, 12.0f),
                        juce::Justification::centred, false);
        }
    }

    for (const float x : { xLo, xHi })
    {
        const juce::Rectangle<float> handle (x - 3.0f, 3.0f, 6.0f, (float) h - 24.0f);
        g.setColour (inked (vkAcid, ink));
        g.fillRoundedRectangle (handle, 1.5f);
        g.setColour (inked (juce::Colour (0xFF141414), ink));
        g.drawRoundedRectangle (handle, 1.5f, 1.0f);
    }
}

// Popup -----------------------------------------------------------------------------------

GenRangePopup::GenRangePopup (const juce::String& titleText, VeskLookAndFeel* house)
    : title (titleText), houseLook (house)
{
    setSize (300, 58);
}

GenRangePopup::GenRangePopup (const juce::String& titleText, VeskLookAndFeel* house, int minValue, int maxValue,
                              int stepValue, int lowValue, int highValue, int gap, int divisor)
    : title (titleText), houseLook (house), hasBar (true)
{
    bar.configure (minValue, maxValue, stepValue, lowValue, highValue, gap, divisor);
    // The range text is drawn by the popup, outside the bar, so the bar's own repaint would leave
    // it stale.
    bar.onRepaint = [this] { repaint(); };
    addAndMakeVisible (bar);
    // Setting the size calls resized(), which places the bar between the title and the range text.
    setSize (300, 112);
}

// JUCE expects a component to let go of its look-and-feel before that object is destroyed.
GenRangePopup::~GenRangePopup() { setLookAndFeel (nullptr); }

void GenRangePopup::resized() { bar.setBounds (0, 22, getWidth(), 64); }

juce::Font GenRangePopup::lettersFont (float height) const
{
    if (houseLook == nullptr)
        return veskLettersFont (height, juce::Font::plain);
    // Extra kerning is a proportion of the font height, so the letter spacing scales with the
    // requested size.
    return veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (height);
}

void GenRangePopup::paint (juce::Graphics& g)
{
    const float ink = veskcarapace::inkAlphaFor (*this);
    g.setColour (inked (vkAcid, ink));
    g.setFont (lettersFont (11.0f));
    g.drawText (title, juce::Rectangle<int> (10, 4, getWidth() - 20, 16), juce::Justification::centredLeft, true);
    g.setColour (inked (vkDim, ink));
    if (hasBar)
    {
        g.setFont (houseLook != nullptr ? houseLook->numbersFont (14.0f) : lettersFont (14.0f));
        g.drawText (bar.rangeText(), juce::Rectangle<int> (10, getHeight() - 24, getWidth() - 20, 18),
                    juce::Justification::centred, true);
    }
    else
    {
        g.setFont (lettersFont (10.0f));
        g.drawText ("NO RANGE IN ARP MODE. SET MODE TO SEQ.", juce::Rectangle<int> (10, 28, getWidth() - 20, 20),
                    juce::Justification::centredLeft, true);
    }
}

void GenRangePopup::ChromeLnf::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                         const juce::Path& path, juce::Image&)
{
    // The flat panel fill is used only when windowFace() returns false; the outline is drawn in
    // both cases.
    if (! veskcarapace::style::windowFace (g, box, path.getBounds().getSmallestIntegerContainer(), 3.0f, vkBgPanel,
                                           false, 1.0f))
    {
        g.setColour (vkBgPanel);
        g.fillPath (path);
    }
    g.setColour (juce::Colour (0xFF444444));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
} // namespace veskpat
