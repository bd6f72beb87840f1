#pragma once

#include "engine/modulation/CurveText.h"
#include "engine/post/EqModel.h"
#include "ui/common/PopoutContentHooks.h"

#include <functional>
#include <vector>

/** The curve editor content: one drawn single cycle, an MSEG, the post-EQ
    curve, a knob's response curve or a routing remap. The opener sets the
    kind and fills the callbacks through which results go back. */
class VeskDrawEditor : public VeskPlainPopoutContent
{
public:
    static constexpr int cycleLength = 2048;
    static constexpr int harmonicCount = 32;

    /** Edit modes: the raster follows the nodes, is drawn directly, or is
        synthesised from the harmonics (drawn cycles only). */
    enum Mode : int { nodesMode = 0, penMode = 1, harmMode = 2 };

    /** One breakpoint of the curve. */
    struct Node
    {
        float x = 0.0f, y = 0.0f;
        bool selected = false;
    };

    /** The close routine: ends any stroke and hands the current result to
        the owner (the curve text while it holds changes; in the drawn-cycle
        kind the cycle of 2048 samples), then hides and reports it closed. */
    void closeContent() override;

    // The curve model ------------------------------------------------------------
    /** The node curve text, or its harmonic ("H ...") or pen ("P") form. */
    juce::String serializeModel() const;
    /** Reads any of the three forms; false (and the model as it was, apart
        from the mode of a node text) when the text is not usable. */
    bool deserializeModel (const juce::String& text);
    /** The MSEG text of the nodes, bends, segment types and loop. */
    juce::String serializeMsegModel() const;
    void loadMsegModel (const VeskMsegModel& model);
    /** Loads the default MSEG shape. */
    void resetMseg();
    /** Brings the raster up to date from the model and marks it for the live update. */
    void rasterize();
    /** Fills the raster from the harmonics, peaking at 0.9. */
    void synthHarm();
    /** The drawn single cycle of the raster: resampled to 2048 values, mean
        removed, peak 0.9 (all zeros for a flat curve). */
    void buildCycle (float* out) const;
    /** Resizes the raster to `width` columns keeping its shape. */
    void resampleCurveToWidth (int width);

    static const char* const defaultMsegText;

    // The post-EQ kind ------------------------------------------------------------
    /** The bands of the editor nodes, in order, as the post EQ's model. */
    veskpost::VeskEqModel buildEqModelFromNodes() const;
    /** Replaces the bands (or the drawn curve) by the model's. */
    void loadEqModel (const veskpost::VeskEqModel& model);
    /** The EQ model text of the bands, or of the drawn curve in PEN mode. */
    juce::String serializeEqModel() const;
    /** The response in dB of the bands into the raster (NODES mode). */
    void rasterizeEq();

    /** Per band: type, Q and the on switch of the POST panel. */
    std::vector<int> eqTypes;
    std::vector<float> eqQs;
    std::vector<bool> eqEnabled;
    /** Writes the response in dB of a model at `count` frequencies. */
    std::function<void (const veskpost::VeskEqModel&, const float* frequencies, float* out, int count)> renderEqResponse;

    /** The drawn-cycle kind is the one with none of these set. */
    bool remapKind = false, responseKind = false, msegKind = false, eqKind = false;
    bool strokeActive = false, strokePending = false;
    /** The edited curve holds changes the owner has not been handed yet. */
    bool liveDirty = false;
    /** MSEG, remap and response curves draw with the pen through this flag
        and keep `mode` at NODES, since their strokes become nodes. */
    bool penTool = false;

    int mode = nodesMode;
    std::vector<Node> nodes;
    std::vector<float> bends;
    std::vector<int> segTypes;
    /** One value per column of the curve area, in the kind's value range. */
    std::vector<float> penCurve;
    std::vector<float> harmonics = std::vector<float> (harmonicCount, 0.0f);
    float msegLoopStart = 0.0f, msegLoopEnd = 1.0f;
    /** Width in pixels of the curve area (at least 2 wherever it is used). */
    int curveWidth = 2;

    juce::String curveText;
    std::vector<float> cycle;

    std::function<void (const float*)> onLiveTable;
    std::function<void (const juce::String&)> onLiveText;

    bool isDrawKind() const noexcept { return ! (remapKind || responseKind || msegKind || eqKind); }
    /** The lowest value a node or the raster takes in this kind. */
    float lowestValue() const noexcept { return isDrawKind() ? -1.0f : 0.0f; }
};
