#pragma once

#include "ui/effects/PostEqDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The displays of the POST section: compressor meters, the EQ curve with its
    analyser, the stereo image scope and the limiter history. */

/** The three band gain meters of COMP. */
class VeskPostCompMeters : public juce::Component
{
public:
    float bandGain[3] {};
};

/** The stereo image scope. */
class VeskPostImageDisplay : public juce::Component
{
};

/** The limiter's gain-reduction history. */
class VeskPostLimitDisplay : public juce::Component
{
};
