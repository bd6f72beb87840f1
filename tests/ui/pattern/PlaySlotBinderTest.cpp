// The PLAY slot binder on its own controls in a window: live edits go through
// the parameter attachments, stored-slot edits into the slot (one undo step
// per gesture), and a sync shows the edited copy without fighting the user.
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/pattern/VeskPlaySlotBinder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using vesktest::ui::DesktopWindow;
using vesktest::ui::PeerDriver;

namespace
{
// One control of each kind the binder takes, plus a second slider for a parameter that slots don't
// keep. They stand alone, without the panel.
struct Controls : juce::Component
{
    Controls()
    {
        // A horizontal slider without a text box uses its full width as the track, so a share of
        // the width can stand for a mouse position.
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        button.setClickingTogglesState (true);
        for (auto* c : std::initializer_list<juce::Component*> { &slider, &combo, &button, &offSlot })
            addAndMakeVisible (c);
        // A separator and a heading between the items: neither counts as an item.
        combo.addItem ("OFF", 1);
        combo.addSeparator();
        combo.addSectionHeading ("NOTES");
        // The ids run on from 2, so item index n has id n + 1: "EVERY BAR" is index 3 and id 4.
        // The tests rely on this when they compare indices with ids.
        combo.addItemList ({ "FIRST NOTE", "EVERY NOTE", "EVERY BAR" }, 2);
        setSize (300, 130);
    }

    void resized() override
    {
        slider.setBounds (0, 0, 300, 24);
        combo.setBounds (0, 30, 200, 24);
        button.setBounds (0, 60, 100, 24);
        offSlot.setBounds (0, 90, 300, 24);
    }

    juce::Slider slider, offSlot;
    juce::ComboBox combo;
    juce::TextButton button { "THRU" };
};

/** Calls a function on every value change of a slider, after its listeners
    (the binder among them) have seen it. */
struct OnChange
{
    // Takes over the slider's single onValueChange function, so only one watcher per slider works
    // at a time, and the slider must outlive it.
    explicit OnChange (juce::Slider& s) : slider (s)
    {
        slider.onValueChange = [this] {
            if (fn)
                fn();
        };
    }
    // The installed function holds `this`, so it has to go before the watcher does.
    ~OnChange() { slider.onValueChange = nullptr; }
    juce::Slider& slider;
    // May be empty, which switches the watching off without removing the watcher.
    std::function<void()> fn;
};

struct BinderRig
{
    BinderRig()
    {
        host.prepare (48000.0, 256);
        host.render (2);
        binder = std::make_unique<VeskPlaySlotBinder>();
        // The processor is set before any control is added, since adding binds a control to one of
        // the processor's parameters.
        binder->processor = &p();
        // Counts how often the binder reports a different slot, so tests can also tell that
        // nothing was reported.
        binder->onEditSlotChanged = [this] { ++slotChanges; };
        binder->addSlider (controls.slider, "play_gate");
        binder->addComboBox (controls.combo, "play_retrig");
        binder->addButton (controls.button, "play_thru");
        // A PLAY parameter that is not kept per slot.
        binder->addSlider (controls.offSlot, "play_syncnum");
        window = std::make_unique<DesktopWindow> (controls);
        driver = std::make_unique<PeerDriver> (controls);
    }

    // The input driver and the window go first, then the binder, while the controls and the host
    // are still alive. One test drops the binder earlier; resetting it again here does nothing.
    ~BinderRig()
    {
        driver.reset();
        window.reset();
        binder.reset(); // before the controls it talks to
    }

    VeskAudioProcessor& p() { return host.vesk(); }
    float plain (const char* id) { return p().getParameterState().getRawParameterValue (id)->load(); }
    // Takes a value in the parameter's own units and converts it to the 0 to 1 range that JUCE
    // expects. Notifying makes it act like host automation, which moves attached controls.
    void setParam (const char* id, float value)
    {
        auto* param = p().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
    // Calls sync() directly, so a test doesn't have to wait for a poll to pass the new slot on.
    void edit (int slot)
    {
        p().editSlot = slot;
        binder->sync();
    }
    const VeskPlay::SlotBank::Slot& slot (int n) { return p().getPlaySlotBank().slots[(size_t) n]; }
    // The stored slots as text, so comparing two of these finds any write to that part of the
    // tree.
    juce::String slotsTree() { return p().getParameterState().state.getChildWithName ("playSlots").toXmlString(); }
    juce::UndoManager& undo() { return p().getUndoManager(); }
    int undoSteps() { return undo().getUndoDescriptions().size(); }
    // Turns a share of the slider's width into a mouse position at its middle height: 0.2 of 300
    // px is x = 60.
    juce::Point<int> along (const juce::Slider& s, double proportion)
    {
        return driver->centreOf (s).withX (s.getX() + (int) (s.getWidth() * proportion));
    }

    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    Controls controls;
    std::unique_ptr<VeskPlaySlotBinder> binder;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<PeerDriver> driver;
    int slotChanges = 0;
};
} // namespace

TEST (PlaySlotBinder, LiveContentIsEditedThroughTheParameterAttachments)
{
    BinderRig rig;
    EXPECT_EQ (rig.controls.slider.getProperties()["midiParam"].toString(), "play_gate");
    EXPECT_NEAR (rig.controls.slider.getValue(), rig.plain ("play_gate"), 1.0e-6);

    // Automation moves the controls; the user's drag moves the parameter.
    rig.setParam ("play_gate", 1.5f);
    rig.setParam ("play_retrig", 3.0f);
    EXPECT_NEAR (rig.controls.slider.getValue(), 1.5, 1.0e-3);
    EXPECT_EQ (rig.controls.combo.getSelectedId(), 4) << "item index 3 past the separator and the heading";
    rig.driver->drag (rig.along (rig.controls.slider, 0.5), rig.along (rig.controls.slider, 0.2));
    EXPECT_NEAR (rig.plain ("play_gate"), rig.controls.slider.getValue(), 1.0e-4);
    // The value was 1.5 before the drag, so this shows that the mouse really lowered it, beyond
    // slider and parameter merely agreeing.
    EXPECT_LT (rig.plain ("play_gate"), 1.0f);
    // Edits to live content must not fill any of the twelve slots.
    for (int n = 0; n < 12; ++n)
        EXPECT_FALSE (rig.slot (n).used);

    // Editing the slot that is playing is editing the live content.
    rig.p().liveSlot = 2;
    rig.edit (2);
    // The binder turns "edit the live slot" into -1. It was at -1 already, so no change is
    // reported.
    EXPECT_EQ (rig.binder->editSlot, -1);
    EXPECT_EQ (rig.slotChanges, 0);
    rig.setParam ("play_gate", 0.25f);
    EXPECT_NEAR (rig.controls.slider.getValue(), 0.25, 1.0e-3);
}

TEST (PlaySlotBinder, ADragOnAStoredSlotIsHeardAsItGoesAndRecordedOnceWhenItEnds)
{
    BinderRig rig;
    // The first edit of an empty slot keeps the live settings, pattern and lanes.
    rig.setParam ("play_octaves", 3.0f);
    auto pattern = rig.p().getLivePattern();
    pattern.length = 5;
    // The length of 5 and the 3 octaves are marks set on the live content. Finding them in the
    // slot later shows that the first edit copied the settings and the pattern, not just the gate.
    rig.p().setLiveContent (pattern, rig.p().getLiveLanes());
    rig.edit (3);
    EXPECT_EQ (rig.binder->editSlot, 3);
    EXPECT_EQ (rig.slotChanges, 1);

    const float liveGate = rig.plain ("play_gate");
    const auto treeBefore = rig.slotsTree();
    const int stepsBefore = rig.undoSteps();
    int steps = 0;
    OnChange watch (rig.controls.slider);
    // Runs at each value during the drag. The published block must already hold the new gate, so
    // the change can be heard, while the tree stays untouched until the button is released.
    watch.fn = [&] {
        ++steps;
        const auto* published = rig.p().getPlaySlotBank().publishedBlock (3);
        ASSERT_NE (published, nullptr);
        EXPECT_NEAR (published->params.gate, rig.controls.slider.getValue(), 1.0e-6) << "step " << steps;
        EXPECT_EQ (rig.slotsTree(), treeBefore) << "no tree write while the button is held";
    };
    rig.driver->drag (rig.along (rig.controls.slider, 0.3), rig.along (rig.controls.slider, 0.8), 6);
    // Stops the checks here, since the tree is expected to differ from treeBefore from now on.
    watch.fn = nullptr;

    // Without this the test would pass even if the watcher had never run.
    EXPECT_GE (steps, 3);
    ASSERT_TRUE (rig.slot (3).used);
    EXPECT_NEAR (rig.slot (3).snapshot.params.gate, rig.controls.slider.getValue(), 1.0e-6);
    EXPECT_EQ (rig.slot (3).snapshot.params.octaves, 3);
    EXPECT_EQ (rig.slot (3).snapshot.pattern.length, 5);
    EXPECT_FLOAT_EQ (rig.plain ("play_gate"), liveGate) << "the live parameter is not touched";
    EXPECT_NE (rig.slotsTree(), treeBefore);
    EXPECT_EQ (rig.undoSteps(), stepsBefore + 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit PLAY slot 4");

    rig.undo().undo();
    EXPECT_EQ (rig.slotsTree(), treeBefore) << "one undo takes back the whole drag";
}

TEST (PlaySlotBinder, EachWheelStepButtonClickAndPickOnAStoredSlotIsOneUndoStep)
{
    BinderRig rig;
    rig.edit (0);
    const int before = rig.undoSteps();
    const float liveGate = rig.plain ("play_gate");
    // A wheel notch has no press and release around it, so each one is a finished gesture with an
    // undo step of its own.
    for (int i = 0; i < 3; ++i)
        rig.driver->wheel (rig.driver->centreOf (rig.controls.slider), 0.25f);
    EXPECT_EQ (rig.undoSteps(), before + 3);
    EXPECT_NEAR (rig.slot (0).snapshot.params.gate, rig.controls.slider.getValue(), 1.0e-6);
    EXPECT_GT (rig.slot (0).snapshot.params.gate, liveGate);

    rig.driver->click (rig.driver->centreOf (rig.controls.button));
    EXPECT_TRUE (rig.slot (0).snapshot.params.thru);
    rig.controls.combo.setSelectedId (3, juce::sendNotificationSync); // "EVERY NOTE", index 2
    EXPECT_EQ (rig.slot (0).snapshot.params.retrig, 2);
    // Three wheel steps, one click and one pick make five.
    EXPECT_EQ (rig.undoSteps(), before + 5);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit PLAY slot 1");
    // The live parameters keep their values: the click and the pick went into slot 0 only.
    EXPECT_FLOAT_EQ (rig.plain ("play_thru"), 0.0f);
    EXPECT_FLOAT_EQ (rig.plain ("play_retrig"), 1.0f);

    // A PLAY parameter that slots do not keep is written nowhere.
    rig.p().getPlaySlotBank().clear (5);
    rig.edit (5);
    // This slider's parameter has no place in a slot, so moving it must neither fill slot 5 nor
    // add an undo step.
    rig.driver->wheel (rig.driver->centreOf (rig.controls.offSlot), 0.5f);
    EXPECT_FALSE (rig.slot (5).used);
    EXPECT_EQ (rig.undoSteps(), before + 5);
}

TEST (PlaySlotBinder, SyncShowsTheStoredSlotAndBackToLiveReattaches)
{
    BinderRig rig;
    // The slot's current settings serve as a base, so only the three fields changed below differ
    // from them.
    auto snapshot = rig.p().getSlotSnapshot (6);
    snapshot.params.gate = 1.75f;
    snapshot.params.retrig = 3;
    snapshot.params.thru = true;
    rig.p().editSlotSnapshot (6, snapshot, nullptr);

    rig.edit (6);
    EXPECT_NEAR (rig.controls.slider.getValue(), 1.75, 1.0e-6);
    EXPECT_EQ (rig.controls.combo.getSelectedId(), 4);
    EXPECT_TRUE (rig.controls.button.getToggleState());
    rig.setParam ("play_gate", 0.5f);
    EXPECT_NEAR (rig.controls.slider.getValue(), 1.75, 1.0e-6) << "automation no longer reaches the slot's controls";
    EXPECT_FLOAT_EQ (rig.slot (6).snapshot.params.gate, 1.75f) << "the refresh wrote nothing back";

    struct Case
    {
        float gate;
        int retrig;
        double shownGate;
        int shownId;
    };
    // A change of 0.0001 or less does not move a slider; an index past the
    // last item clears the selection.
    const Case cases[] = {
        { 1.75005f, 0, 1.75, 1 },
        { 1.2f, 7, 1.2, 0 },
        { 1.2f, 1, 1.2, 2 },
    };
    // The first row differs from the shown 1.75 by only 0.00005, so the slider stays. In the
    // second, index 7 is past the four items and gives id 0. The third shows that the box recovers
    // from an empty selection: index 1 gives id 2.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gate);
        snapshot.params.gate = c.gate;
        snapshot.params.retrig = c.retrig;
        rig.p().editSlotSnapshot (6, snapshot, nullptr);
        rig.binder->sync();
        EXPECT_NEAR (rig.controls.slider.getValue(), c.shownGate, 1.0e-6);
        EXPECT_EQ (rig.controls.combo.getSelectedId(), c.shownId);
    }
    // New content in the same slot is no change of slot, so the count is still 1.
    EXPECT_EQ (rig.slotChanges, 1);

    // Another stored slot (empty: it shows the live settings), then live.
    rig.edit (8);
    // Slot 8 is empty and shows the live gate, which was set to 0.5 while slot 6 was being edited.
    EXPECT_NEAR (rig.controls.slider.getValue(), 0.5, 1.0e-3);
    EXPECT_FALSE (rig.controls.button.getToggleState());
    EXPECT_FALSE (rig.slot (8).used) << "showing an empty slot does not fill it";
    rig.edit (6);
    rig.setParam ("play_gate", 0.8f);
    rig.edit (-1);
    EXPECT_NEAR (rig.controls.slider.getValue(), 0.8, 1.0e-3) << "the attachment shows the live value at once";
    rig.setParam ("play_gate", 0.3f);
    EXPECT_NEAR (rig.controls.slider.getValue(), 0.3, 1.0e-3);
    // The four changes are to slot 6, to 8, back to 6, and to live.
    EXPECT_EQ (rig.slotChanges, 4);
    // The live values set since then have not leaked into the slot; it still holds the gate from
    // the last table row.
    EXPECT_NEAR (rig.slot (6).snapshot.params.gate, 1.2f, 1.0e-6);
}

TEST (PlaySlotBinder, ASyncNeverMovesASliderUnderTheMouse)
{
    BinderRig rig;
    rig.edit (1);
    OnChange watch (rig.controls.slider);
    int checked = 0;
    watch.fn = [&] {
        // The poll lands mid-drag with a different stored value.
        const double dragged = rig.controls.slider.getValue();
        auto snapshot = rig.p().getSlotSnapshot (1);
        // Picks a value at least 0.9 away from the dragged one: at 1.5 it stores 0.1, at 0.5 it
        // stores 1.9. The difference is thus never small enough for sync() to ignore anyway.
        snapshot.params.gate = dragged > 1.0 ? 0.1f : 1.9f;
        rig.p().editSlotSnapshot (1, snapshot, nullptr);
        auto fn = std::move (watch.fn); // the check itself must not recurse
        rig.binder->sync();
        // Compared exactly, because during a drag the slider must not move even by a rounding
        // step.
        EXPECT_EQ (rig.controls.slider.getValue(), dragged);
        ++checked;
        watch.fn = std::move (fn);
    };
    rig.driver->drag (rig.along (rig.controls.slider, 0.2), rig.along (rig.controls.slider, 0.6), 4);
    watch.fn = nullptr;
    // Shows that the check ran at least once while the mouse was down.
    EXPECT_GT (checked, 0);
    // Once released the slot's value is shown again.
    auto snapshot = rig.p().getSlotSnapshot (1);
    snapshot.params.gate = 0.42f;
    rig.p().editSlotSnapshot (1, snapshot, nullptr);
    // With the button up the same call does move the slider, so the hold lasts only as long as the
    // drag.
    rig.binder->sync();
    EXPECT_NEAR (rig.controls.slider.getValue(), 0.42, 1.0e-6);
}

TEST (PlaySlotBinder, ReleasesItsControlsWhenDestroyed)
{
    BinderRig rig;
    rig.edit (2);
    // Destroys the binder while a stored slot is being edited and the controls live on, so it must
    // take its property and its listeners off them.
    rig.binder.reset();
    EXPECT_FALSE (rig.controls.slider.getProperties().contains ("midiParam"));
    // The slider still reacts to the wheel, but nothing passes the value on, so slot 2 stays
    // empty.
    rig.driver->wheel (rig.driver->centreOf (rig.controls.slider), 0.25f);
    EXPECT_FALSE (rig.slot (2).used);
}
