#pragma once

#include "processor/PluginProcessor.h"
#include "support/TestHost.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vesktest::glyph
{
/** One processor for the parameter defaults and ranges every glyph test reads. */
inline VeskAudioProcessor& processor()
{
    static TestHost host;
    return host.vesk();
}

inline juce::AudioProcessorValueTreeState& params() { return processor().getParameterState(); }

/** Floats as standard Base64 of their little-endian bytes, as preset files store tables. */
inline juce::String base64Of (const std::vector<float>& values)
{
    return juce::Base64::toBase64 (values.data(), values.size() * sizeof (float));
}

/** A preset document: a "VESK" root with one PARAM element per (id, value). */
inline std::unique_ptr<juce::XmlElement> presetDoc (std::initializer_list<std::pair<const char*, double>> values)
{
    auto root = std::make_unique<juce::XmlElement> ("VESK");
    for (const auto& [id, value] : values)
    {
        auto* param = root->createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }
    return root;
}

/** A routing row of "modRoutings" from MOD slot `lfo` (0-based) to a target. */
inline void addRouting (juce::XmlElement& root, int lfo, const char* target, double depth)
{
    auto* routings = root.getChildByName ("modRoutings");
    if (routings == nullptr)
        routings = root.createNewChildElement ("modRoutings");
    auto* r = routings->createNewChildElement ("r");
    r->setAttribute ("tgt", target);
    r->setAttribute ("lfo", lfo);
    r->setAttribute ("depth", depth);
}

/** 2048 samples of harmonic k at amplitude a, summed over the given pairs. */
inline std::vector<float> cycleOf (std::initializer_list<std::pair<int, float>> harmonics)
{
    std::vector<float> cycle (2048, 0.0f);
    for (const auto& [k, a] : harmonics)
        for (size_t n = 0; n < cycle.size(); ++n)
            cycle[n] += a * (float) std::sin (juce::MathConstants<double>::twoPi * k * (double) n / 2048.0);
    return cycle;
}

/** A literal table of 64 frames, frame f made by `frame (f)`. */
inline std::vector<float> literalTable (const std::function<std::vector<float> (int)>& frame)
{
    std::vector<float> table;
    table.reserve (64 * 2048);
    for (int f = 0; f < 64; ++f)
    {
        const auto samples = frame (f);
        table.insert (table.end(), samples.begin(), samples.end());
    }
    return table;
}

inline void addLiteralTable (juce::XmlElement& root, const std::vector<float>& table)
{
    root.createNewChildElement ("VeskLiteralTable")->setAttribute ("data", base64Of (table));
}
} // namespace vesktest::glyph
