/*
 * Maps the mouse to a normalised position, reports it through onChange and draws the dot over a
 * grid. A press decides whether the gesture is a popup click or a move, and the drag obeys that
 * decision until the button is released. Mouse moves set both the base and the shown position,
 * while painting reads only the shown one.
 */
#include "ui/modulation/VeskXyPad.h"

#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskClicks.h"

// Without an onRightClick handler this is false, so a popup click moves the dot like a plain
// press.
bool VeskXyPad::wantsPopup (const juce::MouseEvent& e) const
{
    return onRightClick != nullptr && veskclick::isPopupClick (e);
}

void VeskXyPad::moveTo (juce::Point<float> mouse)
{
    // A pad smaller than twice its inset divides by 1 rather than by nothing.
    const auto along = [m = (float) inset] (float p, int size) {
        // With a width of 112 and an inset of 6, a mouse at 56 gives (56 - 6) / 100 = 0.5.
        // Positions in the margin or outside the pad clamp to 0 or 1.
        return juce::jlimit (0.0f, 1.0f, (p - m) / std::max (std::max ((float) size - 2.0f * m, 0.0f), 1.0f));
    };
    x = shownX = along (mouse.x, getWidth());
    y = shownY = along (mouse.y, getHeight());
    if (onChange)
        onChange (x, y);
    repaint();
}

void VeskXyPad::mouseDown (const juce::MouseEvent& e)
{
    // Remembered for the whole gesture, so that dragging after a popup click does not move the
    // dot.
    rightClickHeld = wantsPopup (e);
    if (rightClickHeld)
    {
        onRightClick (e);
        return;
    }
    moveTo (e.position);
}

void VeskXyPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! rightClickHeld)
        moveTo (e.position);
}

void VeskXyPad::mouseUp (const juce::MouseEvent&) { rightClickHeld = false; }

void VeskXyPad::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (wantsPopup (e))
        return;
    // The presses of the double click have already moved the dot, so this overrides them and
    // reports the centre as a further change.
    x = y = shownX = shownY = 0.5f;
    if (onChange)
        onChange (0.5f, 0.5f);
    repaint();
}

void VeskXyPad::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight(), m = inset;
    const auto bounds = getLocalBounds();
    if (background.isValid())
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The stretched image is the fallback for when windowFace() returns false.
        if (! veskcarapace::style::windowFace (g, *this, bounds, 4.0f, juce::Colour (0xFF08090C), false, 1.0f)
            && background.getWidth() > 0 && background.getHeight() > 0 && ! g.getClipBounds().isEmpty())
        {
            g.setOpacity (1.0f);
            g.drawImage (background, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }
    else
    {
        g.fillAll (vkBgDark);
        g.setColour (vkDim.withAlpha ((juce::uint8) 0x66));
        g.drawRect (bounds, 1);
    }

    // The grid: lines every 10 px out from the centre, the centre lines doubled.
    g.setColour (accent.withAlpha ((juce::uint8) 0x1A));
    // The grid starts 4 px outside the area the dot's centre can reach.
    const float gap = (float) (m - 4);
    const float iw = (float) std::max (W - 2 * (m - 4), 0), ih = (float) std::max (H - 2 * (m - 4), 0);
    const float cx = gap + iw / 2.0f, cy = gap + ih / 2.0f;
    // lx starts as a copy of cx, so the exact comparison holds for the first line only. The next
    // loop starts 10 px further on, since drawing the translucent centre line twice would make it
    // stronger.
    for (float lx = cx; lx >= gap; lx -= 10.0f)
        g.drawLine (lx, gap, lx, gap + ih, lx == cx ? 2.0f : 1.0f);
    for (float lx = cx + 10.0f; lx <= gap + iw; lx += 10.0f)
        g.drawLine (lx, gap, lx, gap + ih, 1.0f);
    for (float ly = cy; ly >= gap; ly -= 10.0f)
        g.drawLine (gap, ly, gap + iw, ly, ly == cy ? 2.0f : 1.0f);
    for (float ly = cy + 10.0f; ly <= gap + ih; ly += 10.0f)
        g.drawLine (gap, ly, gap + iw, ly, 1.0f);

    // The inverse of moveTo(): at a width of 112, 0.5 gives 50 + 6 = 56.
    const float px = shownX * (float) std::max (W - 2 * m, 0) + (float) m;
    const float py = shownY * (float) std::max (H - 2 * m, 0) + (float) m;
    g.setColour (accent.withAlpha ((juce::uint8) 0xBF));
    g.drawEllipse (px - 9.0f, py - 9.0f, 18.0f, 18.0f, 2.4f);
}
