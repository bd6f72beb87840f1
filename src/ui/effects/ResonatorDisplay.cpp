/*
 * Draws a resonator's input and output spectra with its partials and note names on a logarithmic
 * axis from 30 Hz to 16 kHz, and supplies the small clickable parts around them. The display
 * expects one call per tick, takePicture with new data or tickWithoutPicture otherwise; both
 * update the held spectra that paint later reads. The spectra fall by a fixed step per call, so
 * the tick rate sets the fall speed. The texts, page button and triangle report clicks and steps
 * through callbacks that may be left empty.
 */
#include "ui/effects/ResonatorDisplay.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskClicks.h"

#include <algorithm>
#include <cmath>

namespace veskrez
{
namespace
{
const juce::Colour accent { 0xFFBA438D };
constexpr float lnAxisSpan = 6.2791467f; // ln (16000 / 30)

// 30 Hz lands on x = 4 and 16 kHz on 4 + plotWidth; with a width of 200, 100 Hz gives 4 + 200 *
// 0.1917, about 42.3. The floor of 1 Hz keeps the logarithm finite, though anything below 30 Hz
// still falls left of the plot.
float axisX (float hz, float plotWidth) { return 4.0f + plotWidth * std::log (std::max (hz, 1.0f) / 30.0f) / lnAxisSpan; }

juce::uint8 alphaByte (float a)
{
    return a <= 0.0f ? (juce::uint8) 0 : a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f);
}

// Maps -90 dB to 0 and -6 dB to 1, so -48 dB sits halfway at 42 / 84; levels beyond either end are
// clamped.
float levelT (float db) { return juce::jlimit (0.0f, 1.0f, (db + 90.0f) / 84.0f); }

void drawShadowedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Colour colour)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xBF));
    g.drawText (text, r.translated (1.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (colour);
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

juce::String noteNameOfHz (float hz)
{
    // The negated test also turns away NaN, which a plain hz <= 1 would let through.
    if (! (hz > 1.0f))
        return {};
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Counts semitones with A4 at 69: 261.63 Hz is 9 below, giving 60, pitch class 0 and octave 60
    // / 12 - 1, so C4.
    const auto n = (int) std::lround (12.0 * std::log2 ((double) hz / 440.0) + 69.0);
    // Very low frequencies give notes below 0, where % yields a negative remainder and integer
    // division rounds towards zero. For n = -1 the added 12 gives class 11 and floor gives octave
    // -2, so B-2.
    const int pitchClass = ((n % 12) + 12) % 12;
    const int octave = (int) std::floor (n / 12.0) - 1;
    return juce::String (names[pitchClass]) + juce::String (octave);
}

//==============================================================================
TextItem::TextItem() : font (veskLettersFont (9.0f, juce::Font::plain)) {}

void TextItem::setTextAndStyle (const juce::String& newText, int newStyle)
{
    if (newText == text && newStyle == style)
        return;
    text = newText;
    style = newStyle;
    repaint();
}

void TextItem::paint (juce::Graphics& g)
{
    auto colour = style == 1 ? juce::Colour (0xFFD690BB) : style == 2 ? juce::Colour (0x73BA438D) : juce::Colour (0xD9BA438D);
    if (onClick && isMouseOver())
        colour = colour.brighter (0.25f);
    g.setColour (colour);
    g.setFont (font.withHeight (fontHeight));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

void TextItem::mouseEnter (const juce::MouseEvent&)
{
    if (onClick)
        repaint();
}

void TextItem::mouseExit (const juce::MouseEvent&)
{
    if (onClick)
        repaint();
}

void TextItem::mouseDown (const juce::MouseEvent& e)
{
    if (onClick && ! veskclick::isPopupClick (e))
        onClick();
}

void TextItem::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto mods = e.mods;
    // Only the direction is passed on, as 1 or -1, whatever the wheel distance. With Ctrl, Alt or
    // Command held, without a handler or on purely sideways movement, the event goes to the base
    // class.
    if (onWheel && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown() && wheel.deltaY != 0.0f)
        onWheel (wheel.deltaY > 0.0f ? 1 : -1);
    else
        juce::Component::mouseWheelMove (e, wheel); // passes it to the nearest enabled parent
}

//==============================================================================
void PageButton::mouseMove (const juce::MouseEvent& e)
{
    hoverSide = e.x < getWidth() / 2 ? -1 : 1;
    repaint();
    juce::TextButton::mouseMove (e);
}

void PageButton::mouseExit (const juce::MouseEvent& e)
{
    hoverSide = 0;
    repaint();
    juce::TextButton::mouseExit (e);
}

void PageButton::mouseDown (const juce::MouseEvent& e)
{
    // Stored before the base call, since a button set to trigger on mouse down runs clicked() from
    // inside it.
    pressX = e.x;
    juce::TextButton::mouseDown (e);
}

// Picks the direction from where the press began, not where it was released: on an 80 pixel button
// a press at 39 steps by -1 and one at 40 by 1.
void PageButton::clicked()
{
    // A click without a press (keys, a programmatic click) steps forward.
    const int step = pressX >= 0 && pressX < getWidth() / 2 ? -1 : 1;
    pressX = -1;
    if (onStep)
        onStep (step);
}

void PageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto onText = wantsContrastText && wantsContrastText() ? contrastTextColour : juce::Colours::white;
    // Changing a colour can request another repaint, so it is done only on a difference. It
    // precedes the base call, which draws the text in this colour.
    if (findColour (juce::TextButton::textColourOnId) != onText)
        setColour (juce::TextButton::textColourOnId, onText);
    juce::TextButton::paintButton (g, highlighted, down);

    const auto text = findColour (getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    const float c = (float) getHeight() / 2.0f, r = (float) getWidth() - 7.0f;
    const juce::PathStrokeType stroke (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path left, right;
    left.startNewSubPath (8.6f, c - 4.5f);
    left.lineTo (5.4f, c);
    left.lineTo (8.6f, c + 4.5f);
    right.startNewSubPath (r - 1.6f, c - 4.5f);
    right.lineTo (r + 1.6f, c);
    right.lineTo (r - 1.6f, c + 4.5f);
    g.setColour (text.withAlpha ((juce::uint8) (hoverSide < 0 ? 0xFF : 0xD9)));
    g.strokePath (left, stroke);
    g.setColour (text.withAlpha ((juce::uint8) (hoverSide > 0 ? 0xFF : 0xD9)));
    g.strokePath (right, stroke);
}

//==============================================================================
void PopoutTriangle::paint (juce::Graphics& g)
{
    // The 3 pixel margin leaves 8 by 8 of the 14 pixel square set in Display::resized; the clamp
    // stops a tiny component from turning the triangle inside out.
    const float w = (float) std::max (0, getWidth() - 6), h = (float) std::max (0, getHeight() - 6);
    juce::Path p;
    p.addTriangle (3.0f, 3.0f, 3.0f + w, 3.0f, 3.0f + w, 3.0f + h);
    g.setColour (! active ? juce::Colour (0x4CBA438D) : isMouseOver() ? juce::Colour (0xFFBA438D) : juce::Colour (0xD9BA438D));
    g.fillPath (p);
}

void PopoutTriangle::mouseEnter (const juce::MouseEvent&)
{
    if (active)
        repaint();
}

void PopoutTriangle::mouseExit (const juce::MouseEvent&)
{
    if (active)
        repaint();
}

void PopoutTriangle::mouseDown (const juce::MouseEvent&)
{
    if (active && onClick)
        onClick();
}

//==============================================================================
Display::Display() : font (veskLettersFont (10.0f, juce::Font::plain))
{
    const char* const sizes[] = { "1024", "2048", "4096" };
    for (size_t i = 0; i < sizeItems.size(); ++i)
    {
        sizeItems[i].text = sizes[i];
        sizeItems[i].style = 2;
        sizeItems[i].setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (sizeItems[i]);
    }
    for (auto& slash : sizeSlashes)
    {
        slash.text = "/";
        slash.style = 2;
        slash.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (slash);
    }
    for (auto* item : { &rangeItem, &scaleItem })
    {
        item->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // These two share the top left corner in resized() and start hidden, so the owner has to
        // show the one that applies; both at once would overlap.
        addChildComponent (*item);
    }
    addAndMakeVisible (popoutTriangle);
}

std::array<TextItem*, 7> Display::items()
{
    return { &sizeItems[0], &sizeItems[1], &sizeItems[2], &sizeSlashes[0], &sizeSlashes[1], &rangeItem, &scaleItem };
}

namespace
{
constexpr float holdFall = 2.5f, floorDb = -90.0f;

/** Falls every value above the floor by one step; whether any fell. */
bool fallHolds (std::array<float, Display::bins>& holds)
{
    bool fell = false;
    for (auto& v : holds)
        if (v > floorDb)
        {
            v = std::max (floorDb, v - holdFall);
            fell = true;
        }
        else
            v = floorDb;
    return fell;
}
} // namespace

void Display::takePicture (const veskfx::RezModule::Picture& picture)
{
    snap = picture;
    snapLive = picture.coarseCount > 0;
    ticksSinceSnap = 0;
    if (snapLive)
    {
        for (int i = 0; i < bins; ++i)
        {
            // A hold never shows below the level it is fed, nor falls past the floor.
            const auto rise = [i] (std::array<float, bins>& shown, const std::array<float, bins>& fresh) {
                auto& v = shown[(size_t) i];
                // With -20 dB shown, a fresh -10 jumps straight to -10, whereas a fresh -40 only
                // lets it drop to -22.5.
                v = std::max (fresh[(size_t) i], std::max (floorDb, v - holdFall));
            };
            rise (inSpectrum, picture.coarseIn);
            rise (outSpectrum, picture.coarseOut);
        }
    }
    else
    {
        fallHolds (inSpectrum);
        fallHolds (outSpectrum);
        snap.pitchCount = snap.partialCount = 0;
    }
    repaint();
}

bool Display::tickWithoutPicture()
{
    // The counter is tested before it goes up: six calls after a picture raise it to 6, and the
    // seventh clears the notes and brings it to 7.
    if (ticksSinceSnap >= 6)
    {
        snap.pitchCount = snap.partialCount = 0;
        snapLive = false;
    }
    ++ticksSinceSnap;
    // Both falls run in their own statements because || would skip the output spectrum whenever
    // the input one had moved.
    const bool fellIn = fallHolds (inSpectrum);
    const bool fellOut = fallHolds (outSpectrum);
    // The test for 7 repaints on the tick that clears the notes even when both spectra already
    // rest at the floor.
    const bool changed = fellIn || fellOut || ticksSinceSnap == 7;
    if (changed)
        repaint();
    return changed;
}

void Display::resized()
{
    const int w = getWidth(), h = getHeight();
    const int x0 = (w - 106) / 2, y = h - 13;
    sizeItems[0].setBounds (x0, y, 30, 12);
    sizeSlashes[0].setBounds (x0 + 30, y, 8, 12);
    sizeItems[1].setBounds (x0 + 38, y, 30, 12);
    sizeSlashes[1].setBounds (x0 + 68, y, 8, 12);
    sizeItems[2].setBounds (x0 + 76, y, 30, 12);
    rangeItem.setBounds (3, 2, 50, 12);
    scaleItem.setBounds (3, 2, 76, 12);
    popoutTriangle.setBounds (w - 15, 1, 14, 14);
}

void Display::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float W = (float) (w - 8), B = (float) (h - 14), H = (float) (h - 17);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    if (B > 3.0f)
    {
        g.setColour (juce::Colour (0x12BA438D));
        for (float at : { 0.19174147f, 0.558445f, 0.9251485f }) // 100 Hz, 1 kHz, 10 kHz
            g.fillRect ((float) juce::roundToInt (at * W + 4.0f), 3.0f, 1.0f, B - 3.0f);
    }

    // The picture stays for a few ticks after the last one, then only the frame is left.
    if (snapLive || ticksSinceSnap <= 7)
    {
        paintPartials (g, W, B);
        paintSpectra (g, W, B, H);
        paintNoteLabels (g, W);
    }

    if (centreText.isNotEmpty())
    {
        g.setFont (font.withHeight (10.0f));
        drawShadowedText (g, centreText, { 4.0f, 3.0f + (H - 14.0f) / 2.0f, W, 14.0f }, textColour);
    }
    if (footText.isNotEmpty())
    {
        g.setFont (font.withHeight (8.0f));
        drawShadowedText (g, footText, { 4.0f, B - 11.0f, W, 10.0f }, textColour);
    }

    g.setColour (juce::Colour (0x38BA438D));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0), 5.0f, 1.0f);
}

void Display::paintPartials (juce::Graphics& g, float W, float B) const
{
    forEachPartial (snap, [&] (float f, float gain) {
        // forEachPartial passes only 30 Hz to 16 kHz, so the logarithm needs no guard here, and
        // flooring puts each bar on a whole pixel column.
        const float x = std::floor (4.0f + W * std::log (f / 30.0f) / lnAxisSpan);
        if (B > 3.0f)
        {
            g.setColour (accent.withAlpha (alphaByte (0.07f + 0.1f * gain)));
            g.fillRect (x, 3.0f, 1.0f, B - 3.0f);
        }
        // Over the faint full-height line each partial gets a stronger stub on the baseline: a
        // gain of 0.5 makes it 7.5 pixels tall with an opacity of 0.725.
        g.setColour (accent.withAlpha (alphaByte (0.55f + 0.35f * gain)));
        g.fillRect (x, B - (3.0f + 9.0f * gain), 1.0f, 3.0f + 9.0f * gain);
    });
}

void Display::paintSpectra (juce::Graphics& g, float W, float B, float H) const
{
    const auto point = [&] (const std::array<float, bins>& spectrum, int i) {
        return juce::Point<float> (4.0f + ((float) i + 0.5f) * W / (float) bins, B - levelT (spectrum[(size_t) i]) * H);
    };

    juce::Path fill;
    const auto first = point (inSpectrum, 0);
    fill.startNewSubPath (first.x, B);
    for (int i = 0; i < bins; ++i)
        fill.lineTo (point (inSpectrum, i));
    // The last point lies half a bin width in from the right edge, which is W / 512 when bins is
    // 256; dropping there makes the fill's right side vertical.
    fill.lineTo (4.0f + W - W / 512.0f, B);
    fill.closeSubPath();
    g.setColour (juce::Colour (0x33B9A8C4));
    g.fillPath (fill);

    juce::Path line;
    line.startNewSubPath (point (outSpectrum, 0));
    for (int i = 1; i < bins; ++i)
        line.lineTo (point (outSpectrum, i));
    g.setColour (juce::Colour (0x33BA438D));
    g.strokePath (line, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (accent);
    g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Display::paintNoteLabels (juce::Graphics& g, float W) const
{
    const int n = juce::jlimit (0, veskfx::RezModule::maxPitches, snap.pitchCount);
    if (n == 0)
        return;
    // Labels are placed from low to high, so a copy is sorted while snap keeps its order. The
    // amplitudes are not moved along, which is why levelOf looks each one up by exact frequency;
    // the copied floats still match, and for equal pitches the first entry wins.
    std::array<float, veskfx::RezModule::maxPitches> sorted {};
    std::copy (snap.pitchHz.begin(), snap.pitchHz.begin() + n, sorted.begin());
    std::sort (sorted.begin(), sorted.begin() + n);
    const auto levelOf = [&] (float f) {
        for (int i = 0; i < n; ++i)
            if (snap.pitchHz[(size_t) i] == f)
                return snap.pitchAmp[(size_t) i];
        return 0.0f;
    };
    bool levelled = false;
    for (int i = 0; i < n; ++i)
        levelled = levelled || snap.pitchAmp[(size_t) i] > 0.0f;

    const auto labelFont = font.withHeight (8.0f);
    g.setFont (labelFont);
    std::array<float, 3> laneRight { -1000.0f, -1000.0f, -1000.0f };
    for (int k = 0; k < n; ++k)
    {
        const float f = sorted[(size_t) k], level = levelOf (f);
        const auto name = noteNameOfHz (f);
        const float lw = labelFont.getStringWidthFloat (name) + 2.0f;
        float x = axisX (f, W) - lw / 2.0f;
        x = x < 4.0f ? 4.0f : std::min (x, 4.0f + W - lw);
        // Takes the first row with a one pixel gap: if row 0 ends at 50, a label at 51 fits there
        // and one at 50.5 tries row 1 when amplitudes have opened the extra rows. A label that
        // finds no room is dropped, bar included.
        int lane = -1;
        for (int candidate = 0; candidate < (levelled ? 3 : 1) && lane < 0; ++candidate)
            if (x >= laneRight[(size_t) candidate] + 1.0f)
                lane = candidate;
        if (lane < 0)
            continue;
        const float y = 15.0f + 9.0f * (float) lane;
        const auto colour = level > 0.0f ? veskScaleAlpha (textColour, 0.45f + 0.55f * std::min (level, 1.0f)) : textColour;
        drawShadowedText (g, name, { x, y, lw, 10.0f }, colour);
        if (level > 0.0f)
        {
            // The bar scales with the level but never shrinks below 2 pixels: for lw = 22, a level
            // of 0.25 gives 5 and 0.05 gives 2.
            const float barWidth = std::max (2.0f, std::min (level, 1.0f) * (lw - 2.0f));
            g.setColour (juce::Colour (0xD9BA438D));
            g.fillRect (x + lw / 2.0f - barWidth / 2.0f, y + 9.5f - 0.75f, barWidth, 1.5f);
        }
        laneRight[(size_t) lane] = x + lw;
    }
}
} // namespace veskrez
