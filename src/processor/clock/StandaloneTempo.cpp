/*
 * Stores the stand-alone tempo and its setting, limited to 20 to 300, with NaN becoming 20.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

void VeskAudioProcessor::setStandaloneTempo (double bpm)
{
    const double tempo = std::isnan (bpm) ? 20.0 : juce::jlimit (20.0, 300.0, bpm);
    standaloneTempo.store (tempo, std::memory_order_relaxed);
    uiSettings.setValue ("standaloneTempo", tempo);
}
