// MIDI learn from the main panel, driven through the editor window: the knob
// menu arms a knob, a controller moved through the processor binds it, and
// the rings follow the processor's learn state on the panel's poll.
#include "EditorOnDesktop.h"
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/Snapshot.h"
#include "ui/common/VeskWindowKnobHost.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;
using vesktest::ui::ManualClock;

namespace
{
/** The editor with the AMP ENV section open, no controller bound, and the
    editor's clock stepped by hand from the system's current count. */
struct LearnRig : EditorOnDesktop
{
    LearnRig()
    {
        // The map is emptied and published, and the collapse property set, before open() runs, so
        // the window comes up on this state and no binding left from elsewhere can decide a test.
        for (auto& id : processor().learnMap.ids)
            id.clear();
        processor().midiLearnPublish();
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (AmpEnv), false, nullptr);
        open();
    }

    juce::Slider& attack() { return panel().ampKnobs[0]; }

    std::vector<juce::String> texts (const std::vector<DialogScript::MenuItem>& menu)
    {
        std::vector<juce::String> out;
        for (const auto& item : menu)
            out.push_back (item.text);
        return out;
    }

    /** Right-clicks the knob and picks the item of that text from its menu. */
    void pick (juce::Slider& knob, const juce::String& text)
    {
        // A failed ASSERT returns from this helper alone, so the calling test still runs on; the
        // macro also needs the helper to return void. The queue is drained last so that whatever
        // the choice posted has run before the caller looks at the result.
        driver->rightClick (driver->centreOf (knob));
        ASSERT_TRUE (dialogs.menuOpen());
        ASSERT_TRUE (dialogs.choosePath (text));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    /** A controller moved on the instrument's MIDI input, then one learn poll. */
    void moveController (int cc)
    {
        // The event is stamped with the count of samples rendered so far, so it falls at the start
        // of what the next render produces.
        host.addMidi (juce::MidiMessage::controllerEvent (1, cc, 90), host.samplesRendered());
        host.render (1);
        // The poll is given a time 16 ms ahead while the clock itself stays put. It settles the
        // binding in the processor; the caller still has to tick() before the panel's rings can be
        // checked.
        processor().midiLearnPoll (clock.nowMs() + 16);
    }

    // Members are built after the EditorOnDesktop base but before the constructor body, so the
    // manual clock already stands when open() runs there.
    ManualClock clock { juce::Time::getMillisecondCounter() };
    DialogScript dialogs;
};

/** A pop-out window content with one attack knob, the host its knobs ask. */
struct PopoutContent : juce::Component, VeskWindowKnobHost
{
    PopoutContent()
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // This is the id that the panel's own attack knob arms, so one learn concerns both knobs.
        knob.getProperties().set ("midiParam", "aattack");
        knob.setBounds (40, 40, 80, 80);
        addAndMakeVisible (knob);
        setSize (200, 200);
    }

    VeskKnob knob;
};
} // namespace

TEST (PanelMidiLearn, ArmingFromTheKnobMenuThenMovingAControllerBindsAndFlashesTheKnob)
{
    LearnRig rig;
    auto& panel = rig.panel();
    auto& overlay = panel.midiArmOverlay;

    rig.pick (rig.attack(), "MIDI LEARN");
    // Arming shows at once in the processor, the ring and the mouse hook, with no tick() in
    // between; the binding further down does need one.
    EXPECT_EQ (rig.processor().armedId, "aattack");
    EXPECT_EQ (overlay.armedTarget.getComponent(), &rig.attack());
    EXPECT_TRUE (panel.midiArmMouseInstalled);

    rig.moveController (74);
    // The map is indexed by controller number and holds the parameter id, with an empty string for
    // a controller that is not bound.
    EXPECT_EQ (rig.processor().learnMap.ids[74], "aattack");
    rig.tick();
    EXPECT_EQ (overlay.armedTarget.getComponent(), nullptr);
    EXPECT_EQ (overlay.flashTarget.getComponent(), &rig.attack());
    EXPECT_FLOAT_EQ (overlay.flashLevel, 1.0f);
    EXPECT_EQ (overlay.getTimerInterval(), 16);
    EXPECT_FALSE (panel.midiArmMouseInstalled);
    EXPECT_TRUE (panel.midiArmedId.isEmpty());

    // The flash fades by 0.06 a step and then stops its timer.
    for (int i = 0; i < 17; ++i)
        overlay.timerCallback();
    // Sixteen steps take off 0.96 and leave 0.04; the seventeenth would pass below zero, so the
    // level has to stop at exactly 0 there.
    EXPECT_FLOAT_EQ (overlay.flashLevel, 0.0f);
    EXPECT_FALSE (overlay.isTimerRunning());

    // The knob now names its controller in help and offers to forget it.
    EXPECT_EQ (panel.midiHelpSuffix (rig.attack()), " MIDI: CC 74.");
    rig.driver->rightClick (rig.driver->centreOf (rig.attack()));
    const auto items = rig.texts (rig.dialogs.menus.back());
    // The size is unsigned, so with fewer than two items size() - 2 would wrap round to a huge
    // index; the fatal check stops the test before that.
    ASSERT_GE (items.size(), 2u);
    EXPECT_EQ (items[items.size() - 2], "MIDI LEARN (CC 74)");
    EXPECT_EQ (items.back(), "FORGET CC 74");
    ASSERT_TRUE (rig.dialogs.choosePath ("FORGET CC 74"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (rig.processor().learnMap.ids[74].isEmpty());
    EXPECT_EQ (panel.midiHelpSuffix (rig.attack()), "");
}

TEST (PanelMidiLearn, TheTimeOutClearsTheRingWithoutAFlash)
{
    LearnRig rig;
    auto& overlay = rig.panel().midiArmOverlay;
    rig.pick (rig.attack(), "MIDI LEARN");
    ASSERT_EQ (overlay.armedTarget.getComponent(), &rig.attack());

    // The clock has not moved since the knob was armed, so this pair of steps meets the limit
    // exactly: still armed at 14999 ms, disarmed at 15000 ms. Each time the processor is polled
    // first and the panel ticked after, since the ring follows the processor's state.
    rig.clock.advance (14999);
    rig.processor().midiLearnPoll (rig.clock.nowMs());
    rig.tick();
    EXPECT_EQ (overlay.armedTarget.getComponent(), &rig.attack());

    rig.clock.advance (1);
    rig.processor().midiLearnPoll (rig.clock.nowMs());
    rig.tick();
    EXPECT_EQ (overlay.armedTarget.getComponent(), nullptr);
    // An empty flash target tells a time-out from a binding, which also clears the armed ring but
    // leaves a flash behind.
    EXPECT_EQ (overlay.flashTarget.getComponent(), nullptr);
    EXPECT_FLOAT_EQ (overlay.flashLevel, 0.0f);
    EXPECT_FALSE (rig.panel().midiArmMouseInstalled);
}

TEST (PanelMidiLearn, EscapeDisarmsAndTheLearnCounterMovesOnce)
{
    LearnRig rig;
    auto& panel = rig.panel();
    rig.pick (rig.attack(), "MIDI LEARN");
    // The Escape key below is meant for the panel, so the panel must hold the focus itself; false
    // leaves its children out of the question.
    ASSERT_TRUE (panel.hasKeyboardFocus (false));
    // Read after arming, so the one step expected below belongs to the disarm alone.
    const int counter = rig.processor().midiLearnChangeCount.load();

    rig.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
    EXPECT_TRUE (panel.midiArmedId.isEmpty());
    EXPECT_EQ (panel.midiArmOverlay.armedTarget.getComponent(), nullptr);
    EXPECT_EQ (rig.processor().midiLearnChangeCount.load(), counter + 1);
    // The panel has already taken note of the count its own disarm produced, without a tick().
    EXPECT_EQ (panel.armCounterSeen, counter + 1);

    // A controller moved now binds nothing.
    rig.moveController (20);
    // Without this tick the panel would not have looked at the processor again, and the missing
    // flash would prove nothing.
    rig.tick();
    EXPECT_TRUE (rig.processor().learnMap.ids[20].isEmpty());
    EXPECT_EQ (panel.midiArmOverlay.flashTarget.getComponent(), nullptr);
}

TEST (PanelMidiLearn, ARightClickAnywhereDisarmsBeforeTheClickedKnobOpensItsMenu)
{
    LearnRig rig;
    rig.pick (rig.attack(), "MIDI LEARN");
    ASSERT_EQ (rig.processor().armedId, "aattack");

    auto& decay = rig.panel().ampKnobs[1];
    rig.driver->rightClick (rig.driver->centreOf (decay));
    // The old arm is gone while the new menu is still open, before any item has been picked.
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
    EXPECT_FALSE (rig.panel().midiArmMouseInstalled);
    ASSERT_TRUE (rig.dialogs.menuOpen());
    // The last item is the plain learn entry: decay has no controller, so no FORGET item follows
    // it.
    EXPECT_EQ (rig.dialogs.menus.back().back().text, "MIDI LEARN");
    ASSERT_TRUE (rig.dialogs.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
}

TEST (PanelMidiLearn, OnlyParametersAndPadAxesOpenAMenuOrArm)
{
    // The refused ids are an empty one, an unknown one and a pad axis numbered one past MOD 12; a
    // pad axis and an ordinary parameter are accepted.
    const struct
    {
        const char* id;
        bool accepted;
    } cases[] = { { "", false }, { "no_such_param", false }, { "mod13_padx", false },
                  { "mod1_pady", true }, { "cutoff", true } };
    LearnRig rig;
    auto& panel = rig.panel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The script keeps every menu it has seen, so the count is taken afresh in each pass and
        // compared by its growth.
        const auto menus = rig.dialogs.menus.size();
        panel.showKnobMidiMenu (rig.attack(), c.id);
        EXPECT_EQ (rig.dialogs.menus.size(), menus + (c.accepted ? 1u : 0u));
        if (rig.dialogs.menuOpen())
            rig.dialogs.dismissMenu();
        ASSERT_TRUE (vesktest::ui::drainMessages());

        // midiArm() is called directly as well, because it has to refuse a bad id by itself and
        // not lean on the menu's check.
        panel.midiArm (c.id, nullptr, false);
        EXPECT_EQ (rig.processor().armedId, c.accepted ? juce::String (c.id) : juce::String());
        EXPECT_EQ (panel.midiArmMouseInstalled, c.accepted);
        // Each case must start unarmed, or a refused id could be judged against the arm of the
        // case before it.
        panel.midiDisarm();
    }
}

TEST (PanelMidiLearn, LearnedIdsReadAsLabels)
{
    LearnRig rig;
    auto& panel = rig.panel();
    auto& state = rig.processor().getParameterState();
    const auto nameOf = [&state] (const char* id) { return state.getParameter (id)->getName (64).toUpperCase().trim(); };
    // The prefix is added where the name lacks it: CUTOFF would become FILTER CUTOFF, while a name
    // that already begins with FILTER stays as it is. Names are read from the parameters, so
    // renaming one does not break this test.
    const auto prefixed = [&] (const juce::String& prefix, const char* id) {
        const auto name = nameOf (id);
        return name.startsWith (prefix) ? name : prefix + " " + name;
    };
    EXPECT_EQ (panel.midiParamLabel ("mod1_pady"), "MOD 1 PAD Y");
    EXPECT_EQ (panel.midiParamLabel ("mod12_padx"), "MOD 12 PAD X");
    EXPECT_EQ (panel.midiParamLabel ("keytrack_anchor"), prefixed ("FILTER", "keytrack_anchor"));
    EXPECT_EQ (panel.midiParamLabel ("gainpos"), nameOf ("gainpos"));
    EXPECT_EQ (panel.midiParamLabel ("no_such_param"), "NO_SUCH_PARAM");
    // The index counts from zero, so 11 reads as 12.
    EXPECT_EQ (panel.lfoDisplayName (11), "MOD 12");
}

TEST (PanelMidiLearn, ArmingFromAPopoutKnobRingsBothKnobsAndTheLearnFlashesBoth)
{
    LearnRig rig;
    auto& panel = rig.panel();
    PopoutContent popout;
    // Locals go in reverse order: this window first, then its content, then the rig with the panel
    // the content is attached to.
    vesktest::ui::DesktopWindow onDesktop (popout);
    panel.attachWindowSurface (popout, &popout, nullptr);
    ASSERT_EQ (panel.windowSurfaces.size(), 1u);
    auto& popoutRing = panel.windowSurfaces[0]->armOverlay;

    vesktest::ui::PeerDriver driver (popout);
    driver.rightClick (driver.centreOf (popout.knob));
    ASSERT_TRUE (rig.dialogs.menuOpen());
    ASSERT_TRUE (rig.dialogs.choosePath ("MIDI LEARN"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.processor().armedId, "aattack");
    EXPECT_EQ (panel.midiArmOverlay.armedTarget.getComponent(), &rig.attack());
    EXPECT_EQ (popoutRing.armedTarget.getComponent(), &popout.knob);
    // Arming from the pop-out leaves the focus out of the main panel; true includes the panel's
    // children in the check.
    EXPECT_FALSE (panel.hasKeyboardFocus (true));

    rig.moveController (21);
    rig.tick();
    EXPECT_EQ (panel.midiArmOverlay.flashTarget.getComponent(), &rig.attack());
    EXPECT_EQ (popoutRing.armedTarget.getComponent(), nullptr);
    EXPECT_EQ (popoutRing.flashTarget.getComponent(), &popout.knob);
    EXPECT_FLOAT_EQ (popoutRing.flashLevel, 1.0f);
    EXPECT_EQ (popoutRing.getTimerInterval(), 16);
}

TEST (PanelMidiLearn, TheArmRingIsDrawnAroundTheArmedKnobOnly)
{
    LearnRig rig;
    auto& panel = rig.panel();
    // The pulse at its brightest: a quarter into a second.
    rig.clock.advance ((1250 - rig.clock.nowMs() % 1000) % 1000);
    const auto before = vesktest::ui::renderComponent (panel);
    rig.pick (rig.attack(), "MIDI LEARN");
    const auto armed = vesktest::ui::renderComponent (panel);
    vesktest::ui::writeSnapshot (armed.getClippedImage (rig.attack().getBounds().expanded (40)), "PanelMidiLearn",
                                 "armed_attack_knob");

    // The ring may reach 6 px beyond the knob. A pixel counts as changed when it differs by more
    // than the tolerance of 8, and one such pixel farther out fails the test.
    const auto around = panel.getLocalArea (&rig.attack(), rig.attack().getLocalBounds()).expanded (6);
    int inside = 0, outside = 0;
    for (int y = 0; y < armed.getHeight(); ++y)
        for (int x = 0; x < armed.getWidth(); ++x)
            if (! vesktest::ui::coloursNear (before.getPixelAt (x, y), armed.getPixelAt (x, y), 8))
                ++(around.contains (x, y) ? inside : outside);
    EXPECT_GT (inside, 100);
    EXPECT_EQ (outside, 0);
}
