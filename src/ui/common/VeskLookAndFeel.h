#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The house look-and-feel. Controls never get a subclass per style: they
    choose it through component properties, read at every paint:
    "accentColour" (ARGB int, knob accent), "smallKnob", "centreArc" and
    "respCurve" (bool, knob looks), "winSkin" (skin face name, or
    "engineslot"/"engineslotv" for engine-slot sliders), "glyphFontHeight"
    (bold button text at that height), "vkDefaultButton" (acid outline of an
    alert's default button), "vkArrow" (combo down arrow), "vkFrost" (skinned
    text-editor face); popup-menu icons named "veskUpdateDot" or
    "veskTuningDot" are drawn as round status dots.

    The skin sheets live in the class-wide slots below, filled by the main
    panel and emptied when the last one closes; until then every drawing
    takes its flat path. */
class VeskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VeskLookAndFeel();
    ~VeskLookAndFeel() override;

    juce::Image knobWell;
    std::vector<juce::Image> knobFrames;
    /** When set, `knobFrames` is filled from the process's shared knob frames
        the first time a knob is drawn from them, so a panel that never draws
        one (the carapace skin, a panel never shown) never cuts the strip. */
    bool knobFramesShared = false;
    bool violetAccent = false;
    juce::Typeface::Ptr numbersTypeface;

    static juce::Image valueWindow, winButton, winPreset, winSquare, winSeed, winRandomize, winSteps, winDir,
        winWide, winModCombo, winFiltCombo, winPolarity, winEngKey, winFxType, winFxToggle, winFxCombo,
        winModDisp, winFiltDisp, winModMeter, winModSaveDel, winStepSeq, winShowAll, engineSlot, sliderKnob,
        sliderKnobV;

    /** Writes the house palette into this instance's colour ids; called again
        after `violetAccent` or the palette values change. */
    void applyPaletteColours();

    /** A menu icon of one ellipse in (0, 0, 1, 1) named `id`, so the item drawing shows it as a status dot. */
    static std::unique_ptr<juce::Drawable> makeDotIcon (const juce::String& id);

    /** Numeric read-outs: the embedded Jost Medium with extra kerning 0.08. */
    juce::Font numbersFont (float height) const;
    juce::Font alertButtonFont() const;
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour) const;
    void drawComboArrow (juce::Graphics&, int width, int height, juce::ComboBox&);

    /** The class-wide sheet a component's "winSkin" names, when it is loaded. */
    static juce::Image* skinFor (const juce::Component& component);

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    juce::Array<int> getWidthsForTextButtons (juce::AlertWindow&, const juce::Array<juce::TextButton*>&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

private:
    juce::Colour accent() const;
    void drawEngineSlot (juce::Graphics&, int x, int y, int width, int height, float sliderPos, bool vertical,
                         juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskLookAndFeel)
};

namespace vesklook
{
/** The shared drawing rules every override applies. */

/** True when the component or any ancestor is disabled. */
bool isDisabled (const juce::Component&);
/** 0.4 for a disabled component not already faded by a component alpha below 0.999; else 1.0. */
float disabledFade (const juce::Component&);
/** Draws a skin image stretched over the bounds at the given opacity. */
void drawImageFace (juce::Graphics&, const juce::Image&, juce::Rectangle<int> bounds, float opacity);
/** Offers a control's face in a colour to the skin; false (nothing drawn)
    when the colour is transparent or the skin does not paint it. */
bool offerColouredFace (juce::Graphics&, juce::Component&, juce::Colour colour, bool pressed, float strength);
/** Offers a skin-image face to the skin and draws the image itself when the
    skin does not paint it. */
void paintImageFace (juce::Graphics&, juce::Component&, const juce::Image&, bool pressed, float strength);
/** The tint that stands for "no tint" where a skin image is involved. */
inline const juce::Colour noTint { 0xFF08090C };
/** A window's lettering at a height: the house letters with the house
    spacing (0.08 of a 10 px font) under the house look-and-feel, the plain
    house letters under any other. */
juce::Font windowLetters (const juce::Component& window, float height);
} // namespace vesklook
