#include "PanelRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/PluginEditor.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

#include <set>

using vesktest::ui::DesktopWindow;
using vesktest::ui::PanelRig;
using vesktest::ui::PeerDriver;

namespace
{
float rawValue (PanelRig& rig, const char* id) { return rig.processor().getParameterState().getRawParameterValue (id)->load(); }

const VeskModOverlay::Tgt* findTarget (VeskModOverlay& overlay, const char* id)
{
    const int index = vesktargets::modTargetIndex (id);
    for (const auto& t : overlay.targets)
        if (t.target == index)
            return &t;
    return nullptr;
}
} // namespace

TEST (EngineSections, DrawPickedOrThePencilClickedOpensTheCurveEditorAndAutomationOpensNothing)
{
    // Through the whole editor on the desktop: both openers show the curve
    // editor, and its CANCEL gives the editor back.
    PanelRig rig;
    VeskAudioProcessorEditor editor (rig.processor());
    DesktopWindow onDesktop (editor, { 0, 0 });
    PeerDriver driver (editor);
    vesktest::ui::DialogScript script;
    auto& panel = editor.panel();
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    // Engine B's SHAPE 2 selector: the list ticks the current shape; DRAW is picked.
    auto& combo = panel.shapeCombos[3];
    driver.click (driver.centreOf (combo));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_TRUE (script.menuOpen());
    ASSERT_EQ (script.menus.back().size(), 8u);
    EXPECT_EQ (script.menus.back()[7].text, "DRAW");
    ASSERT_TRUE (script.chooseId (8));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rawValue (rig, "shape2_b"), 7.0f); // the engine plays its drawn cycle
    EXPECT_EQ (combo.getSelectedId(), 8);
    EXPECT_FALSE (combo.pickedFromPopup);
    EXPECT_TRUE (panel.drawButtons[3].isVisible());
    EXPECT_FALSE (panel.drawButtons[2].isVisible());

    const auto cancelDrawEditor = [&] {
        ASSERT_TRUE (veskPopoutShowing (panel.popouts.drawEditor));
        PeerDriver windowDriver (*panel.popouts.drawEditor);
        windowDriver.click (windowDriver.centreOf (panel.popouts.drawEditor->content.cancelButton));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        EXPECT_FALSE (veskPopoutShowing (panel.popouts.drawEditor));
        panel.followEditorWindowOpen();
        EXPECT_FALSE (editor.blocker().isVisible());
    };
    cancelDrawEditor();

    // The pencil beside it opens the same window again.
    driver.click (driver.centreOf (panel.drawButtons[3]));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1);
    cancelDrawEditor();

    // The editor still takes a click: engine B's KEY button toggles its parameter.
    ASSERT_EQ (rawValue (rig, "cyclekey_b"), 0.0f);
    driver.click (driver.centreOf (panel.keyButtons[1]));
    EXPECT_EQ (rawValue (rig, "cyclekey_b"), 1.0f);

    // DRAW by automation shows the pencil at the next layout and opens nothing.
    rig.setParam ("shape", 7.0f);
    EXPECT_EQ (panel.shapeCombos[0].getSelectedId(), 8);
    panel.resized();
    EXPECT_TRUE (panel.drawButtons[0].isVisible());
    EXPECT_FALSE (veskPopoutShowing (panel.popouts.drawEditor));
}

TEST (EngineSections, ShapeRowsAndTheWaveItem)
{
    PanelRig rig;
    auto& panel = rig.build();
    const int hb = panel.sectionHeaderRect[Engines].getBottom();

    // Engine B's row lies 454 px right of engine A's.
    EXPECT_EQ (panel.shapeCombos[1].getBounds(), juce::Rectangle<int> (491, hb + 38, 52, 16));
    EXPECT_EQ (panel.shapeCaptions[1].getBounds(), juce::Rectangle<int> (485, hb + 16, 64, 14));
    EXPECT_EQ (panel.shapeCaptions[1].getText(), "SHAPE 1");
    EXPECT_EQ (panel.drawButtons[2].getBounds(), juce::Rectangle<int> (545, hb + 39, 14, 14));
    EXPECT_EQ (panel.shapeCombos[2].getBounds(), juce::Rectangle<int> (117, hb + 38, 52, 16));
    EXPECT_EQ (panel.shapeCaptions[3].getText(), "SHAPE 2");
    EXPECT_EQ (panel.drawButtons[3].getBounds(), juce::Rectangle<int> (625, hb + 39, 14, 14));
    EXPECT_EQ (panel.blendSliders[1].getBounds(), juce::Rectangle<int> (656, hb + 27, 198, 35));

    // WAVE is offered only while a literal wavetable is loaded; a WAVE already chosen stays.
    rig.setParam ("shape_b", 6.0f);
    rig.processor().literalWavetable = false;
    panel.resized();
    for (auto& combo : panel.shapeCombos)
        EXPECT_FALSE (combo.isItemEnabled (7));
    EXPECT_EQ (panel.shapeCombos[1].getSelectedId(), 7);
    rig.processor().literalWavetable = true;
    panel.resized();
    for (auto& combo : panel.shapeCombos)
        EXPECT_TRUE (combo.isItemEnabled (7));
}

TEST (EngineSections, StylingOfTheEngineRows)
{
    PanelRig rig;
    auto& panel = rig.build();
    EXPECT_EQ (panel.engineCaptions[1][5].getText(), "STRETCH");
    EXPECT_EQ ((juce::uint32) (juce::int64) panel.engineKnobs[1][5].getProperties()["accentColour"], vkViolet.getARGB());
    EXPECT_TRUE ((bool) panel.panKnobs[1].getProperties()["centreArc"]);
    EXPECT_TRUE ((bool) panel.shapeAmountKnobs[0].getProperties()["smallKnob"]);
    EXPECT_FALSE (panel.shapeAmountCaptions[0].isVisible());
    EXPECT_EQ (panel.keyButtons[1].getButtonText(), "KEY");
    EXPECT_EQ (panel.keyButtons[1].findColour (juce::TextButton::buttonOnColourId), vkViolet.withAlpha ((juce::uint8) 0xD9));
    EXPECT_EQ (panel.randomizeButton.getButtonText(), "RAND");
    EXPECT_EQ (panel.seedKnob.getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ (panel.controlCaptions[9].getText(), "GL TIME");
    EXPECT_EQ (panel.fmCaptions[8].getText(), "CLEAN");
    EXPECT_EQ (panel.hbodyCaptions[0].getText(), "H-BODY");
    EXPECT_EQ (panel.filterPanels[1].resoGainCaption.getText(), "GAIN");
    EXPECT_EQ (panel.filterPanels[0].materialCombo.getItemText (14), "SCATTER");
    EXPECT_EQ (panel.filterPanels[0].anchorKnob.getMaximum(), 127.0);
    EXPECT_EQ (panel.bodyCaptions[6].getText(), "F3 Hz");
    EXPECT_EQ (panel.unisonCaptions[4].getText(), "PHASE");
    EXPECT_EQ (panel.airColorPopup.getParentComponent(), &panel);
    EXPECT_FALSE (panel.airColorPopup.isVisible());
}

TEST (EngineSections, EngineModeAtOpenAndThroughThePoll)
{
    PanelRig rig;
    rig.setParam ("engmode", 0.0f);
    auto& panel = rig.build();
    EXPECT_EQ (panel.engineModeShown, 0);
    EXPECT_TRUE (panel.engineKnobs[0][0].isEnabled());
    EXPECT_FALSE (panel.engineKnobs[1][0].isEnabled());
    EXPECT_FALSE (panel.shapeCombos[3].isEnabled());
    EXPECT_FALSE (panel.airKnobs[1].isEnabled());

    rig.setParam ("engmode", 2.0f);
    rig.processor().getParameterState().state.setProperty ("fmBypass", true, nullptr);
    panel.followEngineMode();
    EXPECT_EQ (panel.engineModeShown, 2);
    EXPECT_FALSE (panel.engineKnobs[0][0].isEnabled());
    EXPECT_TRUE (panel.engineKnobs[1][0].isEnabled());
    EXPECT_TRUE (panel.fmBypassShown);
}

TEST (EngineSections, HarmonicBodyRowNeedsMoreThanTheThreshold)
{
    PanelRig rig;
    rig.setParam ("hb_amt", 0.0f);
    auto& panel = rig.build();
    auto* amount = rig.processor().getParameterState().getRawParameterValue ("hb_amt");

    // The parameter steps by 0.001, so these two values only come from modulation
    // or an older state; the threshold applies to whatever value is current.
    amount->store (0.0001f);
    panel.followSectionFlags();
    EXPECT_FALSE (panel.harmonicBodyShown);
    EXPECT_FALSE (panel.hbodyKnobs[0].isVisible());
    amount->store (0.00011f);
    panel.followSectionFlags();
    EXPECT_TRUE (panel.harmonicBodyShown);
    EXPECT_TRUE (panel.hbodyKnobs[0].isVisible());
}

TEST (AirColorPopup, PlacementUnderItsKnobAndClosingWhenTheKnobHides)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& popup = panel.airColorPopup;
    int closes = 0;
    const auto panelClose = popup.onClose;
    popup.onClose = [&] {
        ++closes;
        panelClose();
    };

    ASSERT_TRUE (panel.openAirColor (0, juce::Time (1000)));
    auto& knob = panel.airKnobs[0];
    const int cx = knob.getX() + knob.getWidth() / 2;
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (cx - 88, knob.getBottom() + 2, 176, 78));
    const auto* target = findTarget (panel.mainOverlay, "aircolor");
    ASSERT_NE (target, nullptr);
    const auto s = popup.slider.getBounds() + popup.getPosition();
    EXPECT_EQ (target->area, s);
    EXPECT_EQ (target->bounds, juce::Rectangle<int> (s.getX() + 11, s.getY() - 6, s.getWidth() - 22, 8));

    // The layout pass keeps it under the knob, between 4 and width - 180.
    knob.setBounds (30, knob.getY(), 40, knob.getHeight());
    panel.layoutAirColorPopup();
    EXPECT_EQ (popup.getX(), 4);
    knob.setBounds (851, knob.getY(), 58, knob.getHeight());  // centre 880
    panel.layoutAirColorPopup();
    EXPECT_EQ (popup.getX(), 720);
    EXPECT_EQ (popup.getWidth(), 176);

    // Collapsing ENGINES hides the knob: the next layout closes the popup once.
    panel.setSectionCollapsed (Engines, true);
    EXPECT_FALSE (popup.isOpen);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (findTarget (panel.mainOverlay, "aircolor"), nullptr);
    EXPECT_FALSE (panel.openAirColor (1, juce::Time (2000)));
    EXPECT_FALSE (popup.isOpen);
}

namespace
{
/** A right click on an AIR knob offers its ASSIGN TO menu, whose own option opens AIR COLOR. */
void openFromAssignTo (PeerDriver& driver, vesktest::ui::DialogScript& script, juce::Component& knob)
{
    driver.rightClick (driver.centreOf (knob));
    ASSERT_TRUE (script.menuOpen());
    ASSERT_TRUE (script.choosePath ("AIR COLOR..."));
    ASSERT_TRUE (vesktest::ui::drainMessages());
}
} // namespace

TEST (AirColorPopup, OpensFromTheKnobAndClosesOnEscapeOrAClickOutside)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& popup = panel.airColorPopup;
    DesktopWindow onDesktop (panel, { 0, 0 });
    PeerDriver driver (panel);
    vesktest::ui::DialogScript script;

    // A popup click on AIR A opens it; the same press reaching the global listener leaves it open.
    openFromAssignTo (driver, script, panel.airKnobs[0]);
    ASSERT_TRUE (popup.isOpen);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.caption.getText(), "AIR COLOR   (0.50 = white)");
    EXPECT_EQ (popup.slider.getProperties()["midiParam"].toString(), "aircolor");
    EXPECT_EQ (popup.caption.findColour (juce::Label::textColourId), vkAcid);

    // Clicks on the caption and on the 1-pixel margin keep it open; Shift+Escape passes by.
    driver.click (driver.centreOf (popup.caption));
    driver.click (popup.getPosition());
    EXPECT_TRUE (popup.isOpen);
    EXPECT_FALSE (popup.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (popup.isOpen);

    // Reopening for engine B rebinds and recolours it.
    openFromAssignTo (driver, script, panel.airKnobs[1]);
    ASSERT_TRUE (popup.isOpen);
    EXPECT_TRUE (popup.forEngineB);
    EXPECT_EQ (popup.caption.getText(), "AIR COLOR B   (0.50 = white)");
    EXPECT_EQ (popup.accent, vkViolet);
    EXPECT_EQ (popup.slider.getProperties()["midiParam"].toString(), "aircolor_b");
    popup.slider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_NEAR (rawValue (rig, "aircolor_b"), 0.8f, 1e-6f);
    EXPECT_NEAR (rawValue (rig, "aircolor"), 0.5f, 1e-6f);
    EXPECT_NE (findTarget (panel.mainOverlay, "aircolor_b"), nullptr);
    EXPECT_EQ (findTarget (panel.mainOverlay, "aircolor"), nullptr);

    // Escape closes it; afterwards the parameter no longer moves the slider.
    EXPECT_TRUE (popup.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popup.isOpen);
    EXPECT_EQ (findTarget (panel.mainOverlay, "aircolor_b"), nullptr);
    rig.setParam ("aircolor_b", 0.2f);
    EXPECT_NEAR (popup.slider.getValue(), 0.8, 1e-6);

    // A click one pixel right of its last column closes it.
    openFromAssignTo (driver, script, panel.airKnobs[0]);
    ASSERT_TRUE (popup.isOpen);
    driver.click ({ popup.getRight() - 1, popup.getY() + 40 });
    EXPECT_TRUE (popup.isOpen);
    driver.click ({ popup.getRight(), popup.getY() + 40 });
    EXPECT_FALSE (popup.isOpen);
}

TEST (AirColorPopup, PaintsAboveEverySection)
{
    PanelRig rig;
    auto& panel = rig.build();
    DesktopWindow onDesktop (panel, { 0, 0 });
    PeerDriver driver (panel);
    vesktest::ui::DialogScript script;
    auto& popup = panel.airColorPopup;
    const std::set<juce::Component*> overlays { &panel.mainOverlay, &panel.midiArmOverlay, &panel.helpOverlay };

    // The pixels in the popup's face that differ between two renders by more
    // than the popup's slight see-through lets pass.
    const auto changedInside = [&popup] (const juce::Image& a, const juce::Image& b) {
        int n = 0;
        const auto face = popup.getBounds().reduced (3);
        for (int y = face.getY(); y < face.getBottom(); ++y)
            for (int x = face.getX(); x < face.getRight(); ++x)
                n += vesktest::ui::coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), 24) ? 0 : 1;
        return n;
    };

    for (int engine : { 0, 1 })
    {
        openFromAssignTo (driver, script, panel.airKnobs[(size_t) engine]);
        ASSERT_TRUE (popup.isOpen) << engine;
        panel.resized(); // a layout pass while it is open keeps it in front

        // The component tree: nothing visible above it overlaps it but the
        // overlays, which let clicks through and mark modulation targets.
        std::vector<juce::Label*> underneath;
        const int index = panel.getIndexOfChildComponent (&popup);
        for (int i = 0; i < panel.getNumChildComponents(); ++i)
        {
            auto* child = panel.getChildComponent (i);
            if (child == &popup || ! child->isVisible() || ! child->getBounds().intersects (popup.getBounds()))
                continue;
            auto* label = dynamic_cast<juce::Label*> (child);
            if (label != nullptr)
                underneath.push_back (label);
            EXPECT_TRUE (i < index || overlays.count (child) == 1)
                << engine << ": " << (label != nullptr ? label->getText() : child->getName()) << " above the popup";
        }
        // The CONTROLS captions it covers are what painted over it.
        ASSERT_FALSE (underneath.empty()) << engine;

        // The snapshot: the captions under the popup leave no ink in its face.
        const auto shown = vesktest::ui::renderComponent (panel);
        vesktest::ui::writeSnapshot (shown, "AirColorPopup", engine == 0 ? "overControlsA" : "overControlsB");
        for (auto* label : underneath)
            label->setVisible (false);
        const auto withoutCaptions = vesktest::ui::renderComponent (panel);
        for (auto* label : underneath)
            label->setVisible (true);
        EXPECT_EQ (changedInside (shown, withoutCaptions), 0) << engine;

        // Escape through the window closes it and the panel has the keys again.
        ASSERT_TRUE (popup.hasKeyboardFocus (false)) << engine;
        driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_FALSE (popup.isOpen) << engine;
        EXPECT_TRUE (panel.hasKeyboardFocus (false)) << engine;
    }
}

TEST (AirColorPopup, OneGlobalListenerHoweverOftenItOpens)
{
    struct CountingPopup : VeskAirColorPopup
    {
        void mouseDown (const juce::MouseEvent& e) override
        {
            ++downs;
            VeskAirColorPopup::mouseDown (e);
        }
        int downs = 0;
    };
    PanelRig rig;
    juce::Component parent;
    parent.setSize (400, 300);
    CountingPopup popup;
    parent.addChildComponent (popup);
    DesktopWindow onDesktop (parent, { 0, 0 });
    PeerDriver driver (parent);

    auto& state = rig.processor().getParameterState();
    popup.openFor (state, false, vkAcid, juce::Time (10));
    popup.openFor (state, true, vkViolet, juce::Time (20));
    driver.click ({ 300, 250 });
    EXPECT_EQ (popup.downs, 1);
    EXPECT_FALSE (popup.isOpen);
    driver.click ({ 300, 250 });
    EXPECT_EQ (popup.downs, 1) << "a closed popup listens no more";
}

TEST (AirColorPopup, PaintsADarkRoundedFaceWithAnAccentOutline)
{
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } backdrop;
    PanelRig rig;
    VeskAirColorPopup popup;
    backdrop.setSize (200, 100);
    backdrop.addChildComponent (popup);
    popup.setTopLeftPosition (10, 10);
    popup.openFor (rig.processor().getParameterState(), true, vkViolet, juce::Time (5));
    popup.dismiss();
    popup.setVisible (true);  // drawn once more as the last opening left it

    const auto image = vesktest::ui::renderComponent (backdrop);
    vesktest::ui::writeSnapshot (image, "AirColorPopup", "engineB");
    const auto face = juce::Colours::white.overlaidWith (juce::Colour (0xF0101114));
    EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (10 + 88, 10 + 24), face, 4));
    // The outline runs along the 1-pixel inset, in the accent at alpha 0xA6, and nothing lies outside it.
    const auto edge = image.getPixelAt (10 + 88, 10 + 1);
    EXPECT_GT (edge.getRed(), face.getRed() + 40);
    EXPECT_EQ (vesktest::ui::countInk (image, { 0, 0, 200, 10 }, juce::Colours::white), 0);
    EXPECT_EQ (vesktest::ui::countInk (image, { 10 + 176, 0, 14, 100 }, juce::Colours::white), 0);
}
