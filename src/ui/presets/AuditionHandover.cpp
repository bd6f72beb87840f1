#include "ui/presets/AuditionHandover.h"

#include "processor/PluginProcessor.h"

namespace
{
float plainValueOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

/** Sets the loading flag for a scope and puts the previous value back. */
struct LoadingScope
{
    explicit LoadingScope (VeskAudioProcessor& p) : processor (p), was (p.isLoadingState()) { p.setLoadingState (true); }
    ~LoadingScope() { processor.setLoadingState (was); }
    VeskAudioProcessor& processor;
    const bool was;
};
} // namespace

AuditionHandover::AuditionHandover (VeskAudioProcessor& p) : processor (p)
{
    flushPendingEdits();
    captured = processor.captureFullState();
}

void AuditionHandover::flushPendingEdits() { (void) processor.getParameterState().copyState(); }

void AuditionHandover::apply (const veskmutate::ParamMap& values)
{
    const LoadingScope loading (processor);
    processor.applyRawParamValues (values);
    auto& state = processor.getParameterState();
    for (const auto& entry : values)
        if (auto* p = state.getParameter (entry.first))
            given[entry.first] = plainValueOf (*p);
    // The tree takes the audition's values now and without an undo step, so
    // no later flush can file them under whatever step is current by then.
    processor.syncParamTreeNoUndo();
}

void AuditionHandover::restore()
{
    // A knob turned during the audition reaches its own step before anything is given back.
    flushPendingEdits();
    const LoadingScope loading (processor);
    auto& state = processor.getParameterState();
    for (const auto& node : captured)
    {
        if (! node.hasType ("PARAM"))
            continue;
        const auto id = node.getProperty ("id").toString();
        const auto it = given.find (id);
        auto* p = state.getParameter (id);
        if (it == given.end() || p == nullptr || plainValueOf (*p) != it->second)
            continue; // not the audition's, or changed by the user since
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) (double) node.getProperty ("value")));
        p->endChangeGesture();
    }
    processor.syncParamTreeNoUndo();
    given.clear();
}
