#pragma once

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/TableParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <vector>

class VeskFrameRenderer;

/** The picture of one preset that the browser draws without loading it: four
    cycle outlines (engine A and B, each at shape influence 0 and 1), the
    cycle the preset sounds, where its shape influence and A-to-B position put
    it and the range its modulation sweeps, and 24 spectrum bins. Shared
    read-only once built. */
struct VeskGlyphData
{
    struct SpecBin
    {
        float lo = 0.0f;    ///< smallest relative magnitude over the swept range
        float hi = 0.0f;    ///< largest relative magnitude over the swept range
        float level = 0.0f; ///< largest relative magnitude at the preset's own settings
    };

    static constexpr int numBins = 24;

    /** The harmonic numbers that bound the bins: bin 0 is harmonic 1 alone,
        bin i covers entries i - 1 to i, both included. */
    static const std::array<int, numBins> binEdges;

    bool failed = false; ///< unreadable preset, table or drawn cycles: painters draw a placeholder
    std::array<std::array<float, 256>, 4> waves {}; ///< A at shape influence 0 and 1, B at 0 and 1
    std::array<bool, 4> waveMuted {};               ///< outlines of an engine the engine mode silences
    std::array<float, 256> mainWave {};             ///< the cycle the preset sounds
    float shapeInf = 0.5f;
    float position = 0.5f;
    bool modulated = false;
    std::array<float, 2> rangeLo { 0.5f, 0.5f }; ///< shape influence, position
    std::array<float, 2> rangeHi { 0.5f, 0.5f };
    std::array<SpecBin, numBins> bins {};
    std::vector<float> fingerprint; ///< filled by the glyph worker after rendering
};

/** The transform workspace of glyph spectra: one per thread that renders. */
struct VeskGlyphSpectrum
{
    VeskGlyphSpectrum();

    /** Magnitudes of harmonics 1..256 of a 2048-sample cycle (entry 0 is 0),
        divided by the largest of them when it is above 1e-9. */
    void spectrumOf (const float* cycle, std::array<float, 257>& out) noexcept;

    /** The unnormalised forward transform of 2048 real samples into freqData. */
    void transform (const float* cycle) noexcept;

    const vesktable::Fft& fft;
    std::array<vesktable::Complex, 2048> timeData {}, freqData {};
};

/** Parameter values a preset document stores, by parameter id. */
struct VeskXmlParamMap
{
    /** Fills the map from the "PARAM" children (any letter case) of root. */
    void build (const juce::XmlElement& root);

    /** The stored value; else the live parameter's default in its own units;
        else 0. A stored value that is not a finite number reads as 0. */
    float get (const juce::String& id, juce::AudioProcessorValueTreeState& state) const;

    /** get, rounded toward zero to an integer after clamping to lo..hi, so
        that a value from a file never overflows the conversion. */
    int getTruncated (const juce::String& id, juce::AudioProcessorValueTreeState& state, int lo, int hi) const;

    std::map<juce::String, double> values;
};

/** A swept axis of the glyph plane: its resting value and the range active
    modulation covers. */
struct VeskGlyphAxis
{
    float base = 0.0f, lo = 0.0f, hi = 0.0f;
    bool modulated = false;
};

/** Standard Base64 (four-character groups, "=" padding, nothing else) holding
    exactly `count` little-endian 32-bit floats. Non-finite values become 0.
    Leaves `out` untouched on failure. */
bool veskGlyphDecodeFloats (const juce::String& text, int count, std::vector<float>& out);

/** One engine's timbre record from a document's values; a shape influence
    override of 0 or more replaces the stored one. */
VeskEngineParams paramsFromPresetXml (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                      bool engineB, float shapeInfOverride);

/** How far active modulation routings sweep the parameter `id` around its value. */
VeskGlyphAxis veskGlyphAxisRange (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                  const juce::XmlElement* modRoutings, const juce::String& id,
                                  const juce::XmlElement& root);

/** The glyph of a parsed preset document, rendered off-line. Writes the
    renderer's drawn-cycle tables and the workspace; reads nothing else but
    the document and the parameters' defaults. The fingerprint stays empty. */
VeskGlyphData veskRenderGlyphData (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state,
                                   VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace);
