// Labels, combo boxes, text editors, tooltips, table headers and file rows of
// the house look-and-feel.
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace
{
// Applies the component's ink alpha to a colour, so text and arrows follow the same strength as
// the rest of the skin.
juce::Colour inked (juce::Colour colour, const juce::Component& c) { return veskScaleAlpha (colour, veskcarapace::inkAlphaFor (c)); }
} // namespace

// Sliders and combo boxes show their text in a child label, so the parent's type decides the face,
// font and justification used here.
void VeskLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth(), h = label.getHeight();
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    auto* combo = dynamic_cast<juce::ComboBox*> (label.getParentComponent());
    auto* sliderSkin = slider != nullptr ? skinFor (*slider) : nullptr;

    // A slider's own skin wins over the common value window image. Labels elsewhere, or sliders
    // with neither image, get a coloured face.
    if (slider != nullptr && (sliderSkin != nullptr || valueWindow.isValid()))
    {
        vesklook::paintImageFace (g, label, sliderSkin != nullptr ? *sliderSkin : valueWindow, false, 1.0f);
    }
    else
    {
        const auto bg = label.findColour (juce::Label::backgroundColourId);
        // A true result means the face has been taken care of; the flat rounded box is only the
        // fallback.
        if (! vesklook::offerColouredFace (g, label, bg, false, 1.0f))
        {
            g.setColour (bg);
            g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
        }
    }

    // During editing the label's text editor shows the text, and drawing it here as well would
    // double it. The face above is still painted.
    if (label.isBeingEdited())
        return;

    auto font = getLabelFont (label);
    auto justification = label.getJustificationType();
    if (combo != nullptr)
    {
        font = getComboBoxFont (*combo);
        justification = juce::Justification::centred;
    }
    else if (slider != nullptr)
    {
        font = numbersFont (14.0f);
        justification = juce::Justification::centred;
    }
    const auto colour = label.findColour (juce::Label::textColourId);
    // The disabled fade and the ink alpha stack, so a disabled label on a dimmed skin is weakened
    // by both.
    g.setColour (inked (veskScaleAlpha (colour, vesklook::disabledFade (label)), label));
    g.setFont (font);
    g.drawFittedText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()), justification, 1);
}

// Tries the box's own skin image, then a coloured face, then a flat box with an outline. The skin
// image returns early, so only the other two get the drawn arrow.
void VeskLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool, int, int, int, int, juce::ComboBox& box)
{
    if (auto* skin = skinFor (box))
    {
        vesklook::paintImageFace (g, box, *skin, false, 1.0f);
        return;
    }
    const auto bg = box.findColour (juce::ComboBox::backgroundColourId);
    if (! vesklook::offerColouredFace (g, box, bg, false, 1.0f))
    {
        g.setColour (bg);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        // The half-pixel inset keeps the outline within the component, where its outer half would
        // otherwise be clipped.
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 0.7f);
    }
    drawComboArrow (g, w, h, box);
}

void VeskLookAndFeel::drawComboArrow (juce::Graphics& g, int w, int h, juce::ComboBox& box)
{
    // The arrow is opt-in, and `positionComboBoxText` reads the same property to leave room for
    // it; the two must stay in step.
    if (! (bool) box.getProperties()["vkArrow"])
        return;
    // In a box 100 wide and 24 high the arrow spans x 84.5 to 93.5 and starts at y 9.5, which
    // centres its 5 px height.
    const float x0 = w - 15.5f, y0 = (h - 5) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (x0, y0, x0 + 9.0f, y0, x0 + 4.5f, y0 + 5.0f);
    const auto colour = box.findColour (juce::ComboBox::arrowColourId);
    g.setColour (inked (veskScaleAlpha (colour, vesklook::disabledFade (box)), box));
    g.fillPath (arrow);
}

void VeskLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const bool arrow = (bool) box.getProperties()["vkArrow"];
    // With the arrow, a box 100 wide gets a label from 2 to 76, clear of the arrow at 84.5;
    // without it the label runs to 98.
    label.setBounds (2, 1, box.getWidth() - (arrow ? 26 : 4), box.getHeight() - 2);
    const auto font = getComboBoxFont (box);
    if (label.getFont() != font)
        label.setFont (font);
}

void VeskLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    g.setColour (inked (box.findColour (juce::ComboBox::textColourId), box));
    g.setFont (getComboBoxFont (box));
    // Using the label's bounds puts the placeholder where a chosen item would appear. The minimum
    // scale of 1.0 forbids squeezing, so a long text is shortened with an ellipsis instead.
    g.drawFittedText (box.getTextWhenNothingSelected(), label.getBounds(), juce::Justification::centred, 1, 1.0f);
}

void VeskLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The property is tested first, so the frosted face is painted only for editors that ask for
    // it. If `windowFace` returns false the stock background is used.
    if ((bool) editor.getProperties()["vkFrost"]
        && veskcarapace::style::windowFace (g, editor, editor.getLocalBounds(), 3.0f, vesklook::noTint, true, 1.0f))
        return;
    juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
}

// Both measuring and painting go through this method; with the same font and width limit the lines
// break alike, and the window fits its text. The colour has no effect on the size.
juce::TextLayout VeskLookAndFeel::layoutTooltip (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.append (text, veskLettersFont (14.0f, juce::Font::plain), colour);
    juce::TextLayout layout;
    // Lines are at most 300 wide and broken to similar lengths, which avoids a last line with a
    // single word.
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

juce::Rectangle<int> VeskLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> pos,
                                                        juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText, vkText);
    // The 18 is a 9 px margin on both sides, matching the text origin in `drawTooltip`. Rounding
    // up keeps a fractional width from forcing another break: 120.3 becomes 121 + 18 = 139.
    const int w = (int) std::ceil (layout.getWidth()) + 18;
    const int h = (int) std::ceil (layout.getHeight()) + 18;
    // The tip opens towards the larger side of the parent. In an area from 0 to 1000, a pointer at
    // 800 with a width of 139 gives x = 649, ending 12 px left of the pointer; a pointer at 200
    // gives 224.
    const int x = pos.x > parentArea.getX() + parentArea.getWidth() / 2 ? pos.x - (w + 12) : pos.x + 24;
    const int y = pos.y > parentArea.getY() + parentArea.getHeight() / 2 ? pos.y - (h + 6) : pos.y + 6;
    // Near an edge the tip is pushed back inside the parent, even if that brings it closer to the
    // pointer.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VeskLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int w, int h)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1), 4.0f, 1.0f);
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> (9.0f, 9.0f, (float) juce::jmax (0, w - 9), (float) juce::jmax (0, h - 9)));
}

void VeskLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth(), h = header.getHeight();
    // The result is kept because the column dividers need it too: faint white on a skinned face, a
    // lighter background shade on the flat one.
    const bool skinned =
        veskcarapace::style::windowFace (g, header, header.getLocalBounds(), 0.0f, vesklook::noTint, false, 1.0f);
    if (! skinned)
        g.fillAll (vkBgMid);
    if (h > 0)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (0, h - 1, w, 1);
    }
    g.setColour (skinned ? juce::Colours::white.withAlpha ((juce::uint8) 0x1A) : vkBgMid.brighter (0.12f));
    // Passing true counts visible columns only, which matches the visible index
    // `getColumnPosition` expects. A column whose right edge is 120 gets its line at x = 119,
    // inside the column.
    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, h);
}

void VeskLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                             const juce::String& columnName, int, int width, int height,
                                             bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // Pressed is tested before hover, since both can be true at once and the stronger tint should
    // win.
    if (isMouseDown)
        g.fillAll (vkAcid.withAlpha ((juce::uint8) 0x2E));
    else if (isMouseOver)
        g.fillAll (vkAcid.withAlpha ((juce::uint8) 0x14));

    juce::Rectangle<int> area (4, 0, juce::jmax (0, width - 8), height);
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        juce::Path triangle;
        // Only the shape and direction matter here, as the path is scaled into its slot below. A
        // negative y points up, so a forward sort shows an upward arrow.
        triangle.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // Taking the slot out of `area` also shortens the title's space, so the text cannot run
        // under the arrow. A height of 24 gives a slot 12 wide, reduced to 8 by 20, and the
        // preserved proportions make the arrow 8 by 6.4.
        const auto slot = area.removeFromRight (juce::jmin (height / 2, area.getWidth())).reduced (2).toFloat();
        g.setColour (inked (vkAcid, header));
        g.fillPath (triangle, triangle.getTransformToScaleToFit (slot, true));
    }
    g.setColour (inked (vkDim, header));
    g.setFont (veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (9.0f).boldened());
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

void VeskLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                                          const juce::String& filename, juce::Image* icon,
                                          const juce::String& fileSizeDescription,
                                          const juce::String& fileTimeDescription, bool isDirectory,
                                          bool isItemSelected, int itemIndex,
                                          juce::DirectoryContentsDisplayComponent& display)
{
    // The display interface is not itself a component, so a cast is needed to search its parents
    // for a skin host. Without an active host the stock row is drawn.
    auto* list = dynamic_cast<juce::Component*> (&display);
    auto* host = list != nullptr ? veskcarapace::nearestSkinHost (*list) : nullptr;
    if (host == nullptr || ! host->carapaceActive())
    {
        juce::LookAndFeel_V2::drawFileBrowserRow (g, width, height, file, filename, icon, fileSizeDescription,
                                                  fileTimeDescription, isDirectory, isItemSelected, itemIndex, display);
        return;
    }
    // From here on `list` is known to be non-null, because a host is only looked up when the cast
    // succeeded.
    const float ink = host->carapaceInkAlpha();
    const int x = 32;
    if (isItemSelected)
        g.fillAll (list->findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Icons are centred and shrunk to fit, but small ones are not enlarged.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    if (icon != nullptr && icon->isValid())
    {
        // Only the alpha of this colour matters: the image is drawn with its own colours at the
        // ink strength. The default drawables below take the opacity as an argument instead.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) std::lround (255.0f * juce::jlimit (0.0f, 1.0f, ink))));
        g.drawImageWithin (*icon, 2, 2, x - 4, height - 4, placement, false);
    }
    else if (auto* d = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        d->drawWithin (g, { 2.0f, 2.0f, x - 4.0f, height - 4.0f }, placement, ink);
    }

    const auto textId = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                       : juce::DirectoryContentsDisplayComponent::textColourId;
    g.setColour (veskScaleAlpha (list->findColour (textId), ink));
    g.setFont ((float) height * 0.7f);
    // Size and date appear only for files in rows at least 451 wide. At 500 the name spans 32 to
    // 350, the size 350 to 392 and the date 400 to 492.
    if (! isDirectory && width >= 451)
    {
        const int sizeX = juce::roundToInt (0.7f * width), dateX = juce::roundToInt (0.8f * width);
        g.drawFittedText (filename, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);
        g.setFont ((float) height * 0.5f);
        g.setColour (veskScaleAlpha (vkDim, ink));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (filename, x, 0, width - x, height, juce::Justification::centredLeft, 1);
    }
}

juce::Button* VeskLookAndFeel::createFileBrowserGoUpButton()
{
    auto* button = juce::LookAndFeel_V4::createFileBrowserGoUpButton();
    // The mode is read once, when the button is made, so an existing button keeps its arrow if the
    // mode changes later.
    if (veskcarapace::globalSkinMode().load() != 1)
        return button;
    if (auto* drawable = dynamic_cast<juce::DrawableButton*> (button))
    {
        juce::Path arrow;
        // The line runs from y 100 to y 0, so the arrow points up; the button scales the drawing
        // to its own size.
        arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);
        juce::DrawablePath image;
        image.setPath (arrow);
        image.setFill (vkDim.withMultipliedAlpha (vkHighContrastOn ? 1.0f : 0.8f));
        // `setImages` stores a copy of the drawable, so the local one may go out of scope.
        drawable->setImages (&image);
    }
    return button;
}
