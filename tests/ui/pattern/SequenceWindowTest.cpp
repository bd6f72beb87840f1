// The SEQUENCE window as the main panel opens it: which STEP slot it shows
// and follows, closing when none is left, the stored view settings and zoom
// read on opening, the toolbar layout, and the close button.
#include "SequenceRig.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vesktest::ui;

TEST (SequenceWindow, ShowsTheFocusedStepSlotOrElseTheLowestOneThatIsOn)
{
    SequenceRig rig;
    auto& p = rig.processor();
    auto& panel = rig.panel();
    // Slot 2 from the rig; slots 5 and 9 become STEP slots, slot 7 is STEP but off.
    for (const int k : { 5, 9 })
    {
        p.setLfoActive (k, true, nullptr);
        p.setLfoSource (k, tarvol::SourceType::step);
    }
    p.setLfoSource (7, tarvol::SourceType::step);

    struct Case
    {
        int focused;
        std::vector<int> lfoSlots; // switched to an LFO source
        int shown;
    };
    const Case cases[] = {
        { 2, {}, 2 }, { 9, {}, 9 }, { 0, {}, 2 }, { 7, {}, 2 }, { 0, { 2 }, 5 }, { 9, { 2 }, 9 }, { 4, { 2, 5, 9 }, -1 },
    };
    for (const auto& c : cases)
    {
        for (const int k : { 2, 5, 9 })
            p.setLfoSource (k, tarvol::SourceType::step);
        for (const int k : c.lfoSlots)
            p.setLfoSource (k, tarvol::SourceType::lfo);
        panel.setFocusedLfo (c.focused);
        EXPECT_EQ (panel.sequenceSlot(), c.shown) << "focused " << c.focused;
    }

    // No STEP slot: the opener does nothing.
    panel.openSequenceEditor();
    EXPECT_EQ (panel.popouts.sequenceEditor, nullptr);
}

TEST (SequenceWindow, FollowsTheFocusedSlotOnTheNextTickAndClosesWhenNoStepSlotIsLeft)
{
    SequenceRig rig;
    auto& p = rig.processor();
    p.setLfoActive (5, true, nullptr);
    p.setLfoSource (5, tarvol::SourceType::step);
    p.setLfoActive (9, true, nullptr);
    p.setLfoSource (9, tarvol::SourceType::step);
    p.setLfoSource (2, tarvol::SourceType::lfo);
    rig.panel().setFocusedLfo (2);

    auto& seq = rig.openWindow();
    ASSERT_TRUE (rig.windowShowing());
    EXPECT_EQ (seq.slot, 5);
    EXPECT_EQ (rig.window().getWidth(), 960);
    EXPECT_EQ (rig.window().getHeight(), 480);
    // Centred on the plug-in editor (which stands at the display's top left).
    const auto editorCentre = rig.editor->getScreenBounds().getCentre();
    EXPECT_NEAR (rig.window().getScreenBounds().getCentreX(), juce::jmax (editorCentre.x, 480), 1);
    EXPECT_NEAR (rig.window().getScreenBounds().getCentreY(), juce::jmax (editorCentre.y, 240), 1);

    rig.panel().setFocusedLfo (9);
    seq.lastSignature = {};
    rig.tickWindow();
    EXPECT_EQ (seq.slot, 9);
    EXPECT_TRUE (seq.lastSignature.startsWith ("9|")) << "a forced refresh of the new slot";

    p.setLfoSource (9, tarvol::SourceType::lfo);
    rig.tickWindow();
    EXPECT_EQ (seq.slot, 5);
    p.setLfoSource (5, tarvol::SourceType::mseg);
    rig.tickWindow();
    EXPECT_FALSE (rig.windowShowing());
    EXPECT_FALSE (seq.isVisible());
}

TEST (SequenceWindow, OpensFromTheStepGridsEditButtonAndTheCloseButtonClosesIt)
{
    SequenceRig rig;
    auto& button = rig.panel().lfoModules[2].stepEditButton;
    ASSERT_TRUE (button.isShowing());
    rig.driver->click (rig.at (rig.panel().getLocalPoint (&button, button.getLocalBounds().getCentre())));
    ASSERT_TRUE (rig.windowShowing());
    auto& seq = rig.seq();
    EXPECT_EQ (seq.slot, 2);
    EXPECT_TRUE (seq.isVisible());

    PeerDriver (rig.window()).click (rig.seqAt ((float) seq.closeButton.getBounds().getCentreX(), (float) seq.closeButton.getBounds().getCentreY()));
    EXPECT_FALSE (rig.windowShowing());
    EXPECT_FALSE (seq.isVisible());

    // Reopened, the same content comes back with what it held.
    seq.selStart = 1;
    seq.selEnd = 3;
    rig.panel().openSequenceEditor();
    EXPECT_TRUE (rig.windowShowing());
    EXPECT_EQ (&rig.seq(), &seq);
    EXPECT_EQ (seq.selEnd, 3);
}

TEST (SequenceWindow, StoredViewSettingsAreClampedOnOpening)
{
    struct Case
    {
        int stored;
        juce::String shown;
        int lastDivision;
    };
    const Case cases[] = { { 5, "16", 5 }, { 8, "TARGET", 4 }, { 0, "OFF", 4 }, { 9, "TARGET", 4 }, { 3, "8", 3 } };
    for (const auto& c : cases)
    {
        SequenceRig rig;
        rig.processor().settings().setValue ("sequenceValueGrid", c.stored);
        rig.processor().settings().setValue ("sequenceTimeGrid", 7);
        rig.processor().settings().setValue ("sequenceSnap", 0);
        auto& seq = rig.openWindow();
        EXPECT_EQ (seq.valueGridCombo.getText(), c.shown) << c.stored;
        EXPECT_EQ (seq.lastDivisionGrid, c.lastDivision) << c.stored;
        EXPECT_EQ (seq.timeGrid, 2);
        EXPECT_FALSE (seq.snapOn);
        EXPECT_FALSE (seq.snapButton.getToggleState());
    }

    // The window's zoom: 0.3 opens at 0.6, 5 at 2 (at most the display).
    for (const auto& [stored, zoom] : { std::pair { 0.3, 0.6 }, std::pair { 5.0, 2.0 } })
    {
        SequenceRig rig;
        rig.processor().settings().setValue ("sequenceEditorZoom", stored);
        rig.openWindow();
        EXPECT_DOUBLE_EQ (rig.window().zoom, zoom) << stored;
        EXPECT_EQ (rig.seq().getWidth(), 960) << "the content keeps its design size";
        EXPECT_LE (rig.window().getWidth(), 1920);
    }
}

TEST (SequenceWindow, TheToolbarPlacesCaptionsAndControlsLeftToRightDownToZeroWidth)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    const auto font = seq.lettersFontOf (10.0f);
    const auto captionWidth = [&font] (const char* text) { return (int) std::ceil (veskTextWidth (font, text)) + 8; };

    // At the default size every control has its width, after its caption.
    ASSERT_EQ (seq.captions.size(), 3u);
    const char* names[] = { "LENGTH", "TIME", "VALUE GRID" };
    juce::Component* controls[] = { &seq.lengthSlider, &seq.timeGridCombo, &seq.valueGridCombo };
    const int widths[] = { 96, 84, 84 };
    int x = 10;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (seq.captions[(size_t) i].text, names[i]);
        EXPECT_EQ (seq.captions[(size_t) i].bounds, juce::Rectangle<int> (x, 36, captionWidth (names[i]), 26));
        x += captionWidth (names[i]);
        EXPECT_EQ (controls[i]->getBounds(), juce::Rectangle<int> (x, 36, widths[i], 26)) << names[i];
        x += widths[i] + 10;
    }
    EXPECT_EQ (seq.snapButton.getBounds(), juce::Rectangle<int> (x, 36, 56, 26));
    EXPECT_EQ (seq.toolsButton.getWidth(), 64);
    EXPECT_EQ (seq.targetCombo.getWidth(), 220);
    EXPECT_EQ (seq.closeButton.getBounds(), juce::Rectangle<int> (960 - 34, 5, 28, 20));

    // 300 pixels wide: the row ends at 290 and the last controls get nothing.
    seq.setSize (300, 480);
    for (auto* c : { (juce::Component*) &seq.lengthSlider, (juce::Component*) &seq.timeGridCombo, (juce::Component*) &seq.valueGridCombo,
                     (juce::Component*) &seq.snapButton, (juce::Component*) &seq.lineButton, (juce::Component*) &seq.toolsButton,
                     (juce::Component*) &seq.targetCombo })
        EXPECT_LE (c->getRight(), 290);
    EXPECT_EQ (seq.lengthSlider.getWidth(), 96);
    EXPECT_EQ (seq.targetCombo.getWidth(), 0);
    EXPECT_EQ (seq.toolsButton.getWidth(), 0);
}

TEST (SequenceWindow, ADragOnTheTitleStripGoesToTheWindowAndEditsNothing)
{
    SequenceRig rig;
    auto& seq = rig.openWindow();
    // The window moves itself from these hooks (the template's own tests cover how).
    int downs = 0, drags = 0, ups = 0;
    seq.onDragHandleDown = [&downs] (const juce::MouseEvent&) { ++downs; };
    seq.onDragHandleDrag = [&drags] (const juce::MouseEvent&) { ++drags; };
    seq.onDragHandleUp = [&ups] (const juce::MouseEvent&) { ++ups; };
    rig.seqDriver->drag (rig.seqAt (300.0f, 15.0f), rig.seqAt (340.0f, 120.0f), 6);
    EXPECT_EQ (downs, 1);
    EXPECT_GE (drags, 1);
    EXPECT_EQ (ups, 1);
    EXPECT_FALSE (seq.headerDrag);
    EXPECT_EQ (rig.undoSteps(), 0) << "the drag ends over the cells but draws nothing";
}
