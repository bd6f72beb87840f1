#pragma once

#include "engine/post/EqModel.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VeskAudioProcessor;

/** The EQ curve and its nodes, with the analyser drawn behind them. The user
    edits the model in place: nodes are dragged, added and deleted by double
    click, typed from a right-click menu and their Q set by the wheel; in the
    pen mode the curve is drawn freehand. Edits are heard at once and become
    one undo step when the gesture ends. */
class VeskPostEqDisplay : public juce::Component
{
public:
    VeskPostEqDisplay();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override { updatePlotArea(); }

    /** Takes over a model that changed elsewhere (undo, a preset or state load, the EQ
        editor window); does nothing while a node is being dragged. */
    void reloadFromProcessorIfChanged();

    /** Recomputes the modulated curve drawn over the edited one. */
    void updateLiveEq();

    /** Sends the model to the processor as one undoable step with this name. */
    void pushCommit (const char* undoName);
    /** Sets field 0 frequency, 1 gain or 2 Q of the selected node: committed as
        "Edit EQ" when `commit` (the knob was let go), else only heard. */
    void setNodeParam (int field, float value, bool commit);
    /** The node-type menu of one node. */
    void showNodeTypeMenu (int nodeIndex);
    /** One pen sample at a point; a fast stroke fills the points it skipped. */
    void penPaintAt (juce::Point<float> at);

    std::function<void()> onNodesChanged; ///< the node set or the selection changed
    std::function<void()> onEdited;       ///< a value of the model changed
    std::function<float (int node, int field)> liveOffsetOf; ///< live modulation; empty: no live curve
    VeskAudioProcessor* processor = nullptr; ///< not owned; without it edits stay local
    juce::Colour accentColour { 0xFF00FFFF };
    juce::Font labelFont { 10.0f };

    veskpost::VeskEqModel model;
    juce::String lastModelText;   // the text last sent to or read from the processor
    int selectedNode = 0;         // -1 when there is no node
    int dragNode = -1;
    bool penPainting = false;
    int lastPenIndex = -1;
    juce::Rectangle<int> plotArea;
    bool gridOctave = false;

    static constexpr int curvePoints = 200;
    veskpost::VeskEqLiveResult live;
    std::array<float, curvePoints> liveDb {};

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

    // The axes: 20 Hz .. 20 kHz on a log scale, +-24 dB.
    float xOfFreq (double hz) const noexcept;
    float yOfGain (double db) const noexcept;
    float freqOfX (float x) const noexcept;
    float gainOfY (float y) const noexcept;
    /** The frequency of curve point i (0..199). */
    static float curveFreq (int i) noexcept;

    void paintFreqGrid (juce::Graphics&) const;
    void strokeResponseCurve (juce::Graphics&, const float* db, juce::Colour colour) const;
    juce::Path buildAnalyzerFill (const float* db) const;

private:
    void updatePlotArea() noexcept;
    /** The node drawn nearest the point within 8 px (the later one on a tie), or -1. */
    int nodeAt (juce::Point<float> at) const;
    juce::Point<float> nodePosition (const veskpost::VeskEqNode& node) const;
    void liveSend();
    void edited();
    void nodesChanged();
};
