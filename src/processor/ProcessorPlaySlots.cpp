#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"

#include "play/SnapshotParams.h"

// PLAY slot commands, the launch of a slot into the live state and the 50 ms
// poller that mirrors the switches the audio thread made by itself. All of
// it runs on the message thread; the audio thread sees slot changes only as
// published blocks.

namespace
{
juce::String stepName (const char* action, int slot) { return juce::String (action) + " PLAY slot " + juce::String (slot + 1); }

/** The live and detached slots as one undoable change, so an undo of a
    launch brings back the slot that was live before it. */
struct LiveSlotChange : juce::UndoableAction
{
    LiveSlotChange (int& liveRef, int& detachedRef, int live, int detached)
        : liveSlot (liveRef), detachedSlot (detachedRef), newLive (live), newDetached (detached),
          oldLive (liveRef), oldDetached (detachedRef)
    {
    }

    bool perform() override
    {
        liveSlot = newLive;
        detachedSlot = newDetached;
        return true;
    }

    bool undo() override
    {
        liveSlot = oldLive;
        detachedSlot = oldDetached;
        return true;
    }

    int& liveSlot;
    int& detachedSlot;
    int newLive, newDetached, oldLive, oldDetached;
};
} // namespace

void VeskAudioProcessor::setLiveSlots (int live, int detached, juce::UndoManager* undo)
{
    if (undo != nullptr)
        undo->perform (new LiveSlotChange (liveSlot, detachedSlot, live, detached));
    else
    {
        liveSlot = live;
        detachedSlot = detached;
    }
}

void VeskAudioProcessor::nameSlotIfEmpty (int slot)
{
    auto& name = slotBank.slots[(size_t) slot].name;
    if (name.isEmpty())
        name = "SLOT " + juce::String (slot + 1);
}

void VeskAudioProcessor::recordPlayBank (juce::UndoManager* undo, const juce::String& name)
{
    if (undo != nullptr)
        undo->beginNewTransaction (name);
    writePlayBankToTree (parameterState.state, undo);
}

void VeskAudioProcessor::playSlotCapture (int slot, juce::UndoManager* undo)
{
    const auto live = liveSnapshot();
    slot = VeskPlay::SlotBank::clampSlot (slot);
    auto& record = slotBank.slots[(size_t) slot];
    nameSlotIfEmpty (slot);
    record.used = true;
    record.snapshot = live;
    slotBank.publish (slot);
    recordPlayBank (undo, stepName ("Capture", slot));
}

void VeskAudioProcessor::playSlotClear (int slot, juce::UndoManager* undo)
{
    slot = VeskPlay::SlotBank::clampSlot (slot);
    if (undo != nullptr)
        undo->beginNewTransaction (stepName ("Clear", slot));
    if (slot == liveSlot)
    {
        setLiveSlots (-1, slot, undo);
        if (slot == editSlot)
            editSlot = -1;
    }
    slotBank.clear (slot);
    writePlayBankToTree (parameterState.state, undo);
}

void VeskAudioProcessor::playSlotPasteFromClipboard (int slot, juce::UndoManager* undo)
{
    if (! playClipboardFull)
        return;
    slot = VeskPlay::SlotBank::clampSlot (slot);
    auto& record = slotBank.slots[(size_t) slot];
    nameSlotIfEmpty (slot);
    record.used = true;
    record.snapshot = playClipboard;
    slotBank.publish (slot);
    recordPlayBank (undo, stepName ("Paste", slot));
}

void VeskAudioProcessor::playSlotRename (int slot, const juce::String& name, juce::UndoManager* undo)
{
    slot = VeskPlay::SlotBank::clampSlot (slot);
    slotBank.slots[(size_t) slot].name = name;
    recordPlayBank (undo, stepName ("Rename", slot));
}

void VeskAudioProcessor::editSlotSnapshot (int slot, const VeskPlay::PlaySnapshot& snapshot, juce::UndoManager* undo)
{
    slot = VeskPlay::SlotBank::clampSlot (slot);
    auto& record = slotBank.slots[(size_t) slot];
    record.used = true;
    record.snapshot = snapshot;
    slotBank.publish (slot);
    // While a control is dragged the edit is published only; the trees follow
    // with the undo step when the drag ends.
    if (undo != nullptr)
        recordPlayBank (undo, stepName ("Edit", slot));
}

void VeskAudioProcessor::playSlotLaunch (int slot, juce::UndoManager* undo)
{
    if (slot < 0 || slot >= VeskPlay::SlotBank::numSlots || ! slotBank.slots[(size_t) slot].used)
        return;
    switchLiveToSlot (slot, undo);
}

void VeskAudioProcessor::switchLiveToSlot (int slot, juce::UndoManager* undo)
{
    if (undo != nullptr)
        undo->beginNewTransaction (stepName ("Launch", slot));
    captureOutgoingLiveSlot (slot);
    // The live slot changes inside the launch's step, before the transaction
    // is closed, so the undo of the launch brings back the old one.
    setLiveSlots (slot, -1, undo);
    applyPlaySnapshotToLiveState (slotBank.slots[(size_t) slot].snapshot, undo);
}

void VeskAudioProcessor::setPlaySlotSwitchImmediate (bool immediate, juce::UndoManager*)
{
    auto* param = parameterState.getParameter ("play_switch");
    if (param == nullptr)
        return;
    undoManager.beginNewTransaction ("PLAY SLOT SWITCH");
    param->beginChangeGesture();
    param->setValueNotifyingHost (immediate ? 1.0f : 0.0f);
    param->endChangeGesture();
}

void VeskAudioProcessor::captureOutgoingLiveSlot (int next)
{
    const int outgoing = liveSlot;
    if (outgoing == next || outgoing < 0 || outgoing >= VeskPlay::SlotBank::numSlots)
        return;
    auto& record = slotBank.slots[(size_t) outgoing];
    if (! record.used)
        return;
    record.snapshot = liveSnapshot();
    nameSlotIfEmpty (outgoing);
    slotBank.publish (outgoing);
}

void VeskAudioProcessor::applyPlaySnapshotToLiveState (const VeskPlay::PlaySnapshot& snapshot, juce::UndoManager* undo)
{
    const bool wasLoading = loadingState.exchange (true);

    for (const auto* id : VeskPlay::slotParamIds())
    {
        auto* param = parameterState.getParameter (id);
        float value = 0.0f;
        if (param == nullptr || ! VeskPlay::readSnapshotParam (snapshot.params, id, value))
            continue;
        const bool direct = VeskPlay::isSlotSwitch (id);
        param->setValueNotifyingHost (direct ? value : veskparams::exactPosition (*param, value));
    }

    setLiveContent (snapshot.pattern, snapshot.lanes);
    writePlayBankToTree (parameterState.state, undo);

    // Copying the parameter state writes the new parameter values into the
    // tree through the undo manager, into the step named before this call.
    (void) parameterState.copyState();

    loadingState = wasLoading;
    undoManager.beginNewTransaction();
}

void VeskAudioProcessor::pollPlaySlotSync()
{
    auto& engine = playEngine;
    const auto seq = engine.launchSeq.load (std::memory_order_acquire);
    const auto slot = engine.launchedSlot.load (std::memory_order_relaxed);
    if (seq != lastLaunchSeq)
    {
        lastLaunchSeq = seq;
        if (slot >= 0 && slot < VeskPlay::SlotBank::numSlots)
        {
            // The switch is a step of its own, so it neither joins the user's
            // last edit nor is undone with it.
            switchLiveToSlot (slot, &undoManager);
            engine.launchAck.store (seq, std::memory_order_release);
        }
    }
    slotBank.freeRetired();
}
