#pragma once

#include "processor/params/ParamText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace veskparams
{
using ParamList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// The makers: each appends one parameter per call (the sync triple three), so
// the order of calls is the host's parameter order.

/** 0..1, step 0.001, with the shared two-decimal attributes. */
struct AddUnitKnob
{
    ParamList& list;
    const juce::AudioParameterFloatAttributes& attributes;
    void operator() (const char* id, const char* name, float defaultValue) const;
};

/** -1..1, step 0.001, with the shared two-decimal attributes. */
struct AddBipolarKnob
{
    ParamList& list;
    const juce::AudioParameterFloatAttributes& attributes;
    void operator() (const char* id, const char* name, float defaultValue) const;
};

/** A -24..24 dB trim, step 0.01, default 0. */
struct AddTrimDb
{
    ParamList& list;
    void operator() (const char* id, const char* name) const;
};

/** A continuous frequency knob shown with decimals (fine) or whole. */
struct AddFreqKnob
{
    ParamList& list;
    void operator() (const char* id, const char* name, float start, float end, float skew,
                     float defaultValue, bool fine) const;
};

/** A body band frequency, 80..8000 Hz, skew 0.35. */
struct AddBodyFreq
{
    ParamList& list;
    void operator() (const char* id, const char* name, float defaultValue) const;
};

/** A harmonic-body position, 0..1 shown as harmonic 1..64. */
struct AddHarmonicPos
{
    ParamList& list;
    void operator() (const char* id, const char* name, float defaultValue) const;
};

/** prefix_syncon, prefix_syncnum and prefix_syncden, named after the prefix. */
struct AddSyncTriple
{
    ParamList& list;
    void operator() (const juce::String& prefix, int denominatorDefault) const;
};

/** What the layout's sections build with: the list, the two shared attribute
    sets, the makers and the plain appenders for the parameters made in place. */
class LayoutBuilder
{
public:
    explicit LayoutBuilder (ParamList& target);

    ParamList& list;
    const juce::AudioParameterFloatAttributes twoDecimalAttributes;
    const juce::AudioParameterFloatAttributes timeAttributes;

    const AddUnitKnob addUnitKnob { list, twoDecimalAttributes };
    const AddBipolarKnob addBipolarKnob { list, twoDecimalAttributes };
    const AddTrimDb addTrimDb { list };
    const AddFreqKnob addFreqKnob { list };
    const AddBodyFreq addBodyFreq { list };
    const AddHarmonicPos addHarmonicPos { list };
    const AddSyncTriple addSyncTriple { list };

    /** A float with its own attributes. */
    void addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
                   float defaultValue, const juce::AudioParameterFloatAttributes& attributes);

    /** A float of a text kind, automatable. */
    void addFloat (const juce::String& id, const juce::String& name, float start, float end, float step,
                   float skew, float defaultValue, const FloatText& kind);

    /** 0..1, step 0.001, two decimals (the plain knobs made in place). */
    void addPlainKnob (const juce::String& id, const juce::String& name, float defaultValue);

    /** A float with the shared two-decimal attributes and its own range. */
    void addTwoDecimal (const juce::String& id, const juce::String& name, float start, float end, float step,
                        float skew, float defaultValue);

    /** An envelope time in seconds with the shared time attributes. */
    void addTime (const juce::String& id, const juce::String& name, float start, float end, float skew,
                  float defaultValue);

    void addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& choices,
                    int defaultIndex, bool automatable = true);
    void addBool (const juce::String& id, const juce::String& name, bool defaultValue, bool automatable = true);
    void addInt (const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue);
    void addInt (const juce::String& id, const juce::String& name, int minimum, int maximum, int defaultValue,
                 const IntText& kind);
};

/** Every parameter carries its id with version hint 1. */
juce::ParameterID paramId (const juce::String& id);
} // namespace veskparams
