// The panel's skin sheets: knob frames cut from the strip and picked by the
// slider position, the first panel deciding the skin and zebra modes, the
// "winSkin" faces set on the header and row controls, and the sheets shared
// by every panel of the process while any lives.
#include "support/ui/Snapshot.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** Leaves both process-wide modes undecided before and after a test. */
struct UndecidedModes
{
    UndecidedModes() { reset(); }
    ~UndecidedModes() { reset(); }
    static void reset()
    {
        veskcarapace::globalSkinMode() = -1;
        globalZebraMode = -1;
    }
};

juce::Colour bandColour (int k) { return juce::Colour ((juce::uint8) (k * 4), (juce::uint8) 40, (juce::uint8) (255 - k * 4)); }
} // namespace

TEST (SkinSheets, KnobStripGivesSixtyOneFramesPickedBySliderPosition)
{
    PanelRig rig;
    auto& panel = rig.build();
    renderComponent (panel); // the frames are cut when a knob first draws
    const auto& frames = panel.mainLookAndFeel.knobFrames;
    ASSERT_EQ (frames.size(), 61u);
    for (const auto& frame : frames)
        EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 312, 312));
    // Engine B draws with the very same frames and well, not copies of them.
    ASSERT_EQ (panel.engineBLookAndFeel.knobFrames.size(), 61u);
    EXPECT_TRUE (panel.engineBLookAndFeel.knobFrames[30] == frames[30]);
    EXPECT_TRUE (panel.engineBLookAndFeel.knobWell == panel.mainLookAndFeel.knobWell);

    // A strip whose bands are told apart by colour: the knob shows band 0, 30, 60.
    juce::Image strip (juce::Image::ARGB, 312, 19032 + 100, true);
    for (int k = 0; k < 61; ++k)
        strip.clear ({ 0, k * 312, 312, 312 }, bandColour (k));
    VeskLookAndFeel look;
    look.knobFrames = veskskin::cutKnobFrames (strip);
    ASSERT_EQ (look.knobFrames.size(), 61u); // the rows below the last whole frame are ignored
    look.knobWell = juce::Image (juce::Image::ARGB, 312, 312, true);
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setBounds (0, 0, 120, 120);
    for (auto [value, frame] : { std::pair { 0.0, 0 }, std::pair { 0.5, 30 }, std::pair { 1.0, 60 } })
    {
        knob.setValue (value, juce::dontSendNotification);
        const auto image = renderComponent (knob);
        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 60), bandColour (frame), 4))
            << value << " -> " << image.getPixelAt (60, 60).toDisplayString (true).toStdString();
    }
    knob.setLookAndFeel (nullptr);
}

TEST (SkinSheets, FirstPanelDecidesSkinAndZebraModes)
{
    UndecidedModes undecided;
    PanelRig rig;
    auto& settings = rig.processor().settings();
    settings.setValue ("skin", 1);
    settings.setValue ("zebra", 1);
    auto& first = rig.build();
    EXPECT_EQ (veskcarapace::globalSkinMode().load(), 1);
    EXPECT_EQ (first.skinMode, 1);
    EXPECT_TRUE (first.carapaceActive());
    EXPECT_TRUE (first.zebra);

    settings.setValue ("skin", 0);
    settings.setValue ("zebra", 0);
    VeskEditorContent second (rig.processor());
    EXPECT_EQ (second.skinMode, 1);
    EXPECT_TRUE (second.zebra);
    EXPECT_EQ (veskcarapace::globalSkinMode().load(), 1);
}

TEST (SkinSheets, PlainSkinWithoutSettingAndFacesOnTheirControls)
{
    UndecidedModes undecided;
    PanelRig rig;
    auto& panel = rig.build();
    EXPECT_EQ (panel.skinMode, 0);
    EXPECT_FALSE (panel.carapaceActive());
    EXPECT_EQ (panel.fieldRef, nullptr);

    const auto face = [] (juce::Component& c) { return c.getProperties()["winSkin"].toString(); };
    for (auto* button : { &panel.saveButton, &panel.deleteButton, &panel.exportButton, &panel.importButton,
                          &panel.sampleButton, &panel.refineButton, &panel.resetButton })
        EXPECT_EQ (face (*button), "button");
    EXPECT_EQ (face (panel.helpButton), "square");
    EXPECT_EQ (face (panel.undoButton), "square");
    EXPECT_EQ (face (panel.panicButton), "square");
    EXPECT_EQ (face (panel.presetBox), "preset");
    EXPECT_EQ (face (panel.randomizeButton), "modsavedel");
    EXPECT_EQ (face (panel.seedKnob), "seed");
    for (auto& page : panel.filterPanels)
        for (juce::Component* c : { (juce::Component*) &page.typeCombo, (juce::Component*) &page.anchorKnob,
                                    (juce::Component*) &page.materialCombo })
            EXPECT_EQ (face (*c), "filtcombo");
    EXPECT_EQ (face (panel.keyButtons[1]), "engkey");
    EXPECT_EQ (face (panel.shapeCombos[0]), "filtcombo");
    EXPECT_EQ (face (panel.shapeCombos[2]), "");
    EXPECT_EQ (panel.sheets.display.getBounds(), juce::Rectangle<int> (0, 0, 3600, 712));
    EXPECT_TRUE (panel.xyWindowSkin.isValid());
    EXPECT_TRUE (panel.xyPad.background == panel.xyWindowSkin);
    EXPECT_TRUE (VeskLookAndFeel::winShowAll.isValid());
}

TEST (SkinSheets, SheetsAreDecodedOncePerProcessWhileAnyPanelLives)
{
    PanelRig rig;
    auto first = std::make_unique<VeskEditorContent> (rig.processor());
    const int decodes = veskskin::sharedSheetDecodes();
    {
        VeskEditorContent second (rig.processor());
        EXPECT_EQ (veskskin::sharedSheetDecodes(), decodes);
        EXPECT_TRUE (second.sheets.engines.image() == first->sheets.engines.image()); // the same pixels, not a copy
    }
    // Closing one of two keeps the shared faces for the other.
    EXPECT_TRUE (VeskLookAndFeel::winButton.isValid());
    EXPECT_TRUE (first->sheets.header.isValid());
    first.reset();
    EXPECT_FALSE (VeskLookAndFeel::winButton.isValid());

    // The next panel decodes them again.
    VeskEditorContent again (rig.processor());
    EXPECT_GT (veskskin::sharedSheetDecodes(), decodes);
    EXPECT_TRUE (VeskLookAndFeel::winButton.isValid());
}

TEST (SkinSheets, SectionSheetsAndKnobFramesAreDecodedOnlyWhenAPlainPanelDrawsThem)
{
    for (const int skin : { 1, 0 })
    {
        UndecidedModes undecided;
        PanelRig rig;
        rig.processor().settings().setValue ("skin", skin);
        auto& panel = rig.build();
        const int built = veskskin::sharedSheetDecodes();
        EXPECT_TRUE (panel.mainLookAndFeel.knobFrames.empty()) << skin;
        renderComponent (panel);
        const int decoded = veskskin::sharedSheetDecodes() - built;
        if (skin == 1)
        {
            // The carapace panel draws its own field: only the wavetable glass is a sheet.
            EXPECT_LE (decoded, 1);
            EXPECT_TRUE (panel.mainLookAndFeel.knobFrames.empty());
        }
        else
        {
            // The plain panel draws the sections it shows from their sheets, its knobs from the strip.
            EXPECT_GE (decoded, 5);
            EXPECT_EQ (panel.mainLookAndFeel.knobFrames.size(), 61u);
        }
    }
}
