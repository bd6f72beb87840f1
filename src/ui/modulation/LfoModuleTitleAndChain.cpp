#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/PanelPopouts.h"

// The MOD module's own buttons and title, and the light of its FUNC + PROC
// button: none of them is an undo step. A
// name is stored at once in the state tree (so the host state and presets
// keep it); the chain view is a per-user preference.

void VeskEditorContent::renameLfoFromTitle (int slot)
{
    if (slot < 0 || slot >= (int) lfoModules.size())
        return;
    auto& title = lfoModules[(size_t) slot].title;
    auto root = processor.getParameterState().state;
    const auto name = title.getText().trim();
    // An empty name or the default one leaves the slot unnamed, so it keeps
    // following its number.
    if (name.isNotEmpty() && name != "MOD " + juce::String (slot + 1))
        root.setProperty (lfoNameProp (slot), name, nullptr);
    else
        root.removeProperty (lfoNameProp (slot), nullptr);
    title.setText (lfoDisplayName (slot), juce::dontSendNotification);
}

void VeskEditorContent::toggleModChainFrom (int slot)
{
    if (slot < 0 || slot >= (int) lfoModules.size())
        return;
    const bool open = lfoModules[(size_t) slot].chainButton.getToggleState();
    if (open == modChainOpen)
        return;
    modChainOpen = open;
    processor.settings().setValue ("modChainOpen", open ? 1 : 0);
    // One view for all twelve modules.
    for (auto& module : lfoModules)
        module.chainButton.setToggleState (open, juce::dontSendNotification);
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint();
}

void VeskEditorContent::updateModChainLit()
{
    // FUNC + PROC lights in the slot's colour while its chain does something:
    // a FUNCTION with an input to work on, or a processor stage.
    const int shown = shownSlot();
    const auto& slot = processor.getModEngine().slots[(size_t) shown];
    const bool lit = (slot.inputBType != 0 && slot.func != 0) || slot.proc1 != (int) tarvol::ProcType::none
                  || slot.proc2 != (int) tarvol::ProcType::none;
    const auto colour = lit ? slotColour[(size_t) shown] : vkDim;
    auto& button = lfoModules[(size_t) shown].chainButton;
    if (button.findColour (juce::TextButton::textColourOffId) == colour)
        return;
    button.setColour (juce::TextButton::textColourOffId, colour);
    button.setColour (juce::TextButton::textColourOnId, colour);
    button.repaint();
}

void VeskEditorContent::toggleSequenceWindow()
{
    if (veskPopoutShowing (popouts.sequenceEditor))
        popouts.sequenceEditor->forceClose();
    else
        openSequenceEditor();
}
