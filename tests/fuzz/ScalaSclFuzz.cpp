// Scale (.scl) texts: the reader either refuses with a message or gives
// finite pitches; the processor then plays a finite table, or keeps the one in
// force when the text is refused.

#include "fuzz/support/FuzzProcessor.h"
#include "fuzz/support/FuzzTuning.h"
#include "processor/tuning/ScalaParse.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = veskfuzz::textOf (data, size);

    vesktuning::Scale scale;
    juce::String error;
    if (vesktuning::parseScl (text, scale, error))
    {
        veskfuzz::require (! scale.pitches.empty() && (int) scale.pitches.size() <= vesktuning::maxScaleNotes,
                           "an accepted scale has 1 to 1024 pitches");
        for (double cents : scale.pitches)
            veskfuzz::require (std::isfinite (cents), "an accepted scale has finite pitches");
    }
    else
        veskfuzz::require (error.isNotEmpty(), "a refused scale says why");

    veskfuzz::loadTuningAndPlay ("tuningScl", text);
    return 0;
}
