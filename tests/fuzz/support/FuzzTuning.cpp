/*
 * Runs a tuning text through the table builder directly, then through the processor's patch, and
 * uses the builder's verdict to decide what the processor's table must look like before notes are
 * rendered with it.
 */
#include "fuzz/support/FuzzTuning.h"

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace veskfuzz
{
void loadTuningAndPlay (const char* property, const juce::String& text)
{
    auto& processor = freshProcessor();
    auto& root = processor.getParameterState().state;
    // A copy, so the refused case still has the old values to compare with after the property has
    // changed.
    const auto before = processor.currentTuning();

    const bool isScale = juce::String (property) == "tuningScl";
    vesktuning::Table built;
    juce::String error;
    const bool accepted = vesktuning::buildFromText (isScale ? text : juce::String(), isScale ? juce::String() : text,
                                                     built, error);

    root.setProperty (property, text, nullptr);
    // Read straight after the property is set: the new table has to be in force by then.
    const auto& now = processor.currentTuning();
    if (accepted)
    {
        for (double hz : now.hz)
            require (std::isfinite (hz) && hz > 0.0, "an accepted tuning has finite positive frequencies");
    }
    else
    {
        require (error.isNotEmpty(), "a refused tuning says why");
        require (now.sameAs (before), "a refused tuning keeps the table in force");
    }

    juce::MidiBuffer notes;
    for (int note : { 0, 21, 60, 69, 108, 127 })
        notes.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    renderAndRequireFinite (4, &notes);
    // Removed after the render, so the notes sound under the tuning being checked.
    root.removeProperty (property, nullptr);
}
} // namespace veskfuzz
