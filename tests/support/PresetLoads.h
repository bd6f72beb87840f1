#pragma once

#include "processor/PluginProcessor.h"

namespace vesktest
{
class TestHost;

/** What a running host plays in the first blocks after a load, undo or redo:
    waits for the tables the new state asked for, then renders silence until
    the load gate has faded back in (it holds until the new tables have
    crossfaded in). A note started before that plays inside the fade and the
    crossfade from the previous tables, which a host with audio running has
    passed within a few blocks of the load. */
void settleAfterLoad (TestHost& host);

/** The left level of one note (A3) held 0.5 s, played once the last load and
    the last parameter changes have settled and let go for 2.5 s, with the voices' random sources fixed so that
    the same patch gives the same level every time. */
float settledNoteLevel (TestHost& host);

/** Loads a preset tree the way the editor does: one gated load under the
    lock mask, with its loaders and one undo step. */
VeskAudioProcessor::LoadResult loadPreset (VeskAudioProcessor& p, const juce::ValueTree& preset, int lockMask = 0,
                                          const juce::String& undoName = "Load Preset: test");

/** The processor's full state with one parameter set to a normalised value. */
juce::ValueTree presetWith (VeskAudioProcessor& p, const juce::String& id, float normalised);

/** The plain value of a parameter. */
float plainOf (VeskAudioProcessor& p, const juce::String& id);

/** The id of the first parameter of a lock group. */
juce::String firstParamOfGroup (VeskAudioProcessor& p, int group);

/** Switches MOD slot `slot` on, fed by the PLAY source, and stores its node configuration. */
void makePlaySlot (VeskAudioProcessor& p, int slot);

/** Whether MOD slot `slot` is on and fed by the PLAY source. */
bool isPlaySourced (VeskAudioProcessor& p, int slot);

/** Counts the change gestures the host sees, per parameter index. */
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& processor);
    ~GestureCounter() override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }

    juce::AudioProcessor& owner;
    int begun = 0, ended = 0;
};
} // namespace vesktest

namespace vesktest
{
/** Moves a parameter well away from its default (normalised 0.1 or 0.9), with host notification. */
void moveOffDefault (VeskAudioProcessor& p, const juce::String& id);

/** Whether a parameter sits at its default. */
bool atDefault (VeskAudioProcessor& p, const juce::String& id);
} // namespace vesktest
