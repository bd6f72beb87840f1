/*
 * Draws from fields that are already smoothed and changes none of them, so an extra repaint does
 * no harm. Each paint method derives its layout from the component's size: text rows and meter
 * wells get fixed room, the graph takes the rest. Values are clamped to their scale just before
 * they become pixels. Text alpha is multiplied by the skin's ink factor, and LIMIT also dims its
 * graph to 0.35 while bypassed.
 */
#include "ui/effects/PostDisplays.h"

#include "ui/common/CarapaceSkin.h"

#include <cmath>

// How the COMP meters, the IMAGE scope and the LIMIT display paint the
// fields the panel's poll fills.

namespace
{
const juce::Colour faceTint (0xFF15151A), faceOutline (0x80000000);

/** A framed face in the skin, or a plain rounded one without it. */
void drawFace (juce::Graphics& g, juce::Component& c, juce::Rectangle<int> area)
{
    if (veskcarapace::style::windowFace (g, c, area, 2.0f, faceTint, true, 1.0f))
        return;
    g.setColour (faceTint);
    g.fillRoundedRectangle (area.toFloat(), 2.0f);
    g.setColour (faceOutline);
    g.drawRoundedRectangle (area.toFloat(), 2.0f, 1.0f);
}

void drawWell (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (faceOutline);
    g.drawRoundedRectangle (area, 2.0f, 1.0f);
}

juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }

/** Below 1 kHz the nearest whole hertz, from there kilohertz with two decimals: 90, 1.00k. */
juce::String crossoverText (float hz)
{
    return hz >= 1000.0f ? juce::String (hz / 1000.0f, 2) + "k" : juce::String ((int) std::lround (hz));
}

/** "+" for values that show as zero or more, so a value just below zero reads +0.0, not -0.0. */
juce::String signedFixed (float value, int decimals)
{
    const float scale = std::pow (10.0f, (float) decimals);
    // Rounding comes before the sign test: -0.04 at one decimal becomes negative zero, which
    // passes >= 0 and is then replaced by plain zero, giving +0.0, while -0.06 gives -0.1.
    const float shown = std::round (value * scale) / scale;
    return (shown >= 0.0f ? "+" : "") + juce::String (shown == 0.0f ? 0.0f : shown, decimals);
}
} // namespace

void VeskPostDisplayBase::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The event is translated so the parent sees the wheel at the same spot in its own
    // coordinates; without a parent it is dropped.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

// COMP ----------------------------------------------------------------------------

juce::String VeskPostCompMeters::footerText() const
{
    return "LO X " + crossoverText (crossoverLoHz) + "   HI X " + crossoverText (crossoverHiHz);
}

void VeskPostCompMeters::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float ink = veskcarapace::inkAlphaFor (*this);
    // Two gaps of 8 px separate the columns: a width of 316 gives three of 100 at x 0, 108 and
    // 216. The 38 px below hold the band name, the value and the footer, 12 px each after a gap of
    // 2.
    const int cw = (w - 16) / 3, ch = h - 38, c = ch / 2;
    const float hh = 0.5f * (float) ch - 2.0f;
    static const char* const names[] = { "LOW", "MID", "HIGH" };
    for (int b = 0; b < 3; ++b)
    {
        const int x0 = b * (cw + 8);
        drawFace (g, *this, { x0, 0, cw, ch });
        g.setColour (juce::Colour (0x1FFFFFFF));
        // Grid lines at -24, -12, 0, +12 and +24 dB; the middle one is drawn over again, stronger.
        for (const float y : { c + hh, c + hh / 2, (float) c, c - hh / 2, c - hh })
            g.fillRect (x0 + 1, (int) y, cw - 2, 1);
        g.setColour (juce::Colour (0x59FFFFFF));
        g.fillRect (x0, c, cw, 1);

        const float v = juce::jlimit (-24.0f, 24.0f, bandGain[b]);
        // The bar grows up from the centre line for a boost and down for a cut. With ch = 100, c
        // is 50 and hh 48, so -6 dB fills from 50 to 62. At 0 dB both edges meet and nothing is
        // drawn.
        const float top = (float) c - juce::jmax (v, 0.0f) / 24.0f * hh;
        const float bottom = (float) c + juce::jmax (-v, 0.0f) / 24.0f * hh;
        if (bottom > top)
        {
            g.setColour (accentColour.withAlpha ((juce::uint8) 0xD9));
            g.fillRoundedRectangle ((float) x0 + 2.0f, top, (float) cw - 4.0f, bottom - top, 1.5f);
        }
        g.setFont (labelFont);
        g.setColour (white (0.7f * ink));
        g.drawText (names[b], x0, ch + 2, cw, 12, juce::Justification::centred, false);
        g.setFont (valueFont);
        g.setColour (accentColour.withAlpha (0.9f * ink));
        // Prints the clamped value, so a change beyond 24 dB reads as 24.0.
        g.drawText (signedFixed (v, 1) + " dB", x0, ch + 14, cw, 12, juce::Justification::centred, false);
    }
    g.setFont (labelFont);
    g.setColour (white (0.55f * ink));
    g.drawText (footerText(), 0, h - 12, w, 12, juce::Justification::centred, false);
}

// IMAGE ---------------------------------------------------------------------------

juce::String VeskPostImageDisplay::correlationText() const
{
    // Clearing the trace leaves the correlation field as it was, so the flag and not the number
    // decides whether there is a reading.
    return hasTrace ? signedFixed (correlation, 2) : juce::String ("--");
}

void VeskPostImageDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float ink = veskcarapace::inkAlphaFor (*this);
    // The bottom 44 px are kept for the readout, bar and scale. A height below 45 gives s = 0,
    // which skips the scope but still draws the meter. At 300 by 244 the square is 200 wide at x
    // 50, centred on (150, 100) with r = 97.
    const int a = h >= 45 ? h - 44 : 0;
    const int s = juce::jmin (a, w);
    const int x0 = w / 2 - s / 2, y0 = a / 2 - s / 2;
    const int cx = x0 + s / 2, cy = y0 + s / 2;
    const float r = 0.5f * (float) s - 3.0f;

    if (s > 0)
    {
        drawFace (g, *this, { x0, y0, s, s });
        g.setColour (white (0x1F / 255.0f));
        if (s - 4 > 0)
        {
            g.fillRect (x0 + 2, cy, s - 4, 1);
            g.fillRect (cx, y0 + 2, 1, s - 4);
        }
        g.setColour (white (0x12 / 255.0f));
        // A signal in one channel alone has side and mid of equal size, so it falls on one of
        // these diagonals.
        g.drawLine ((float) cx - r, (float) cy + r, (float) cx + r, (float) cy - r, 1.0f);
        g.drawLine ((float) cx - r, (float) cy - r, (float) cx + r, (float) cy + r, 1.0f);

        g.setFont (labelFont);
        g.setColour (white (0.45f * ink));
        g.drawText ("L", x0 + 4, y0 + 2, 14, 12, juce::Justification::centredLeft, false);
        g.drawText ("R", x0 + s - 18, y0 + 2, 14, 12, juce::Justification::centredRight, false);
        g.drawText ("MID", cx - 14, y0 + 2, 28, 12, juce::Justification::centred, false);
        g.drawText ("SIDE", x0 + s - 32, cy + 2, 30, 12, juce::Justification::centredRight, false);

        if (hasTrace)
        {
            // Six groups by age, the newest the most opaque; a positive side lies right of centre.
            const int count = (int) scopePoints.size();
            // Integer bounds share the points out with no gap or overlap: 1536 give 256 a group,
            // 10 give the limits 0, 1, 3, 5, 6, 8, 10. One path per group means six fills instead
            // of one per dot. Alpha runs from about 0.23 to 0.9.
            for (int group = 0; group < 6; ++group)
            {
                juce::Path dots;
                for (int i = group * count / 6; i < (group + 1) * count / 6; ++i)
                {
                    const auto p = scopePoints[(size_t) i];
                    // Clamped because mid reaches 1.41 when both channels are at full scale; such
                    // dots gather on the edge.
                    const float x = (float) cx + juce::jlimit (-1.0f, 1.0f, p.x) * r;
                    const float y = (float) cy - juce::jlimit (-1.0f, 1.0f, p.y) * r;
                    dots.addRectangle (x - 0.75f, y - 0.75f, 1.5f, 1.5f);
                }
                g.setColour (accentColour.withAlpha ((float) (group + 1) * 0.8f / 6.0f + 0.1f));
                g.fillPath (dots);
            }
        }
        else
        {
            g.setColour (white (0.4f * ink));
            g.drawText (bypassShown ? "IMAGE BYPASSED" : "NO SIGNAL", x0, y0, s, s, juce::Justification::centred, false);
        }
    }

    g.setFont (labelFont);
    g.setColour (white (0.7f * ink));
    g.drawText ("CORRELATION", 0, h - 38, w / 2, 12, juce::Justification::centredLeft, false);
    g.setFont (valueFont);
    g.setColour (accentColour.withAlpha (0.95f * ink));
    g.drawText (correlationText(), w / 2, h - 39, w / 2, 14, juce::Justification::centredRight, false);

    drawWell (g, { 0.0f, (float) h - 21.0f, (float) w, 9.0f }, faceTint);
    if (hasTrace)
    {
        const float k = juce::jlimit (-1.0f, 1.0f, correlation);
        // The bar may run left or right of the middle, hence the smaller edge and the absolute
        // width below: with w = 200 and k = -0.5 it covers 50.5 to 100.
        const float from = (float) w / 2.0f, to = from + ((float) w / 2.0f - 1.0f) * k;
        g.setColour (k >= 0.0f ? accentColour.withAlpha ((juce::uint8) 0xD9) : juce::Colour (0xD9E0524A));
        g.fillRect (juce::Rectangle<float> (juce::jmin (from, to), (float) h - 21.0f + 1.5f, std::abs (to - from), 6.0f));
        g.setColour (white (0x80 / 255.0f));
        g.fillRect (w / 2, h - 21, 1, 9);
    }
    g.setFont (labelFont);
    g.setColour (white (0.45f * ink));
    g.drawText ("-1", 0, h - 11, 20, 11, juce::Justification::centredLeft, false);
    g.drawText ("0", w / 2 - 10, h - 11, 20, 11, juce::Justification::centred, false);
    g.drawText ("+1", w - 20, h - 11, 20, 11, juce::Justification::centredRight, false);
}

// LIMIT ---------------------------------------------------------------------------

juce::String VeskPostLimitDisplay::readoutText() const
{
    return bypassed ? juce::String ("GR --") : "GR " + juce::String (grShown, 1) + " dB";
}

void VeskPostLimitDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float ink = veskcarapace::inkAlphaFor (*this);
    const float dim = bypassed ? 0.35f : 1.0f;
    const int yc = 6 + (juce::jmax (h, 12) - 12) / 2;
    const float hh = 0.5f * (float) (h - 12);
    // Putting 1.25 at the edge leaves room above full scale: with h = 112, yc is 56 and hh 50, so
    // 1.0 lies at y 16 and 1.25 or more at y 6.
    const auto yOf = [yc, hh] (float v) { return (float) yc - juce::jlimit (-1.0f, 1.0f, v / 1.25f) * hh; };
    // Both wells are placed from the right edge. The history strip takes w - 54 px to their left
    // and is left out when nothing remains for it.
    const int x1 = w < 44 ? 0 : w - 44, x2 = x1 + 18;
    const bool strip = w > 54;
    // Moves each colour channel one sixth of the way to white, 195 becoming 205, which sets the
    // ceiling marks apart from the other accent drawing.
    const auto bright = juce::Colour::fromRGB ((juce::uint8) (255 - (255 - accentColour.getRed()) * 5 / 6),
                                               (juce::uint8) (255 - (255 - accentColour.getGreen()) * 5 / 6),
                                               (juce::uint8) (255 - (255 - accentColour.getBlue()) * 5 / 6));

    drawFace (g, *this, getLocalBounds());
    if (strip)
    {
        g.setColour (juce::Colour (0x1AFFFFFF));
        g.fillRect (6, yc, w - 54, 1);
    }
    if (strip && ! history.empty())
    {
        // One pixel column per record, the newest at x = w - 49. At w = 200 only the last 146
        // records are drawn, from x 6 to 151; a shorter history leaves the left side empty.
        const int n = juce::jmin ((int) history.size(), w - 54);
        juce::Path input, output, reduction;
        for (int i = 0; i < n; ++i)
        {
            const auto& e = history[history.size() - (size_t) n + (size_t) i];
            const float x = (float) (w - 49 - (n - 1) + i);
            const float pTop = yOf (e.maxIn), pBottom = yOf (-e.maxIn);
            input.addRectangle (x, pTop, 1.0f, juce::jmax (1.0f, pBottom - pTop));
            const float oTop = yOf (e.maxOut), oBottom = yOf (e.minOut);
            output.addRectangle (x, oTop, 1.0f, juce::jmax (1.0f, oBottom - oTop));
            // Hangs from the top of the strip, 18 dB reaching 90 % of hh: -9 dB at hh = 50 gives
            // 22.5 px.
            const float length = juce::jlimit (0.0f, 1.0f, -e.grDb / 18.0f) * 0.9f * hh;
            if (length > 0.3f)
                reduction.addRectangle (x, 6.0f, 1.0f, length);
        }
        g.setColour (white (0.1f * dim));
        g.fillPath (input);
        g.setColour (juce::Colour (0xFFD8D8E0).withAlpha (0.6f * dim));
        g.fillPath (output);
        g.setColour (accentColour.withAlpha (0.55f * dim));
        g.fillPath (reduction);
    }
    float ceilingDb = 0.0f;
    if (ceiling != nullptr)
    {
        ceilingDb = ceiling->load (std::memory_order_relaxed);
        if (strip)
        {
            // The ceiling turns from dB into an amplitude, -6 dB being about 0.5, to share the
            // waveform's axis, and is drawn on both sides of zero.
            const float a = std::pow (10.0f, juce::jlimit (-12.0f, 0.0f, ceilingDb) / 20.0f);
            g.setColour (bright.withAlpha (0.85f * ink * dim));
            const float dashes[] = { 4.0f, 3.0f };
            for (const float y : { yOf (a), yOf (-a) })
                g.drawDashedLine ({ 6.0f, y, (float) (w - 48), y }, dashes, 2, 1.0f);
        }
    }
    if (! hasData && strip)
    {
        g.setFont (labelFont);
        g.setColour (white (0.45f * ink));
        g.drawText (bypassed ? "LIMIT BYPASSED" : "NO SIGNAL", 6, 6, w - 54, h - 12, juce::Justification::centred, false);
    }

    const float wellHeight = (float) (h - 14 - 2);
    for (const int x : { x1, x2 })
        drawWell (g, { (float) x, 2.0f, 12.0f, wellHeight }, juce::Colour (0xFF0E0E12));
    // Fills from the top down: -9 dB takes half the well, -18 dB or beyond all of it.
    const float f = juce::jlimit (0.0f, 1.0f, -grShown / 18.0f);
    g.setColour (accentColour.withAlpha (0.9f * dim));
    g.fillRect (juce::Rectangle<float> ((float) x1 + 1.5f, 3.5f, 9.0f, f * (wellHeight - 3.0f)));

    // With h = 116 the well is 100 high, span is 97 and floor 100.5. The scale covers -24 to 0 dB,
    // so -12 dB rises 48.5 px from the floor.
    const float span = wellHeight - 3.0f, floor = 2.0f + wellHeight - 1.5f;
    const float level = juce::jlimit (0.0f, 1.0f, (outShown + 24.0f) / 24.0f);
    g.setColour (juce::Colour (0xFFD8D8E0).withAlpha (0.8f * dim));
    g.fillRect (juce::Rectangle<float> ((float) x2 + 1.5f, floor - level * span, 9.0f, level * span));
    const float hold = juce::jlimit (0.0f, 1.0f, (outPeak + 24.0f) / 24.0f);
    g.setColour (white (0.9f * dim));
    g.fillRect (juce::Rectangle<float> ((float) x2 + 1.0f, floor - hold * span - 0.5f, 10.0f, 1.5f));
    if (ceiling != nullptr)
    {
        // Uses the OUT scale, so level and ceiling can be compared by eye. Values below -12 dB
        // stay at 0.5, matching the -12 dB limit of the dashed lines.
        const float mark = ceilingDb < -12.0f ? 0.5f : (juce::jmin (ceilingDb, 0.0f) + 24.0f) / 24.0f;
        g.setColour (bright.withAlpha (ink));
        g.fillRect (juce::Rectangle<float> ((float) x2 - 3.0f, floor - mark * span - 0.5f, 18.0f, 1.5f));
    }

    g.setFont (labelFont);
    g.setColour (white (0.6f * ink));
    g.drawText ("GR", x1 - 4, h - 14 + 2, 20, 12, juce::Justification::centred, false);
    g.drawText ("OUT", x2 - 4, h - 14 + 2, 20, 12, juce::Justification::centred, false);
    g.setFont (valueFont);
    g.setColour (accentColour.withAlpha (0.95f * ink * dim));
    g.drawText (readoutText(), 10, 8, 90, 14, juce::Justification::centredLeft, false);
}
