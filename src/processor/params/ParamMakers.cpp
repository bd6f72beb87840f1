/*
 * Creates juce parameters and appends them to a list the caller owns. The float makers all end in
 * appendCurved, while switches, choices and integers are built directly as juce's own types.
 * LayoutBuilder holds a reference to the list and lends its makers references to that list and to
 * two shared attribute sets, so the list must outlive the builder and the makers must not be used
 * after it.
 */
#include "processor/params/ParamMakers.h"

#include "processor/params/CurveParam.h"
#include "processor/params/NoteNames.h"

namespace veskparams
{
namespace
{
// The one place where float parameters are constructed, so a change of parameter class or id
// handling here reaches all the float makers. The range arrives by value and is moved on into the
// parameter.
void appendCurved (ParamList& list, const juce::String& id, const juce::String& name,
                   juce::NormalisableRange<float> range, float defaultValue,
                   const juce::AudioParameterFloatAttributes& attributes)
{
    list.push_back (std::make_unique<veskcurve::Param> (paramId (id), name, std::move (range), defaultValue, attributes));
}

juce::AudioParameterFloatAttributes timeAttributesOf()
{
    // Printer and parser are installed as a pair, so displayed text can be typed back: 0.08 prints
    // as "80 ms" and reads as 0.08 again.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([] (float v, int) { return tarvol::envTimeText (v); })
        .withValueFromStringFunction (timeFromText);
}
} // namespace

juce::ParameterID paramId (const juce::String& id)
{
    // Setting the hint in one place keeps it the same for all callers; juce uses it to keep Audio
    // Unit parameter order stable between releases.
    return { id, 1 };
}

void AddUnitKnob::operator() (const char* id, const char* name, float defaultValue) const
{
    // The braces hold start, end, step and skew. A skew of 1 keeps the travel linear, and the step
    // is finer than the two decimals shown.
    appendCurved (list, id, name, { 0.0f, 1.0f, 0.001f, 1.0f }, defaultValue, attributes);
}

void AddBipolarKnob::operator() (const char* id, const char* name, float defaultValue) const
{
    appendCurved (list, id, name, { -1.0f, 1.0f, 0.001f, 1.0f }, defaultValue, attributes);
}

void AddTrimDb::operator() (const char* id, const char* name) const
{
    appendCurved (list, id, name, { -24.0f, 24.0f, 0.01f, 1.0f }, 0.0f, floatAttributes (text::signedDb));
}

void AddFreqKnob::operator() (const char* id, const char* name, float start, float end, float skew,
                              float defaultValue, bool fine) const
{
    // A step of 0 means no snapping. A skew below 1 gives the low end more of the travel, since
    // the range maps a position p to start + (end - start) * p^(1 / skew).
    appendCurved (list, id, name, { start, end, 0.0f, skew }, defaultValue,
                  floatAttributes (fine ? text::fineFreq : text::wholeFreq));
}

void AddBodyFreq::operator() (const char* id, const char* name, float defaultValue) const
{
    // With skew 0.35 the middle of the range lies at 80 + 7920 * 0.5^(1 / 0.35), about 1173 Hz.
    appendCurved (list, id, name, { 80.0f, 8000.0f, 0.0f, 0.35f }, defaultValue, floatAttributes (text::hz));
}

void AddHarmonicPos::operator() (const char* id, const char* name, float defaultValue) const
{
    // One harmonic spans 1/63 of the range, about 159 steps, so positions between harmonics can be
    // set although the text shows whole numbers.
    appendCurved (list, id, name, { 0.0f, 1.0f, 0.0001f, 1.0f }, defaultValue, floatAttributes (text::harmonic));
}

void AddSyncTriple::operator() (const juce::String& prefix, int denominatorDefault) const
{
    // ParamPointerCache spells the same suffixes in ids such as "play_syncon" and "lfo1_syncden",
    // so a renamed suffix must change there too. The minimum of 1 keeps the denominator from being
    // zero.
    list.push_back (std::make_unique<juce::AudioParameterBool> (paramId (prefix + "_syncon"), prefix + " SYNC ON", false));
    list.push_back (std::make_unique<juce::AudioParameterInt> (paramId (prefix + "_syncnum"), prefix + " SYNC NUM", 1, 99, 1));
    list.push_back (std::make_unique<juce::AudioParameterInt> (paramId (prefix + "_syncden"), prefix + " SYNC DEN", 1, 99,
                                                               denominatorDefault));
}

// Members initialise in declaration order: the list and both attribute sets come before the
// makers, whose default initialisers bind references to them. Moving the makers up would bind them
// to objects not yet built, and a copied builder's makers would still refer to the source's
// attributes.
LayoutBuilder::LayoutBuilder (ParamList& target)
    : list (target),
      twoDecimalAttributes (juce::AudioParameterFloatAttributes().withStringFromValueFunction (twoDecimalText)),
      timeAttributes (timeAttributesOf())
{
}

void LayoutBuilder::addFloat (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
                              float defaultValue, const juce::AudioParameterFloatAttributes& attributes)
{
    appendCurved (list, id, name, std::move (range), defaultValue, attributes);
}

void LayoutBuilder::addFloat (const juce::String& id, const juce::String& name, float start, float end, float step,
                              float skew, float defaultValue, const FloatText& kind)
{
    appendCurved (list, id, name, { start, end, step, skew }, defaultValue, floatAttributes (kind));
}

void LayoutBuilder::addPlainKnob (const juce::String& id, const juce::String& name, float defaultValue)
{
    // Same range and text as addUnitKnob, but taking juce::String, which suits ids put together at
    // run time.
    addTwoDecimal (id, name, 0.0f, 1.0f, 0.001f, 1.0f, defaultValue);
}

void LayoutBuilder::addTwoDecimal (const juce::String& id, const juce::String& name, float start, float end,
                                   float step, float skew, float defaultValue)
{
    appendCurved (list, id, name, { start, end, step, skew }, defaultValue, twoDecimalAttributes);
}

void LayoutBuilder::addTime (const juce::String& id, const juce::String& name, float start, float end, float skew,
                             float defaultValue)
{
    appendCurved (list, id, name, { start, end, 0.0f, skew }, defaultValue, timeAttributes);
}

void LayoutBuilder::addChoice (const juce::String& id, const juce::String& name, const juce::StringArray& choices,
                               int defaultIndex, bool automatable)
{
    list.push_back (std::make_unique<juce::AudioParameterChoice> (
        paramId (id), name, choices, defaultIndex, juce::AudioParameterChoiceAttributes().withAutomatable (automatable)));
}

void LayoutBuilder::addBool (const juce::String& id, const juce::String& name, bool defaultValue, bool automatable)
{
    list.push_back (std::make_unique<juce::AudioParameterBool> (
        paramId (id), name, defaultValue, juce::AudioParameterBoolAttributes().withAutomatable (automatable)));
}

void LayoutBuilder::addInt (const juce::String& id, const juce::String& name, int minimum, int maximum,
                            int defaultValue)
{
    list.push_back (std::make_unique<juce::AudioParameterInt> (paramId (id), name, minimum, maximum, defaultValue));
}

void LayoutBuilder::addInt (const juce::String& id, const juce::String& name, int minimum, int maximum,
                            int defaultValue, const IntText& kind)
{
    list.push_back (std::make_unique<juce::AudioParameterInt> (
        paramId (id), name, minimum, maximum, defaultValue,
        juce::AudioParameterIntAttributes().withStringFromValueFunction (kind.toText)
                                           .withValueFromStringFunction (kind.fromText)));
}
} // namespace veskparams
