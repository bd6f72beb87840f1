#pragma once

#include "processor/midilearn/MidiLearnLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veskmidi
{
/** A parameter inside a change gesture opened by a controller. */
struct Gesture
{
    juce::RangedAudioParameter* param = nullptr;
    juce::uint32 lastMs = 0; // last controller value applied
};

/** A value a controller wrote recently; re-asserted against automation
    until untilMs. */
struct Hold
{
    juce::RangedAudioParameter* param = nullptr;
    juce::String id;
    float value = 0.0f; // normalised
    juce::uint32 untilMs = 0;
};

/** Debug-only listener on one learned parameter: logs its value and
    gesture changes with the CC that is bound to it. */
class ParamListener : public juce::AudioProcessorParameter::Listener
{
public:
    ParamListener (DebugLog& l, int ccNumber) : log (l), cc (ccNumber) {}

    void parameterValueChanged (int, float newValue) override { log.add (DebugLog::value, cc, newValue, 0.0f); }
    void parameterGestureChanged (int, bool starting) override
    {
        log.add (starting ? DebugLog::gestureBegin : DebugLog::gestureEnd, cc, 0.0f, 0.0f);
    }

private:
    DebugLog& log;
    int cc;
};
} // namespace veskmidi
