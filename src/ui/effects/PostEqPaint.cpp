/*
 * Drawing runs back to front in paint: face, grids, spectra, response curve, then nodes, so the
 * nodes stay on top. The curve and spectrum builders place their levels with yOfGain inside
 * plotArea, which keeps them lined up with the grid. Nothing here edits the model; it reads the
 * model, the live result and the spectra held by the display, so whoever changes those must ask
 * for a repaint. In pen mode (mode 1) drawing stops after the curve.
 */
#include "engine/post/EqModule.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/effects/PostEqDisplay.h"

#include <cmath>

// The EQ graph: face, dB and frequency grids, the analyser's two spectra, the
// response (static, and live when modulated) and the nodes.

namespace
{
const juce::Colour plotFace { 0xFF121216 };

struct GridLine
{
    float hz;
    const char* label; // nullptr for a minor line
};

constexpr GridLine octaveGrid[] = { { 31, "31" },     { 63, "63" },   { 125, "125" }, { 250, "250" }, { 500, "500" },
                                    { 1000, "1k" },   { 2000, "2k" }, { 4000, "4k" }, { 8000, "8k" }, { 16000, "16k" } };
constexpr GridLine decadeGrid[] = {
    { 20, "20" },      { 30, nullptr },  { 40, nullptr },   { 50, "50" },      { 60, nullptr },  { 70, nullptr },
    { 80, nullptr },   { 90, nullptr },  { 100, "100" },    { 200, "200" },    { 300, nullptr }, { 400, nullptr },
    { 500, "500" },    { 600, nullptr }, { 700, nullptr },  { 800, nullptr },  { 900, nullptr }, { 1000, "1k" },
    { 2000, "2k" },    { 3000, nullptr }, { 4000, nullptr }, { 5000, "5k" },   { 6000, nullptr }, { 7000, nullptr },
    { 8000, nullptr }, { 9000, nullptr }, { 10000, "10k" }, { 20000, "20k" },
};
} // namespace

void VeskPostEqDisplay::paintFreqGrid (juce::Graphics& g) const
{
    // A generic lambda, because the two tables are arrays of different length (10 and 28 lines)
    // and so of different type.
    const auto drawLines = [&] (const auto& table) {
        for (const auto& line : table)
        {
            const int x = (int) xOfFreq (line.hz);
            g.setColour (juce::Colour (line.label != nullptr ? 0x1AFFFFFFu : 0x0BFFFFFFu));
            g.fillRect (x, plotArea.getY(), 1, plotArea.getHeight());
            if (line.label == nullptr)
                continue;
            g.setColour (juce::Colour (0x80FFFFFFu));
            // The 28 px label is centred on its line but kept inside the component: at width 300 a
            // line at x = 295 would put it at 281, and the limit moves it to 272. The inner jmax
            // keeps the limits in order when the component is narrower than the label.
            const int left = juce::jlimit (0, juce::jmax (0, getWidth() - 28), x - 14);
            g.drawText (line.label, left, plotArea.getBottom() + 1, 28, 12, juce::Justification::centred, false);
        }
    };
    if (gridOctave)
        drawLines (octaveGrid);
    else
        drawLines (decadeGrid);
}

void VeskPostEqDisplay::strokeResponseCurve (juce::Graphics& g, const float* db, juce::Colour colour) const
{
    juce::Path curve;
    // Points are evenly spaced in x, so db[i] must be the level at curveFreq (i) and db must hold
    // curvePoints values. Dividing by curvePoints - 1 puts the last point exactly on the right
    // edge.
    for (int i = 0; i < curvePoints; ++i)
    {
        const juce::Point<float> p { (float) plotArea.getX() + (float) plotArea.getWidth() * (float) i / (float) (curvePoints - 1),
                                     yOfGain (db[i]) };
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

juce::Path VeskPostEqDisplay::buildAnalyzerFill (const float* db) const
{
    juce::Path fill;
    const int bins = (int) spectrumIn.size();
    const float bottom = (float) plotArea.getBottom();
    // Bin 0 is skipped, since 0 Hz has no place on a log axis. There are 1024 bins for a
    // 2048-point transform, so at 48 kHz they lie 23.4 Hz apart and bins 1 to 853 fall within the
    // axis.
    for (int k = 1; k < bins; ++k)
    {
        const double hz = k * sampleRate / (double) (bins * 2);
        if (hz < 20.0 || hz > 20000.0)
            continue;
        const juce::Point<float> p { xOfFreq (hz), yOfGain (db[k]) };
        // The outline starts on the floor below the first visible bin, which gives the fill a
        // vertical left edge. If no bin is in range the path stays empty, and paint skips it.
        if (fill.isEmpty())
            fill.startNewSubPath (p.x, bottom);
        fill.lineTo (p);
    }
    if (! fill.isEmpty())
    {
        fill.lineTo ((float) plotArea.getRight(), bottom);
        fill.closeSubPath();
    }
    return fill;
}

void VeskPostEqDisplay::paint (juce::Graphics& g)
{
    if (getWidth() <= 32 || getHeight() <= 15)
        return;
    updatePlotArea();

    if (! veskcarapace::style::windowFace (g, *this, plotArea, 2.0f, plotFace, true, 1.0f))
    {
        g.setColour (plotFace);
        g.fillRoundedRectangle (plotArea.toFloat(), 2.0f);
    }
    g.setFont (labelFont);

    for (int db : { -24, -12, 0, 12, 24 })
    {
        const int y = (int) yOfGain (db);
        g.setColour (juce::Colours::white.withAlpha (db == 0 ? 0.3f : 0.1f));
        g.fillRect (plotArea.getX(), y, plotArea.getWidth(), 1);
        g.setColour (juce::Colour (0x80FFFFFFu));
        g.drawText ((db > 0 ? "+" : "") + juce::String (db), 2, y - 6, 26, 12, juce::Justification::centredRight, false);
    }
    paintFreqGrid (g);

    // The layout clears spectrumValid when the EQ page is hidden, so an old spectrum is not drawn
    // on return. The rate is needed to turn bins into frequencies.
    if (spectrumValid && sampleRate > 0.0)
    {
        const auto dry = buildAnalyzerFill (spectrumIn.data());
        const auto wet = buildAnalyzerFill (spectrumOut.data());
        if (! dry.isEmpty())
        {
            g.setColour (accentColour.withAlpha ((juce::uint8) 0x1F));
            g.fillPath (dry);
        }
        if (! wet.isEmpty())
        {
            g.setColour (vkAcid.withAlpha ((juce::uint8) 0x38));
            g.fillPath (wet);
        }
    }

    std::array<float, curvePoints> freqs, db;
    for (int i = 0; i < curvePoints; ++i)
        freqs[(size_t) i] = curveFreq (i);
    veskpost::EqModule::renderResponseDbFor (model, sampleRate, freqs.data(), db.data(), curvePoints);
    // The live curve is computed from nodes, so a drawn pen curve is shown on its own even if
    // modulation is running.
    const bool modulated = liveCurve && live.anyModulated && model.mode == 0;
    if (modulated)
    {
        // The edited curve stays visible but faint under the live one: an opaque accent gives 255
        // * 0.45 = 114.75, rounded to 115.
        const int faded = juce::jmin (255, juce::roundToInt (accentColour.getAlpha() * 0.45f));
        strokeResponseCurve (g, db.data(), accentColour.withAlpha ((juce::uint8) faded));
        strokeResponseCurve (g, liveDb.data(), accentColour);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
        const int n = juce::jmin ((int) live.model.nodes.size(), veskpost::VeskEqLiveResult::modulatedNodes);
        for (int i = 0; i < n; ++i)
        {
            if (! live.nodeModulated[(size_t) i])
                continue;
            const auto& node = live.model.nodes[(size_t) i];
            // Types 3, 4 and 5 are LP, HP and NOTCH in the type box's order. Their live dot sits
            // on the 0 dB line whatever gain the node stores.
            const bool flat = node.type == 3 || node.type == 4 || node.type == 5;
            const juce::Point<float> at { xOfFreq (node.freq), yOfGain (flat ? 0.0f : node.gain) };
            g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (at));
        }
    }
    else
    {
        strokeResponseCurve (g, db.data(), accentColour);
    }

    if (model.mode != 0)
        return;
    for (int i = 0; i < (int) model.nodes.size(); ++i)
    {
        const auto& node = model.nodes[(size_t) i];
        const bool selected = i == selectedNode;
        // A disabled node is still drawn, in grey, so it can be found on the graph; selection
        // shows separately, by a thicker ring and a larger, denser dot.
        const auto colour = node.enabled ? accentColour : juce::Colour (0xFF808080u);
        const auto at = nodePosition (node);
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (at), selected ? 2.2f : 1.2f);
        g.setColour (colour.withAlpha ((juce::uint8) (selected ? 0xE6 : 0x80)));
        const float d = selected ? 7.0f : 5.0f;
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (at));
    }
}
