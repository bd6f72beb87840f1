/*
 * Checks a processor's run-time modulation tables against their limits and stops at the first
 * value outside them. Routing depths come first, then the remaps, the pads and MSEGs slot by slot,
 * the envelope shapes and the response curves. The helpers share the entry point's convention, a
 * string literal that states the broken rule or null, so a result can be passed straight up and
 * needs no freeing.
 */
#include "support/ModulationTables.h"

#include "processor/PluginProcessor.h"

#include <cmath>
#include <vector>

namespace vesktest
{
namespace
{
// Both bounds are inclusive, so 1.0 passes for 0..1, while NaN and the infinities fail.
bool within (float v, float lo, float hi) { return std::isfinite (v) && v >= lo && v <= hi; }

const char* remapFault (const veskmod::RoutingRemaps& remaps)
{
    for (int s = 0; s < veskmod::RoutingRemaps::numSlots; ++s)
        for (int t = 0; t < veskmod::RoutingRemaps::numTargets; ++t)
        {
            // -1 is accepted next to 0 to remapPoolSize - 1; any other value would index outside
            // the pool.
            const int v = remaps.valueIndex (s, t), time = remaps.timeIndex (s, t);
            if (v < -1 || v >= veskmod::remapPoolSize || time < -1 || time >= veskmod::remapPoolSize)
                return "remap indices stay inside their pools";
            const auto& cfg = remaps.timeCfg (s, t);
            if (! within (cfg.rate, 0.05f, 60.0f) || cfg.num < 1 || cfg.num > 99 || cfg.den < 1 || cfg.den > 99)
                return "time settings stay within their limits";
            if (! within (remaps.timeGain (s, t), 0.0f, 1.0f))
                return "time gains are finite and within 0..1";
        }
    return nullptr;
}

const char* shapeFault (const VeskAudioProcessor& p)
{
    // Pointers let the three single shapes and those in modShapes share one loop. They point into
    // p, so the shapes themselves are checked and not copies.
    std::vector<const tarvol::EnvShape*> shapes { &p.ampShape, &p.filterShape, &p.filter2Shape };
    for (const auto& s : p.modShapes)
        shapes.push_back (&s);
    for (const auto* shape : shapes)
        for (int k = 0; k < tarvol::EnvShape::numSegments; ++k)
            if (shape->segmentType (k) < 0 || shape->segmentType (k) > 4 || ! within (shape->bends[(size_t) k], -1.0f, 1.0f))
                return "envelope shapes hand out known types and bends within -1..1";
    return nullptr;
}
} // namespace

const char* modulationTablesFault (VeskAudioProcessor& p)
{
    const auto& engine = p.getModEngine();
    for (const auto& d : engine.depth)
        if (! within (d, -1.0f, 1.0f))
            return "routing depths are finite and within -1..1";
    if (const char* fault = remapFault (p.getRemaps()))
        return fault;

    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        if (! within (p.xyPadX[(size_t) s].load(), 0.0f, 1.0f) || ! within (p.xyPadY[(size_t) s].load(), 0.0f, 1.0f))
            return "pad positions are finite and within 0..1";
        for (const auto& edge : p.xyEdgeTarget[(size_t) s])
            if (edge.load() < -1 || edge.load() >= VeskAudioProcessor::numTargets)
                return "pad edges name a real target or none";
        const auto& mseg = engine.msegs[(size_t) s].newestShape();
        if (! within (mseg.loopStart, 0.0f, 1.0f) || ! within (mseg.loopEnd, 0.0f, 1.0f))
            return "MSEG loop points are finite and within 0..1";
        for (float v : mseg.raster)
            if (! within (v, 0.0f, 1.0f))
                return "MSEG points are finite and within 0..1";
    }
    if (const char* fault = shapeFault (p))
        return fault;

    // Only the ids listed by curvedIds are walked, and their tables have no range to keep here,
    // just finite values.
    const auto& bank = p.getCurveBank();
    for (const auto& [id, index] : bank.curvedIds())
        for (float v : bank.slot (index).table)
            if (! std::isfinite (v))
                return "response curves are finite";
    return nullptr;
}
} // namespace vesktest
