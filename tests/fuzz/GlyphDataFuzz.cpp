// Preset documents of any content through the glyph renderer, which reads
// their Base64 tables and stored values without loading them: whatever the
// file holds, the glyph comes back finite, its bins ordered and in 0..1, and
// a failed glyph keeps its defaults.

#include "analysis/resynth/FrameRenderer.h"
#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "state/StateBlock.h"
#include "ui/presets/GlyphData.h"

#include <cmath>

namespace
{
bool allFinite (const std::array<float, 256>& wave)
{
    for (const float v : wave)
        if (! std::isfinite (v))
            return false;
    return true;
}

bool inUnit (float v) { return v >= 0.0f && v <= 1.0f + 1.0e-4f; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto renderer = VeskFrameRenderer::create();
    static VeskGlyphSpectrum workspace;
    auto& state = veskfuzz::freshProcessor().getParameterState();
    const auto text = veskfuzz::textOf (data, size);

    // The text as a table of its own: a decode either fills exactly the count or changes nothing.
    std::vector<float> decoded { 42.0f };
    const int count = (int) (size % 7);
    if (veskGlyphDecodeFloats (text, count, decoded))
    {
        veskfuzz::require (decoded.size() == (size_t) count, "a decoded table holds exactly the count");
        for (const float v : decoded)
            veskfuzz::require (std::isfinite (v), "decoded values are finite");
    }
    else
    {
        veskfuzz::require (decoded == std::vector<float> { 42.0f }, "a failed decode leaves the vector alone");
    }

    const auto root = veskstate::parseCheckedXml (text);
    if (root == nullptr)
        return 0;
    const auto g = veskRenderGlyphData (*root, state, *renderer, workspace);
    veskfuzz::require (g.fingerprint.empty(), "rendering leaves the fingerprint to the worker");
    veskfuzz::require (allFinite (g.mainWave), "the sounding cycle is finite");
    for (const auto& w : g.waves)
        veskfuzz::require (allFinite (w), "every outline is finite");
    for (const auto& bin : g.bins)
    {
        veskfuzz::require (inUnit (bin.lo) && inUnit (bin.hi) && inUnit (bin.level), "bins are relative magnitudes");
        veskfuzz::require (bin.lo <= bin.hi, "a bin's range is ordered");
    }
    veskfuzz::require (std::isfinite (g.shapeInf) && std::isfinite (g.position), "the point is finite");
    for (int axis = 0; axis < 2; ++axis)
        veskfuzz::require (g.rangeLo[(size_t) axis] <= g.rangeHi[(size_t) axis], "the swept range is ordered");
    if (g.failed)
        veskfuzz::require (! g.modulated && g.position == 0.5f && g.shapeInf == 0.5f, "a failed glyph keeps its defaults");
    return 0;
}
