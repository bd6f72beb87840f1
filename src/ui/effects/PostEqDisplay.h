#pragma once

#include "engine/post/EqModel.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/** The EQ curve and its nodes, with the analyser drawn behind them. */
class VeskPostEqDisplay : public juce::Component
{
public:
    VeskPostEqDisplay();

    /** Takes over a model that changed elsewhere (undo, a preset or state load, the EQ
        editor window); does nothing while a node is being dragged. */
    void reloadFromProcessorIfChanged();

    /** Recomputes the modulated curve drawn over the edited one. */
    void updateLiveEq();

    std::vector<veskpost::VeskEqNode> nodes;
    double sampleRate = 48000.0;
    static constexpr int analyserFftOrder = 11;
    bool analyserLive = false;    // the analyser is on (mirrored into the processor's EQ tap switch)
    bool spectrumValid = false;   // a spectrum is ready to draw

    // The analyser, fed by the panel's poll from the post chain's EQ taps.
    juce::dsp::FFT analyserFft { analyserFftOrder };
    std::array<float, 2 << analyserFftOrder> analysisBuffer {};   // windowed input, then the transform's work area
    std::array<float, 1 << (analyserFftOrder - 1)> spectrumIn {};  // dB, before the EQ
    std::array<float, 1 << (analyserFftOrder - 1)> spectrumOut {}; // dB, after the EQ
    juce::uint32 lastAnalysisMs = 0;
    bool liveCurve = false;       // the modulated curve is drawn
};
