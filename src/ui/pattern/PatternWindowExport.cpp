#include "ui/pattern/VeskPatternWindow.h"

#include "platform/AtomicFileWrite.h"
#include "play/PatternMidiExport.h"
#include "processor/PluginProcessor.h"

// DRAG MIDI: one pass of the edited pattern, played on the held chord by a
// private player, written as a MIDI file and handed to the system's file drag.

juce::File VeskPatternWindow::midiExportFile() const
{
    const auto folder = exportFolder != juce::File() ? exportFolder
                                                     : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return folder.getChildFile (VeskPlay::midiexport::fileName);
}

bool VeskPatternWindow::exportPatternAsMidiDrag()
{
    if (processor == nullptr)
        return false;
    const auto midi = VeskPlay::midiexport::renderPassToMidi (params, pattern, lanes, processor->heldPlayNotes(),
                                                              processor->lastHostTempo());
    if (midi.getNumTracks() == 0)
        return false;

    // A drag starts only from a whole file: a failed write leaves the last one as it was.
    const auto file = midiExportFile();
    const bool written = veskplatform::replaceFileAtomically (file, [&midi] (juce::OutputStream& out) {
        return midi.writeTo (out, 1);
    });
    if (! written)
        return false;
    if (startFileDrag)
        startFileDrag ({ file.getFullPathName() });
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
    return true;
}
