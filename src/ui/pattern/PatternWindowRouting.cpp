/*
 * Turns a choice of PLAY output and target into a configured MOD slot plus a routing depth. Both
 * entry points, the lane TARGET menu and the ACCENT 303 button, first ask findOrPreviewPlaySlot
 * for a slot, which changes nothing, then open an undo transaction, and then let
 * commitPlaySlotForOutput claim it. Routing depths are set on the processor first and copied to
 * the state tree afterwards by writeRoutingsToTree. The commit step opens no transaction itself,
 * so a caller has to begin one before it.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/TargetTreeMenu.h"

#include <cmath>
#include <map>

// Routing the PLAY outputs (TIMBRE A/B, ACCENT ...) to modulation targets
// through MOD slots whose source is PLAY: finding or claiming the slot, the
// TARGET menus and the ACCENT 303 shortcut.

namespace
{
constexpr int numModSlots = 12;
constexpr int accentOutput = 3;

struct AccentRoute
{
    const char* id;
    float depth;
};
// Used for both switching on and switching off, so a route added here is also removed again. Ids
// that modTargetIndex can't resolve are skipped.
constexpr AccentRoute accentRoutes[] { { "filtenv", 0.5f }, { "cutoff", 0.3f }, { "fxSat_drive", 0.4f } };

// Takes the value in the parameter's own units, since setValueNotifyingHost expects 0 to 1.
void setPlainValue (juce::RangedAudioParameter& param, float plain)
{
    param.setValueNotifyingHost (param.convertTo0to1 (plain));
}
} // namespace

// A routing counts when its slot is active, its target is available with the current filter 2
// state, and its depth is not practically zero. Negative depths count through the absolute value.
// Depths lie in one flat array, slot by slot: slot 2, target 5 is at 2 * numTargets + 5.
// Out-of-range indices give false.
bool VeskPatternWindow::routingPresent (int slot, int target) const
{
    if (processor == nullptr || slot < 0 || slot >= numModSlots || target < 0 || target >= vesktargets::numTargets)
        return false;
    const auto& engine = processor->getModEngine();
    const bool filter2 = processor->rootMirrors().filter2Active.load (std::memory_order_relaxed);
    return engine.slots[(size_t) slot].active && vesktargets::isModTargetAvailable (target, filter2)
           && std::abs (engine.depth[(size_t) (slot * vesktargets::numTargets + target)].get()) > 0.000001f;
}

bool VeskPatternWindow::hasAnyRouting (int slot) const
{
    for (int t = 0; t < vesktargets::numTargets; ++t)
        if (routingPresent (slot, t))
            return true;
    return false;
}

// Two passes, so a slot already reading this output wins over an earlier free one: with slot 0
// free and slot 4 on output 3, asking for output 3 gives 4. Returns -1 when no slot matches or is
// free.
int VeskPatternWindow::findOrPreviewPlaySlot (int output) const
{
    if (processor == nullptr)
        return -1;
    const auto& slots = processor->getModEngine().slots;
    for (int s = 0; s < numModSlots; ++s)
    {
        const auto& c = slots[(size_t) s];
        if (c.active && c.source.get() == tarvol::SourceType::play && c.playOutput.get() == output)
            return s;
    }
    for (int s = 0; s < numModSlots; ++s)
        if (! slots[(size_t) s].active)
            return s;
    return -1;
}

void VeskPatternWindow::commitPlaySlotForOutput (int slot, int output)
{
    if (processor == nullptr || slot < 0)
        return;
    slot = juce::jmin (slot, numModSlots - 1);
    auto& p = *processor;
    auto& engine = p.getModEngine();
    auto& c = engine.slots[(size_t) slot];
    output = juce::jlimit (0, 4, output);
    // A slot already set up for this output keeps its settings and depth.
    if (c.active && c.source.get() == tarvol::SourceType::play && c.playOutput.get() == output)
        return;

    auto& undo = processorUndo();
    p.setLfoActive (slot, true, &undo);
    // A PLAY slot reads the lane per note; the stored polarity follows the
    // output it now reads (the TIMBRE outputs swing both ways).
    c.source = tarvol::SourceType::play;
    c.playOutput = output;
    c.playStepDomain = false;
    c.domain = 1;
    // Outputs 0 and 1 become bipolar, 2 to 4 unipolar.
    c.bipolar = output < 2;
    engine.writeNodeConfigToState (p.getParameterState().state, &undo);

    // Parameter names count from 1, so slot 3 uses "lfo4_depth". A slot depth left at zero is
    // raised to full; any larger value is kept.
    if (auto* depth = p.getParameterState().getParameter ("lfo" + juce::String (slot + 1) + "_depth");
        depth != nullptr && depth->getValue() < 0.000001f)
        depth->setValueNotifyingHost (1.0f);
}

void VeskPatternWindow::openLaneTargetMenu (int output, const juce::String& name)
{
    if (processor == nullptr)
        return;
    // Picked before the menu opens because the menu is built for this slot, but claimed only in
    // routeLaneTo, so dismissing the menu changes nothing.
    const int slot = findOrPreviewPlaySlot (output);
    if (slot < 0)
    {
        VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "PLAY " + name,
                                      "All 12 MOD slots are in use. Free one to route " + name + ".");
        return;
    }
    // The callback runs after this function has returned, so the map from menu result to target is
    // held by shared ownership.
    auto ids = std::make_shared<std::map<int, int>>();
    const auto menu = veskmm::buildTargetTreeMenu (processor, slot, "+ PLAY " + name + " TO", *ids, -1);
    const auto at = getMouseXYRelative();
    // The window may be deleted while the menu is open; the callback then finds null and does
    // nothing.
    juce::Component::SafePointer<VeskPatternWindow> self (this);
    VeskDialogs::showMenu (menu,
                           juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                               localAreaToGlobal (juce::Rectangle<int> (at.x, at.y, 0, 0))),
                           [self, slot, output, name, ids] (int result) {
                               if (self != nullptr)
                                   if (const auto it = ids->find (result); result != 0 && it != ids->end())
                                       self->routeLaneTo (slot, output, name, it->second);
                           });
}

void VeskPatternWindow::routeLaneTo (int slot, int output, const juce::String& name, int target)
{
    if (processor == nullptr)
        return;
    auto& undo = processorUndo();
    // Begun before the slot is claimed, so the claim and the routing are recorded as one step.
    undo.beginNewTransaction ("Route PLAY " + name);
    commitPlaySlotForOutput (slot, output);
    if (slot >= 0 && slot < numModSlots && target >= 0 && target < vesktargets::numTargets)
    {
        processor->setRouting (slot, target, 0.5f);
        processor->writeRoutingsToTree (processor->getParameterState().state, &undo);
    }
    repaint();
}

void VeskPatternWindow::accent303Clicked()
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    auto& undo = processorUndo();
    auto& state = p.getParameterState();

    if (const int on = findAccent303Slot(); on >= 0)
    {
        undo.beginNewTransaction ("Remove ACCENT 303");
        for (const auto& route : accentRoutes)
            if (const int t = vesktargets::modTargetIndex (route.id); t >= 0)
                p.setRouting (on, t, 0.0f);
        p.writeRoutingsToTree (state.state, &undo);
        // The slot is given up only when no other routing is left on it; a target the user added
        // to the same slot keeps it active.
        if (! hasAnyRouting (on))
            p.setLfoActive (on, false, &undo);
    }
    else
    {
        const int slot = findOrPreviewPlaySlot (accentOutput);
        if (slot < 0)
        {
            VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "ACCENT 303",
                                          "All 12 MOD slots are in use. Free one to route ACCENT.");
            return;
        }
        // Begun after the check for a free slot, so a full bank leaves no empty undo step.
        undo.beginNewTransaction ("ACCENT 303");
        commitPlaySlotForOutput (slot, accentOutput);
        // Routes already present keep the depth the user gave them.
        for (const auto& route : accentRoutes)
            if (const int t = vesktargets::modTargetIndex (route.id); t >= 0 && ! routingPresent (slot, t))
                p.setRouting (slot, t, route.depth);
        p.writeRoutingsToTree (state.state, &undo);

        // A wide-open low-pass hides the accent: close it to where it can be heard.
        if (auto* cutoff = state.getParameter ("cutoff"))
        {
            // The comparison needs the parameter's text to begin with a plain figure in Hz, as
            // getDoubleValue reads just the leading number. 12000 is pulled down to 650, while
            // 3000 stays.
            const double hz = cutoff->getCurrentValueAsText().getDoubleValue();
            const auto* type = state.getRawParameterValue ("filttype");
            // A missing parameter gives -1, which matches none of the types below, so the cutoff
            // is left alone.
            const int filterType = type != nullptr ? (int) type->load() : -1;
            if ((filterType == 0 || filterType == 4 || filterType == 5) && hz > 5000.0)
                cutoff->setValueNotifyingHost (cutoff->getValueForText ("650"));
        }
        // The accent also drives the envelope amount, so one resting near zero is lifted to 0.4. A
        // deliberate setting such as -0.3 is outside the 0.02 band and stays.
        if (auto* envelope = state.getParameter ("filtenv"))
            if (std::abs (envelope->convertFrom0to1 (envelope->getValue())) < 0.02f)
                setPlainValue (*envelope, 0.4f);
    }
    followAccent303();
    repaint();
}
