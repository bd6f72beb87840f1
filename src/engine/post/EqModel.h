#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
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
    float q = 1.0f;       ///< at least 0.05 (for the shelves: slope)
    bool enabled = true;
};

/** The whole post EQ: typed nodes or a pen-drawn curve, and the switch between them. */
struct VeskEqModel
{
    static constexpr int maxNodes = 16;
    static constexpr int penPoints = 256;

    int mode = 0; ///< 0 nodes, 1 pen
    std::vector<VeskEqNode> nodes;
    std::array<float, penPoints> pen {}; ///< dB per point, 20 Hz .. 20 kHz on a log axis

    /** The four nodes of a fresh EQ. */
    static std::vector<VeskEqNode> defaultNodes();
};

/** Replaces the model with what the text describes; text it cannot use leaves
    the defaults. Numbers that are not finite read as 0; every value lands in
    its range (Q 0.05..20, gain -24..24 dB). */
void veskParseEqModel (const juce::String& text, VeskEqModel& model);

/** The one-line text form of a model. */
juce::String veskSerializeEqModel (const VeskEqModel& model);

/** The ranges of the EQ band knobs, through which band modulation is taken. */
const juce::NormalisableRange<double>& veskEqFreqKnobRange();
const juce::NormalisableRange<double>& veskEqGainKnobRange();
const juce::NormalisableRange<double>& veskEqQKnobRange();
} // namespace veskpost
