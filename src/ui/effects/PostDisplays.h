#pragma once

#include "engine/post/LimitModule.h"
#include "ui/effects/PostEqDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/** The displays of the POST section: compressor meters, the EQ curve with its
    analyser, the stereo image scope and the limiter history. Each paints from
    its own fields, which the panel's poll fills from what the audio thread
    published. */

/** What the POST displays share: the wheel scrolls what lies behind them, and their colours and fonts. */
class VeskPostDisplayBase : public juce::Component
{
public:
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::Colour accentColour = juce::Colours::orange;
    juce::Font labelFont { 10.0f }, valueFont { 14.0f };
};

/** The three band gain meters of COMP. */
class VeskPostCompMeters : public VeskPostDisplayBase
{
public:
    void paint (juce::Graphics&) override;
    /** The crossover footer: "LO X 90   HI X 2.50k". */
    juce::String footerText() const;

    float bandGain[3] {};               // smoothed gain change of LOW, MID, HIGH, dB
    float crossoverLoHz = 90.0f, crossoverHiHz = 2500.0f;
};

/** The stereo image scope with its correlation meter. */
class VeskPostImageDisplay : public VeskPostDisplayBase
{
public:
    void paint (juce::Graphics&) override;
    /** The correlation readout: "+0.98", "-0.35", or "--" without a trace. */
    juce::String correlationText() const;

    static constexpr int windowSamples = 4096, maxPoints = 1536;

    bool scopeLive = false;             // the IMAGE page shows (mirrored into the processor's image tap switch)
    juce::int64 sampleCountSeen = -1;   // the tap's running count at the last update
    int staleTicks = 0;                 // ticks since the count last moved
    std::vector<float> left, right;     // the newest samples of the tap, oldest first
    std::vector<juce::Point<float>> scopePoints; // (side, mid) per sample pair
    float correlation = 0.0f;           // smoothed, -1..+1
    bool hasTrace = false;
    bool bypassShown = false;           // the IMAGE bypass the cleared view was drawn for
};

/** The limiter's output and gain-reduction history with its GR and OUT meters. */
class VeskPostLimitDisplay : public VeskPostDisplayBase
{
public:
    void paint (juce::Graphics&) override;
    /** The readout: "GR -3.2 dB", or "GR --" while bypassed. */
    juce::String readoutText() const;

    const std::atomic<float>* ceiling = nullptr; // "postLim_ceiling", dB; null when missing
    /** A copy of one record of the limiter's history ring. */
    struct Entry
    {
        float minOut = 0.0f, maxOut = 0.0f, maxIn = 0.0f, grDb = 0.0f;
    };
    static constexpr int maxEntries = 510;

    bool historyLive = false;           // the LIMIT page shows
    bool bypassed = false;              // its own bypass or the POST master bypass
    bool hasData = false;
    std::vector<Entry> history;         // newest records, oldest first
    float grShown = 0.0f;               // dB, 0 or below
    float outShown = -60.0f, outPeak = -60.0f; // dB
    int peakHoldTicks = 0;
};
