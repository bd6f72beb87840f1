#include "processor/PluginProcessor.h"
#include "processor/StructureLoaders.h"

// Undo and redo put back the state tree only; the tables the audio thread
// reads are built from the tree by the loaders, so they are rebuilt here.

void VeskAudioProcessor::setPendingUndoName (const juce::String& name, bool newStep)
{
    if (newStep)
        undoManager.beginNewTransaction (name);
    else if (name.isNotEmpty())
        undoManager.setCurrentTransactionName (name);
}

void VeskAudioProcessor::reloadStructuralFromState()
{
    loadStructureTables (*this);
    reloadPlayBankIfPending();
    modEngine.loadNodeConfigFromState (parameterState.state);
    tableGenerator.request (true);
}
