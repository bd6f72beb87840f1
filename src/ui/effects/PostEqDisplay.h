#pragma once

#include "engine/post/EqModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The EQ curve and its nodes, with the analyser drawn behind them. */
class VeskPostEqDisplay : public juce::Component
{
public:
    VeskPostEqDisplay();

    std::vector<veskpost::VeskEqNode> nodes;
    double sampleRate = 48000.0;
    static constexpr int analyserFftOrder = 11;
    bool analyserLive = false;    // the analyser is on (mirrored into the processor's EQ tap switch)
    bool spectrumValid = false;   // a spectrum is ready to draw
    bool liveCurve = false;       // the modulated curve is drawn
};
