/*
 * Builds the overlay's controls, lays them out around the component's centre, paints the cells and
 * turns clicks and Escape into a selection or a close. Buttons, cell rectangles and glyphs share
 * one numbering from 0 to 7, so a cell's index is enough to find its parts. resized() stores the
 * rectangles that paint() and mouseDown() read afterwards, so both depend on it having run. The
 * selection is held in `selectedCell`, which also decides whether MUTATE FROM THIS is enabled.
 */
#include "ui/presets/VeskPresetMutateOverlay.h"

#include "analysis/resynth/FrameRenderer.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/GlyphDrawing.h"
#include "ui/presets/InfoCardChips.h"

// The overlay's face: its controls, where they sit, how it paints, and the
// mouse and keys. What the controls do is in MutateOverlayActions.cpp.

namespace
{
void styleDim (juce::TextButton& b, juce::Colour text = vkDim)
{
    b.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    b.setColour (juce::TextButton::textColourOffId, text);
}
} // namespace

VeskPresetMutateOverlay::VeskPresetMutateOverlay()
{
    // Lets the overlay hold the keyboard focus itself; otherwise Escape would reach keyPressed()
    // only by way of a focused child.
    setWantsKeyboardFocus (true);

    titleLabel.setText ("MUTATE", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (15.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, vkText);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    amountLabel.setText ("AMOUNT", juce::dontSendNotification);
    amountLabel.setFont (juce::Font (10.0f));
    amountLabel.setColour (juce::Label::textColourId, vkDim);
    amountLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (amountLabel);

    styleDim (closeButton);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);
    styleDim (rerollButton);
    rerollButton.setTooltip ("New random variations (same base, same AMOUNT).");
    rerollButton.onClick = [this] { rerollClicked(); };
    addAndMakeVisible (rerollButton);
    styleDim (rebaseButton);
    rebaseButton.setTooltip ("Use the selected cell as the new base for a fresh 8.");
    rebaseButton.onClick = [this] { rebaseClicked(); };
    // Starts disabled to agree with `selectedCell` being -1; mouseDown() keeps the two in step.
    rebaseButton.setEnabled (false);
    addAndMakeVisible (rebaseButton);

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 46, 20);
    amountSlider.setRange (0.0, 100.0, 1.0);
    // 25 on the percent scale is the 0.25 that `amount` starts with. The value is set before
    // onValueChange is assigned and without notification, so building the overlay draws no
    // variations.
    amountSlider.setValue (25.0, juce::dontSendNotification);
    amountSlider.setColour (juce::Slider::trackColourId, vkAcid);
    amountSlider.setColour (juce::Slider::backgroundColourId, vkBgMid);
    amountSlider.setColour (juce::Slider::textBoxTextColourId, vkText);
    amountSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF333333));
    amountSlider.onValueChange = [this] {
        // Stored on every movement, 40 becoming 0.4, so that the regenerate() at the end of a drag
        // finds the last value.
        amount = (float) amountSlider.getValue() / 100.0f;
        // A drag regenerates once, when it ends; a typed or stepped value at once.
        if (! amountSlider.isMouseButtonDown())
            regenerate();
    };
    amountSlider.onDragEnd = [this] { regenerate(); };
    addAndMakeVisible (amountSlider);

    for (int k = 0; k < numCells; ++k)
    {
        auto& cell = cells[(size_t) k];
        styleDim (cell.playButton);
        // `k` is captured by value, so each handler keeps its own cell's number after the loop has
        // ended.
        cell.playButton.onClick = [this, k] { playClicked (k); };
        styleDim (cell.loadButton, vkAcid);
        cell.loadButton.setTooltip ("Apply this variation for real (one undo step).");
        cell.loadButton.onClick = [this, k] { takeClicked (k, onApplyVariation); };
        styleDim (cell.keepButton);
        cell.keepButton.setTooltip ("Apply this variation, then SAVE AS with lineage back to the original.");
        cell.keepButton.onClick = [this, k] { takeClicked (k, onKeepVariation); };
        for (auto* b : { &cell.playButton, &cell.loadButton, &cell.keepButton })
            addAndMakeVisible (b);
    }
}

// Defaulted here because the header only forward-declares VeskFrameRenderer, and the unique_ptr
// needs the complete type to delete it.
VeskPresetMutateOverlay::~VeskPresetMutateOverlay() = default;

void VeskPresetMutateOverlay::resized()
{
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    panelBounds = { cx - 350, cy - 260, 700, 520 };
    titleLabel.setBounds (cx - 334, cy - 244, 200, 26);
    closeButton.setBounds (cx + 270, cy - 244, 64, 26);
    amountLabel.setBounds (cx - 334, cy - 210, 56, 24);
    amountSlider.setBounds (cx - 278, cy - 210, 612, 24);
    rerollButton.setBounds (cx - 334, cy + 216, 100, 28);
    rebaseButton.setBounds (cx - 226, cy + 216, 160, 28);
    for (int k = 0; k < numCells; ++k)
    {
        auto& cell = cells[(size_t) k];
        // A cell is 161 wide with a gap of 8, hence the step of 169; four columns span 3 * 169 +
        // 161 = 668, the panel's 700 less 16 on each side. Cell 6 is in column 2 of the lower row,
        // at x = cx + 4 and y = cy + 19.
        const int x = cx - 334 + 169 * (k % 4);
        const int y = k < 4 ? cy - 176 : cy + 19;
        cell.cellBounds = { x, y, 161, 187 };
        cell.thumbBounds = { x + 4, y + 4, 153, 153 };
        cell.playButton.setBounds (x + 4, y + 161, 48, 22);
        cell.loadButton.setBounds (x + 56, y + 161, 48, 22);
        cell.keepButton.setBounds (x + 108, y + 161, 49, 22);
    }
}

void VeskPresetMutateOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xB8));
    if (! veskcarapace::style::windowFace (g, *this, panelBounds, 4.0f, juce::Colour (0xFF1E1E1E), false, 1.0f))
    {
        g.setColour (vkBgPanel);
        g.fillRoundedRectangle (panelBounds.toFloat(), 4.0f);
    }
    g.setColour (veskinfocard::timesInk (vkAcid, veskcarapace::inkAlphaFor (*this)));
    g.drawRoundedRectangle (panelBounds.toFloat(), 4.0f, 1.0f);

    for (int k = 0; k < numCells; ++k)
    {
        const auto& cell = cells[(size_t) k];
        g.setColour (juce::Colours::black);
        g.fillRect (cell.thumbBounds);
        // `glyphs` may hold fewer entries than there are cells; a cell without one keeps its black
        // square.
        if (k < (int) glyphs.size())
            veskPaintGlyphThumb (g, cell.thumbBounds.toFloat(), &glyphs[(size_t) k]);
        const bool selected = k == selectedCell;
        g.setColour (selected ? vkAcid : vkDim.withAlpha ((juce::uint8) 0x59));
        g.drawRect (cell.cellBounds.toFloat(), selected ? 2.0f : 1.0f);
    }
}

void VeskPresetMutateOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    for (int k = 0; k < numCells; ++k)
    {
        if (! cells[(size_t) k].cellBounds.contains (at))
            continue;
        // A second press on the selected cell clears the selection: with 3 selected, pressing 3
        // gives -1 and disables MUTATE FROM THIS, while pressing 5 moves the selection. The cells
        // do not overlap, so the first hit is the only one.
        selectedCell = selectedCell == k ? -1 : k;
        rebaseButton.setEnabled (selectedCell >= 0);
        repaint();
        return;
    }
}

bool VeskPresetMutateOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a bare Escape closes. Returning false for the rest lets JUCE offer those keys to the
    // parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown())
        return false;
    close();
    return true;
}
