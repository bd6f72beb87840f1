// The MOD module's own fields edited through their widgets: each edit is one
// named undo step that undo takes back; the slot's domain and polarity follow
// the choice and survive a save and reload; the title rename; the chain view
// shared by all twelve modules; the step grid's EDIT button.
#include "processor/block/RoutingBlock.h"
#include "processor/settings/GlobalUiSettings.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace
{
using namespace vesktest::ui;
using Source = tarvol::SourceType;
using Module = VeskEditorContent::LfoModuleUI;

/** One panel for the suite: the cases change fields, never the panel's make-up. */
class LfoFields : public SharedPanelSuite
{
protected:
    // The panel is shared by the suite, so fields keep whatever an earlier case left in them.
    // Emptying the history here is what lets a test count its own steps from zero.
    void SetUp() override { undo().clearUndoHistory(); }

    static VeskAudioProcessor& processor() { return rig->processor(); }
    static VeskEditorContent& panel() { return *rig->panel; }
    static Module& module (int slot) { return panel().lfoModules[(size_t) slot]; }
    static juce::UndoManager& undo() { return processor().getUndoManager(); }
    static juce::ValueTree state() { return processor().getParameterState().state; }
    // This is a reference into the live engine, so each call shows what the engine holds at that
    // moment and not what the state tree says. Tests compare both sides because an edit has to
    // reach both.
    static const tarvol::SlotConfig& slotConfig (int slot) { return processor().getModEngine().slots[(size_t) slot]; }
    // Counts the transactions that could still be undone, so a redo entry left behind by an undo
    // does not count.
    static int steps() { return undo().getUndoDescriptions().size(); }

    /** The slot's source as a pick in its SOURCE box would leave it, outside the history. */
    static void setSource (int slot, Source source)
    {
        // The processor is changed directly and the box is then moved silently to match, so the
        // box's own handler does not run a second time. The index passed to the box relies on its
        // items standing in the order of the SourceType values. Clearing comes last so that
        // anything the switch recorded is gone before the test counts.
        processor().setLfoSource (slot, source);
        panel().lfoModules[(size_t) slot].sourceCombo.setSelectedItemIndex ((int) source, juce::dontSendNotification);
        undo().clearUndoHistory();
    }

    /** The item id of an entry. The voicing box of a PLAY slot reads "NOTE"
        and "STEP" where the others read "GLOBAL" and "PER-VOICE". */
    static int idOf (const juce::ComboBox& box, const juce::String& entry)
    {
        // Searches by visible text and takes the first match.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == entry)
                return box.getItemId (i);
        // Reached when the box still carries the other pair of labels: "NOTE" then stands for id 1
        // and "STEP" for id 2. Any other unknown text gives 0, which juce::ComboBox does not
        // accept as an item id.
        return entry == "NOTE" ? 1 : entry == "STEP" ? 2 : 0;
    }

    /** Picks an entry from the box's popup, as the user does. */
    static void pick (VeskPickCombo& box, const juce::String& entry)
    {
        DialogScript script;
        box.showPopup();
        // A failed ASSERT inside a helper returns from the helper alone and the calling test runs
        // on, so its later expectations may fail as a consequence.
        ASSERT_TRUE (script.chooseId (idOf (box, entry))) << entry;
        ASSERT_TRUE (drainMessages (1));
    }

    /** A pick of an entry the box does not show yet (whatever an earlier case left it on). */
    static void pickFresh (VeskPickCombo& box, const juce::String& entry)
    {
        // Looks for the first item whose id differs from the wanted one. For an entry with id 1 in
        // a box numbered from 1 that is the second item; for other entries it is the first.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemId (i) != idOf (box, entry))
            {
                // The silent move changes what the box displays and leaves the stored value alone.
                // Without it, picking the entry already shown would be no change for the box and
                // its handler would have nothing to report.
                box.setSelectedItemIndex (i, juce::dontSendNotification);
                break;
            }
        pick (box, entry);
    }

    /** A button click as its click callback receives it (after the toggle flipped). */
    static void click (juce::Button& button)
    {
        // triggerClick posts a message instead of calling the handler at once, so the queue has to
        // be drained before the effect can be checked.
        button.triggerClick();
        ASSERT_TRUE (drainMessages());
    }

    /** A click on a toggle that shows `shown`, as the module shows the slot. */
    static void clickToggle (juce::Button& button, bool shown)
    {
        // The click flips the toggle, so the callback receives the opposite of `shown`. To make a
        // slot bipolar, for example, pass false. Setting the state first also removes any stale
        // display left by an undo or an earlier case.
        button.setToggleState (shown, juce::dontSendNotification);
        click (button);
    }

    /** The undo arrow's action. */
    static void undoOnce() { panel().undoOrRedo (false); }

    /** "lfo" + N + suffix as a whole number; with a field index, that field of
        its ';' or ':' separated text. */
    static int stored (int slot, const juce::String& suffix, int field = -1)
    {
        // Slots count from 0 while property names count from 1, so slot 2 reads "lfo3...". A
        // property that is absent gives an empty text and therefore 0, the same as a stored zero.
        const auto text = state().getProperty ("lfo" + juce::String (slot + 1) + suffix).toString();
        if (field < 0)
            return text.getIntValue();
        // Both separators split alike and a minus sign is left in place, so a field holding -5
        // comes back as -5. An index past the last field also reads as 0.
        juce::StringArray fields;
        fields.addTokens (text, ";:", "");
        return fields[field].getIntValue();
    }

};

// One row of the pick table. The box is a pointer to member, so the table can be built before any
// panel exists and is bound to a slot's module when the test runs.
struct PickCase
{
    VeskPickCombo Module::*box;
    int slot;
    Source source;
    const char* entry;
    const char* undoName;
    const char* suffix;
    int field; // -1: the whole property
    // The number expected in the property, or in the chosen field of it, after the pick.
    int value;
};

// The number in the undo name is the slot plus one. The voicing box appears with several sources
// because its target depends on the source: LFO and PACHINKO write field 1 of "Pachinko", while
// MSEG and PLAY each have a property of their own and call the step "Domain". A new row needs an
// expected value that differs from what the slot holds beforehand, or the test stops at its
// precondition.
const PickCase pickCases[] = {
    { &Module::sourceCombo, 0, Source::lfo, "ENV", "Set MOD 1 Source", "Source", -1, 1 },
    { &Module::contextCombo, 1, Source::context, "GATE", "Set MOD 2 Context", "CtxSel", -1, 18 },
    { &Module::envModeCombo, 2, Source::env, "LOOP", "Set MOD 3 Mode", "EnvMode", -1, 2 },
    { &Module::triggerCombo, 3, Source::mseg, "NEVER", "Set MOD 4 Trigger", "MsegTrigger", -1, 3 },
    { &Module::dirCombo, 4, Source::step, "PENDULUM", "Set MOD 5 Direction", "Steps", 1, 2 },
    { &Module::randomTypeCombo, 5, Source::step, "LORENZ", "Set MOD 6 Random Type", "Steps", 5, 4 },
    { &Module::voicingCombo, 6, Source::pachinko, "PER-VOICE", "Set MOD 7 Voicing", "Pachinko", 1, 1 },
    { &Module::voicingCombo, 7, Source::lfo, "PER-VOICE", "Set MOD 8 Voicing", "Pachinko", 1, 1 },
    { &Module::voicingCombo, 8, Source::mseg, "PER-VOICE", "Set MOD 9 Domain", "MsegPerVoice", -1, 1 },
    { &Module::voicingCombo, 9, Source::play, "STEP", "Set MOD 10 Domain", "PlayStepDomain", -1, 1 },
    { &Module::outputCombo, 10, Source::play, "ACCENT", "Set MOD 11 Output", "PlayOutput", -1, 3 },
    { &Module::detectCombo, 11, Source::follow, "RMS", "Set MOD 12 Detector", "FollowerDetector", -1, 1 },
    { &Module::bandCombo, 0, Source::follow, "HIGH", "Set MOD 1 Band", "FollowerBand", -1, 3 },
    { &Module::tapCombo, 1, Source::follow, "SIDECHAIN", "Set MOD 2 Tap", "FollowerTap", -1, 1 },
    { &Module::msCombo, 2, Source::follow, "SIDE", "Set MOD 3 M/S", "FollowerChannel", -1, 1 },
    { &Module::inputBCombo, 3, Source::lfo, "CONTEXT", "Set MOD 4 Input B", "InputBType", -1, 2 },
    { &Module::inputBSlotCombo, 4, Source::lfo, "MOD 12", "Set MOD 5 Input B Slot", "InputBSlot", -1, 11 },
    { &Module::inputBContextCombo, 5, Source::lfo, "PITCH BEND", "Set MOD 6 Input B Context", "InputBCtx", -1, 5 },
    { &Module::funcCombo, 6, Source::lfo, "MULTIPLY", "Set MOD 7 Func", "Func", -1, 7 },
    { &Module::outModeCombo, 7, Source::lfo, "TOGGLE", "Set MOD 8 Out Mode", "CondOutMode", -1, 2 },
    { &Module::proc1Combo, 8, Source::lfo, "SLEW", "Set MOD 9 PROC 1", "Proc1", -1, 4 },
    { &Module::proc2Combo, 9, Source::lfo, "CLAMP", "Set MOD 10 PROC 2", "Proc2", -1, 7 },
};
} // namespace

TEST_F (LfoFields, EachPickIsOneNamedStepThatUndoRestores)
{
    for (const auto& c : pickCases)
    {
        SCOPED_TRACE (c.undoName);
        setSource (c.slot, c.source);
        auto& box = module (c.slot).*c.box;
        const int before = stored (c.slot, c.suffix, c.field);
        // If the stored value already matched the expected one, a pick that did nothing would
        // pass.
        ASSERT_NE (before, c.value);

        pickFresh (box, c.entry);
        EXPECT_EQ (steps(), 1);
        EXPECT_EQ (undo().getUndoDescription(), c.undoName);
        EXPECT_EQ (stored (c.slot, c.suffix, c.field), c.value);

        // The entry already chosen changes nothing and records nothing.
        pick (box, c.entry);
        EXPECT_EQ (steps(), 1);

        undoOnce();
        EXPECT_EQ (stored (c.slot, c.suffix, c.field), before);
        EXPECT_EQ (slotConfig (c.slot).source.get(), c.source); // the engine reloaded what undo put back
    }
}

TEST_F (LfoFields, ButtonsAndBoxesAreOneNamedStepThatUndoRestores)
{
    // The slot stays on STEP for both tables below, and all the expected names therefore say MOD
    // 3.
    setSource (2, Source::step);
    struct BoxCase
    {
        VeskKnob Module::*box;
        double value;
        const char* undoName;
        const char* suffix;
        int field, stored;
    };
    // Values are entered as a knob's doubles and expected back as whole numbers. The steps and
    // rotate rows write different fields of the same "Steps" text, so they also show that the
    // right field is changed.
    for (const auto& c : { BoxCase { &Module::ccSlider, 64.0, "Set MOD 3 CC Number", "CcNum", -1, 64 },
                           BoxCase { &Module::stepsSlider, 12.0, "Set MOD 3 Steps", "Steps", 0, 12 },
                           BoxCase { &Module::rotateSlider, -5.0, "Set MOD 3 Rotate", "Steps", 2, -5 },
                           BoxCase { &Module::lengthSlider, 5.0, "Set MOD 3 Length", "Pachinko", 0, 5 } })
    {
        SCOPED_TRACE (c.undoName);
        undo().clearUndoHistory();
        // Each row is undone before the next begins, so this reading is the untouched value and
        // rows do not build on each other. The synchronous notification below runs the handler
        // before setValue returns, which is why no messages are drained here.
        const int before = stored (2, c.suffix, c.field);
        (module (2).*c.box).setValue (c.value, juce::sendNotificationSync);
        EXPECT_EQ (steps(), 1);
        EXPECT_EQ (undo().getUndoDescription(), c.undoName);
        EXPECT_EQ (stored (2, c.suffix, c.field), c.stored);
        undoOnce();
        EXPECT_EQ (stored (2, c.suffix, c.field), before);
    }

    struct ButtonCase
    {
        juce::TextButton Module::*button;
        const char* undoName;
        const char* suffix;
        int field;
    };
    // These rows carry no expected value because a toggle's result follows from its start: a
    // stored 0 must become 1 and anything else must become 0.
    for (const auto& c : { ButtonCase { &Module::polarityButton, "Set MOD 3 Polarity", "Polarity", -1 },
                           ButtonCase { &Module::flipButton, "Set MOD 3 Flip", "Flip", -1 },
                           ButtonCase { &Module::randomLockButton, "Set MOD 3 Random Lock", "Steps", 6 } })
    {
        SCOPED_TRACE (c.undoName);
        undo().clearUndoHistory();
        auto& button = module (2).*c.button;
        const int before = stored (2, c.suffix, c.field);
        // The button is first made to show the stored value. A button out of step with the slot
        // would send the value already stored, and no step would be expected from that.
        clickToggle (button, before != 0);
        EXPECT_EQ (steps(), 1);
        EXPECT_EQ (undo().getUndoDescription(), c.undoName);
        EXPECT_EQ (stored (2, c.suffix, c.field), before == 0 ? 1 : 0);
        undoOnce();
        EXPECT_EQ (stored (2, c.suffix, c.field), before);
    }
}

TEST_F (LfoFields, PolarityButtonNamesItsState)
{
    setSource (4, Source::lfo);
    auto& button = module (4).polarityButton;
    // Starting from a shown "on", the click hands the callback "off", which means unipolar. The
    // second click needs no preparation because the button now agrees with the slot.
    clickToggle (button, true);
    EXPECT_EQ (button.getButtonText(), "UNI");
    EXPECT_FALSE (slotConfig (4).bipolar);
    click (button);
    EXPECT_EQ (button.getButtonText(), "BI");
    EXPECT_TRUE (slotConfig (4).bipolar);
}

// In the expected columns polarity 1 is bipolar, as the last check of the loop confirms against
// the engine. Domain 1 goes with the choices tied to a single voice, such as VELOCITY or the VOICE
// tap, and domain 0 with shared ones such as MOD WHEEL.
TEST_F (LfoFields, ContextDetectorAndTapSetDomainAndPolarityOfTheirOwnSource)
{
    struct Case
    {
        Source source;
        VeskPickCombo Module::*box;
        const char* entry;
        int domain, polarity;
    };
    // The rows run on one slot and build on each other. VELOCITY shows the contrast best: under
    // CONTEXT it gives domain 1 and polarity 0, while the last row makes the same pick under LFO
    // and must leave 0 and 1 in place.
    const int slot = 5;
    // In order: each pick moves its box away from the entry before.
    for (const auto& c : { Case { Source::context, &Module::contextCombo, "PITCH BEND", 0, 1 },
                           Case { Source::context, &Module::contextCombo, "VELOCITY", 1, 0 },
                           Case { Source::context, &Module::contextCombo, "KEYTRACK", 1, 1 },
                           Case { Source::context, &Module::contextCombo, "MOD WHEEL", 0, 0 },
                           Case { Source::follow, &Module::detectCombo, "PITCH", 0, 1 },
                           Case { Source::follow, &Module::detectCombo, "RMS", 0, 0 },
                           Case { Source::follow, &Module::tapCombo, "VOICE", 1, 0 },
                           Case { Source::follow, &Module::tapCombo, "SELF", 0, 0 },
                           // Another source keeps its own domain and polarity.
                           Case { Source::lfo, &Module::detectCombo, "PITCH", 0, 1 },
                           Case { Source::lfo, &Module::detectCombo, "PEAK", 0, 1 },
                           Case { Source::lfo, &Module::contextCombo, "VELOCITY", 0, 1 } })
    {
        SCOPED_TRACE (c.entry);
        // The source is set only when it changes, so consecutive rows act on a slot that still
        // carries the previous pick.
        if (slotConfig (slot).source.get() != c.source)
            setSource (slot, c.source);
        pickFresh (module (slot).*c.box, c.entry);
        EXPECT_EQ (steps(), 1);
        // setSource does not run for every row, so the history is emptied here too; otherwise the
        // next row would count two steps.
        undo().clearUndoHistory();
        EXPECT_EQ (stored (slot, "Domain"), c.domain);
        EXPECT_EQ (stored (slot, "Polarity"), c.polarity);
        EXPECT_EQ ((int) slotConfig (slot).bipolar, c.polarity);
    }
}

TEST_F (LfoFields, PlayDomainFollowsTheStepOrNoteChoice)
{
    const int slot = 3;
    setSource (slot, Source::play);
    // The two stored numbers run opposite to each other: STEP sets the step flag to 1 and the
    // domain to 0, and NOTE does the reverse. Running STEP first and NOTE second makes each pick a
    // real change.
    for (const auto& [entry, stepDomain, domain] : { std::tuple { "STEP", 1, 0 }, std::tuple { "NOTE", 0, 1 } })
    {
        SCOPED_TRACE (entry);
        undo().clearUndoHistory();
        pickFresh (module (slot).voicingCombo, entry);
        EXPECT_EQ (steps(), 1);
        EXPECT_EQ (undo().getUndoDescription(), "Set MOD 4 Domain");
        EXPECT_EQ (stored (slot, "PlayStepDomain"), stepDomain);
        EXPECT_EQ (stored (slot, "Domain"), domain);
        EXPECT_EQ ((int) slotConfig (slot).domain, domain);
    }
}

TEST_F (LfoFields, PolarityOfAChoiceSurvivesReloadAndUndoOfALaterStep)
{
    struct Case
    {
        Source source;
        bool startBipolar;
        VeskPickCombo Module::*box;
        const char* entry;
        bool bipolar;
    };
    // Every row starts with the polarity opposite to the one it expects, so a pick that left
    // polarity alone would fail.
    const int slot = 8;
    for (const auto& c : { Case { Source::play, true, &Module::outputCombo, "VELOCITY", false },
                           Case { Source::play, false, &Module::outputCombo, "TIMBRE B", true },
                           Case { Source::play, false, &Module::voicingCombo, "STEP", true }, // output TIMBRE B
                           Case { Source::mseg, true, &Module::voicingCombo, "PER-VOICE", false },
                           Case { Source::pachinko, false, &Module::voicingCombo, "PER-VOICE", true } })
    {
        SCOPED_TRACE (c.entry);
        // Keeping the source between rows matters for the third one: it relies on the TIMBRE B
        // output picked in the second row to make the STEP choice bipolar.
        if (slotConfig (slot).source.get() != c.source)
            setSource (slot, c.source);
        auto& polarity = module (slot).polarityButton;
        // Showing the opposite of the wanted start and clicking leaves the slot at the wanted
        // start. The click is skipped when the slot is there already.
        if (slotConfig (slot).bipolar != c.startBipolar)
            clickToggle (polarity, ! c.startBipolar);
        ASSERT_EQ (slotConfig (slot).bipolar, c.startBipolar);

        pickFresh (module (slot).*c.box, c.entry);
        EXPECT_EQ (slotConfig (slot).bipolar, c.bipolar);

        // Undoing a later edit reloads the node configuration from the tree.
        clickToggle (module (slot).flipButton, slotConfig (slot).flip);
        // Makes sure the step about to be undone is the flip. If the flip had recorded nothing,
        // the undo would take back the pick itself and the polarity check after it would mean
        // nothing.
        ASSERT_EQ (undo().getUndoDescription(), "Set MOD 9 Flip");
        undoOnce();
        EXPECT_EQ (slotConfig (slot).bipolar, c.bipolar);

        // The host's saved state brings it back in a fresh instance.
        vesktest::TestHost fresh;
        // Saved after the undo, so the state holds the pick without the flip. The new host shares
        // no objects with the panel, so its polarity can come only from the saved data.
        fresh.restoreState (rig->host.saveState());
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (fresh.vesk().getModEngine().slots[(size_t) slot].source.get(), c.source);
        EXPECT_EQ (fresh.vesk().getModEngine().slots[(size_t) slot].bipolar, c.bipolar);
    }
}

TEST_F (LfoFields, AnMsegSlotMadePerVoiceIsHeardUnipolarAfterReload)
{
    const int slot = 7;
    setSource (slot, Source::mseg);
    // The slot is deliberately made bipolar first, so the per-voice pick has a polarity to change
    // and the audio would differ if the old one came back.
    clickToggle (module (slot).polarityButton, false); // BI
    ASSERT_TRUE (slotConfig (slot).bipolar);
    pickFresh (module (slot).voicingCombo, "PER-VOICE");
    const auto saved = rig->host.saveState();

    // The reloaded slot, routed to PITCH by up to two semitones, under a held A3.
    vesktest::TestHost fresh;
    fresh.restoreState (saved);
    ASSERT_TRUE (drainMessages());
    auto& p = fresh.vesk();
    p.setLfoActive (slot, true, nullptr);
    vesktest::setPlain (p, "lfo8_depth", 1.0f);
    // The fraction is the routing depth on the PITCH target. With the range of two semitones
    // stated above, a depth of 1.0 would correspond to 96 semitones.
    p.setRouting (slot, veskblock::targets::pitch, 1.0f / 48.0f);
    fresh.prepare (48000.0, 480);
    // Note 57 is A3 at 220 Hz, the same reference the pitch track below is measured against, so an
    // unmodulated note would read as 0 semitones.
    fresh.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    const auto audio = fresh.renderSeconds (3.0).audio;
    // Checked before pitch is measured, because a NaN or infinity in the audio would make the
    // figures that follow meaningless.
    ASSERT_EQ (vesktest::measure::nonFiniteCount (audio), 0);
    // The limits of 150 and 330 Hz leave room for either reading of the shape: two semitones above
    // 220 Hz is about 247 Hz and two below is about 196 Hz. A wrong polarity therefore shows up in
    // the track and is not cut off by the limits.
    const auto track = vesktest::measure::semitoneTrack (audio, 0, 48000.0, 220.0, 2400, 240, 150.0, 330.0);
    // An empty track has to stop the test here, since the checks below dereference its minimum and
    // divide by its size.
    ASSERT_FALSE (track.empty());

    // The shape's 0..1 only raises the note (about 0.8 to 2 semitones); read
    // -1..1 it would reach below the note and average near 0.6.
    EXPECT_GT (*std::min_element (track.begin(), track.end()), 0.4);
    // The mean backs up the minimum: a bipolar reading averages near 0.6, half of this limit. The
    // 0.0 start value makes the sum a double; an integer 0 would cut off the fraction at each
    // addition.
    EXPECT_GT (std::accumulate (track.begin(), track.end(), 0.0) / (double) track.size(), 1.2);
}

TEST_F (LfoFields, NewFunctionStartsBothConditionStatesAfresh)
{
    const int slot = 11;
    setSource (slot, Source::lfo);
    // A writable reference to the slot's running state, which is separate from its configuration.
    // It stays bound across the pick, so the same objects are filled before and inspected after.
    auto& run = processor().getModEngine().run[(size_t) slot];
    for (auto& condition : run.conditions) // as a comparison running for a while leaves them
    {
        // Every field gets a value that differs from its reset value, so a field the reset missed
        // is noticed.
        condition.lastComparison = condition.toggle = true;
        condition.output = 0.7f;
        condition.edgeCount = 3;
        condition.randomState = 12345u;
    }
    pickFresh (module (slot).funcCombo, "ADD");
    EXPECT_EQ (stored (slot, "Func"), 5);
    rig->host.render (1); // the audio thread takes the reset before it reads the slot

    for (const auto& condition : run.conditions)
    {
        EXPECT_FALSE (condition.lastComparison);
        EXPECT_FALSE (condition.toggle);
        EXPECT_EQ (condition.output, 0.0f);
        EXPECT_EQ (condition.edgeCount, 0);
        // The seed depends on the slot number and uses unsigned arithmetic that wraps at 32 bits.
        // For slot 11 the result is 943258612. Both conditions of a slot expect the same seed, and
        // the fixed addend keeps slot 0 from starting at zero.
        EXPECT_EQ (condition.randomState, (std::uint32_t) slot * 0x2545F491u + 0x9E3779B9u);
    }
}

TEST_F (LfoFields, RenameTrimsAndTheDefaultOrABlankNameClearsIt)
{
    const int slot = 2;
    auto& title = module (slot).title;
    const auto rename = [&title] (const juce::String& text) {
        // Goes through the label's real editor, so the label's own commit path runs. The editor
        // has to be fetched after showEditor, as there is none before it.
        title.showEditor();
        ASSERT_NE (title.getCurrentTextEditor(), nullptr);
        title.getCurrentTextEditor()->setText (text, false);
        // The argument false means the typed text is kept; true would discard it and nothing would
        // be renamed.
        title.hideEditor (false); // Return
        ASSERT_TRUE (drainMessages());
    };

    rename ("  Bass Wobble  ");
    EXPECT_EQ (state().getProperty ("lfo3Name").toString(), "Bass Wobble");
    EXPECT_EQ (title.getText(), "Bass Wobble");
    // Names are stored in the state tree but stay outside the undo history, so a rename does not
    // add a step.
    EXPECT_EQ (steps(), 0);

    for (const auto* text : { "MOD 3", "   " })
    {
        SCOPED_TRACE (text);
        // Gives the slot a name again before each clearing text. Without it the second pass would
        // begin with no name stored and could not show that blanks clear one.
        rename ("Bass Wobble");
        rename (text);
        // Clearing removes the property altogether instead of storing an empty text, and the label
        // falls back to the numbered default.
        EXPECT_FALSE (state().hasProperty ("lfo3Name"));
        EXPECT_EQ (title.getText(), "MOD 3");
    }
    EXPECT_EQ (steps(), 0);
}

TEST_F (LfoFields, FuncAndProcOpensAndClosesTheChainInEveryModule)
{
    const auto savedChainFlag = [] {
        // Settings are forced to disk and then read back from the file, so the flag is checked as
        // persisted and not merely as held in memory.
        processor().settings().saveNow();
        return GlobalUiSettings::readFile (GlobalUiSettings::settingsFile())["modChainOpen"];
    };
    // The flag belongs to the panel, which other cases share, so the closed start is checked and
    // not assumed.
    ASSERT_FALSE (panel().modChainOpen);
    // One module opens the chain and a different one closes it, which shows that the buttons drive
    // one shared flag. Ending on closed also leaves the shared panel as it was found.
    for (const auto& [from, open] : { std::pair { 4, true }, std::pair { 9, false } })
    {
        SCOPED_TRACE (from);
        click (module (from).chainButton);
        EXPECT_EQ (panel().modChainOpen, open);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ (module (k).chainButton.getToggleState(), open) << k;
        EXPECT_EQ (savedChainFlag(), open ? "1" : "0");
        // Opening the chain changes the layout, so the panel's real height must have been brought
        // up to the computed total in the same click.
        EXPECT_EQ (panel().getHeight(), panel().totalHeight());
        EXPECT_EQ (steps(), 0);
    }
}

TEST_F (LfoFields, StepEditClosesTheSequenceWindowThatIsShowing)
{
    // The window is put up by hand and not through the button, so the click under test meets a
    // window that is already showing and has to close it.
    auto& window = VeskPanelPopouts::ensure (panel().popouts.sequenceEditor, "sequenceEditor");
    window.addToDesktop (0);
    window.setVisible (true);
    window.content.setVisible (true);
    // Without this precondition the check after the click would pass even if the window had not
    // come up at all.
    ASSERT_TRUE (veskPopoutShowing (panel().popouts.sequenceEditor));

    click (module (0).stepEditButton);
    EXPECT_FALSE (veskPopoutShowing (panel().popouts.sequenceEditor));
    // The content has a visibility of its own besides the window's, and closing has to switch off
    // both.
    EXPECT_FALSE (window.content.isVisible());
}
