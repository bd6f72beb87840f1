/*
 * Supplies the table of editor windows that the window tests loop over, each with a step that sets
 * up the processor and a step that opens the window from the panel. A test runs prepare, opens the
 * editor, counts the desktop windows, runs open and passes the count to newestWindow to get what
 * appeared. The helpers follow the same split: expand and slotOf touch only the processor, while
 * focusSlot, press and pickFromMenu need the open panel.
 */
#include "WindowOpeners.h"

#include "processor/params/ModTargets.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace vesktest::ui
{
namespace
{
// Writes the section's collapsed flag straight into the parameter state, with no undo step, so it
// can run before there is a panel.
void expand (HeaderOnDesktop& rig, int section)
{
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (section), false, nullptr);
}

/** A MOD slot switched on with a source, its section shown and the drawer on it. */
void slotOf (HeaderOnDesktop& rig, int slot, tarvol::SourceType source)
{
    rig.processor().setLfoActive (slot, true, nullptr);
    rig.processor().setLfoSource (slot, source);
    expand (rig, Modulation);
}

// Belongs in an open step, with the slot number that prepare gave to slotOf. The drawer is laid
// out at once, so a click can follow directly.
void focusSlot (HeaderOnDesktop& rig, int slot)
{
    auto& panel = rig.panel();
    panel.setFocusedLfo (slot);
    panel.layoutLfoDrawer();
}

/** Clicks a control through the window; it must be on screen. */
void press (HeaderOnDesktop& rig, juce::Component& control)
{
    // A failed ASSERT returns from this helper only; the caller carries on with its next line.
    ASSERT_TRUE (control.isShowing()) << control.getName();
    rig.click (control);
    ASSERT_TRUE (drainMessages());
}

void pickFromMenu (HeaderOnDesktop& rig, DialogScript& script, juce::Component& opener, int id)
{
    // The press comes first because it opens the menu that the script then answers by item id.
    press (rig, opener);
    ASSERT_TRUE (script.chooseId (id));
    ASSERT_TRUE (drainMessages());
}
} // namespace

const std::vector<WindowOpener>& windowOpeners()
{
    using Rig = HeaderOnDesktop;
    using Script = DialogScript;
    // This lambda captures nothing and is copied into the entries, so the static list keeps no
    // reference to a local.
    const auto none = [] (Rig&) {};
    static const std::vector<WindowOpener> openers {
        { "drawWave", [] (Rig& r) { expand (r, Engines); },
          [] (Rig& r, Script& s) { pickFromMenu (r, s, r.panel().shapeCombos[0], 8); } },
        { "msegEditor", [] (Rig& r) { slotOf (r, 0, tarvol::SourceType::mseg); },
          [] (Rig& r, Script&) {
              focusSlot (r, 0);
              press (r, r.panel().lfoModules[0].msegEditButton);
          } },
        { "responseCurve", [] (Rig& r) { expand (r, Controls); },
          [] (Rig& r, Script& s) {
              auto& knob = r.panel().controlKnobs[0];
              ASSERT_TRUE (knob.isShowing());
              r.rightClick (knob);
              ASSERT_TRUE (s.choosePath ("EDIT RESPONSE CURVE..."));
              ASSERT_TRUE (drainMessages());
          } },
        { "remapEditor",
          [] (Rig& r) {
              slotOf (r, 0, tarvol::SourceType::lfo);
              // The open step passes the same slot and target to onRemap, so change both together.
              r.processor().setRouting (0, vesktargets::modTargetIndex ("position"), 0.5f);
          },
          [] (Rig& r, Script&) {
              r.panel().mainOverlay.onRemap (0, vesktargets::modTargetIndex ("position"));
              ASSERT_TRUE (drainMessages());
          } },
        { "modMatrix", [] (Rig& r) { expand (r, Modulation); },
          [] (Rig& r, Script&) { press (r, r.panel().matrixButton); } },
        { "playPattern", [] (Rig& r) { expand (r, Play); },
          [] (Rig& r, Script&) { press (r, r.panel().playEditButton); } },
        { "sequence", [] (Rig& r) { slotOf (r, 2, tarvol::SourceType::step); },
          [] (Rig& r, Script&) {
              focusSlot (r, 2);
              r.panel().lfoModules[2].stepGrid.onDoubleClick();
              ASSERT_TRUE (drainMessages());
          } },
        { "xyPads", [] (Rig& r) { slotOf (r, 3, tarvol::SourceType::xy); },
          [] (Rig& r, Script&) {
              focusSlot (r, 3);
              press (r, r.panel().xyPopOutButton);
          } },
        { "macros", [] (Rig& r) { slotOf (r, 1, tarvol::SourceType::macro); },
          [] (Rig& r, Script&) {
              focusSlot (r, 1);
              press (r, r.panel().macrosPopOutButton);
          } },
        { "analyser", none,
          [] (Rig& r, Script&) {
              // Calling the handler directly skips the on-screen check in press, so prepare has no
              // section to expand.
              r.panel().rezDisplay.popoutTriangle.onClick();
              ASSERT_TRUE (drainMessages());
          } },
        { "eqEditor", none,
          [] (Rig& r, Script&) {
              r.panel().eqEditButton.onClick();
              ASSERT_TRUE (drainMessages());
          } },
        { "sampleBrowser", none, [] (Rig& r, Script& s) { pickFromMenu (r, s, r.panel().sampleButton, 1); } },
        { "listen", none, [] (Rig& r, Script& s) { pickFromMenu (r, s, r.panel().sampleButton, 2); } },
        { "presetBrowser", none,
          [] (Rig& r, Script&) {
              r.panel().presetBox.onLeftClick();
              ASSERT_TRUE (drainMessages());
          } },
        { "saveDialog", none, [] (Rig& r, Script&) { press (r, r.panel().saveButton); } },
        { "clearAllMidiLearnAlert", [] (Rig& r) { ASSERT_TRUE (r.processor().learnMap.bind (7, "bright")); },
          [] (Rig& r, Script& s) {
              press (r, r.panel().gearButton);
              ASSERT_TRUE (s.chooseId (298));
              ASSERT_TRUE (drainMessages());
          } },
    };
    return openers;
}

juce::Component* newestWindow (const HeaderOnDesktop& rig, int before)
{
    auto& desktop = juce::Desktop::getInstance();
    // Walks from the highest index down to before, the first index past the old count: with before
    // 2 and four windows it looks at 3, then 2. The editor is ruled out by pointer because coming
    // to the front can move it up the desktop's order, and a tooltip window is no answer either.
    for (int i = desktop.getNumComponents(); --i >= before;)
        if (auto* c = desktop.getComponent (i);
            c != nullptr && c->isVisible() && c != rig.editor.get() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            return c;
    // Null means that nothing new is visible, so callers check the result before using it.
    return nullptr;
}
} // namespace vesktest::ui
