// Preset files of any content, through the preset reader and the whole load
// the editor runs: a refused file leaves the patch exactly as it was; an
// accepted one leaves every parameter and run-time table in range, renders
// finite sound, and its undo step puts back a patch that does the same.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const vesktest::TempFolder folder { "vesk-preset-fuzz-" };
    static const juce::File file = folder.file ("preset.xml");
    auto& processor = veskfuzz::freshProcessor();
    const auto before = veskfuzz::savedState();

    if (size == 0)
        file.replaceWithText ({});
    else
        file.replaceWithData (data, size);
    file.create();

    // Lock groups vary with the input, so locked loads are covered too.
    const int lockMask = (int) ((size * 2654435761u) >> 20) & 0xfff;
    const auto result = processor.loadPresetFile (file, lockMask);

    if (! result.loaded)
    {
        veskfuzz::require (result.error.isNotEmpty(), "a refused preset says why");
        veskfuzz::require (veskfuzz::savedState() == before, "a refused preset leaves the patch unchanged");
        return 0;
    }
    veskfuzz::require (result.error.isEmpty(), "a loaded preset reports no error");
    veskfuzz::requireStateTablesInRange (processor);

    juce::MidiBuffer chord;
    for (int note : { 48, 60, 67, 76 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    veskfuzz::renderAndRequireFinite (8, &chord);

    if (processor.getUndoManager().canUndo())
    {
        processor.getUndoManager().undo();
        veskfuzz::requireStateTablesInRange (processor);
        veskfuzz::renderAndRequireFinite (4);
    }
    return 0;
}
