#include "processor/PluginProcessor.h"
#include "state/ListenState.h"

// The LISTEN settings in the patch (state child "listenInput").

void VeskAudioProcessor::loadListenFromState()
{
    veskstate::readListenSettings (parameterState.state, listenSettings);
}

void VeskAudioProcessor::writeListenToTree (juce::ValueTree tree, juce::UndoManager*) const
{
    // Never recorded for undo, whoever asks.
    veskstate::writeListenSettings (tree, listenSettings);
}
