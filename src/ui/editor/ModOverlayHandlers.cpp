#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <set>

// What the panel's modulation overlays ask of the panel: new MOD slots and
// their names for ASSIGN TO, an X/Y pad edge that waits for a target, the
// remap editor, the matrix, the per-target options and the live values of
// targets that have no knob of their own.

namespace
{
std::set<int> targetsOf (std::initializer_list<const char*> ids)
{
    std::set<int> targets;
    for (const auto* id : ids)
        if (const int t = vesktargets::modTargetIndex (id); t >= 0)
            targets.insert (t);
    return targets;
}

/** Switches and slot choices: their marker shows the live offset from 0. */
const std::set<int>& switchTargets()
{
    static const auto targets = targetsOf ({ "play_slot", "play_mute", "fxSat_on", "fxGrind_on", "fxChorus_on",
                                             "fxDelay_on", "fxReverb_on", "fxSmear_on", "f2_on", "fxRez_on" });
    return targets;
}

/** Sync multipliers: their marker rests in the middle. */
const std::set<int>& panelSyncTargets()
{
    static const auto targets = targetsOf ({ "play_syncmult", "fxChorus_syncmult", "fxDelay_syncmult", "fxSmear_syncmult" });
    return targets;
}

float offsetOf (const VeskAudioProcessor& processor, int target)
{
    return const_cast<VeskAudioProcessor&> (processor).getTargetModSums()[(size_t) target].load (std::memory_order_relaxed);
}
/** Which sync-multiplier readout a target is, if any. */
struct SyncReadout
{
    int modSlot = -1;   // 0..11 for "lfo" + n + "_syncmult"
    bool play = false;  // "play_syncmult"
    int fxModule = -1;  // rack index 2, 3 or 5
};

SyncReadout syncReadoutOf (int target)
{
    SyncReadout r;
    if (target < 0 || target >= vesktargets::numTargets)
        return r;
    const juce::String id (kAllTargetsVec[(size_t) target].id);
    if (! id.endsWith ("_syncmult"))
        return r;
    if (id == "play_syncmult")
        r.play = true;
    else if (id == "fxChorus_syncmult")
        r.fxModule = 2;
    else if (id == "fxDelay_syncmult")
        r.fxModule = 3;
    else if (id == "fxSmear_syncmult")
        r.fxModule = 5;
    else if (id.startsWith ("lfo"))
        r.modSlot = id.fromFirstOccurrenceOf ("lfo", false, false).getIntValue() - 1;
    return r;
}
} // namespace

void VeskEditorContent::wireRoutingCallbacks (VeskModOverlay& overlay)
{
    overlay.onRoutingChanged = [this] (int target, bool connected) { xyRoutingChanged (target, connected); };
    overlay.onRemap = [this] (int slot, int target) { openRemapEditor (slot, target, -1); };
    overlay.onDepthClick = [this] (int slot, int target) { showRoutingInMatrix (slot, target); };
    overlay.pendingAssign = [this] { return pendingXyEdge >= 0; };
}

void VeskEditorContent::wireModOverlayCommon (VeskModOverlay& overlay)
{
    wireRoutingCallbacks (overlay);
    overlay.slotNameFor = [this] (int slot) { return lfoDisplayName (slot); };
    overlay.addSlotOfType = [this] (int type) { return addNextLfo (type); };
    overlay.onXySlotChanged = [this] (int) { layoutXyCluster(); };

    // A knob's own menu items follow the assign entries of its ASSIGN TO menu,
    // so a right click on a registered knob still offers its modes and MIDI
    // learn; a sync readout offers its multiplier's range and switch point.
    overlay.extraItemsFor = [this] (int target) -> std::vector<veskassign::ExtraItem> {
        const auto readout = syncReadoutOf (target);
        if (readout.modSlot >= 0)
            return modSyncReadoutMenuItems (readout.modSlot);
        if (readout.play)
            return playSyncReadoutMenuItems();
        if (readout.fxModule >= 0)
            return fxSyncReadoutMenuItems (readout.fxModule);
        return knobExtrasFor (target);
    };
    overlay.onExtraItem = [this] (int target, int item) {
        const auto readout = syncReadoutOf (target);
        if (readout.modSlot >= 0)
            modSyncReadoutMenuPick (readout.modSlot, item);
        else if (readout.play)
            playSyncReadoutMenuPick (item);
        else if (readout.fxModule >= 0)
            fxSyncReadoutMenuPick (readout.fxModule, item);
        else if (const auto id = knobIdOfTarget (target); id.isNotEmpty())
            knobMenuPick (id, item, nullptr);
    };

    if (&overlay == &mainOverlay)
    {
        const auto optionOf = [] (int target) -> juce::String {
            if (target < 0)
                return {};
            const juce::String id (kAllTargetsVec[(size_t) juce::jlimit (0, vesktargets::numTargets - 1, target)].id);
            if (id == "fm_feedback")
                return "SMOOTH FEEDBACK";
            return id == "air" || id == "air_b" ? "AIR COLOR..." : juce::String();
        };
        overlay.targetOptionText = optionOf;
        overlay.targetOptionTicked = [this, optionOf] (int target) {
            auto* smooth = processor.getParameterState().getParameter ("fm_fb_smooth");
            return optionOf (target) == "SMOOTH FEEDBACK" && smooth != nullptr && smooth->getValue() > 0.5f;
        };
        overlay.onTargetOption = [this, optionOf] (int target, juce::Time when) {
            const auto option = optionOf (target);
            if (option == "SMOOTH FEEDBACK")
            {
                auto* smooth = processor.getParameterState().getParameter ("fm_fb_smooth");
                if (smooth == nullptr)
                    return false;
                processor.getUndoManager().beginNewTransaction ("Toggle SMOOTH FEEDBACK");
                smooth->beginChangeGesture();
                smooth->setValueNotifyingHost (smooth->getValue() > 0.5f ? 0.0f : 1.0f);
                smooth->endChangeGesture();
                return true;
            }
            if (option == "AIR COLOR...")
                return openAirColor (juce::String (kAllTargetsVec[(size_t) target].id) == "air_b" ? 1 : 0, when);
            return false;
        };
        overlay.liveValuesFor = [this] (int target, float& base, float& effective) {
            return liveValuesOnPanel (target, base, effective);
        };
    }
    else if (&overlay == &drawerOverlay)
    {
        overlay.liveValuesFor = [this] (int target, float& base, float& effective) {
            return liveValuesInDrawer (processor, target, base, effective);
        };
    }
}

void VeskEditorContent::xyRoutingChanged (int target, bool connected)
{
    const int drawer = juce::jlimit (0, 11, drawerSlot());
    auto& edges = processor.xyEdgeTarget;
    auto& state = processor.getParameterState().state;
    if (const int edge = pendingXyEdge; edge >= 0)
    {
        // The waiting edge takes the target the user just clicked.
        const int slot = assignSlot >= 0 ? assignSlot : drawerSlot();
        const int s = juce::jlimit (0, 11, slot);
        auto& cell = edges[(size_t) s][(size_t) juce::jlimit (0, 3, edge)];
        const int old = cell.load();
        cell.store (target);
        processor.getTableGenerator().request (true);
        if (slot >= 0 && slot < 12 && target >= 0 && target < vesktargets::numTargets)
            processor.setRouting (slot, target, 1.0f); // requests a rebuild itself for shaping targets
        // The overlay opened the step ("Connect MOD"); every write of the assignment joins it.
        processor.writeRoutingsToTree (state, &processor.getUndoManager());
        if (old >= 0 && old != target)
            dropUnusedXyRouting (s, old);
        processor.writeXyToTree (state, &processor.getUndoManager());
        pendingXyEdge = -1;
        if (assignSlot >= 0)
            toggleAssignMode (assignSlot);
    }
    else if (! connected)
    {
        // A removed routing frees every edge of the drawer's pad that pointed at it.
        for (auto& cell : edges[(size_t) drawer])
            if (cell.load() == target)
            {
                cell.store (-1);
                processor.getTableGenerator().request (true);
            }
        processor.writeXyToTree (state, &processor.getUndoManager());
    }
    if (processor.getModEngine().slots[(size_t) drawer].source.get() == tarvol::SourceType::xy)
        layoutXyCluster();
}

void VeskEditorContent::showRoutingInMatrix (int, int)
{
    // The matrix selects and scrolls to the clicked routing once its graph is built;
    // until then a depth click leaves it alone.
    auto* window = popouts.modMatrix.get();
    if (window == nullptr || ! window->isOnDesktop() || ! window->isVisible())
        return;
}

bool VeskEditorContent::liveValuesOnPanel (int target, float& base, float& effective) const
{
    if (target < 0 || target >= vesktargets::numTargets)
        return false;
    const float off = offsetOf (processor, target);
    if (switchTargets().count (target) != 0)
    {
        base = 0.0f;
        effective = juce::jlimit (0.0f, 1.0f, off);
        return true;
    }
    if (panelSyncTargets().count (target) != 0)
    {
        base = 0.5f;
        effective = juce::jlimit (0.0f, 1.0f, 0.5f + off);
        return true;
    }
    // The POST EQ band targets show live values only on the selected band's
    // node knobs, which the EQ editor provides; without them there is none.
    return false;
}

bool VeskEditorContent::liveValuesInDrawer (const VeskAudioProcessor& processor, int target, float& base,
                                            float& effective)
{
    static const auto syncMults = [] {
        std::set<int> targets;
        for (int n = 1; n <= 12; ++n)
            targets.insert (vesktargets::modTargetIndex ("lfo" + juce::String (n) + "_syncmult"));
        return targets;
    }();
    if (target < 0 || target >= vesktargets::numTargets || syncMults.count (target) == 0)
        return false;
    base = 0.5f;
    effective = juce::jlimit (0.0f, 1.0f, 0.5f + offsetOf (processor, target));
    return true;
}

juce::String VeskEditorContent::knobIdOfTarget (int target)
{
    if (target < 0 || target >= vesktargets::numTargets)
        return {};
    const juce::String id (kAllTargetsVec[(size_t) target].id);
    // The tempo-sync readouts carry menus of their own, not a knob's.
    if (id.endsWith ("_syncmult"))
        return {};
    const bool known = processor.getParameterState().getParameter (id) != nullptr || id.startsWith ("mod");
    return known && findMidiKnob (id) != nullptr ? id : juce::String();
}

std::vector<veskassign::ExtraItem> VeskEditorContent::knobExtrasFor (int target)
{
    const auto id = knobIdOfTarget (target);
    return id.isEmpty() ? std::vector<veskassign::ExtraItem> {} : knobMenuItems (id);
}
