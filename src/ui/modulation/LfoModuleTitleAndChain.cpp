#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelPopouts.h"

// The MOD module's own buttons and title: none of them is an undo step. A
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

void VeskEditorContent::toggleSequenceWindow()
{
    if (veskPopoutShowing (popouts.sequenceEditor))
        popouts.sequenceEditor->forceClose();
    else
        openSequenceEditor();
}
