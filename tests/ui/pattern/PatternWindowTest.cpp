// The PLAY PATTERN window as the PLAY panel opens it: opening and closing,
// following the edited slot and ACCENT 303, where its edits go and how they
// are named for undo, the header text, the footer knobs and the layout.
#include "PatternWindowRig.h"
#include "processor/params/ModTargets.h"
#include "support/ProcessorDrive.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
// The stored PLAY content as text. Comparing it before and after an edit shows whether the edit
// reached the saved state or only the live content.
juce::String playTree (VeskAudioProcessor& p)
{
    return p.getParameterState().state.getChildWithName ("playPattern").toXmlString();
}

/** Stores a pattern of the given length into slot `slot` as the slot menu's CAPTURE does. */
void captureLength (VeskAudioProcessor& p, int slot, int length)
{
    // A capture takes what is live, so the live length is changed, captured and then put back.
    // Without the last step the tests that expect a live length of 8 would start from the captured
    // one.
    auto pattern = p.getLivePattern();
    const auto before = pattern.length;
    pattern.length = length;
    p.setLiveContent (pattern, p.getLiveLanes());
    p.playSlotCapture (slot, nullptr);
    pattern.length = before;
    p.setLiveContent (pattern, p.getLiveLanes());
}

/** Routes MOD slot `slot` (source PLAY, output ACCENT) to the ACCENT 303 targets. */
void routeAccent (VeskAudioProcessor& p, int slot, float depth)
{
    // Writes to the engine directly instead of clicking the button, so the window has to notice
    // the routing by itself on a tick.
    auto& s = p.getModEngine().slots[(size_t) slot];
    s.active = true;
    s.source = tarvol::SourceType::play;
    s.playOutput = 3;
    // All three targets need a depth: with one of them at 0 the window no longer counts the slot
    // as ACCENT 303.
    for (const char* id : { "filtenv", "cutoff", "fxSat_drive" })
        p.setRouting (slot, vesktargets::modTargetIndex (id), depth);
}
} // namespace

TEST (PatternWindow, EditOpensItAtItsSizeAndCloseOrEscapeHidesItAndTurnsEditOff)
{
    PatternWindowRig rig;
    auto& content = rig.openByEdit();
    ASSERT_TRUE (rig.showing());
    EXPECT_TRUE (content.isVisible());
    EXPECT_TRUE (rig.panel().playEditButton.getToggleState());
    EXPECT_EQ (rig.window().getWidth(), 1040);
    EXPECT_EQ (rig.window().getHeight(), 1206);
    // The window works on the editor's own processor, so what it edits is what plays.
    EXPECT_EQ (content.processor, &rig.processor());
    writeSnapshot (renderComponent (rig.window()), "PatternWindow", "opened-live");

    rig.clickInWindow (content.closeButton);
    EXPECT_FALSE (rig.showing());
    EXPECT_FALSE (content.isVisible());
    EXPECT_FALSE (rig.panel().playEditButton.getToggleState());

    // Reopened: the same content, then Escape closes it the way CLOSE does.
    EXPECT_EQ (&rig.openByEdit(), &content);
    ASSERT_TRUE (rig.showing());
    // A key press goes to the focused component, so the content takes the focus before Escape is
    // sent.
    content.grabKeyboardFocus();
    rig.windowDriver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (rig.showing());
    EXPECT_FALSE (rig.panel().playEditButton.getToggleState());
}

TEST (PatternWindow, FollowsTheEditedSlotAndAccent303WithinOneTick)
{
    PatternWindowRig rig;
    auto& p = rig.processor();
    // 13 differs from the live length of 8, so the length alone tells which content the window has
    // loaded.
    captureLength (p, 5, 13);
    auto& content = rig.openByEdit();
    EXPECT_EQ (content.pattern.length, 8);

    // The main panel selects slot 6: the next tick reloads the slot's copy.
    p.editSlot = 5;
    content.timerCallback();
    EXPECT_EQ (content.pattern.length, 13);
    EXPECT_EQ (content.editLiveHeaderText(), juce::String::fromUTF8 ("EDITING 6 \xc2\xb7 PLAYING LIVE"));

    // Back to the live content, which follows a change made elsewhere on the next tick.
    p.editSlot = -1;
    content.timerCallback();
    EXPECT_EQ (content.pattern.length, 8);
    auto live = p.getLivePattern();
    live.length = 21;
    p.setLiveContent (live, p.getLiveLanes());
    content.timerCallback();
    EXPECT_EQ (content.pattern.length, 21);

    EXPECT_FALSE (content.accent303Button.getToggleState());
    routeAccent (p, 3, 0.4f);
    content.timerCallback();
    EXPECT_TRUE (content.accent303Button.getToggleState());
    EXPECT_TRUE (content.accent303Button.getTooltip().startsWith ("ACCENT 303 is on"));
    // Zeroing one of the three depths is enough to turn the button off, although the slot still
    // routes the other two.
    p.setRouting (3, vesktargets::modTargetIndex ("cutoff"), 0.0f);
    content.timerCallback();
    EXPECT_FALSE (content.accent303Button.getToggleState());
    EXPECT_EQ (content.accent303Button.getTooltip(),
               "ACCENT 303 - route accented steps to filter envelope, cutoff and SATURATE drive. If the filter is wide "
               "open, it also closes CUTOFF to 650 Hz so the accent can be heard.");
}

TEST (PatternWindow, LiveEditsAreTwoUndoStepsPatternFirstAndDragsRecordNothingUntilRelease)
{
    PatternWindowRig rig;
    auto& p = rig.processor();
    auto& content = rig.openByEdit();

    // "+" on the PATTERN row (POLYMETER off: every lane follows).
    rig.clickInWindow (content.lanePlusButtons[0]);
    // The pattern goes from 8 to 9 steps and the gate lane from 1 to 9, because with POLYMETER off
    // the lanes take the pattern's length.
    EXPECT_EQ (p.getLivePattern().length, 9);
    EXPECT_EQ (p.getLiveLanes().gate.length, 9);
    ASSERT_EQ (rig.undoSteps(), 2);
    // Names are listed newest first: the pattern is recorded first and the lanes after it, so undo
    // meets the lanes first.
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "Edit PLAY lanes", "Edit PLAY pattern" }));
    rig.undo().undo();
    // The reload is run by hand after an undo, so that the live content is up to date before it is
    // read.
    p.reloadPlayBankIfPending();
    EXPECT_EQ (p.getLivePattern().length, 9) << "undo takes the lanes back first";
    EXPECT_EQ (p.getLiveLanes().gate.length, 1);
    rig.undo().undo();
    p.reloadPlayBankIfPending();
    EXPECT_EQ (p.getLivePattern().length, 8);

    // A PITCH drag is heard while it goes on and recorded once on release.
    rig.setParam ("play_order", 14.0f);
    content.timerCallback();
    rig.undo().clearUndoHistory();
    ASSERT_TRUE (content.wrapPitchKnob.isEnabled());
    const auto treeBefore = playTree (p);
    const auto from = rig.inWindow (content.wrapPitchKnob);
    rig.windowDriver->pressAt (from);
    // The pointer is still held here: the live pattern already has the new value, while the undo
    // history and the stored tree must be unchanged until the release.
    rig.windowDriver->moveHeldTo (from.translated (0, -60));
    EXPECT_GT (p.getLivePattern().wrapPitch, 12);
    EXPECT_EQ (rig.undoSteps(), 0);
    EXPECT_EQ (playTree (p), treeBefore);
    rig.windowDriver->releaseAt (from.translated (0, -60));
    EXPECT_NE (playTree (p), treeBefore);
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "Edit PLAY pattern" })) << "the lanes did not change";
}

TEST (PatternWindow, StoredSlotEditsAreOneStepAndReachTheBankWhileTheSoundingSlotEditsLive)
{
    PatternWindowRig rig;
    auto& p = rig.processor();
    captureLength (p, 2, 5);
    auto& content = rig.openByEdit();
    rig.undo().clearUndoHistory();

    // A stored slot that does not sound.
    p.editSlot = 4;
    content.timerCallback();
    rig.clickInWindow (content.lanePlusButtons[0]);
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "Edit PLAY slot 5" }));
    // What the bank has published is checked, not just the window's copy, so the edit is known to
    // have reached the bank.
    const auto* published = p.getPlaySlotBank().publishedBlock (4);
    ASSERT_NE (published, nullptr);
    EXPECT_EQ (published->pattern.length, 9);
    EXPECT_EQ (p.getLivePattern().length, 8) << "the live content is untouched";

    // The sounding slot: its edits are live edits, its stored copy stays.
    p.playSlotLaunch (2, nullptr);
    p.editSlot = 2;
    content.timerCallback();
    ASSERT_EQ (content.pattern.length, 5);
    rig.undo().clearUndoHistory();
    rig.clickInWindow (content.lanePlusButtons[0]);
    EXPECT_EQ (p.getLivePattern().length, 6);
    EXPECT_EQ (p.getPlaySlotBank().slots[2].snapshot.pattern.length, 5);
    EXPECT_EQ (rig.undoSteps(), 2);
}

TEST (PatternWindow, HeaderNamesTheEditedAndThePlayingSlot)
{
    EXPECT_EQ (VeskPatternWindow().editLiveHeaderText(), "PLAY PATTERN") << "without a processor";

    PatternWindowRig rig;
    auto& p = rig.processor();
    // Slots 0 and 1 are captured so that they have content; slot 3 is left empty and therefore
    // reads "(NEW)".
    captureLength (p, 0, 8);
    captureLength (p, 1, 8);
    auto& content = rig.openByEdit();
    struct Case
    {
        int edit, launch; // -1: no launch
        float triggerOctave;
        const char* text;
    };
    // The rows run in order on one rig, so a launch lasts: row four launches slot index 1, and the
    // rows after it, which launch nothing, still show 2 or C# as playing. Reordering the rows
    // changes the expected texts.
    const Case cases[] = {
        { -1, -1, -1.0f, "EDITING LIVE" },
        { 3, -1, -1.0f, "EDITING 4 (NEW) \xc2\xb7 PLAYING LIVE" },
        { 3, -1, 2.0f, "EDITING D# (NEW) \xc2\xb7 PLAYING LIVE" },
        { -1, 1, -1.0f, "EDITING LIVE \xc2\xb7 PLAYING 2" },
        { 1, -1, -1.0f, "EDITING/PLAYING 2" },
        { 0, -1, -1.0f, "EDITING 1 \xc2\xb7 PLAYING 2" },
        { 0, -1, 5.0f, "EDITING C \xc2\xb7 PLAYING C#" },
    };
    for (const auto& c : cases)
    {
        // At -1 the slots are named by number. From 0 up they are named by the key that triggers
        // them: index 0 is C, 1 is C#, 3 is D#.
        rig.setParam ("play_triggeroctave", c.triggerOctave);
        if (c.launch >= 0)
            p.playSlotLaunch (c.launch, nullptr);
        p.editSlot = c.edit;
        content.timerCallback();
        EXPECT_EQ (content.editLiveHeaderText(), juce::String::fromUTF8 (c.text)) << c.text;
    }
}

TEST (PatternWindow, FooterKnobsEditTheirParametersAndUndoBack)
{
    PatternWindowRig rig;
    auto& content = rig.openByEdit();
    struct Case
    {
        VeskWindowKnob* knob;
        juce::Label* caption;
        const char* text;
        const char* id;
        // The direction of the drag. It has to point where the knob still has room, or the value
        // would not change and the check after the drag would fail; LOCK is the one dragged down.
        bool up;
    };
    const Case cases[] = {
        { &content.triggerOctaveKnob, &content.triggerOctaveLabel, "TRIGGER OCTAVE", "play_triggeroctave", true },
        { &content.velDecayKnob, &content.velDecayLabel, "VEL DECAY", "play_veldecay", true },
        { &content.velTargetKnob, &content.velTargetLabel, "VEL TARGET", "play_veltarget", true },
        { &content.retrigEveryNKnob, &content.retrigEveryNLabel, "RETRIG EVERY N", "play_retrigeveryn", true },
        { &content.lockKnob, &content.lockLabel, "LOCK", "play_lock", false },
        { &content.driftKnob, &content.driftLabel, "DRIFT", "play_drift", true },
        { &content.homeKnob, &content.homeLabel, "HOME", "play_home", true },
        { &content.harmAmountKnob, &content.harmAmountLabel, "HARM AMOUNT", "play_harm_amount", true },
        { &content.harmWidthKnob, &content.harmWidthLabel, "HARM WIDTH", "play_harm_width", true },
    };
    auto& state = rig.processor().getParameterState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.caption->getText(), c.text);
        // This property ties the knob to its parameter, so it has to match the id that is read and
        // undone below.
        EXPECT_EQ (c.knob->getProperties()["midiParam"].toString(), c.id);
        EXPECT_EQ (c.caption->getX(), c.knob->getX());
        EXPECT_LE (c.caption->getBottom(), c.knob->getY());
        const float before = state.getRawParameterValue (c.id)->load();
        const auto from = rig.inWindow (*c.knob);
        rig.windowDriver->drag (from, from.translated (0, c.up ? -80 : 80));
        EXPECT_NE (state.getRawParameterValue (c.id)->load(), before);
        // The change is flushed before the undo so that the undo acts on this drag. The value must
        // then be exactly the one read before it, which also leaves a clean start for the next
        // knob.
        rig.flushParameters();
        rig.undo().undo();
        EXPECT_EQ (state.getRawParameterValue (c.id)->load(), before);
    }
    // OFF reaches up to and including -0.5. Above that the text drops the fraction instead of
    // rounding: -0.49 and 0.99 both read "0".
    EXPECT_EQ (content.triggerOctaveKnob.getTextFromValue (-0.5), "OFF");
    EXPECT_EQ (content.triggerOctaveKnob.getTextFromValue (-0.49), "0");
    EXPECT_EQ (content.triggerOctaveKnob.getTextFromValue (0.99), "0");
}

TEST (PatternWindow, LayoutWrapsTheFooterAndStacksTheRows)
{
    VeskPatternWindow w;
    // 1428 px is the narrowest width that holds the footer in one row; one pixel less, further
    // down, sends HARM WIDTH to a second row.
    w.setSize (1428, 1206);
    EXPECT_EQ (w.harmWidthKnob.getY(), w.triggerOctaveKnob.getY()) << "one footer row at 1428 px";
    EXPECT_EQ (w.triggerOctaveKnob.getY(), 1206 - 120 + 6 + 16);
    EXPECT_EQ (w.headerRowCount, 1);
    // One header row of 34 px and a 6 px gap make 40; the narrow case at the end checks the same
    // sum for more rows.
    EXPECT_EQ (w.laneArea.getY(), 40);
    EXPECT_EQ (w.closeButton.getRight(), 1428 - 8);
    EXPECT_EQ (w.dragHandle.getRight(), w.closeButton.getX() - 4);

    struct Row
    {
        int row, height;
    };
    // Samples each kind of row: 160 px for the first, 44 px for the plain ones and 70 px for rows
    // 9 to 11, which need space for a button under the cells.
    for (const auto [row, height] : { Row { 0, 160 }, Row { 1, 44 }, Row { 8, 44 }, Row { 9, 70 }, Row { 11, 70 }, Row { 12, 44 } })
        EXPECT_EQ (w.laneRowAreas[(size_t) row].cells.getHeight(), height) << "row " << row;
    // One row of 160, nine of 44 and three of 70 make 766; twelve gaps of 8 between the thirteen
    // rows add 96, which gives 862.
    EXPECT_EQ (w.laneRowAreas[12].cells.getBottom() - w.laneArea.getY(), 862) << "870 with the last gap";
    // The button is placed in the lane layer, whose coordinates start at the top of the lane area,
    // so that offset is taken off the row's position first.
    EXPECT_EQ (w.accent303Button.getY(), w.laneRowAreas[9].cells.getY() - w.laneArea.getY() + 52);

    w.setSize (1427, 1206);
    EXPECT_EQ (w.harmWidthKnob.getX(), 10) << "HARM WIDTH starts the second footer row";
    EXPECT_GT (w.harmWidthKnob.getY(), w.triggerOctaveKnob.getY());

    // A lane area 300 px high scrolls 0..570.
    w.setSize (1428, 40 + 300 + 120 + 4);
    ASSERT_EQ (w.laneArea.getHeight(), 300);
    // The scroll is set out of range on purpose, since the layout is what clamps it: 870 px of
    // rows in a 300 px area leave at most 570, and a negative value becomes 0.
    w.laneScroll = 10000;
    w.layoutLaneRows();
    EXPECT_EQ (w.laneScroll, 570);
    w.laneScroll = -5;
    w.layoutLaneRows();
    EXPECT_EQ (w.laneScroll, 0);

    // Narrow: the header wraps and DRAG MIDI and CLOSE keep the right edge.
    w.setSize (200, 1206);
    EXPECT_GT (w.headerRowCount, 1);
    EXPECT_EQ (w.closeButton.getRight(), 200 - 8);
    // Each wrapped header row pushes the lanes down by 34 px: two rows would put them at 74.
    EXPECT_EQ (w.laneArea.getY(), 34 * w.headerRowCount + 6);
}

TEST (PatternWindow, AtTheDefaultSizeNothingOverlapsAndEveryCaptionShowsWholeInBothSkins)
{
    for (const int skin : { 0, 1 })
    {
        SCOPED_TRACE (skin);
        // The skin mode is global, so it is set before the rig builds its editor and put back to
        // -1 after the loop; otherwise the tests that run later would inherit the last skin.
        veskcarapace::globalSkinMode() = skin;
        PatternWindowRig rig;
        auto& content = rig.openByEdit();
        // Controls directly on the window, and the row buttons on the lane layer.
        for (auto* parent : std::initializer_list<juce::Component*> { &content, &content.laneLayer })
        {
            std::vector<juce::Component*> shown;
            // Left out are the lane layer, whose buttons get their own pass, and the overlay and
            // the name editor, which are not part of the side-by-side layout.
            for (auto* child : parent->getChildren())
                if (child->isVisible() && child != &content.laneLayer && child != &rig.panel().patternOverlay
                    && child != &content.slotNameEditor)
                    shown.push_back (child);
            for (size_t i = 0; i < shown.size(); ++i)
            {
                // Bounds are relative to the parent, so they compare directly with its local
                // bounds and with each other. Starting j at i + 1 checks each pair once, and
                // controls that only share an edge do not count as overlapping.
                EXPECT_TRUE (parent->getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                        << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
            }
        }
        // The lane layer and the header and footer do not meet.
        EXPECT_FALSE (content.laneLayer.getBounds().intersects (content.closeButton.getBounds()));
        // CLOSE stands for the header and the LOCK caption for the footer.
        EXPECT_FALSE (content.laneLayer.getBounds().intersects (content.lockLabel.getBounds()));

        for (auto* label : { &content.triggerOctaveLabel, &content.velDecayLabel, &content.velTargetLabel,
                             &content.retrigEveryNLabel, &content.launchQuantLabel, &content.wrapPitchLabel,
                             &content.wrapRangeLabel, &content.lockLabel, &content.driftLabel, &content.homeLabel,
                             &content.harmAmountLabel, &content.harmWidthLabel })
        {
            // The font comes from the label's own look and feel, so each skin is measured with the
            // font it draws. A text 100 px wide needs a label of at least 70 px.
            const auto font = label->getLookAndFeel().getLabelFont (*label);
            // Drawn fitted on one line, squeezed at most to 0.7 of its width.
            EXPECT_LE (veskTextWidth (font, label->getText()) * 0.7f, (float) label->getWidth()) << label->getText();
        }
        writeSnapshot (renderComponent (rig.window()), "PatternWindow", skin == 0 ? "plain" : "carapace");
    }
    veskcarapace::globalSkinMode() = -1;
}

TEST (PatternWindow, GenNewSeedAndKeepAreOneNamedStepEach)
{
    PatternWindowRig rig;
    auto& p = rig.processor();
    auto& content = rig.openByEdit();
    const int seed = p.getLivePattern().seed;

    // Button 3 belongs to the octave lane, as the flag checked next shows.
    rig.clickInWindow (content.laneGenButtons[3]);
    EXPECT_TRUE (p.getLiveLanes().oct.gen);
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "PLAY GEN toggle" }));

    // NEW SEED on the live pattern asks the playing player to start its evolution over.
    rig.setParam ("play_on", 1.0f);
    // Two blocks are rendered so that the player is running before the new seed is asked for.
    rig.host.render (2);
    rig.clickInWindow (content.newSeedButton);
    EXPECT_NE (p.getLivePattern().seed, seed);
    EXPECT_EQ (content.pattern.seed, p.getLivePattern().seed);
    EXPECT_EQ (rig.undo().getUndoDescription(), "PLAY NEW SEED");
    EXPECT_EQ (rig.undoSteps(), 2);
    // The click only raises this flag and the audio block clears it, so it is read once before and
    // once after rendering a block.
    EXPECT_TRUE (p.getPlayEngine().reseedRequest.load());
    rig.host.render (1);
    EXPECT_FALSE (p.getPlayEngine().reseedRequest.load()) << "taken by the next block";
    rig.setParam ("play_on", 0.0f);

    rig.undo().undo();
    p.reloadPlayBankIfPending();
    EXPECT_EQ (p.getLivePattern().seed, seed);
    // The first undo takes back the seed alone; the GEN toggle is a step of its own and goes with
    // the second.
    EXPECT_TRUE (p.getLiveLanes().oct.gen);
    rig.undo().undo();
    p.reloadPlayBankIfPending();
    EXPECT_FALSE (p.getLiveLanes().oct.gen);

    // KEEP: the lanes as evolution left them become the drawn ones, one step.
    rig.setParam ("play_on", 1.0f);
    // LOCK at 0 and DRIFT at 1 let the lanes evolve; the held note and the 400 blocks give the
    // player time to do it.
    rig.setParam ("play_lock", 0.0f);
    rig.setParam ("play_drift", 1.0f);
    rig.host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), rig.host.samplesRendered());
    rig.host.render (400);
    VeskPlay::Pattern heard;
    VeskPlay::Lanes heardLanes;
    ASSERT_TRUE (p.readPlayingPattern (heard, heardLanes));
    // KEEP would have nothing to show if the playing lanes still matched the drawn ones, so the
    // test stops here in that case.
    ASSERT_NE (heardLanes.vel.v, p.getLiveLanes().vel.v) << "the velocity lane evolved";
    rig.undo().clearUndoHistory();
    content.timerCallback();
    rig.clickInWindow (content.keepButton);
    EXPECT_EQ (rig.undoNames(), (juce::StringArray { "PLAY KEEP" }));
    // The window's own copy has to follow the kept lanes at once, without waiting for a tick.
    EXPECT_EQ (p.getLiveLanes().vel.v[0], content.lanes.vel.v[0]);
    EXPECT_NE (p.getLiveLanes().vel.v, VeskPlay::Lanes().vel.v);
}

TEST (PatternWindow, AnIdleWindowRepaintsNothingAndAChangeElsewhereRepaintsTheHeader)
{
    PatternWindowRig rig;
    auto& content = rig.openByEdit();
    // The first tick lets the window settle after opening, and the recorder is cleared after it is
    // installed, so only repaints caused by the idle ticks are counted.
    content.timerCallback();
    auto& recorder = RepaintRecorder::installOn (rig.window());
    recorder.clear();
    for (int i = 0; i < 5; ++i)
        content.timerCallback();
    EXPECT_FALSE (recorder.all);
    // Reports each area by its position, which helps to find the control that repainted without a
    // change.
    for (const auto& area : recorder.areas)
        ADD_FAILURE() << "repainted " << area.toString();

    // The capture goes to a slot that is not being edited, so the repaint has to come from the
    // window noticing a change in the bank.
    rig.processor().playSlotCapture (6, nullptr);
    content.timerCallback();
    EXPECT_FALSE (recorder.areas.empty());
}
