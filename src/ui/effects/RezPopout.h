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
    static constexpr juce::uint32 accentArgb = 0xFFBA438D;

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

        bool operator== (const Status&) const = default;
    };

    /** A partial of a sounding note as the plot marks it: its line's x, the output level there, its amplitude. */
    struct PartialMark
    {
        float x = 0.0f, level = 0.0f, amp = 0.0f;
    };

    /** A dot on the output level of a partial, with its level label when there is room. */
    struct PartialDot
    {
        float x = 0.0f, y = 0.0f;
        juce::String label; // empty: no room for a label
        float labelLeft = 0.0f, labelWidth = 0.0f;
    };

    /** A note's name (and level) along the top of the spectrum, in one of three rows. */
    struct NoteLabel
    {
        juce::String text;
        float left = 0.0f, width = 0.0f, level = 0.0f;
        int row = 0;
    };

    /** Where the side-chain read-out goes right of the status line, and how much of it fits. */
    struct SidechainLayout
    {
        juce::String text; // empty: nothing fits
        int x = 0, width = 0;
        bool meter = false, trace = false;
        float meterLevel = 0.0f;
    };

    /** One stretch of the side-chain pitch trace, bright where the pitch was voiced. */
    struct TraceSegment
    {
        juce::Line<float> line;
        bool voiced = false;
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
    /** The status sync: takes the record and repaints the strips it changes. */
    void setStatus (const Status& next);
    /** One side-chain pitch per tick (log2 of Hz, 0 for none), or an empty trail outside SIDECHAIN mode. */
    void pushPitchTrail (float log2Hz, bool voiced);
    void clearPitchTrail();

    /** The plot's marks and labels as the next paint draws them. */
    std::vector<PartialMark> partialMarks() const;
    std::vector<PartialDot> partialDots (std::vector<PartialMark> marks) const;
    std::vector<NoteLabel> noteLabels() const;
    std::vector<Seg> statusSegs() const;
    SidechainLayout sidechainLayout() const;
    float sidechainMeterLevel() const;
    std::vector<TraceSegment> pitchTraceSegments (float left, float y) const;
    /** The status line along the bottom, with the side-chain read-out. */
    juce::Rectangle<int> statusStrip() const { return { 0, getHeight() - 18, getWidth(), 18 }; }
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
    void followPicture (const veskfx::RezModule::Picture* picture);
    void trackHover (const juce::MouseEvent&);
    std::vector<TipItem*> items();
    void drawRow (juce::Image::BitmapData& bitmap, int y, const float* row);
    float xOf (float hz) const;
    float yOf (float db) const;
    float hzAtX (int x) const;
    void paintPlotCache();
    void paintTrace (juce::Graphics&, const std::array<float, bins>& levels, int kind);
    void paintPartialsAndSpectrum (juce::Graphics&, juce::Colour accent);
    void paintNoteLabels (juce::Graphics&);
    void paintAxisLabels (juce::Graphics&);
    void paintStatusLine (juce::Graphics&, float ink);
    void drawSegs (juce::Graphics&, const std::vector<Seg>&, int x, int y, juce::Colour) const;
    int segsWidth (const std::vector<Seg>&) const;
    juce::Font numbersFontOf (float height) const;
};
} // namespace veskrez
