/*
 * Draws the resonator analyser window back to front: background and title, a cached plot grid,
 * partial marks, spectra, note labels, waterfall, hover read-out, axes and status line. paint()
 * drives it all. The const helpers turn the current picture, spectra and status into lists of
 * marks, dots, labels and segments, and the paint methods then only draw those lists. Horizontal
 * positions go through xOf() and spectrum levels through yOf(), so traces, marks and axis labels
 * agree on one scale. The plot background is the one thing painting changes: it is rebuilt when
 * its key differs and otherwise reused.
 */
#include "ui/effects/RezPopout.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <algorithm>
#include <cmath>

// Painting the analyser: the cached plot background, the traces, the partial
// marks and note labels, the axes, the status line and the side-chain read-out.
// Painting only reads what the panel's refresh put into the window.

namespace veskrez
{
namespace
{
const juce::Colour paintAccent { RezPopout::accentArgb };

/** A colour with its alpha byte set from a fraction: 0 at or below 0, 255 at or above 1. */
juce::Colour atAlpha (juce::Colour colour, float a)
{
    // The fraction is clamped before the cast, so 1.2 gives 255 instead of wrapping round in the
    // byte. A fraction of 0.2 gives 51.
    return colour.withAlpha ((juce::uint8) (a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f)));
}
// The two overloads take a raw alpha byte or a fraction. A plain int literal would be ambiguous
// between them, which is why the calls cast to uint8 or pass a float.
juce::Colour accentAt (juce::uint8 alpha) { return paintAccent.withAlpha (alpha); }
juce::Colour accentAt (float a) { return atAlpha (paintAccent, a); }

// Bins are spaced evenly in log frequency from 30 Hz to 16 kHz, and the half bin gives the centre.
// Bin 0 is about 30.09 Hz, bin 1023 about 15951 Hz, each step being roughly 0.6 %. The 1024 has to
// equal RezPopout::bins.
float binCentreHz (int bin) { return 30.0f * std::pow (16000.0f / 30.0f, ((float) bin + 0.5f) / 1024.0f); }
} // namespace
// Logarithmic position across the plot: lo lands on the left edge, hi on the right edge and
// sqrt(lo * hi) in the middle. The result is not clamped, so frequencies outside the preset fall
// outside the plot and callers filter or clip them. The floor of 0.001 Hz keeps the logarithm
// finite for zero.
float RezPopout::xOf (float hz) const
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    return (float) plotArea.getX() + (float) plotArea.getWidth() * std::log (juce::jmax (hz, 0.001f) / lo) / std::log (hi / lo);
}

// Inverse of xOf() for a pixel column. The position is clamped to the plot, so the answer stays
// between lo and hi, and a plot without width does not divide by zero.
float RezPopout::hzAtX (int x) const
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const float t = juce::jlimit (0.0f, 1.0f, (float) (x - plotArea.getX()) / (float) juce::jmax (1, plotArea.getWidth()));
    return lo * std::pow (hi / lo, t);
}

// 0 dB is the top of the spectrum and -span the bottom, with levels beyond either end held at the
// edge. With a span of 90, -45 dB lands halfway down.
float RezPopout::yOf (float db) const
{
    const float span = dbRangeForIdx (dbRangeIndex);
    return (float) spectrumArea.getBottom() - juce::jlimit (0.0f, 1.0f, (db + span) / span) * (float) spectrumArea.getHeight();
}

// paint() returns early when the plot has no area, so the image made here has a positive size.
// Everything is drawn in image coordinates; the plot's position is therefore not part of the key,
// and moving it needs no rebuild.
void RezPopout::paintPlotCache()
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const int w = plotArea.getWidth(), h = plotArea.getHeight(), f = spectrumArea.getHeight();
    // Whatever changes the drawing below has to be in this key, or an outdated background stays on
    // screen. The pitch class mask counts only in mode 3, since the scale bands are not drawn in
    // other modes.
    const std::array<int, 9> key { w, h, f, rangePreset, dbRangeIndex, status.mode, status.rootPitchClass,
                                   status.mode == 3 ? status.pitchClassMask : 0, (int) vkDim.getARGB() };
    if (key == plotCacheKey && plotCache.isValid())
        return;
    plotCacheKey = key;
    plotCache = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (plotCache);
    g.fillAll (juce::Colour (0xFF000000));
    const auto localX = [this] (float hz) { return xOf (hz) - (float) plotArea.getX(); };
    g.setColour (accentAt ((juce::uint8) 0x12));
    // Seven level lines divide the spectrum into sixths, at the same heights as the dB labels. The
    // last would fall one pixel below the spectrum and is pulled back: for f = 300 the lines are
    // at 0, 50, 100, 150, 200, 250 and 299.
    for (int k = 0; k <= 6; ++k)
        g.fillRect (0, juce::jlimit (0, juce::jmax (0, f - 1), k * f / 6), w, 1);
    g.setColour (accentAt ((juce::uint8) 0x0B));
    for (float hz : { 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f })
        if (hz >= lo && hz <= hi)
            g.fillRect ((int) std::floor (localX (hz)), 0, 1, h);
    // An empty mask draws no bands and leaves the keyboard strip in its plain colours.
    const bool bands = status.mode == 3 && status.pitchClassMask != 0;
    // Equal temperament by MIDI note number: 69 is 440 Hz, and twelve steps double the frequency.
    // Fractional numbers are allowed, which the key edges below use.
    const auto noteHz = [] (double m) { return (float) (440.0 * std::pow (2.0, (m - 69.0) / 12.0)); };
    for (int n = 12; n <= 120; ++n)
    {
        const float hz = noteHz (n);
        // A key reaches half a semitone to each side of its note, a factor of about 1.029. The
        // 1.03 margin keeps keys whose centre is just outside the range but whose edge still
        // shows.
        if (hz * 1.03f < lo || hz / 1.03f > hi)
            continue;
        const int p = n % 12;
        const float xl = localX (noteHz (n - 0.5)), xr = localX (noteHz (n + 0.5));
        // Bit p of the mask stands for pitch class p, counted from C. Note 69 has p = 9 and so
        // tests 0x200.
        const bool inScale = bands && (status.pitchClassMask & (1 << p)) != 0;
        if (inScale)
        {
            g.setColour (accentAt ((juce::uint8) (p == status.rootPitchClass ? 0x1C : 0x0E)));
            g.fillRect (juce::Rectangle<float> (xl, 0.0f, juce::jmax (1.0f, xr - xl), (float) f));
        }
        // Keys narrower than 1.5 pixels are left out, as the gap between neighbours would no
        // longer show. The scale band above is already drawn and stays.
        if (xr - xl < 1.5f)
            continue;
        const bool black = p == 1 || p == 3 || p == 6 || p == 8 || p == 10;
        g.setColour (inScale ? accentAt ((juce::uint8) (p == status.rootPitchClass ? 0xF2 : 0x99))
                             : juce::Colour (black ? 0x0DB9A8C4u : 0x21B9A8C4u));
        // The strip takes the bottom 8 pixels of the spectrum, and half a pixel off each side
        // separates neighbouring keys. The partial ticks rely on this height.
        g.fillRect (juce::Rectangle<float> (xl + 0.5f, (float) (f - 8), juce::jmax (1.0f, xr - xl - 1.0f), 8.0f));
    }
    g.setColour (accentAt ((juce::uint8) 0x33));
    // The Cs from C1 to C8, drawn after the keys so that the octave lines run over them and on
    // through the full plot height.
    for (float hz : { 32.703f, 65.406f, 130.81f, 261.63f, 523.25f, 1046.50f, 2093.00f, 4186.01f })
        if (hz >= lo && hz <= hi)
            g.fillRect ((int) std::floor (localX (hz)), 0, 1, h);
    if (! waterfallArea.isEmpty())
    {
        g.setColour (accentAt ((juce::uint8) 0x1F));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) f + 1.5f, (float) w, 1.0f));
    }
}

// Kind 0 fills the area under the levels, kind 1 strokes a thin line, and the remaining kind
// strokes the accent line with a glow.
void RezPopout::paintTrace (juce::Graphics& g, const std::array<float, bins>& levels, int kind)
{
    const auto [lo, hi] = rangeForPreset (rangePreset);
    // The limits leave room for one extra bin at each end, which carries the trace towards the
    // plot's edge. With a at least 1 and b at most bins - 2, the loop's indices stay within 0 to
    // bins - 1.
    const int a = juce::jlimit (1, bins - 1, binOf (juce::jmax (lo, 30.0f)));
    const int b = juce::jlimit (0, bins - 2, binOf (juce::jmin (hi, 16000.0f)));
    if (a - 1 > b + 1)
        return;
    juce::Path path;
    float firstX = 0.0f, lastX = 0.0f;
    bool any = false;
    const float sx = (float) spectrumArea.getX(), sw = (float) spectrumArea.getWidth();
    for (int j = a - 1; j <= b + 1; ++j)
    {
        const float x = xOf (binCentreHz (j));
        // Points less than 0.6 pixels after the last kept one are skipped, which limits the path's
        // size where many bins share a pixel. The 2 pixel overhang at the sides is hidden by the
        // clip set in paint().
        if (x < sx - 2.0f || x > sx + sw + 2.0f || (any && x - lastX < 0.6f))
            continue;
        const float y = yOf (levels[(size_t) j]);
        if (! any)
        {
            firstX = x;
            if (kind == 0)
            {
                // The filled shape starts on the bottom edge, so that closing it after the final
                // drop to the bottom runs along that edge and not across the trace.
                path.startNewSubPath (x, (float) spectrumArea.getBottom());
                path.lineTo (x, y);
            }
            else
                path.startNewSubPath (x, y);
        }
        else
            path.lineTo (x, y);
        lastX = x;
        any = true;
    }
    if (! any)
        return;
    juce::ignoreUnused (firstX);
    if (kind == 0)
    {
        path.lineTo (lastX, (float) spectrumArea.getBottom());
        path.closeSubPath();
        g.setColour (juce::Colour (0x33B9A8C4));
        g.fillPath (path);
    }
    else if (kind == 1)
    {
        g.setColour (juce::Colour (0x8CF6D3E8));
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        // The wide translucent stroke goes first; drawn second, it would tint the sharp line.
        g.setColour (accentAt ((juce::uint8) 0x33));
        g.strokePath (path, juce::PathStrokeType (3.4f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
        g.setColour (paintAccent);
        g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
    }
}

void RezPopout::drawSegs (juce::Graphics& g, const std::vector<Seg>& segs, int x, int y, juce::Colour colour) const
{
    g.setColour (colour);
    for (const auto& seg : segs)
    {
        const auto font = seg.numeric ? numbersFontOf (11.0f) : lettersFontOf (10.0f);
        // Each run advances x by its width rounded up, the same rounding and font sizes as in
        // segsWidth(). The extra pixel in the text box does not move the next run.
        const int w = (int) std::ceil (font.getStringWidthFloat (seg.text));
        g.setFont (font);
        g.drawText (seg.text, x, y, w + 1, 14, juce::Justification::centredLeft, false);
        x += w;
    }
}

// Must measure exactly as drawSegs() draws, because the hover box and the side-chain layout are
// sized from it. Runs 20.2 and 7.0 pixels wide count as 21 + 7 = 28.
int RezPopout::segsWidth (const std::vector<Seg>& segs) const
{
    int width = 0;
    for (const auto& seg : segs)
        width += (int) std::ceil ((seg.numeric ? numbersFontOf (11.0f) : lettersFontOf (10.0f)).getStringWidthFloat (seg.text));
    return width;
}

// The level of a mark is read from the output spectrum at the partial's bin, while amp comes from
// the picture itself. Marks keep the order in which forEachPartial() delivers them, so they are
// not sorted by x.
std::vector<RezPopout::PartialMark> RezPopout::partialMarks() const
{
    std::vector<PartialMark> marks;
    // Partials of a picture that stopped coming go after a few ticks.
    if (! snapLive && ticksSinceSnap > 7)
        return marks;
    const auto [lo, hi] = rangeForPreset (rangePreset);
    forEachPartial (snap, [&, lo = lo, hi = hi] (float f, float amp) {
        // The half pixel puts x on the centre of its column, so the dot sits in the middle of the
        // one-pixel line that is drawn from the floor of x.
        if (f >= lo && f <= hi)
            marks.push_back ({ std::floor (xOf (f)) + 0.5f, outSpectrum[(size_t) binOf (f)], amp });
    });
    return marks;
}

// Takes the marks by value because it sorts them. Labels are handed out from left to right, and a
// partial whose label would collide still gets its dot.
std::vector<RezPopout::PartialDot> RezPopout::partialDots (std::vector<PartialMark> marks) const
{
    std::sort (marks.begin(), marks.end(), [] (const PartialMark& a, const PartialMark& b) { return a.x < b.x; });
    const float span = dbRangeForIdx (dbRangeIndex);
    const auto font = numbersFontOf (9.0f);
    std::vector<PartialDot> dots;
    float lastRight = -1000.0f;
    for (const auto& m : marks)
    {
        // A partial near the floor of the level axis is left unmarked.
        if (m.level < 6.0f - span)
            continue;
        PartialDot dot { m.x, yOf (m.level) };
        const auto text = juce::String (juce::roundToInt (m.level));
        const float w = font.getStringWidthFloat (text) + 3.0f;
        const float lx = m.x - w / 2.0f;
        // With labels 20 wide, a dot at x = 100.5 takes 90.5 to 110.5. One at 115.5 would start at
        // 105.5 and gets no label, and one at 122.5 starts at 112.5 and just fits. Dots in the top
        // 36 pixels, the height the three note label rows reach down to, get none either.
        if (lx >= lastRight + 2.0f && dot.y >= (float) spectrumArea.getY() + 36.0f)
        {
            dot.label = text;
            dot.labelLeft = lx;
            dot.labelWidth = w;
            lastRight = lx + w;
        }
        dots.push_back (dot);
    }
    return dots;
}

std::vector<RezPopout::NoteLabel> RezPopout::noteLabels() const
{
    std::vector<NoteLabel> labels;
    // The count is held to the array's capacity before it is used as a range into pitchHz and
    // pitchAmp.
    const int n = juce::jlimit (0, veskfx::RezModule::maxPitches, snap.pitchCount);
    if (n == 0)
        return labels;
    // Sorting a copy lets the rows fill from left to right, but it loses the link to pitchAmp. The
    // level is found again below by comparing the unchanged float values exactly; of equal
    // pitches, the first one's level is used for all.
    std::vector<float> sorted (snap.pitchHz.begin(), snap.pitchHz.begin() + n);
    std::sort (sorted.begin(), sorted.end());
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const auto font = lettersFontOf (9.0f);
    const float sx = (float) spectrumArea.getX(), sw = (float) spectrumArea.getWidth();
    std::array<float, 3> rowRight { -1000.0f, -1000.0f, -1000.0f };
    for (const float f : sorted)
    {
        if (! (f >= lo && f <= hi))
            continue;
        float level = 0.0f;
        for (int j = 0; j < n; ++j)
            if (snap.pitchHz[(size_t) j] == f)
            {
                level = snap.pitchAmp[(size_t) j];
                break;
            }
        auto text = noteNameOfHz (f);
        if (level > 0.0f)
            text << " " << juce::roundToInt (juce::jmin (level, 1.0f) * 100.0f) << "%";
        const float bw = font.getStringWidthFloat (text) + 4.0f;
        const float xm = xOf (f) - bw / 2.0f;
        // A label centred on a note near the border is pushed inwards to stay readable, so its
        // middle may not be over the note.
        const float lx = xm < sx ? sx : juce::jmin (xm, sx + sw - bw);
        // The first row with a free pixel takes the label, and one that fits none of the three is
        // dropped. With labels 30 wide, lefts of 100, 110 and 120 fill rows 0, 1 and 2; one at 125
        // is dropped, and one at 131 goes back into row 0.
        for (int row = 0; row < 3; ++row)
            if (rowRight[(size_t) row] + 1.0f <= lx)
            {
                labels.push_back ({ text, lx, bw, level, row });
                rowRight[(size_t) row] = lx + bw;
                break;
            }
    }
    return labels;
}

// Partial lines lie beneath the traces and the dots on top. The dots follow the output level even
// when the OUT trace is switched off.
void RezPopout::paintPartialsAndSpectrum (juce::Graphics& g, juce::Colour colour)
{
    const auto tinted = [colour] (float a) { return atAlpha (colour, a); };
    const float top = (float) spectrumArea.getY(), bottom = (float) spectrumArea.getBottom();
    const auto marks = partialMarks();
    for (const auto& m : marks)
    {
        const float xi = std::floor (m.x);
        g.setColour (tinted (0.06f + 0.1f * m.amp));
        g.fillRect (xi, top, 1.0f, bottom - top);
        // The tick stands on the keyboard strip.
        const float tick = 3.0f + 11.0f * m.amp;
        // Ticks grow from 3 pixels at amplitude 0 to 14 at amplitude 1, upwards from the top of
        // the 8 pixel key strip.
        g.setColour (tinted (0.55f + 0.35f * m.amp));
        g.fillRect (xi, bottom - 8.0f - tick, 1.0f, tick);
    }
    // The filled input comes first and the output last, so the fill does not cover the lines.
    if (showIn)
        paintTrace (g, inSpectrum, 0);
    if (peakHold)
        paintTrace (g, peakHoldLine, 1);
    if (showOut)
        paintTrace (g, outSpectrum, 2);

    g.setFont (numbersFontOf (9.0f));
    for (const auto& dot : partialDots (marks))
    {
        g.setColour (juce::Colour (0xFFD389B7));
        g.fillEllipse (dot.x - 2.0f, dot.y - 2.0f, 4.0f, 4.0f);
        if (dot.label.isEmpty())
            continue;
        const juce::Rectangle<float> box (dot.labelLeft, dot.y - 13.0f, dot.labelWidth, 10.0f);
        g.setColour (juce::Colour (0xB2000000));
        // A dark copy one pixel down and right keeps the number legible over the traces.
        g.drawText (dot.label, box.translated (1.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (vkDim);
        g.drawText (dot.label, box, juce::Justification::centred, false);
    }
}

void RezPopout::paintNoteLabels (juce::Graphics& g)
{
    g.setFont (lettersFontOf (9.0f));
    for (const auto& label : noteLabels())
    {
        const juce::Rectangle<float> box (label.left, (float) (spectrumArea.getY() + 3 + 11 * label.row), label.width, 11.0f);
        g.setColour (juce::Colour (0xBF000000));
        g.drawText (label.text, box.translated (1.0f, 1.0f), juce::Justification::centred, false);
        // A label with a level fades with it but stays at 45 % or more: a level of 0.5 gives
        // 0.725. A level of 0 carries no percentage in its text and is drawn at full strength.
        g.setColour (label.level > 0.0f ? vkDim.withMultipliedAlpha (0.45f + 0.55f * juce::jmin (label.level, 1.0f)) : vkDim);
        g.drawText (label.text, box, juce::Justification::centred, false);
    }
}

void RezPopout::paint (juce::Graphics& g)
{
    const int width = getWidth();
    float ink = 1.0f;
    if (veskcarapace::paintWindowBackground (g, *this, getLocalBounds()))
    {
        ink = veskcarapace::inkAlphaFor (*this);
        g.setColour (juce::Colour (0x2408090C));
        g.fillRect (0, 0, width, 30);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
        g.fillRect (0, 0, width, 1);
        g.setColour (juce::Colour (0x61000000));
        g.fillRect (0, 29, width, 1);
    }
    else
    {
        g.fillAll (vkBgPanel);
        g.setColour (vkBgDark);
        g.fillRect (0, 0, width, 30);
        g.setColour (juce::Colour (0xFF262626));
        g.drawHorizontalLine (30, 0.0f, (float) width);
    }
    g.setFont (lettersFontOf (13.0f).boldened());
    g.setColour (vkText.withMultipliedAlpha (ink));
    g.drawText ("RERE8R", juce::Rectangle<int> (12, 0, width - 56, 30), juce::Justification::centredLeft, true);

    // Before a layout has given the plot an area, only the background and title are drawn.
    if (plotArea.getWidth() <= 0 || plotArea.getHeight() <= 0)
        return;
    paintPlotCache();
    g.drawImageAt (plotCache, plotArea.getX(), plotArea.getY());
    {
        // The clip holds for the spectrum only and is undone at the end of this block; the
        // waterfall, hover line and axis labels lie outside it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (spectrumArea);
        paintPartialsAndSpectrum (g, paintAccent);
        paintNoteLabels (g);
    }
    if (! waterfallArea.isEmpty() && waterfallImage.isValid())
        g.drawImageAt (waterfallImage, waterfallArea.getX(), waterfallArea.getY());

    if (hoverX >= plotArea.getX() && hoverX < plotArea.getRight())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x47));
        g.fillRect (hoverX, plotArea.getY(), 1, plotArea.getHeight());
        const auto segs = readoutSegs (hzAtX (hoverX));
        const int bw = segsWidth (segs) + 14;
        // The read-out sits 4 pixels inside the right edge, below the note label rows. In a plot
        // narrower than the box the left edge wins. With the plot from 40 to 600 and a box of 150,
        // bx is 446.
        const int bx = juce::jmax (plotArea.getX() + 2, plotArea.getRight() - 4 - bw), by = plotArea.getY() + 36;
        g.setColour (juce::Colour (0xD1000000));
        g.fillRoundedRectangle ((float) bx, (float) by, (float) bw, 18.0f, 3.0f);
        g.setColour (accentAt ((juce::uint8) 0x73));
        g.drawRoundedRectangle ((float) bx + 0.5f, (float) by + 0.5f, (float) juce::jmax (0, bw - 1), 17.0f, 3.0f, 1.0f);
        drawSegs (g, segs, bx + 7, by + 2, vkDim);
    }
    g.setColour (accentAt ((juce::uint8) 0x38));
    // The frame surrounds the plot by one pixel, so it covers no plot content.
    g.drawRect (plotArea.expanded (1));
    paintAxisLabels (g);
    paintStatusLine (g, ink);
}

void RezPopout::paintAxisLabels (juce::Graphics& g)
{
    const float span = dbRangeForIdx (dbRangeIndex);
    g.setFont (numbersFontOf (9.0f));
    g.setColour (vkDim.withAlpha ((juce::uint8) 0xD9));
    for (int k = 0; k <= 6; ++k)
    {
        // Each 10 pixel label is centred on its grid line, and the outer two are pushed inside the
        // spectrum. At a height of 300 the offsets run 0, 45, 95 and so on to 290. A span of 90
        // labels them 0, -15, -30 down to -90.
        const int y0 = spectrumArea.getY() + k * spectrumArea.getHeight() / 6 - 5;
        const int y = y0 < spectrumArea.getY() ? spectrumArea.getY() : juce::jmin (y0, spectrumArea.getBottom() - 10);
        g.drawText (juce::String (juce::roundToInt (-k * span / 6.0f)), 0, y, 35, 10, juce::Justification::centredRight, false);
    }
    if (! waterfallArea.isEmpty())
    {
        g.setFont (lettersFontOf (8.0f));
        g.setColour (vkDim.withAlpha ((juce::uint8) 0x8C));
        g.drawText ("NOW", 0, waterfallArea.getY() + 1, 35, 10, juce::Justification::centredRight, false);
    }
    const auto [lo, hi] = rangeForPreset (rangePreset);
    const int below = plotArea.getBottom();
    g.setFont (lettersFontOf (9.0f).boldened());
    g.setColour (juce::Colour (0xE6C562A0));
    // Semitones are counted from A4 at 440 Hz: o = 4 gives 48 - 57 = -9 semitones, 261.63 Hz, and
    // o = 1 gives 32.70 Hz.
    for (int o = 1; o <= 8; ++o)
        if (const float f = 440.0f * std::pow (2.0f, (float) (12 * o - 57) / 12.0f); f >= lo && f <= hi)
            g.drawText ("C" + juce::String (o), juce::roundToInt (xOf (f)) - 14, below + 3, 28, 11, juce::Justification::centred);
    g.setFont (numbersFontOf (9.0f));
    g.setColour (vkDim.withAlpha ((juce::uint8) 0xCC));
    int lastRight = -1000;
    for (int f : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        if ((float) f < lo || (float) f > hi)
            continue;
        const auto text = f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k";
        const int w = (int) g.getCurrentFont().getStringWidthFloat (text) + 4;
        const int lx = juce::roundToInt (xOf ((float) f) - (float) w / 2.0f);
        // The frequencies ascend, so comparing with the last drawn label is enough to thin them
        // out in a narrow window.
        if (lx < lastRight + 2)
            continue;
        g.drawText (text, lx, below + 15, w, 11, juce::Justification::centred);
        lastRight = lx + w;
    }
}

// The separating spaces belong to the word runs, so they count in segsWidth() and the side-chain
// read-out keeps clear of the whole line.
std::vector<RezPopout::Seg> RezPopout::statusSegs() const
{
    std::vector<Seg> line { { "MODE ", false }, { status.modeText, false } };
    if (status.detailText.isNotEmpty())
        line.push_back ({ "   " + status.detailText, false });
    line.insert (line.end(), { { "   PITCHES ", false }, { juce::String (snap.pitchCount), true },
                               { "   PARTIALS ", false }, { juce::String (snap.partialCount), true },
                               { "   SIZE ", false }, { status.sizeText, true },
                               { "   DECAY ", false }, { status.decayText, true } });
    return line;
}

// With fewer than two voices the overall confidence is the level. Otherwise it is the mean over
// voices with a pitch above 1 Hz: confidences 0.8 and 0.6 with two silent voices give 0.7. Silent
// voices do not pull it down, and none sounding gives 0.
float RezPopout::sidechainMeterLevel() const
{
    if (status.scVoiceCount < 2)
        return juce::jlimit (0.0f, 1.0f, status.scConfidence);
    float sum = 0.0f;
    int count = 0;
    for (const auto& [hz, confidence] : status.scVoices)
        if (hz > 1.0f)
        {
            sum += confidence;
            ++count;
        }
    return count > 0 ? juce::jlimit (0.0f, 1.0f, sum / (float) count) : 0.0f;
}

RezPopout::SidechainLayout RezPopout::sidechainLayout() const
{
    SidechainLayout layout;
    if (sidechainText (0).isEmpty())
        return layout;
    // The fullest of the three forms that fits right of the status line; as the
    // window narrows the pitch trace goes first, then the meter, then the text.
    const int statusRight = 40 + segsWidth (statusSegs());
    const auto font = lettersFontOf (10.0f);
    juce::String text;
    int tw = 0, tx = 0;
    // The loop leaves the last form tried in text and tx even when that did not fit either, hence
    // the same test again after it.
    for (int level = 0; level < 3; ++level)
    {
        text = sidechainText (level);
        tw = (int) std::ceil (font.getStringWidthFloat (text)) + 4;
        tx = getWidth() - 12 - tw;
        if (tx > statusRight + 14)
            break;
    }
    if (tx <= statusRight + 14)
        return layout;
    layout.text = text;
    layout.x = tx;
    layout.width = tw;
    // The meter needs 42 pixels left of the text: 34 for the bar and 8 for the gap.
    // paintStatusLine() places it by the same number.
    layout.meter = (status.scState == 2 || status.scState == 3) && tx - 42 > statusRight + 10;
    layout.meterLevel = sidechainMeterLevel();
    // The trace begins 134 pixels left of the text, 84 wide with 8 to the meter. With statusRight
    // = 500 and x = 600 the meter fits (558 > 510) but the trace does not (466).
    layout.trace = layout.meter && pitchTrailCount >= 5 && tx - 134 > statusRight + 10;
    return layout;
}

std::vector<RezPopout::TraceSegment> RezPopout::pitchTraceSegments (float left, float y) const
{
    std::vector<TraceSegment> segments;
    const int count = juce::jlimit (0, trailLength, pitchTrailCount);
    // Maps j = 0 to the oldest entry and j = count - 1 to the newest, the slot before the head.
    // The second modulo repairs negative results: head 3, count 10 and j = 0 give -7, which
    // becomes 113.
    const auto entry = [this, count] (int j) {
        return (size_t) (((pitchTrailHead - count + j) % trailLength + trailLength) % trailLength);
    };
    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    // Entries of 0 mean no pitch and are kept out of the range, as they would stretch it down to
    // 0.
    for (int j = 0; j < count; ++j)
        if (const float e = pitchTrail[entry (j)]; e > 0.0f)
        {
            lo = any ? juce::jmin (lo, e) : e;
            hi = any ? juce::jmax (hi, e) : e;
            any = true;
        }
    if (! any)
        return segments;
    // The trace never stretches less than an octave over its height.
    const float mid = (lo + hi) / 2.0f, span = juce::jmax (1.0f, hi - lo);
    for (int j = 1; j < count; ++j)
    {
        const float e0 = pitchTrail[entry (j - 1)], e1 = pitchTrail[entry (j)];
        // A missing pitch at either end leaves a gap in the trace.
        if (e0 <= 0.0f || e1 <= 0.0f)
            continue;
        // The newest entry is always at left + 84, so a short trail hugs the right side and grows
        // leftwards; a full one of 120 entries starts at left.
        const float x0 = left + (float) (j - count + 119) * 84.0f / 119.0f;
        const float x1 = left + (float) (j - count + 120) * 84.0f / 119.0f;
        // The values are log2 of the frequency, so 1.0 is an octave and spans 10 pixels around y +
        // 7. A trail from 7.0 to 7.2 has a span of 1 and moves only 1 pixel to each side. The
        // newer end decides whether a segment is voiced.
        segments.push_back ({ { x0, y + 7.0f - (e0 - mid) / span * 10.0f, x1, y + 7.0f - (e1 - mid) / span * 10.0f },
                              pitchTrailVoiced[entry (j)] });
    }
    return segments;
}

void RezPopout::paintStatusLine (juce::Graphics& g, float ink)
{
    const int y = getHeight() - 16;
    // The start at x = 40 is also assumed by sidechainLayout() when it works out where this line
    // ends; change both together.
    drawSegs (g, statusSegs(), 40, y, vkDim.withMultipliedAlpha (ink));

    const auto layout = sidechainLayout();
    if (layout.text.isEmpty())
        return;
    const auto colour = status.scState == 3 ? juce::Colour (0xFFD181B3)
                        : status.scState == 2 ? vkDim
                                              : vkDim.withMultipliedAlpha (0.6f);
    g.setFont (lettersFontOf (10.0f));
    g.setColour (colour.withMultipliedAlpha (ink));
    g.drawText (layout.text, layout.x, y, layout.width, 14, juce::Justification::centredRight, false);
    // The layout allows a trace only together with the meter, so nothing is left to draw here.
    if (! layout.meter)
        return;
    const float mx = (float) (layout.x - 42);
    g.setColour (accentAt (0.18f * ink));
    g.fillRoundedRectangle (mx, (float) y + 4.0f, 34.0f, 5.0f, 2.0f);
    g.setColour (accentAt ((status.scState == 3 ? 0.95f : 0.5f) * ink));
    // A minimum of 2 pixels keeps the bar visible at level 0.
    g.fillRoundedRectangle (mx, (float) y + 4.0f, juce::jmax (2.0f, layout.meterLevel * 34.0f), 5.0f, 2.0f);
    if (! layout.trace)
        return;
    for (const auto& segment : pitchTraceSegments ((float) (layout.x - 134), (float) y))
    {
        g.setColour (accentAt ((segment.voiced ? 0.9f : 0.35f) * ink));
        g.drawLine (segment.line, 1.2f);
    }
}

} // namespace veskrez
