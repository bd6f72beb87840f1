/*
 * Checks the resonator's page in the FX panel: its knobs, page button, display texts, modulation
 * marks and side-chain menu, and what each leaves in the parameters and the undo history. The
 * RezPage fixture calls the components' handlers directly on a panel built by PanelRig, while the
 * RezPageWindow tests send clicks through an editor on the desktop. Parameter changes enter the
 * undo history only on a flush, so a test flushes before it counts or names steps. The resonator
 * is module 6 throughout, and its pages 0, 1 and 2 are reached through one button.
 */
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "ui/editor/EditorOnDesktop.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
struct RezPage : ::testing::Test
{
    // Clears the history after building, so whatever was recorded up to then does not count as a
    // step of the test.
    VeskEditorContent& build()
    {
        auto& panel = rig.build();
        rig.processor().getUndoManager().clearUndoHistory();
        return panel;
    }

    // Returns the value in the parameter's own units. getValue() is normalised to 0..1, so it
    // could not be compared with a choice such as size 2.
    float plain (const char* id)
    {
        auto* param = rig.processor().getParameterState().getParameter (id);
        return param->convertFrom0to1 (param->getValue());
    }

    // Counts all steps that can be undone, whatever made them. A change that is not yet flushed is
    // missing from the count.
    int undoSteps() { return rig.processor().getUndoManager().getUndoDescriptions().size(); }

    /** Parameter changes reach the undo history when the parameter state flushes them. */
    void flush() { rig.processor().getParameterState().copyState(); }

    void click (juce::Component& item)
    {
        item.mouseDown (mouseAt (item, { 2.0f, 2.0f }));
        flush();
    }

    // Must stay ahead of the rig: members are built in this order and destroyed in reverse, so
    // JUCE outlives the panel.
    juce::ScopedJuceInitialiser_GUI gui;
    PanelRig rig;
};
} // namespace

TEST_F (RezPage, TheDisplayTextsSetSizeAndRangeWithOneUndoStepOnlyForARealChange)
{
    auto& panel = build();
    auto& display = panel.rezDisplay;
    display.setBounds (0, 0, 300, 110);
    rig.setParam ("fxRez_size", 1.0f);
    rig.setParam ("fxRez_range", 4.0f);
    // Flushed before the clear; otherwise the starting values would enter the history later and be
    // counted as steps of the click.
    flush();
    rig.processor().getUndoManager().clearUndoHistory();

    click (display.sizeItems[1]);
    EXPECT_EQ (undoSteps(), 0) << "the size already chosen opens no step";
    // A click that named a step without changing anything would lend that name to the next change.
    // The decay change brings this out, which a count of steps right after the click cannot.
    rig.setParam ("fxRez_decay", 3.0f); // a host change right after it
    flush();
    EXPECT_NE (rig.processor().getUndoManager().getUndoDescription(), "RERE8R SIZE")
        << "no step named for the click waits for the next change";
    rig.processor().getUndoManager().clearUndoHistory();
    click (display.sizeItems[2]);
    EXPECT_EQ (plain ("fxRez_size"), 2.0f);
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescription(), "RERE8R SIZE");

    const auto wheel = [&] (float delta) {
        display.rangeItem.mouseWheelMove (mouseAt (display.rangeItem, { 2, 2 }), wheelStep (delta));
        flush();
    };
    // The history already holds the size step here, so the range checks count from this value.
    const int before = undoSteps();
    wheel (0.25f);
    EXPECT_EQ (plain ("fxRez_range"), 4.0f) << "the wheel stops at the top";
    EXPECT_EQ (undoSteps(), before);
    click (display.rangeItem);
    EXPECT_EQ (plain ("fxRez_range"), 1.0f) << "a click past the top wraps";
    wheel (-0.25f);
    EXPECT_EQ (plain ("fxRez_range"), 1.0f);
    wheel (0.25f);
    EXPECT_EQ (plain ("fxRez_range"), 2.0f);
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescription(), "RERE8R RANGE");
    // Four range actions make two steps: the click from 4 to 1 and the last wheel from 1 to 2. The
    // wheel up at 4 and the wheel down at 1 meet the ends and leave nothing.
    EXPECT_EQ (undoSteps(), before + 2);

    // Steps come back newest first: range 2 to 1, then range 1 to 4, then size 2 to 1. The last
    // two are undone together before the checks.
    rig.processor().getUndoManager().undo();
    EXPECT_EQ (plain ("fxRez_range"), 1.0f);
    rig.processor().getUndoManager().undo();
    rig.processor().getUndoManager().undo();
    EXPECT_EQ (plain ("fxRez_size"), 1.0f);
    EXPECT_EQ (plain ("fxRez_range"), 4.0f);
}

TEST_F (RezPage, AStoredPageIsReadBackClampedAndTheStepWritesItWithoutUndo)
{
    // `right` is the page after one step forward from `read`, and `left` the page after two steps
    // back from there. A stored 5 is clamped to 2; forward wraps to 0, then back goes to 2 and 1.
    // A stored -1 is read as 0, then goes to 1, 0 and 2.
    const struct
    {
        int stored, read, right, left;
    } cases[] = { { 5, 2, 0, 1 }, { -1, 0, 1, 2 }, { 1, 1, 2, 0 } };
    for (const auto& c : cases)
    {
        juce::NamedValueSet root;
        root.set ("fxRezPage", c.stored);
        // The state is restored before build(), so that the new panel takes its page from the
        // stored value.
        rig.host.restoreWith (root);
        auto& panel = build();
        auto& tree = rig.processor().getParameterState().state;
        EXPECT_EQ (panel.rezFocusedPage, c.read) << c.stored;

        auto& button = panel.fxModules[6].pageButton;
        // With a width of 100, the presses at 80 and 20 fall clearly into the right and left
        // halves.
        button.setBounds (0, 0, 100, 20);
        button.mouseDown (mouseAt (button, { 80.0f, 10.0f }));
        button.clicked();
        EXPECT_EQ ((int) tree.getProperty ("fxRezPage"), c.right) << c.stored;
        button.mouseDown (mouseAt (button, { 20.0f, 10.0f }));
        button.clicked();
        button.mouseDown (mouseAt (button, { 20.0f, 10.0f }));
        button.clicked();
        EXPECT_EQ ((int) tree.getProperty ("fxRezPage"), c.left) << c.stored;
        EXPECT_EQ (panel.rezFocusedPage, c.left);
        EXPECT_EQ (undoSteps(), 0) << "page steps are no undo steps";
    }
}

TEST_F (RezPage, EveryPageKnobCarriesItsCaptionParameterPageAndTarget)
{
    // Rows stand in knob index order, not in page order: SC CUT is the last knob yet sits on page
    // 1 at place 7. Bit m of the mask shows the knob in mode m, and 0 sets no limit. 30 is binary
    // 11110, modes 1 to 4, so ROOT is missing in KEYS (mode 0); 16 is bit 4 alone, SIDECHAIN.
    const struct
    {
        const char* id;
        const char* caption;
        int page, place, mask;
    } rows[] = { { "fxRez_root", "ROOT", 0, 0, 30 },          { "fxRez_decay", "DECAY", 0, 1, 0 },
                 { "fxRez_partials", "PARTIALS", 0, 2, 0 },   { "fxRez_stretch", "STRETCH", 0, 3, 0 },
                 { "fxRez_shift", "SHIFT", 0, 4, 0 },         { "fxRez_width", "WIDTH", 0, 5, 0 },
                 { "fxRez_tilt", "TILT", 0, 6, 0 },           { "fxRez_oddeven", "ODD/EVEN", 0, 7, 0 },
                 { "fxRez_bloom", "BLOOM", 1, 0, 0 },         { "fxRez_drift", "DRIFT", 1, 1, 0 },
                 { "fxRez_driftrate", "DRIFT RATE", 1, 2, 0 }, { "fxRez_spread", "SPREAD", 1, 3, 0 },
                 { "fxRez_strum", "STRUM", 1, 4, 0 },         { "fxRez_unison", "UNISON", 1, 5, 0 },
                 { "fxRez_detune", "DETUNE", 1, 6, 0 },       { "fxRez_gate", "GATE", 2, 0, 0 },
                 { "fxRez_gaterel", "GATE REL", 2, 1, 0 },    { "fxRez_duck", "DUCK", 2, 2, 0 },
                 { "fxRez_duckrel", "DUCK REL", 2, 3, 0 },    { "fxRez_input", "INPUT", 2, 6, 0 },
                 { "fxRez_output", "OUTPUT", 2, 7, 0 },       { "fxRez_scsens", "SC SENS", 2, 4, 16 },
                 { "fxRez_scglide", "SC GLIDE", 2, 5, 16 },   { "fxRez_sccut", "SC CUT", 1, 7, 16 } };
    auto& panel = build();
    auto& group = panel.fxModules[6];
    // Stops the test on a different count, since the loop below pairs row k with knob k.
    ASSERT_EQ (group.knobCount, 24);
    auto& state = rig.processor().getParameterState();
    for (size_t k = 0; k < std::size (rows); ++k)
    {
        const auto& r = rows[k];
        EXPECT_EQ (group.knobCaptions[k].getText(), r.caption) << k;
        EXPECT_EQ (group.knobPage[k], r.page) << r.caption;
        EXPECT_EQ (group.knobColumn[k], r.place) << r.caption;
        EXPECT_EQ (group.knobModeMask[k], r.mask) << r.caption;
        // A negative index means that the knob has no modulation target. Otherwise the index must
        // lead to the entry with the knob's own parameter id, or modulation would land on another
        // parameter.
        const int target = panel.rezKnobTargets[k];
        if (target >= 0)
            EXPECT_STREQ (kAllTargetsVec[(size_t) target].id, r.id);

        // The knob moves its own parameter and no other.
        auto& knob = group.knobs[k];
        auto* param = state.getParameter (r.id);
        ASSERT_NE (param, nullptr) << r.id;
        const float before = param->getValue();
        // Goes to the end of the range where the knob is not already, so the value changes
        // whatever the default is. The synchronous notification lets the parameter be read on the
        // next line.
        knob.setValue (knob.getValue() == knob.getMaximum() ? knob.getMinimum() : knob.getMaximum(),
                       juce::sendNotificationSync);
        EXPECT_NE (param->getValue(), before) << r.caption;
    }
    EXPECT_EQ (group.firstToggle.getButtonText(), "FREEZE");
    EXPECT_EQ (group.limitToggle.getButtonText(), "LIMIT");
    // Item indexes count from 0, so this is the third chord entry.
    EXPECT_EQ (group.chordCombo.getItemText (2), "5TH");
    EXPECT_EQ (group.timbreCombo.getItemText (3), "MORPH");
    EXPECT_GT (group.scaleCombo.getNumItems(), 1);
    EXPECT_GT (group.snapCombo.getNumItems(), 1);
}

namespace
{
// Finds a knob by parameter id, so tests do not depend on its index. The reference points into the
// panel's own knobs and is valid only as long as the panel. An unknown id throws with the id as
// its message, which fails the test by name.
juce::Slider& knobFor (VeskEditorContent& panel, const char* id)
{
    auto& group = panel.fxModules[6];
    for (int k = 0; k < group.knobCount; ++k)
        if (group.knobParamIds[(size_t) k] == id)
            return group.knobs[(size_t) k];
    throw std::runtime_error (id);
}
} // namespace

TEST (RezPageWindow, KeysModeHidesRootAndMovesDecayAndThePageButtonStepsThePage)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (6), false, nullptr);
    auto& panel = rig.open();
    // Focus is set again after the mode, so the checks see the page arranged for the new mode.
    const auto showMode = [&] (float mode) {
        rig.setParam ("fxRez_mode", mode);
        panel.setFocusedFx (6);
    };

    showMode (1.0f); // ROOT
    auto& root = knobFor (panel, "fxRez_root");
    auto& decay = knobFor (panel, "fxRez_decay");
    ASSERT_TRUE (root.isShowing());
    // Positions are taken in ROOT mode, where both knobs show; rootX is the place DECAY must move
    // to in KEYS.
    const int rootX = root.getX(), decayX = decay.getX();
    EXPECT_GT (decayX, rootX);
    EXPECT_FALSE (knobFor (panel, "fxRez_bloom").isVisible()) << "MOTION is another page";

    showMode (0.0f); // KEYS
    EXPECT_FALSE (root.isVisible());
    EXPECT_TRUE (decay.isShowing());
    EXPECT_EQ (decay.getX(), rootX) << "DECAY takes ROOT's place";

    const auto image = vesktest::ui::renderComponent (panel).getClippedImage (panel.fxDetailRect);
    vesktest::ui::writeSnapshot (image, "RezPage", "keysResonate");

    // The page button's right half steps to MOTION; its left half back again.
    auto& button = panel.fxModules[6].pageButton;
    ASSERT_TRUE (button.isShowing());
    const auto b = button.getBounds();
    // Six pixels inside the right edge lies in the right half. The click goes through the window,
    // so the button gets its press position and its click as in real use.
    rig.driver->click (rig.at ({ b.getRight() - 6, b.getCentreY() }));
    EXPECT_EQ ((int) rig.processor().getParameterState().state.getProperty ("fxRezPage"), 1);
    EXPECT_EQ (button.getButtonText(), "MOTION");
    EXPECT_TRUE (knobFor (panel, "fxRez_bloom").isShowing());
    EXPECT_FALSE (decay.isVisible());
    // SC CUT belongs to this very page, so here the mode hides it and not the page, unlike BLOOM
    // above.
    EXPECT_FALSE (knobFor (panel, "fxRez_sccut").isVisible()) << "SC CUT only in SIDECHAIN";
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (panel).getClippedImage (panel.fxDetailRect), "RezPage",
                                 "keysMotion");
    rig.driver->click (rig.at ({ b.getX() + 6, b.getCentreY() }));
    EXPECT_EQ (button.getButtonText(), "RESONATE");
    EXPECT_EQ (rig.undoSteps(), 0) << "a page step is no undo step";
}

TEST_F (RezPage, APageCarriesModulationWhenAnActiveSlotRoutesToOneOfItsKnobs)
{
    auto& panel = build();
    const int bloom = vesktargets::modTargetIndex ("fxRez_bloom");
    // Without a valid target the index computed below would write to the wrong depth.
    ASSERT_GE (bloom, 0);
    auto& engine = rig.processor().getModEngine();
    rig.setActiveSlots ({ 2 });
    const auto routed = [&] { return std::array<bool, 3> { panel.rezPageHasRouting (0), panel.rezPageHasRouting (1), panel.rezPageHasRouting (2) }; };
    EXPECT_EQ (routed(), (std::array<bool, 3> { false, false, false }));
    // Depths lie in one flat array, numTargets entries for each slot, so slot 2's depth for BLOOM
    // is at 2 * numTargets + bloom. decltype of the reference `engine` is a reference type, which
    // has to be stripped before numTargets can be named.
    engine.depth[(size_t) (2 * std::remove_reference_t<decltype (engine)>::numTargets + bloom)].set (0.4f);
    EXPECT_EQ (routed(), (std::array<bool, 3> { false, true, false })) << "BLOOM sits on MOTION";
    // The depth of 0.4 in slot 2 is still set; only the active slots change, so a depth alone must
    // not mark a page.
    rig.setActiveSlots ({ 3 });
    EXPECT_EQ (routed(), (std::array<bool, 3> { false, false, false })) << "an inactive slot routes nothing";
}

TEST (RezPageWindow, ARightClickOnModeOffersTheSideChainSettingsOnlyInSideChainMode)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (6), false, nullptr);
    auto& panel = rig.open();
    auto& mode = panel.fxModules[6].typeCombo;
    // The combo's bounds are relative to its parent, so they are converted to panel coordinates
    // before the click. Draining the messages lets a menu that opens asynchronously reach the
    // script before the caller looks at it.
    const auto rightClickMode = [&] {
        ASSERT_TRUE (mode.isShowing());
        rig.driver->rightClick (rig.centre (panel.getLocalArea (mode.getParentComponent(), mode.getBounds())));
        ASSERT_TRUE (drainMessages());
    };

    rig.setParam ("fxRez_mode", 0.0f); // KEYS
    panel.setFocusedFx (6);
    {
        // Created before the click, because the script has to be in place when a menu would open.
        DialogScript script;
        rightClickMode();
        EXPECT_TRUE (script.menus.empty());
    }

    rig.setParam ("fxRez_mode", 4.0f); // SIDECHAIN
    panel.setFocusedFx (6);
    // Removes earlier steps, so the first undo name read below can only come from a pick.
    rig.undo().clearUndoHistory();
    struct Pick
    {
        const char* item;
        const char* paramId;
        float index;
        const char* undoName;
    };
    // `index` is the stored choice, counted from 0: "3 VOICES" is 2. The item texts, double spaces
    // included, are what choosePath looks up in the menu.
    const Pick picks[] = { { "3 VOICES", "fxRez_scvoices", 2.0f, "RERE8R SC VOICES" },
                           { "MID  80 Hz", "fxRez_scrange", 2.0f, "RERE8R SC RANGE" },
                           { "LOOKAHEAD  ADDS 36 ms LATENCY", "fxRez_sclook", 1.0f, "RERE8R SC LOOKAHEAD" } };
    for (const auto& pick : picks)
    {
        SCOPED_TRACE (pick.item);
        // A new script for each pick starts with an empty menu list, so the size of 1 below counts
        // this click alone.
        DialogScript script;
        rightClickMode();
        ASSERT_EQ (script.menus.size(), 1u);
        ASSERT_TRUE (script.choosePath (pick.item));
        ASSERT_TRUE (drainMessages());
        rig.processor().getParameterState().copyState(); // the parameters reach the state, as the next flush does
        EXPECT_EQ (rig.processor().getParameterState().getRawParameterValue (pick.paramId)->load(), pick.index);
        EXPECT_EQ (rig.undo().getUndoDescription(), juce::String (pick.undoName));
    }
}
