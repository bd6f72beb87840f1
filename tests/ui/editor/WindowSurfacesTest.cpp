// Pop-out windows attached to the panel: their knobs become modulation
// targets of the window's own overlay, wear the MIDI-learn ring, take
// Escape to cancel an arm, and every window closes cleanly with the editor.
#include "processor/params/ModTargets.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The editor on the desktop with MOD 1 a MACRO slot and the MACROS window open. */
struct MacroWindowRig : EditorOnDesktop
{
    // The slot is made an active MACRO source before open(), so the editor comes up with it
    // already in place. panel() is used only after open(), and the last tick() lets the editor
    // take in the new window before a test looks at it.
    MacroWindowRig()
    {
        processor().setLfoActive (0, true, nullptr);
        processor().setLfoSource (0, tarvol::SourceType::macro);
        open();
        panel().openMacroPopout();
        tick();
    }
    // A derived destructor runs before its base's, so the window closes while the editor and its
    // panel still exist. It dereferences the popout, so a test must not have destroyed the window
    // by then.
    ~MacroWindowRig() { window().forceClose(); }

    VeskDesktopContentWindow<VeskMacroPopout>& window() { return *panel().popouts.macroPopout; }
    // Takes the surface at the back of the list, so it is the macro window's only while no other
    // surface has been added after it.
    VeskEditorContent::WinSurface& surface() { return *panel().windowSurfaces.back(); }
    // Pane 0 belongs to slot 0, the slot the constructor set up, so its knob has the id
    // "lfo1_macro".
    juce::Slider& knob() { return window().content.panes[0]->knob; }
};
} // namespace

// The dial is the largest square centred in what the text box leaves over. In the first case the
// 14 high box leaves 50 by 56 of the 50 by 70 slider, so the side is 50 and the spare 6 is split,
// giving y = 11 + 3 = 14.
TEST (WindowSurfaces, TheDialSquareLeavesTheTextBoxOut)
{
    struct Case
    {
        juce::Slider::TextEntryBoxPosition box;
        // Both rectangles are in the coordinates of the slider's parent: the offset of the bounds
        // carries over into the dial.
        juce::Rectangle<int> bounds, dial;
    };
    const Case cases[] = {
        { juce::Slider::TextBoxBelow, { 7, 11, 50, 70 }, { 7, 14, 50, 50 } },
        { juce::Slider::TextBoxAbove, { 0, 0, 50, 70 }, { 0, 17, 50, 50 } },
        { juce::Slider::TextBoxLeft, { 0, 0, 90, 40 }, { 50, 0, 40, 40 } },
        { juce::Slider::NoTextBox, { 5, 5, 40, 60 }, { 5, 15, 40, 40 } },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, c.box);
        // The constructor sets only the box's position. The size of 50 by 14 given here is what
        // the expected squares are worked out from.
        slider.setTextBoxStyle (c.box, false, 50, 14);
        slider.setBounds (c.bounds);
        EXPECT_EQ (dialRectFor (slider), c.dial) << (int) c.box;
    }
}

TEST (WindowSurfaces, AMacroKnobBecomesATargetOfItsWindowsOverlayAndWearsTheRing)
{
    MacroWindowRig rig;
    auto& surface = rig.surface();
    // Makes sure that surface() found the macro window's surface, since everything below reads
    // from it.
    ASSERT_EQ (surface.window.getComponent(), &rig.window().content);
    ASSERT_TRUE (surface.ownsOverlay);
    auto& overlay = surface.ownOverlay;
    const int target = vesktargets::modTargetIndex ("lfo1_macro");
    // Must be an assert, because the next lines read element 0.
    ASSERT_EQ (overlay.targets.size(), 1u);
    EXPECT_EQ (overlay.targets[0].target, target);
    // dialRectFor answers in the coordinates of the knob's parent, so the conversion starts from
    // the parent. Starting from the knob would add its offset twice.
    EXPECT_EQ (overlay.targets[0].bounds,
               overlay.getLocalArea (rig.knob().getParentComponent(), dialRectFor (rig.knob())));
    // JUCE paints children in index order, so a higher index lies further in front: the ring comes
    // directly over the overlay, and the tooltip window, being last, over everything.
    const auto& layers = rig.window().content.getChildren();
    EXPECT_EQ (layers.indexOf (&surface.armOverlay), layers.indexOf (&overlay) + 1) << "the ring sits on the overlay";
    EXPECT_EQ (layers.indexOf (&rig.window().content.tooltipWindow), layers.size() - 1);

    // Its help tells how to modulate it.
    EXPECT_TRUE (static_cast<VeskWindowKnob&> (rig.knob()).getTooltip().contains ("Right-click the knob to ASSIGN TO a MOD."));

    // Arming its id from the panel rings the window's knob; disarming clears it.
    rig.panel().midiArm ("lfo1_macro", nullptr, false);
    EXPECT_EQ (surface.armOverlay.armedTarget.getComponent(), &rig.knob());
    rig.panel().midiDisarm();
    EXPECT_EQ (surface.armOverlay.armedTarget.getComponent(), nullptr);

    // Attaching the same window again adds no second surface.
    const auto count = rig.panel().windowSurfaces.size();
    rig.panel().attachWindowSurface (rig.window().content, &rig.window(), nullptr);
    EXPECT_EQ (rig.panel().windowSurfaces.size(), count);
}

TEST (WindowSurfaces, ARoutingChangeToAWindowKnobRepaintsItsOverlayOnce)
{
    MacroWindowRig rig;
    auto& overlay = rig.surface().ownOverlay;
    auto& recorder = RepaintRecorder::installOn (overlay);
    // Uses up the repaints still pending from opening the window, so that the recorder starts from
    // a settled overlay.
    rig.tick();
    recorder.clear();
    rig.tick();
    EXPECT_TRUE (recorder.areas.empty() && ! recorder.all) << "nothing changed, nothing repainted";

    // The new slot is switched on and ticked before the recorder is cleared, so a repaint seen
    // afterwards can come only from the routing.
    rig.processor().setLfoActive (2, true, nullptr);
    rig.tick();
    recorder.clear();
    rig.processor().setRouting (2, vesktargets::modTargetIndex ("lfo1_macro"), 0.4f);
    rig.tick();
    // Either record counts as a repaint: single areas or the whole component.
    EXPECT_TRUE (! recorder.areas.empty() || recorder.all);
    recorder.clear();
    // A second tick without a change must stay quiet, which shows that the routing change is
    // consumed once and not repainted on every tick.
    rig.tick();
    EXPECT_TRUE (recorder.areas.empty() && ! recorder.all);
}

TEST (WindowSurfaceKeys, EscapeInAPopoutCancelsAnArmAndIsPassedOnWithShift)
{
    MacroWindowRig rig;
    auto& content = rig.window().content;
    rig.panel().midiArm ("lfo1_macro", nullptr, false);
    PeerDriver driver (rig.window());
    // Key presses go to the focused component, so the content takes the focus before each of the
    // two keys, wherever the first one left it.
    content.grabKeyboardFocus();
    driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (rig.panel().midiArmedId, "lfo1_macro");
    content.grabKeyboardFocus();
    driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    // The armed id is held by both the panel and the processor, and the cancel has to clear both.
    EXPECT_TRUE (rig.panel().midiArmedId.isEmpty());
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
    EXPECT_TRUE (rig.window().isOnDesktop()) << "the first Escape only cancels the arm";
}

TEST (WindowSurfaces, ClosingTheEditorWithEveryPopoutOpenLeavesNothingBehind)
{
    EditorOnDesktop rig;
    rig.processor().setLfoActive (0, true, nullptr);
    rig.processor().setLfoSource (0, tarvol::SourceType::macro);
    rig.processor().setLfoActive (1, true, nullptr);
    rig.processor().setLfoSource (1, tarvol::SourceType::xy);
    auto& panel = rig.open();
    panel.openModMatrix();
    panel.openPatternWindow();
    panel.openSequenceEditor();
    panel.openXyPopout();
    panel.openMacroPopout();
    panel.openRezPopout();
    rig.tick();
    auto& popouts = panel.popouts;
    // The list type is spelled out because the windows have different classes and need their
    // common base to share one loop.
    for (auto* window : std::initializer_list<juce::Component*> { popouts.modMatrix.get(), popouts.patternWindow.get(),
                                                                  popouts.xyPopout.get(), popouts.macroPopout.get(),
                                                                  popouts.rezPopout.get() })
    {
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->isOnDesktop());
    }
    const int before = juce::Desktop::getInstance().getNumComponents();

    // The parts are reset by hand, not left to the end of the scope, so that the checks below run
    // after the editor is gone. panel and popouts refer into that editor and must not be used from
    // here on.
    rig.driver.reset();
    rig.window.reset();
    rig.editor.reset();
    // Strictly less than before - 5 means at least six desktop components have gone: with 9
    // before, at most 3 may remain.
    EXPECT_LT (juce::Desktop::getInstance().getNumComponents(), before - 5);
    // Delivers what is still queued, so that a late callback would run inside this test and not in
    // a later one.
    EXPECT_TRUE (drainMessages()) << "no timer of a closed window fires into freed memory";
}
