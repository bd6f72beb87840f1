/*
 * Supplies what the drawing overrides share: the colour palette, the choice of fonts, the lookup
 * of skin sheets and the helpers that fade controls and paint their faces. Construction fills the
 * colour ids and sets up font routing; after that, fonts and skins are resolved from component
 * properties on each call. A face is first offered to the active skin, and an image or flat
 * drawing follows only when the skin declines. The sheets are static, so all instances see the
 * same ones.
 */
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"

#include <cmath>

juce::Image VeskLookAndFeel::valueWindow, VeskLookAndFeel::winButton, VeskLookAndFeel::winPreset,
    VeskLookAndFeel::winSquare, VeskLookAndFeel::winSeed, VeskLookAndFeel::winRandomize, VeskLookAndFeel::winSteps,
    VeskLookAndFeel::winDir, VeskLookAndFeel::winWide, VeskLookAndFeel::winModCombo, VeskLookAndFeel::winFiltCombo,
    VeskLookAndFeel::winPolarity, VeskLookAndFeel::winEngKey, VeskLookAndFeel::winFxType, VeskLookAndFeel::winFxToggle,
    VeskLookAndFeel::winFxCombo, VeskLookAndFeel::winModDisp, VeskLookAndFeel::winFiltDisp, VeskLookAndFeel::winModMeter,
    VeskLookAndFeel::winModSaveDel, VeskLookAndFeel::winStepSeq, VeskLookAndFeel::winShowAll, VeskLookAndFeel::engineSlot,
    VeskLookAndFeel::sliderKnob, VeskLookAndFeel::sliderKnobV;

namespace
{
/** Lettering h: the house lettering at that height with extra kerning 0.08. */
juce::Font lettering (float height)
{
    return veskLettersFont (height, juce::Font::plain).withExtraKerningFactor (0.08f);
}
} // namespace

namespace vesklook
{
bool isDisabled (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return true;
    return false;
}

float disabledFade (const juce::Component& component)
{
    if (! isDisabled (component))
        return 1.0f;
    // An alpha on the component or a parent already dims the drawing, and a second fade would
    // multiply with it: 0.4 twice gives 0.16. Component alpha is held in 8 bits, so the first step
    // below opaque is about 0.996 and falls under the limit.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getAlpha() < 0.999f)
            return 1.0f;
    return 0.4f;
}

void drawImageFace (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds, float opacity)
{
    if (g.getClipBounds().isEmpty() || image.isNull())
        return;
    g.setOpacity (opacity);
    const int w = image.getWidth(), h = image.getHeight();
    auto transform = juce::AffineTransform::translation ((float) bounds.getX(), (float) bounds.getY());
    // Scaling comes before the move, or the offset would be scaled too: a 40x20 image in bounds
    // (10, 5, 80, 20) is stretched by 2 and 1, then placed at (10, 5). The size test keeps the
    // division away from zero.
    if (w > 0 && h > 0)
        transform = juce::AffineTransform::scale ((float) bounds.getWidth() / (float) w, (float) bounds.getHeight() / (float) h)
                        .translated ((float) bounds.getX(), (float) bounds.getY());
    g.drawImageTransformed (image, transform);
}
bool offerColouredFace (juce::Graphics& g, juce::Component& c, juce::Colour colour, bool pressed, float strength)
{
    return colour.getAlpha() != 0
           && veskcarapace::style::windowFace (g, c, c.getLocalBounds(), 3.0f, colour, pressed, strength);
}

void paintImageFace (juce::Graphics& g, juce::Component& c, const juce::Image& image, bool pressed, float strength)
{
    // A faded face carries its strength in the tint's alpha as well: 0.4 gives 102. At full
    // strength noTint goes through unchanged, so it can still be compared with the constant.
    const auto tint = strength >= 1.0f ? noTint : noTint.withAlpha ((juce::uint8) std::lround (255.0f * strength));
    if (! veskcarapace::style::windowFace (g, c, c.getLocalBounds(), 3.0f, tint, pressed, strength))
        drawImageFace (g, image, c.getLocalBounds(), strength);
}
} // namespace vesklook

VeskLookAndFeel::VeskLookAndFeel()
{
    // violetAccent is still false at this point, so a new instance starts with the acid accent
    // until the flag is set and this is called again.
    applyPaletteColours();
    veskfonts::installRouting();
    // This changes the desktop's shared default look-and-feel, so it also reaches components that
    // do not use this class, and the destructor does not undo it.
    juce::Desktop::getInstance().getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ("Verdana");
    setDefaultSansSerifTypefaceName ("Verdana");
    numbersTypeface = veskfonts::numbersTypeface();
}

VeskLookAndFeel::~VeskLookAndFeel() = default;

juce::Colour VeskLookAndFeel::accent() const { return violetAccent ? vkViolet : vkAcid; }

void VeskLookAndFeel::applyPaletteColours()
{
    const auto acc = accent();
    const juce::Colour grey44 { 0xFF444444 };
    // The table is rebuilt on each call because it holds copies of the current accent and palette
    // values; made static, it would keep the first accent for good.
    const std::pair<int, juce::Colour> palette[] = {
        { juce::PopupMenu::backgroundColourId, vkBgPanel },
        { juce::PopupMenu::textColourId, vkText },
        { juce::PopupMenu::highlightedBackgroundColourId, acc },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::black },
        { juce::TooltipWindow::backgroundColourId, vkBgPanel },
        { juce::TooltipWindow::textColourId, vkText },
        { juce::TooltipWindow::outlineColourId, vkViolet.withAlpha ((juce::uint8) 0x8C) },
        { juce::AlertWindow::backgroundColourId, vkBgPanel },
        { juce::AlertWindow::textColourId, vkText },
        { juce::AlertWindow::outlineColourId, grey44 },
        { juce::TextEditor::backgroundColourId, vkBgMid },
        { juce::TextEditor::textColourId, vkText },
        { juce::TextEditor::outlineColourId, grey44 },
        { juce::TextEditor::focusedOutlineColourId, acc },
        { juce::TextEditor::highlightColourId, acc.withAlpha ((juce::uint8) 0x33) },
        { juce::Slider::textBoxHighlightColourId, acc.withAlpha ((juce::uint8) 0x33) },
        { juce::TextEditor::highlightedTextColourId, vkText },
        { juce::CaretComponent::caretColourId, vkText },
        { juce::TextButton::buttonColourId, vkBgPanel },
        { juce::TextButton::textColourOffId, vkDim },
        { juce::TextButton::textColourOnId, juce::Colours::black },
        { juce::ComboBox::backgroundColourId, vkBgMid },
        { juce::ComboBox::textColourId, vkText },
        { juce::ComboBox::outlineColourId, juce::Colour (0xFF333333) },
        { juce::ScrollBar::thumbColourId, grey44 },
        { juce::Label::textColourId, vkDim },
    };
    for (const auto& [id, colour] : palette)
        setColour (id, colour);
}

juce::Font VeskLookAndFeel::numbersFont (float height) const
{
    // Without the embedded typeface the read-outs fall back to the house lettering, which has the
    // same extra kerning.
    if (numbersTypeface == nullptr)
        return lettering (height);
    return juce::Font (numbersTypeface).withHeight (height).withExtraKerningFactor (0.08f);
}

juce::Font VeskLookAndFeel::alertButtonFont() const { return lettering (10.0f).withHeight (14.0f * vkClampedAlertScale()); }

juce::Image* VeskLookAndFeel::skinFor (const juce::Component& component)
{
    // The table stores the addresses of the slots, not the images, so it can be built before any
    // sheet is loaded and still find those loaded or emptied later.
    static const std::pair<const char*, juce::Image*> table[] = {
        { "value", &valueWindow },       { "button", &winButton },         { "preset", &winPreset },
        { "square", &winSquare },        { "seed", &winSeed },             { "randomize", &winRandomize },
        { "steps", &winSteps },          { "dir", &winDir },               { "wide", &winWide },
        { "modcombo", &winModCombo },    { "filtcombo", &winFiltCombo },   { "polarity", &winPolarity },
        { "engkey", &winEngKey },        { "fxtype", &winFxType },         { "fxtoggle", &winFxToggle },
        { "fxcombo", &winFxCombo },      { "modsavedel", &winModSaveDel }, { "showall", &winShowAll },
    };
    // A component without the property yields an empty string. That, an unknown name such as
    // "engineslot" and a slot not yet filled all return null, which sends the caller to its flat
    // drawing.
    const auto name = component.getProperties()["winSkin"].toString();
    if (name.isEmpty())
        return nullptr;
    for (const auto& [key, slot] : table)
        if (name == key)
            return slot->isNull() ? nullptr : slot;
    return nullptr;
}

juce::Typeface::Ptr VeskLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = veskfonts::routedTypeface (font))
        return face;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

// The first match wins: "glyphFontHeight", then an alert window around the button, then
// "letterHeight", then height 10. A "letterHeight" on an alert's button therefore has no effect.
// The button height is ignored, so captions do not grow with their buttons.
juce::Font VeskLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    const auto& glyph = button.getProperties()["glyphFontHeight"];
    // Testing for void tells a missing property from one that is set to zero.
    if (! glyph.isVoid())
        return lettering (10.0f).withHeight ((float) glyph).boldened();
    if (button.findParentComponentOfClass<juce::AlertWindow>() != nullptr)
        return alertButtonFont();
    // A caption set smaller so that it fits its narrow button.
    const auto& letters = button.getProperties()["letterHeight"];
    if (! letters.isVoid())
        return lettering (10.0f).withHeight ((float) letters);
    return lettering (10.0f);
}

// All buttons of an alert get one width, that of the widest caption plus padding, but at least 72
// at scale 1. Captions 30 and 61.2 wide give 62 and 94, so both buttons become 94. The font must
// be the one getTextButtonFont returns inside an alert, or captions would be measured at the wrong
// size.
juce::Array<int> VeskLookAndFeel::getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>& buttons)
{
    juce::Array<int> widths;
    if (buttons.isEmpty())
        return widths;
    const float s = vkClampedAlertScale();
    const auto font = alertButtonFont();
    int width = juce::roundToInt (72.0f * s);
    for (auto* b : buttons)
        width = juce::jmax (width, (int) std::ceil (veskTextWidth (font, b->getButtonText())) + juce::roundToInt (32.0f * s));
    for (int i = 0; i < buttons.size(); ++i)
        widths.add (width);
    return widths;
}

// drawAlertBox subtracts this height when it places the message, so both follow the same alert
// scale.
int VeskLookAndFeel::getAlertWindowButtonHeight() { return juce::roundToInt (36.0f * vkClampedAlertScale()); }
juce::Font VeskLookAndFeel::getAlertWindowTitleFont() { return lettering (10.0f).withHeight (18.0f * vkClampedAlertScale()).boldened(); }
juce::Font VeskLookAndFeel::getAlertWindowMessageFont() { return lettering (10.0f).withHeight (15.0f * vkClampedAlertScale()); }
// Unlike the title, message and button fonts, this one stays at 13 whatever the alert scale is.
juce::Font VeskLookAndFeel::getAlertWindowFont() { return lettering (10.0f).withHeight (13.0f); }
juce::Font VeskLookAndFeel::getPopupMenuFont() { return lettering (10.0f).withHeight (14.0f); }
juce::Font VeskLookAndFeel::getComboBoxFont (juce::ComboBox&) { return lettering (10.0f); }
juce::Font VeskLookAndFeel::getLabelFont (juce::Label&) { return lettering (10.0f); }

juce::Font vesklook::windowLetters (const juce::Component& window, float height)
{
    // The look-and-feel is found through the window's parents, so a window with none of its own is
    // judged by the one it inherits.
    if (dynamic_cast<VeskLookAndFeel*> (&window.getLookAndFeel()) != nullptr)
        return veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (height);
    return veskLettersFont (height, juce::Font::plain);
}
