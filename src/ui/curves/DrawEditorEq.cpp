/*
 * Converts between the editor's nodes and the EQ model and renders the response curves. `nodes`,
 * `eqTypes`, `eqQs` and `eqEnabled` run in parallel, one entry per band. In nodes mode `penCurve`
 * is output, recomputed from the bands; in pen mode it is the drawn data itself, resampled when
 * loading and saving. `updateLiveEq` renders a second curve from modulated bands and leaves the
 * nodes alone.
 */
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>
#include <cmath>

// The post-EQ kind: editor nodes are bands on a logarithmic frequency axis
// (x) with their gain in dB (y); the raster is the response in dB.

namespace
{
// The natural logarithm of 1000, the ratio between 20 kHz and 20 Hz.
constexpr float lnThousand = 6.9077554f;
constexpr float gainLimit = 24.0f;

// Halfway along the axis is 20 · √1000, about 632 Hz. Only the upper end is limited here, so
// `buildEqModelFromNodes` handles negative positions itself.
float frequencyAt (float position) { return 20.0f * std::pow (1000.0f, std::min (position, 1.0f)); }

// The inverse of `frequencyAt`, limited at both ends: 1000 Hz gives ln 50 / ln 1000, about 0.566.
float positionOf (float hz) { return hz < 20.0f ? 0.0f : std::log (std::min (hz, 20000.0f) / 20.0f) / lnThousand; }

float limitedGain (float db) { return juce::jlimit (-gainLimit, gainLimit, db); }

/** Linear interpolation in `values` at fractional index q. */
template <typename Values>
float at (const Values& values, float q)
{
    const int n = (int) values.size();
    // `values` must not be empty. An index of 2.25 gives a quarter of the way from value 2 to
    // value 3; on the last entry both neighbours coincide, so nothing past the end is read.
    const int j = juce::jlimit (0, n - 1, (int) q);
    const int j1 = std::min (j + 1, n - 1);
    return values[(size_t) j] + (values[(size_t) j1] - values[(size_t) j]) * (q - (float) j);
}
} // namespace

veskpost::VeskEqModel VeskDrawEditor::buildEqModelFromNodes() const
{
    veskpost::VeskEqModel model;
    model.mode = 0;
    model.pen.fill (0.0f);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        veskpost::VeskEqNode band;
        // The side arrays may be shorter than `nodes`; such bands get type 0, a Q of 1 and are
        // enabled.
        band.type = i < eqTypes.size() ? eqTypes[i] : 0;
        band.freq = nodes[i].x < 0.0f ? 20.0f : frequencyAt (nodes[i].x);
        band.gain = limitedGain (nodes[i].y);
        band.q = i < eqQs.size() ? eqQs[i] : 1.0f;
        // A band switched off in the POST panel stays off through the editor.
        band.enabled = i < eqEnabled.size() ? (bool) eqEnabled[i] : true;
        model.nodes.push_back (band);
    }
    return model;
}

void VeskDrawEditor::loadEqModel (const veskpost::VeskEqModel& model)
{
    mode = model.mode == 1 ? penMode : nodesMode;
    nodes.clear();
    eqTypes.clear();
    eqQs.clear();
    eqEnabled.clear();
    for (const auto& band : model.nodes)
    {
        nodes.push_back ({ positionOf (band.freq), limitedGain (band.gain), false });
        eqTypes.push_back (band.type);
        eqQs.push_back (band.q);
        eqEnabled.push_back (band.enabled);
    }
    // A model without bands still gets one to edit, at 1 kHz with 0 dB.
    if (nodes.empty())
    {
        nodes.push_back ({ positionOf (1000.0f), 0.0f, false });
        eqTypes.push_back (0);
        eqQs.push_back (1.0f);
        eqEnabled.push_back (true);
    }

    const int columns = std::max (2, curveWidth);
    if ((int) penCurve.size() != columns)
        penCurve.assign ((size_t) columns, 0.0f);

    if (mode == penMode)
    {
        const float d = columns < 3 ? 1.0f : (float) (columns - 1);
        for (int i = 0; i < columns; ++i)
        {
            // Maps a column to a fractional index from 0 to 255: with 101 columns, column 50 reads
            // 127.5, midway between points 127 and 128.
            const float q = juce::jlimit (0.0f, 255.0f, 255.0f * positionOf (frequencyAt ((float) i / d)));
            penCurve[(size_t) i] = limitedGain (at (model.pen, q));
        }
    }
    rasterize();
}

juce::String VeskDrawEditor::serializeEqModel() const
{
    // The bands are written in both modes, so those behind a pen curve are not lost. In nodes mode
    // the pen points stay zero.
    auto model = buildEqModelFromNodes();
    model.mode = mode == penMode ? 1 : 0;
    const int n = (int) penCurve.size();
    if (mode == penMode && n > 0)
    {
        const float d = n - 1 >= 2 ? (float) (n - 1) : 1.0f;
        for (int k = 0; k < veskpost::VeskEqModel::penPoints; ++k)
        {
            const float position = positionOf (frequencyAt ((float) k / 255.0f));
            model.pen[(size_t) k] = limitedGain (at (penCurve, position * d));
        }
    }
    return veskpost::veskSerializeEqModel (model);
}

void VeskDrawEditor::rasterizeEq()
{
    const int n = (int) penCurve.size();
    // In pen mode the samples are the drawing, and rendering the bands over them would erase it.
    if (mode == penMode || ! renderEqResponse || n == 0)
        return;
    std::vector<float> frequencies ((size_t) n), response ((size_t) n, 0.0f);
    for (int i = 0; i < n; ++i)
        frequencies[(size_t) i] = frequencyAt ((float) i / (float) (std::max (n, 2) - 1));
    renderEqResponse (buildEqModelFromNodes(), frequencies.data(), response.data(), n);
    for (int i = 0; i < n; ++i)
        penCurve[(size_t) i] = limitedGain (response[(size_t) i]);
}

void VeskDrawEditor::updateLiveEq()
{
    // Cleared before the early returns, so none of them leaves an old live curve marked as active.
    liveEqActive = false;
    liveEqBandMoved.fill (false);
    if (! isEqKind() || mode != nodesMode || ! eqLiveOffset || ! renderEqResponse)
        return;
    auto live = veskpost::veskEqLiveModel (buildEqModelFromNodes(), eqLiveOffset);
    // Copied before the `anyModulated` test, so the flags are up to date even when no live curve
    // is drawn.
    liveEqBandMoved = live.nodeModulated;
    const int n = (int) penCurve.size();
    if (! live.anyModulated || n < 2)
        return;
    liveEqActive = true;
    if ((int) liveEqCurve.size() != n)
        liveEqCurve.assign ((size_t) n, 0.0f);
    std::vector<float> frequencies ((size_t) n);
    for (int i = 0; i < n; ++i)
        frequencies[(size_t) i] = frequencyAt ((float) i / (float) (n - 1));
    renderEqResponse (live.model, frequencies.data(), liveEqCurve.data(), n);
    // Moved last, because the render call above still reads the model.
    liveEqModel = std::move (live.model);
}
