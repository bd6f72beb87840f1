#pragma once

#include "processor/params/ModTargets.h"
#include "ui/editor/PanelRig.h"
#include "ui/modulation/VeskModMatrix.h"

namespace vesktest::ui
{
/** Inspector rows as "LABEL=value" joined by " | ", a dimmed value marked " (dim)". */
inline juce::String rowsText (const std::vector<VeskModMatrix::InspInfoRow>& rows)
{
    juce::StringArray parts;
    for (const auto& r : rows)
        parts.add (r.label + "=" + r.value + (r.dimmed ? " (dim)" : ""));
    return parts.joinIntoString (" | ");
}

/** A panel with the matrix window opened through the panel's opener. */
struct MatrixRig : PanelRig
{
    MatrixRig()
    {
        // Through the state, so that a host state restore keeps both slots.
        processor().setLfoActive (1, true, nullptr);
        processor().setRouting (0, vesktargets::modTargetIndex ("cutoff"), 0.5f);
        processor().setRouting (1, vesktargets::modTargetIndex ("resonance"), -0.3f);
    }

    VeskModMatrix& open()
    {
        if (panel == nullptr)
            build();
        panel->openModMatrix();
        return matrix();
    }

    VeskModMatrix& matrix() { return panel->popouts.modMatrix->content; }
    juce::Component& window() { return *panel->popouts.modMatrix; }
    void tick() { matrix().timerCallback(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }

    /** The patch as a host saves it; restoring it also clears the modified mark. */
    juce::MemoryBlock hostState()
    {
        juce::MemoryBlock block;
        processor().getStateInformation (block);
        return block;
    }
    void restore (const juce::MemoryBlock& block) { processor().setStateInformation (block.getData(), (int) block.getSize()); }
    void markSaved() { restore (hostState()); }

    juce::ValueTree layout() { return processor().getParameterState().state.getChildWithName ("modMatrixLayout"); }

    /** Puts a stored layout into the patch, as a loaded preset brings it. */
    void storeLayout (const juce::String& xml)
    {
        auto state = processor().getParameterState().state;
        state.removeChild (state.getChildWithName ("modMatrixLayout"), nullptr);
        state.appendChild (juce::ValueTree::fromXml (xml), nullptr);
    }
};
} // namespace vesktest::ui
