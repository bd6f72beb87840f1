#include "ui/modulation/SlotPopouts.h"

#include "processor/PluginProcessor.h"

VeskSlotKindPopout::VeskSlotKindPopout (tarvol::SourceType k, const juce::String& titleText,
                                        const juce::String& closeTooltip, const juce::String& empty)
    : VeskPopoutBase (titleText, closeTooltip, empty), kind (k)
{
}

std::vector<int> VeskSlotKindPopout::slotsOfKind() const
{
    std::vector<int> found;
    if (processor == nullptr)
        return found;
    const auto& slots = processor->getModEngine().slots;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].active && slots[i].source.get() == kind)
            found.push_back ((int) i);
    return found;
}

juce::String VeskSlotKindPopout::slotSignature()
{
    juce::String sig;
    for (int slot : slotsOfKind())
        sig << slot << ",";
    return sig;
}

void VeskSlotKindPopout::rebuildPanes() { paneSlots = slotsOfKind(); }

VeskXyPopout::VeskXyPopout()
    : VeskSlotKindPopout (tarvol::SourceType::xy, "X/Y PADS", "Close the X/Y pad window (Escape).", "NO X/Y SLOTS")
{
}

VeskMacroPopout::VeskMacroPopout()
    : VeskSlotKindPopout (tarvol::SourceType::macro, "MACROS", "Close the MACROS window (Escape).", "NO MACRO SLOTS")
{
}
