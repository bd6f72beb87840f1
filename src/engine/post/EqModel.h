#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace veskpost
{
/** One filter node of the post EQ. Types: 0 PEAK, 1 LOWSHELF, 2 HIGHSHELF, 3 LP, 4 HP, 5 NOTCH. */
struct VeskEqNode
{
    int type = 0;
    float freq = 1000.0f; ///< Hz, 10..22000
    float gain = 0.0f;    ///< dB, -24..24
    float q = 1.0f;       ///< 0.05..30 (for the shelves: slope)
    bool enabled = true;
};

/** The whole post EQ: typed nodes or a pen-drawn curve, and the switch between them. */
struct VeskEqModel
{
    static constexpr int maxNodes = 16;
    static constexpr int penPoints = 256;
    /** The largest Q a reader keeps: the most any editor writes. */
    static constexpr float maxQ = 30.0f;

    int mode = 0; ///< 0 nodes, 1 pen
    std::vector<VeskEqNode> nodes;
    std::array<float, penPoints> pen {}; ///< dB per point, 20 Hz .. 20 kHz on a log axis

    /** The four nodes of a fresh EQ. */
    static std::vector<VeskEqNode> defaultNodes();
};

/** Replaces the model with what the text describes; text it cannot use leaves
    the defaults. A number that is not finite ("nan", "inf", an overflow) reads
    as the field's default; every value lands in its range (frequency
    10..22000 Hz, gain -24..24 dB, Q 0.05..30). */
void veskParseEqModel (const juce::String& text, VeskEqModel& model);

/** The one-line text form of a model. */
juce::String veskSerializeEqModel (const VeskEqModel& model);

/** A model with the live modulation of its first eight nodes applied, for drawing. */
struct VeskEqLiveResult
{
    static constexpr int modulatedNodes = 8;

    VeskEqModel model;
    bool anyModulated = false;
    std::array<bool, modulatedNodes> nodeModulated {};
};

/** Applies the modulation offsets (normalised knob units, asked per node and
    field: 0 frequency, 1 gain, 2 Q) to a copy of the model. Offsets of 0.0001
    or less leave a field as it is; a moved field lands inside its knob's range. */
VeskEqLiveResult veskEqLiveModel (const VeskEqModel& model, const std::function<float (int node, int field)>& offsetOf);

/** The ranges of the EQ band knobs, through which band modulation is taken. */
const juce::NormalisableRange<double>& veskEqFreqKnobRange();
const juce::NormalisableRange<double>& veskEqGainKnobRange();
const juce::NormalisableRange<double>& veskEqQKnobRange();
} // namespace veskpost
