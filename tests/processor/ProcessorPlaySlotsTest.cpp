/*
 * Drives the PLAY slot bank through a whole processor and checks that its views agree: the slot
 * contents, the published blocks, the saved tree and the undo history. Commands such as capture,
 * launch and clear change the bank directly, while a trigger key switches slots during rendering
 * and reaches the live state at the next pollPlaySlotSync. After an undo, reloadPlayBankIfPending
 * runs before the bank is read. Whole banks and live patterns are compared as XML text, so one
 * differing value fails the test. Undo names count slots from 1, indices from 0.
 */
#include "play/PatternTree.h"
#include "play/SlotTree.h"
#include "processor/PluginProcessor.h"
#include "state/StateBlock.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// The twelve PLAY slots through the processor: the host state, the slot
// commands with their undo steps, and the poller that follows the switches
// the audio thread makes.

using vesktest::TestHost;

namespace
{
// Reads the parameter in its own units and not as the 0 to 1 host value, so a transpose of 9 reads
// as 9.
float plain (VeskAudioProcessor& p, const char* id) { return p.getParameterState().getRawParameterValue (id)->load(); }

juce::String bankText (VeskAudioProcessor& p) { return VeskPlay::makeSlotsTree (p.getPlaySlotBank()).toXmlString(); }

void setLiveLength (VeskAudioProcessor& p, int length)
{
    auto pattern = p.getLivePattern();
    pattern.length = length;
    // Pattern and lanes are set in one call, so the current lanes are passed back to keep them.
    p.setLiveContent (pattern, p.getLiveLanes());
}

juce::String liveText (VeskAudioProcessor& p)
{
    return VeskPlay::serializePatternAndLanes (p.getLivePattern(), p.getLiveLanes()).toXmlString();
}

/** A slot's whole content made different per slot: settings, name, pattern and lanes. */
void fillSlot (VeskPlay::SlotBank::Slot& slot, int i)
{
    // Slots 3, 7 and 11 stay unused although they receive content, which separates "used" from
    // "holds data" in the checks.
    slot.used = i % 4 != 3;
    slot.name = i % 2 == 0 ? juce::String ("Slot ") + juce::String (i) : juce::String();
    auto& p = slot.snapshot.params;
    p.order = i;
    p.transpose = i - 6;
    p.rate = 0.5f + (float) i;
    p.swing = 0.05f * (float) i;
    // Runs from -1 at slot 0 to 9 at slot 10, then wraps to -1 at slot 11.
    p.triggeroctave = i % 11 - 1;
    p.harm_amount = 0.05f * (float) i;
    p.harm_width = 1.0f - 0.05f * (float) i;
    slot.snapshot.pattern.length = 1 + i * 5;
    slot.snapshot.pattern.steps[(size_t) i].index = -i;
    slot.snapshot.lanes.vel.v[(size_t) i] = 0.125f * (float) i;
}

/** Renders one block with a trigger-octave key (octave 3: note 36 + slot) down and up. */
void triggerSlot (TestHost& host, int slot)
{
    // Event times are absolute samples, so offsets 3 and 9 put key down and key up inside the one
    // block rendered here. The host's block must be longer than 9 samples.
    const auto at = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 36 + slot, (juce::uint8) 100), at + 3);
    host.addMidi (juce::MidiMessage::noteOff (1, 36 + slot), at + 9);
    host.render (1);
}

struct SlotRig
{
    // Declared first because p and undo are references taken from it, and members are initialised
    // in declaration order.
    TestHost host;
    VeskAudioProcessor& p = host.vesk();
    juce::UndoManager& undo = p.getUndoManager();

    SlotRig()
    {
        host.prepare (48000.0, 256);
        vesktest::setPlain (p, "play_triggeroctave", 3.0f);
        // At 0 a trigger key takes effect within the block that carries it, so one triggerSlot
        // call gives one launch.
        vesktest::setPlain (p, "play_launchquant", 0.0f);
    }

    void captureWithTranspose (int slot, float transpose)
    {
        // The live transpose is set first because a capture copies the live state; the value then
        // tells the slots apart.
        vesktest::setPlain (p, "play_transpose", transpose);
        p.playSlotCapture (slot, &undo);
    }

    void undoAndReload()
    {
        undo.undo();
        // Brings the bank in line with the tree that the undo has just restored; checks on the
        // bank come after this call.
        p.reloadPlayBankIfPending();
    }
};
} // namespace

TEST (ProcessorPlaySlots, BankTravelsWithTheHostStateAndAsXmlText)
{
    TestHost host;
    auto& p = host.vesk();
    for (int i = 0; i < VeskPlay::SlotBank::numSlots; ++i)
        fillSlot (p.getPlaySlotBank().slots[(size_t) i], i);
    auto pattern = p.getLivePattern();
    auto lanes = p.getLiveLanes();
    pattern.length = 21;
    lanes.gate.v[3] = 1.5f;
    p.setLiveContent (pattern, lanes);
    const auto bank = bankText (p);
    const auto live = liveText (p);

    const auto saved = host.saveState();
    TestHost other;
    other.restoreState (saved);
    auto& q = other.vesk();
    EXPECT_EQ (bankText (q), bank);
    EXPECT_EQ (liveText (q), live);
    // Slot 7 was filled with 1 - 0.05 * 7 = 0.65.
    EXPECT_FLOAT_EQ (q.getPlaySlotBank().slots[7].snapshot.params.harm_width, 0.65f);
    for (int i = 0; i < VeskPlay::SlotBank::numSlots; ++i)
    {
        const auto& slot = q.getPlaySlotBank().slots[(size_t) i];
        EXPECT_EQ (q.getPlaySlotBank().isPublishedUsed (i), slot.used);
        // An unused slot publishes the default pattern of 8 steps, not its stored length: slot 2
        // gives 1 + 2 * 5 = 11, while slot 3 gives 8 and not 16.
        EXPECT_EQ (q.getPlaySlotBank().publishedBlock (i)->pattern.length, slot.used ? 1 + i * 5 : 8) << i;
    }

    // The same bank read back from its text, where every value is a string.
    const auto xml = juce::parseXML (VeskPlay::makeSlotsTree (p.getPlaySlotBank()).toXmlString());
    ASSERT_NE (xml, nullptr);
    VeskPlay::SlotBank fromText;
    VeskPlay::loadSlotsTree (juce::ValueTree::fromXml (*xml), fromText);
    EXPECT_EQ (VeskPlay::makeSlotsTree (fromText).toXmlString(), bank);

    // Saving writes the two trees last, pattern first.
    auto state = q.getParameterState().copyState();
    // Writes into a copy of the state, without undo, so the order of the children can be checked
    // without touching the live tree.
    q.writePlayBankToTree (state, nullptr);
    const int n = state.getNumChildren();
    EXPECT_EQ (state.getChild (n - 2).getType().toString(), "playPattern");
    EXPECT_EQ (state.getChild (n - 1).getType().toString(), "playSlots");
}

TEST (ProcessorPlaySlots, HostileBankLoadsInBoundedTimeAndPlaysAtMost200StepsPerSecond)
{
    TestHost host;
    host.prepare (48000.0, 512);
    auto& p = host.vesk();
    auto state = p.getParameterState().copyState();
    juce::ValueTree slots ("playSlots");
    // All entries name slot 1, with a rate and a retrigger count far out of range and a gate that
    // is not a number.
    for (int i = 0; i < 100000; ++i)
        slots.appendChild (juce::ValueTree ("Slot").setProperty ("index", 1, nullptr).setProperty ("used", true, nullptr)
                               .setProperty ("syncOn", false, nullptr).setProperty ("freeRateHz", 1.0e30, nullptr)
                               .setProperty ("gate", "nan", nullptr).setProperty ("retrigEveryNSteps", 1.0e30, nullptr),
                           nullptr);
    state.appendChild (slots, nullptr);
    juce::MemoryBlock block;
    veskstate::writeStateBlock (*state.createXml(), block);
    // Each publish adds a block to this list, so its growth counts the publishes made by the load.
    const auto blocksBefore = p.getPlaySlotBank().retired.size();
    host.restoreState (block);
    ASSERT_TRUE (p.getPlaySlotBank().slots[1].used);
    // The rate is limited to 200 and the unusable gate falls back to 0.5.
    EXPECT_FLOAT_EQ (p.getPlaySlotBank().slots[1].snapshot.params.rate, 200.0f);
    EXPECT_FLOAT_EQ (p.getPlaySlotBank().slots[1].snapshot.params.gate, 0.5f);
    // Repeated entries for slot 1 must not publish one by one: 12 + 1 = 13 blocks, however many
    // duplicates the tree holds.
    EXPECT_EQ (p.getPlaySlotBank().retired.size(), blocksBefore + 13) << "twelve cleared slots and one used slot";

    vesktest::setPlain (p, "play_on", 1.0f);
    vesktest::setPlain (p, "play_triggeroctave", 3.0f);
    vesktest::setPlain (p, "play_launchquant", 0.0f);
    vesktest::setPlain (p, "play_midiout", 1.0f);
    host.addMidi (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100), 0); // launches slot 1
    // The held note comes one sample after the launch key, so slot 1 and its rate of 200 are
    // chosen before the player has a note to play.
    host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
    const auto out = host.renderSeconds (1.0);
    int ons = 0;
    for (const auto meta : out.midiOut)
        ons += meta.getMessage().isNoteOn() ? 1 : 0;
    // Shows that the player ran at all; silence would also satisfy the upper limit.
    EXPECT_GT (ons, 50);
    // One second at 200 steps gives 200 notes, and one more is allowed for a step at the edge of
    // the span.
    EXPECT_LE (ons, 201);
}

TEST (ProcessorPlaySlots, NamesAndSlotReads)
{
    TestHost host;
    auto& p = host.vesk();
    auto& slots = p.getPlaySlotBank().slots;
    // Equals the slot's default name once the outer spaces are cut, so it does not count as
    // custom.
    slots[0].name = " SLOT 1 ";
    slots[2].name = "SLOT 3";
    // "SLOT 3" is the default name of slot 2 only; on slot 4 the same text is a custom name.
    slots[4].name = "SLOT 3";
    slots[5].name = "Bass";
    EXPECT_EQ (p.playSlotCustomName (0), "");
    EXPECT_EQ (p.playSlotCustomName (2), "");
    EXPECT_EQ (p.playSlotCustomName (4), "SLOT 3");
    EXPECT_EQ (p.playSlotCustomName (5), "Bass");
    EXPECT_EQ (p.playSlotCustomName (6), "");

    vesktest::setPlain (p, "play_transpose", 5.0f);
    setLiveLength (p, 13);
    const auto unused = p.getSlotSnapshot (3);
    EXPECT_EQ (unused.params.transpose, 5) << "an empty slot reads as the live state";
    EXPECT_EQ (unused.pattern.length, 13);

    vesktest::setPlain (p, "play_rate", 1.0f);
    vesktest::setPlain (p, "play_syncnum", 3.0f);
    vesktest::setPlain (p, "play_syncden", 16.0f);
    // play_rate 1 reads as a rate of 200, and 3/16 of a whole note is 3 * 4 / 16 = 0.75 quarters.
    const auto live = p.readPlayParamsFromApvts();
    EXPECT_FLOAT_EQ (live.rate, 200.0f);
    EXPECT_FLOAT_EQ (live.stepLenQuarters, 0.75f);
    EXPECT_EQ (live.stepLenExp, 0);
    EXPECT_EQ (live.stepLenSwitch, 1);
}

TEST (ProcessorPlaySlots, CommandsAreNamedStepsAndKeepTheLiveSlot)
{
    SlotRig rig;
    auto& p = rig.p;
    rig.captureWithTranspose (5, 2.0f);
    p.playSlotLaunch (5, &rig.undo);
    EXPECT_EQ (p.liveSlot, 5);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Launch PLAY slot 6");

    // Capturing into another slot stores the live state there but must not make that slot live, so
    // slot 5 stays.
    rig.captureWithTranspose (2, 4.0f);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Capture PLAY slot 3");
    EXPECT_EQ (p.liveSlot, 5);
    EXPECT_EQ (p.getPlaySlotBank().slots[2].name, "SLOT 3");
    EXPECT_EQ (p.getPlaySlotBank().publishedBlock (2)->params.transpose, 4);

    p.playSlotRename (2, "Lead", &rig.undo);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Rename PLAY slot 3");
    EXPECT_EQ (p.playSlotCustomName (2), "Lead");

    // Both the action count and the name are kept, because a paste that does nothing must neither
    // open a step nor add to the current one.
    const auto steps = rig.undo.getNumActionsInCurrentTransaction();
    const auto description = rig.undo.getUndoDescription();
    p.playSlotPasteFromClipboard (7, &rig.undo);
    EXPECT_FALSE (p.getPlaySlotBank().slots[7].used) << "an empty clipboard pastes nothing";
    EXPECT_EQ (rig.undo.getUndoDescription(), description);
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), steps);

    // Content and flag are set together by hand, so the next paste has something to take.
    p.playClipboard = p.getPlaySlotBank().slots[2].snapshot;
    p.playClipboardFull = true;
    p.playSlotPasteFromClipboard (7, &rig.undo);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Paste PLAY slot 8");
    EXPECT_EQ (p.getPlaySlotBank().slots[7].name, "SLOT 8");
    EXPECT_EQ (p.getPlaySlotBank().publishedBlock (7)->params.transpose, 4);

    // Slot 9 has not been captured, so its snapshot reads as the live state and the edit starts
    // from there.
    auto edited = p.getSlotSnapshot (9);
    edited.params.key = 3;
    p.editSlotSnapshot (9, edited, nullptr);
    EXPECT_EQ (p.getPlaySlotBank().publishedBlock (9)->params.key, 3);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Paste PLAY slot 8") << "a drag publishes without a step";
    p.editSlotSnapshot (9, edited, &rig.undo);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Edit PLAY slot 10");

    p.setPlaySlotSwitchImmediate (true, nullptr);
    p.getParameterState().copyState(); // the parameter state's flush records the value
    EXPECT_EQ (rig.undo.getUndoDescription(), "PLAY SLOT SWITCH");
    EXPECT_EQ (plain (p, "play_switch"), 1.0f);

    // Indices run from 0 to 11, so 12 is out of range, and slot 11 has not been captured.
    p.playSlotLaunch (12, &rig.undo);
    p.playSlotLaunch (11, &rig.undo);
    EXPECT_EQ (p.liveSlot, 5) << "launching slot 12 or an empty slot does nothing";
}

TEST (ProcessorPlaySlots, ClearingTheLiveSlotAndUndoingAttachesItAgain)
{
    SlotRig rig;
    auto& p = rig.p;
    rig.captureWithTranspose (4, 3.0f);
    p.playSlotLaunch (4, &rig.undo);
    // The edit selection points at the same slot, so the clear has to drop it along with the live
    // slot.
    p.editSlot = 4;
    p.playSlotClear (4, &rig.undo);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Clear PLAY slot 5");
    EXPECT_EQ (p.liveSlot, -1);
    // Remembers which slot was live, so it can be attached again once an undo brings its content
    // back.
    EXPECT_EQ (p.detachedSlot, 4);
    EXPECT_EQ (p.editSlot, -1);
    EXPECT_FALSE (p.getPlaySlotBank().isPublishedUsed (4));

    rig.undoAndReload();
    EXPECT_TRUE (p.getPlaySlotBank().slots[4].used);
    EXPECT_TRUE (p.getPlaySlotBank().isPublishedUsed (4));
    EXPECT_EQ (p.liveSlot, 4);
}

TEST (ProcessorPlaySlots, UndoOfALaunchReturnsEverythingItChanged)
{
    SlotRig rig;
    auto& p = rig.p;
    // Slot 0 is captured with 8 steps and slot 1 with 5, so the pattern length as well as the
    // transpose shows which slot was launched.
    rig.captureWithTranspose (0, 1.0f);
    setLiveLength (p, 5);
    rig.captureWithTranspose (1, 9.0f);
    p.playSlotLaunch (0, &rig.undo);
    ASSERT_EQ (p.liveSlot, 0);
    EXPECT_EQ (p.getLivePattern().length, 8) << "slot 0 was captured with the default pattern";

    // Live edits while slot 0 is live.
    vesktest::setPlain (p, "play_transpose", -7.0f);
    setLiveLength (p, 11);
    p.writePlayBankToTree (p.getParameterState().state, &rig.undo); // as the pattern window does after an edit
    p.getParameterState().copyState();
    // With the edits flushed and their transaction closed, the undo below takes back the launch
    // and leaves the edits in place.
    rig.undo.beginNewTransaction();
    const auto bankBefore = bankText (p);
    const auto liveBefore = liveText (p);

    // The launch writes the live state back into slot 0 before it loads slot 1, so its undo has to
    // restore the bank and the live state together.
    p.playSlotLaunch (1, &rig.undo);
    EXPECT_EQ (p.liveSlot, 1);
    EXPECT_EQ (plain (p, "play_transpose"), 9.0f);
    EXPECT_EQ (p.getLivePattern().length, 5);
    EXPECT_EQ (p.getPlaySlotBank().slots[0].snapshot.params.transpose, -7) << "the outgoing slot keeps the live edits";
    EXPECT_EQ (p.getPlaySlotBank().slots[0].snapshot.pattern.length, 11);

    rig.undoAndReload();
    EXPECT_EQ (p.liveSlot, 0);
    EXPECT_EQ (plain (p, "play_transpose"), -7.0f);
    EXPECT_EQ (liveText (p), liveBefore);
    EXPECT_EQ (bankText (p), bankBefore);
}

TEST (ProcessorPlaySlots, PollerMirrorsTheLastAudioThreadSwitchAsItsOwnStep)
{
    SlotRig rig;
    auto& p = rig.p;
    rig.captureWithTranspose (2, 2.0f);
    rig.captureWithTranspose (5, 5.0f);
    rig.captureWithTranspose (0, 0.0f);
    p.pollPlaySlotSync();
    EXPECT_EQ (p.liveSlot, -1) << "no launch, no change";

    // Both keys launch before the poller runs, so launchSeq reaches 2 while only slot 5, the last
    // one, is mirrored.
    triggerSlot (rig.host, 2);
    triggerSlot (rig.host, 5);
    const auto seq = p.getPlayEngine().launchSeq.load();
    EXPECT_EQ (seq, 2);
    EXPECT_EQ (plain (p, "play_transpose"), 0.0f) << "the live state waits for the poller";

    p.pollPlaySlotSync();
    EXPECT_EQ (p.liveSlot, 5);
    // The acknowledgement jumps to the latest number, so the skipped launch of slot 2 is not
    // mirrored later and the next poll finds nothing to do.
    EXPECT_EQ (p.getPlayEngine().launchAck.load(), seq);
    EXPECT_EQ (plain (p, "play_transpose"), 5.0f);
    EXPECT_EQ (rig.undo.getUndoDescription(), "Launch PLAY slot 6");
    p.pollPlaySlotSync();
    EXPECT_EQ (rig.undo.getUndoDescription(), "Launch PLAY slot 6");

    // Superseded blocks are freed once no copy can hold them.
    for (int i = 0; i < 3; ++i)
        p.getPlaySlotBank().publish (9);
    // Slot 9 was published three more times; the poll frees the replaced blocks and leaves one for
    // each slot.
    p.pollPlaySlotSync();
    EXPECT_EQ (p.getPlaySlotBank().retired.size(), (size_t) VeskPlay::SlotBank::numSlots);
}

TEST (ProcessorPlaySlots, InterleavedCaptureMirrorAndUndoRestoreTheTree)
{
    SlotRig rig;
    auto& p = rig.p;
    rig.captureWithTranspose (3, 3.0f);
    rig.host.restoreState (rig.host.saveState()); // the live tree now holds both PLAY children
    vesktest::setPlain (p, "play_triggeroctave", 3.0f);
    vesktest::setPlain (p, "play_launchquant", 0.0f);
    // Differs from the transposes captured in this test, so an undo that missed the live value
    // would show in the text.
    vesktest::setPlain (p, "play_transpose", 1.0f);
    const auto before = p.getParameterState().copyState().toXmlString();
    // Closes the setup, so the three undos take back only the capture, the mirrored launch and the
    // second capture below.
    rig.undo.beginNewTransaction();

    rig.captureWithTranspose (6, 6.0f);
    // This launch falls between two captures, so the poller's step must not merge with either of
    // them, or three undos would go back too far.
    triggerSlot (rig.host, 3);
    p.pollPlaySlotSync();
    ASSERT_EQ (p.liveSlot, 3);
    rig.captureWithTranspose (7, 7.0f);

    for (int i = 0; i < 3; ++i)
        rig.undoAndReload();
    const auto after = p.getParameterState().copyState();
    EXPECT_EQ (after.toXmlString(), before);
    // Counts the PLAY children, as undoing steps that replace them must neither duplicate nor lose
    // one.
    int pattern = 0, slots = 0;
    for (const auto& child : after)
    {
        pattern += child.hasType ("playPattern") ? 1 : 0;
        slots += child.hasType ("playSlots") ? 1 : 0;
    }
    EXPECT_EQ (pattern, 1);
    EXPECT_EQ (slots, 1);
    EXPECT_FALSE (p.getPlaySlotBank().slots[6].used);
    // No slot was live before the three steps, so none may be live after they are undone.
    EXPECT_EQ (p.liveSlot, -1);
}
