/*
 * Implements the tempo field and the TAP button, each using its own timer. In the field a single
 * click only arms a wait; the timer then opens the inline editor, unless a second press comes
 * first and resets the tempo. Wheel, double click and typed text all end in setByUser, which
 * stores the value before it calls the owner. The button uses its timer to fade the glow that a
 * press starts.
 */
#include "ui/common/TempoHeader.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace
{
const juce::Colour wellColour { 0xFF0C0C0C };

void drawStretchedImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds, float opacity)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    // Scales from the origin and ignores the position of bounds, so callers pass local bounds. The
    // image must be valid, since its width and height are divisors.
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(),
                                                                 (float) bounds.getHeight() / (float) image.getHeight()));
}

bool houseLookAndFeel (const juce::Component& c) { return dynamic_cast<VeskLookAndFeel*> (&c.getLookAndFeel()) != nullptr; }
} // namespace

// Tempo field ------------------------------------------------------------------------

VeskBpmField::VeskBpmField()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    editor.setMultiLine (false);
    editor.setJustification (juce::Justification::centred);
    editor.setInputRestrictions (6, "0123456789.");
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, vkText);
    editor.onReturnKey = [this] { endEdit(); };
    editor.onEscapeKey = [this] { cancelEdit(); };
    // Hiding the editor can also take its focus away and lead here; endEdit does nothing once the
    // editor is hidden, so Return commits once and Escape commits nothing.
    editor.onFocusLost = [this] { endEdit(); };
    addChildComponent (editor);
}

VeskBpmField::~VeskBpmField() { stopTimer(); }

juce::String VeskBpmField::tempoText (double bpm)
{
    const double whole = std::round (bpm);
    // Catches values that one decimal would show as "120.0": 119.96 is 0.04 from 120 and gives
    // "120", while 120.3 stays "120.3".
    if (std::abs (bpm - whole) < 0.05)
        return juce::String ((juce::int64) whole);
    return juce::String (bpm, 1);
}

void VeskBpmField::setByUser (double bpm)
{
    if (std::abs (bpm - tempo) > 1e-6)
    {
        tempo = bpm;
        repaint();
    }
    // Called even when the value did not move, and last, so the owner already finds the new value
    // in tempo.
    if (onTempoChange)
        onTempoChange (bpm);
}

void VeskBpmField::mouseDown (const juce::MouseEvent& e)
{
    if (dimmed || editor.isVisible())
        return;
    if (e.getNumberOfClicks() >= 2)
    {
        // The second click of a double click cancels the edit the first one began.
        stopTimer();
        clickPending = false;
        setByUser (defaultTempo);
    }
}

void VeskBpmField::mouseUp (const juce::MouseEvent& e)
{
    if (dimmed || editor.isVisible())
        return;
    if (getLocalBounds().contains (e.getPosition()) && ! e.mouseWasDraggedSinceMouseDown()
        && e.getNumberOfClicks() == 1)
    {
        clickPending = true;
        startTimer (clickWaitMs);
    }
}

void VeskBpmField::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (dimmed || editor.isVisible())
    {
        // Passes the wheel on, so a parent can still use it while the field takes no input.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    if (wheel.deltaY == 0.0f)
        return;
    const double direction = wheel.deltaY > 0.0f ? 1.0 : -1.0;
    const double step = e.mods.isShiftDown() ? 0.1 : 1.0;
    // Only the sign of the wheel movement counts, not its size. Rounding to tenths stops 0.1 steps
    // from building up binary error: 120.37 plus 1 is 121.37 and becomes 121.4.
    const double next = std::round ((tempo + direction * step) * 10.0) / 10.0;
    setByUser (juce::jlimit (minTempo, maxTempo, next));
}

void VeskBpmField::timerCallback()
{
    // The timer repeats by itself; stopping it here makes the wait fire once.
    stopTimer();
    if (clickPending)
    {
        clickPending = false;
        startEdit();
    }
}

void VeskBpmField::startEdit()
{
    // The field may have been dimmed during the click's wait, so this is checked again.
    if (dimmed)
        return;
    editor.applyFontToAllText (textFont (9.5f));
    editor.setText (tempoText (tempo), juce::dontSendNotification);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

void VeskBpmField::endEdit (bool)
{
    if (! editor.isVisible())
        return;
    const auto text = editor.getText();
    // The editor is hidden after its text is read and before the tempo is reported, so a focus
    // loss on the way cannot commit a second time.
    editor.setVisible (false);
    if (text.containsAnyOf ("0123456789"))
        setByUser (juce::jlimit (minTempo, maxTempo, text.getDoubleValue()));
    repaint();
}

void VeskBpmField::cancelEdit()
{
    editor.setVisible (false);
    repaint();
}

void VeskBpmField::resized()
{
    editor.setBounds (2, 1, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 2));
}

juce::Font VeskBpmField::textFont (float height) const
{
    if (auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()))
        return house->numbersFont (height);
    return juce::Font (height);
}

void VeskBpmField::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    if (background.isValid())
        drawStretchedImage (g, background, bounds, 1.0f);
    else
    {
        g.setColour (wellColour);
        g.fillRoundedRectangle (bounds.toFloat(), 2.0f);
    }
    if (editor.isVisible())
        return;

    const auto text = tempoText (tempo);
    auto font = textFont (9.5f);
    const float room = (float) getWidth() - 4.0f;
    const float width = veskTextWidth (font, text);
    // Shrinks the font in proportion: with 36 px of room and text 45 px wide, 9.5 becomes 7.6. It
    // stops at 6, which also covers a field narrower than its 4 px margin.
    if (width > room)
        font = textFont (juce::jmax (6.0f, 9.5f * room / width));

    g.setFont (font);
    g.setColour (dimmed ? veskScaleAlpha (vkDim, 0.75f) : vkText);
    g.drawText (text, bounds, juce::Justification::centred, false);
}

// TAP button -------------------------------------------------------------------------

VeskTapButton::VeskTapButton() = default;

VeskTapButton::~VeskTapButton() { stopTimer(); }

void VeskTapButton::mouseDown (const juce::MouseEvent&)
{
    if (! active)
        return;
    // A press during the fade starts the glow again at full strength.
    flash = 1.0f;
    startTimer (flashStepMs);
    repaint();
    if (onTap)
        onTap();
}

void VeskTapButton::timerCallback()
{
    // Falls below 0.01 after 31 steps of 16 ms, about half a second; the timer then stops, so an
    // idle button does not keep repainting.
    flash *= 0.86f;
    if (flash < 0.01f)
    {
        flash = 0.0f;
        stopTimer();
    }
    repaint();
}

void VeskTapButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const float w = (float) getWidth(), h = (float) getHeight();
    if (background.isValid())
        drawStretchedImage (g, background, bounds, active ? 1.0f : 0.6f);
    else
    {
        g.setColour (wellColour);
        g.fillRoundedRectangle (bounds.toFloat(), 2.0f);
    }

    if (flash > 0.01f)
    {
        // Four nested layers: where they overlap, in the middle, the glow is strongest.
        const struct
        {
            // At full flash the four layers together cover about 61% in the middle: 1 - 0.90 *
            // 0.83 * 0.76 * 0.69.
            float inset, alpha;
        } layers[] = { { 6.1f, 0.10f }, { 4.9f, 0.17f }, { 3.7f, 0.24f }, { 2.5f, 0.31f } };
        for (const auto& layer : layers)
        {
            g.setColour (vkAcid.withAlpha (flash * layer.alpha));
            g.fillRoundedRectangle (layer.inset, layer.inset, juce::jmax (0.0f, w - 2.0f * layer.inset),
                                    juce::jmax (0.0f, h - 2.0f * layer.inset), 2.0f);
        }
    }

    const bool house = houseLookAndFeel (*this);
    g.setFont (house ? veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f)
                     : juce::Font (10.0f));
    g.setColour (active ? vkText : veskScaleAlpha (vkDim, 0.45f));
    g.drawText ("TAP", bounds, juce::Justification::centred, false);
}
