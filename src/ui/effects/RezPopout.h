#pragma once

#include "engine/effects/RezModule.h"
#include "ui/common/PopoutContentHooks.h"
#include "ui/effects/ResonatorDisplay.h"

#include <array>
#include <vector>

class VeskAudioProcessor;

namespace veskrez
{
/** A text item with a tooltip. */
class TipItem : public TextItem, public juce::SettableTooltipClient
{
};

/** Frequency range of a range preset (clamped to 0..3): FULL, LOW, MID, HIGH. */
std::pair<float, float> rangeForPreset (int index);
/** Level span in dB of a level preset (clamped to 0..2): 60, 90, 120. */
float dbRangeForIdx (int index);

/** The resonator analyser's content: input and output spectra of the effect,
    the partials of its notes, a waterfall of the output over time, a peak
    hold and a freeze of the picture. The panel's timer feeds it the
    resonator's published pictures; everything here runs on the message thread. */
class RezPopout : public VeskPlainPopoutContent
{
public:
    static constexpr int bins = 1024, historyRows = 256, trailLength = 120;

    struct Status
    {
        juce::String modeText { "KEYS" }, detailText;
        int mode = 0;
        juce::String sizeText { "2048" }, decayText { "2.00 s" };
        int pitchClassMask = 0, rootPitchClass = 0;
        int scState = 0;
        float scHz = 0.0f, scConfidence = 0.0f;
        int scVoiceCount = 1;
        std::array<std::pair<float, float>, 4> scVoices {};
    };

    /** One run of a one-line text: numbers in the numbers font, words in the lettering font. */
    struct Seg
    {
        juce::String text;
        bool numeric = false;
    };

    RezPopout();
    ~RezPopout() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Reads the stored view settings (defaults IN, OUT and WATERFALL on). */
    void restoreUi();
    void storeUi();
    void syncItems();
    void layoutAll();
    void rebuildWaterfall();
    void pushHistoryRow();
    /** One tick of the panel's refresh: a fresh picture, or none. */
    void takePicture (const veskfx::RezModule::Picture* picture);
    juce::String sidechainText (int level) const;
    /** The mouse read-out's runs at a frequency. */
    std::vector<Seg> readoutSegs (float hz) const;
    juce::String readoutText (float hz) const;

    static juce::String formatHz (float hz);
    static int binOf (float hz);
    juce::Font lettersFontOf (float height) const;

    VeskAudioProcessor* processor = nullptr;
    TipItem inItem, outItem, waterfallItem, peakItem, freezeItem;
    std::array<TipItem, 4> rangeItems;
    std::array<TipItem, 3> dbItems;
    juce::TextButton closeButton { "X" };

    veskfx::RezModule::Picture snap;
    bool snapLive = false;
    int ticksSinceSnap = 99;
    Status status;
    std::array<float, trailLength> pitchTrail {};
    std::array<bool, trailLength> pitchTrailVoiced {};
    int pitchTrailHead = 0, pitchTrailCount = 0;

    bool showIn = true, showOut = true, showWaterfall = true, peakHold = false, frozen = false;
    int rangePreset = 0, dbRangeIndex = 1;
    std::array<float, bins> inSpectrum, outSpectrum, peakHoldLine, newestRow;
    std::vector<float> history; // historyRows rows of bins values, allocated once
    int historyHead = 0, historyCount = 0;
    std::vector<int> columnBinLo, columnBinHi;
    juce::Image waterfallImage;
    juce::Image plotCache;
    std::array<int, 9> plotCacheKey {};
    juce::Rectangle<int> plotArea, spectrumArea, waterfallArea;
    int hoverX = -1;
    juce::TooltipWindow tooltipWindow { this, 500 };

private:
    void closeAction();
    void trackHover (const juce::MouseEvent&);
    std::vector<TipItem*> items();
    void drawRow (juce::Image::BitmapData& bitmap, int y, const float* row);
    float xOf (float hz) const;
    float yOf (float db) const;
    float hzAtX (int x) const;
    void paintPlotCache();
    void paintTrace (juce::Graphics&, const std::array<float, bins>& levels, int kind);
    void drawSegs (juce::Graphics&, const std::vector<Seg>&, int x, int y, juce::Colour) const;
    int segsWidth (const std::vector<Seg>&) const;
    juce::Font numbersFontOf (float height) const;
};
} // namespace veskrez
