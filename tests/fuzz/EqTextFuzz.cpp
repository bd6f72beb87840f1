// The post EQ text arrives inside presets, EQ preset files and host state:
// any bytes must give a model whose every value is finite and in range, and
// a model that writes out and reads back as itself.

#include "engine/post/EqModel.h"
#include "fuzz/support/FuzzProcessor.h"

#include <cmath>
#include <cstdint>

namespace
{
bool within (float v, float lo, float hi) { return std::isfinite (v) && v >= lo && v <= hi; }

void checkModel (const veskpost::VeskEqModel& m)
{
    veskfuzz::require (m.mode == 0 || m.mode == 1, "eq model");
    veskfuzz::require ((int) m.nodes.size() <= veskpost::VeskEqModel::maxNodes, "eq model");
    veskfuzz::require (m.mode == 1 || ! m.nodes.empty(), "eq model");
    for (const auto& n : m.nodes)
    {
        veskfuzz::require (n.type >= 0 && n.type <= 5, "eq model");
        veskfuzz::require (within (n.freq, 10.0f, 22000.0f), "eq model");
        veskfuzz::require (within (n.gain, -24.0f, 24.0f), "eq model");
        veskfuzz::require (within (n.q, 0.05f, veskpost::VeskEqModel::maxQ), "eq model");
    }
    for (float p : m.pen)
        veskfuzz::require (within (p, -24.0f, 24.0f), "eq model");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;

    const auto text = veskfuzz::textOf (data, size);

    veskpost::VeskEqModel model;
    veskpost::veskParseEqModel (text, model);
    checkModel (model);

    // What is written reads back to the same model, to the four decimals written.
    veskpost::VeskEqModel back;
    veskpost::veskParseEqModel (veskpost::veskSerializeEqModel (model), back);
    checkModel (back);
    veskfuzz::require (back.mode == model.mode && back.nodes.size() == model.nodes.size(), "eq model");
    for (size_t i = 0; i < model.nodes.size(); ++i)
    {
        veskfuzz::require (back.nodes[i].type == model.nodes[i].type && back.nodes[i].enabled == model.nodes[i].enabled, "eq model");
        veskfuzz::require (std::abs (back.nodes[i].freq - model.nodes[i].freq) <= 1.0e-3f, "eq model");
        veskfuzz::require (std::abs (back.nodes[i].gain - model.nodes[i].gain) <= 1.0e-4f, "eq model");
        veskfuzz::require (std::abs (back.nodes[i].q - model.nodes[i].q) <= 1.0e-4f, "eq model");
    }
    for (size_t i = 0; i < model.pen.size(); ++i)
        veskfuzz::require (std::abs (back.pen[i] - model.pen[i]) <= 1.0e-4f, "eq model");
    return 0;
}
