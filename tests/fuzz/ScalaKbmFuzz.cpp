// Keyboard map (.kbm) texts: refused maps say why; accepted ones hold keys
// inside MIDI's range and a positive reference; the processor keeps its table
// on a refused map and plays a finite one either way.

#include "fuzz/support/FuzzProcessor.h"
#include "fuzz/support/FuzzTuning.h"
#include "processor/tuning/ScalaParse.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = veskfuzz::textOf (data, size);

    vesktuning::Keymap keymap;
    juce::String error;
    if (vesktuning::parseKbm (text, keymap, error))
    {
        const auto isKey = [] (int n) { return n >= 0 && n <= 127; };
        veskfuzz::require (keymap.mapSize >= 0 && (size_t) keymap.mapSize == keymap.mapping.size(),
                           "an accepted map has as many entries as it says");
        veskfuzz::require (isKey (keymap.firstNote) && isKey (keymap.lastNote) && isKey (keymap.middleNote)
                               && isKey (keymap.referenceNote),
                           "an accepted map names MIDI keys");
        veskfuzz::require (std::isfinite (keymap.referenceFreq) && keymap.referenceFreq > 0.0,
                           "an accepted map has a positive finite reference");
        veskfuzz::require (keymap.octaveDegree >= 0, "an accepted map has no negative period degree");
        for (int degree : keymap.mapping)
            veskfuzz::require (degree >= -1, "an accepted map has degrees or the unmapped mark");
    }
    else
        veskfuzz::require (error.isNotEmpty(), "a refused map says why");

    veskfuzz::loadTuningAndPlay ("tuningKbm", text);
    return 0;
}
