#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/settings/HelpTextTable.h"

// While LISTEN is on, the SAMPLE button says so: it reads INPUT in the colour
// of the engine the listening moves, and its help tells how to stop.

namespace
{
const char* const listeningHelp =
    "Vesk is listening to the sidechain input and nudging the patch to match it. Click SAMPLE for a menu -- open "
    "INPUT, or STOP LISTENING.";

} // namespace

void VeskEditorContent::refreshListenUi()
{
    const auto& listen = processor.listenSettings;
    const bool on = listen.on();
    const int target = listen.target.load (std::memory_order_relaxed);

    const juce::String text = on ? "INPUT" : "SAMPLE";
    if (sampleButton.getButtonText() != text)
        sampleButton.setButtonText (text); // repaints
    const auto colour = ! on ? vkDim : (target == 0 ? vkAcid : (target == 1 ? vkViolet : vkText));
    if (sampleButton.findColour (juce::TextButton::textColourOffId) != colour)
        sampleButton.setColour (juce::TextButton::textColourOffId, colour);
    storeHelp (sampleButton, on ? juce::String (listeningHelp) : veskhelp::text ("top.sample"));

    listenShown = on;
    listenTargetShown = target;
    if (popouts.listenPanel != nullptr)
        popouts.listenPanel->content.repaint();
}

void VeskEditorContent::followListenState()
{
    const auto& listen = processor.listenSettings;
    const bool on = listen.on();
    if (on != listenShown || (on && listen.target.load (std::memory_order_relaxed) != listenTargetShown))
        refreshListenUi();
    // The open LISTEN window follows what the processor hears at the poll rate.
    if (veskPopoutShowing (popouts.listenPanel))
        popouts.listenPanel->content.refresh();
}
