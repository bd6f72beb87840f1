/*
 * Changes single routing, remap, XY edge and MSEG entries in the engine, and adds a modulation
 * offset along a parameter's own scale. The setters for routings, edges and MSEGs ignore a slot
 * outside the engine, while the remap calls pass straight on to the remap store. New tables are
 * requested only when the edited target can change what the generator builds. setRouting leaves
 * the state tree alone, so its callers write the rows themselves, as the sample import does once
 * at its end; setRoutingBypass writes them at once.
 */
#include "engine/modulation/CurveText.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The routing edits of the editor and the state loaders. Each writes single
// fields in place; the audio block sees every field old or new, never torn.

namespace
{
constexpr int morphBlurTargetIndex = 428;

bool inRange (int slot, int target) noexcept
{
    return slot >= 0 && slot < tarvol::VeskModEngine::numSlots && target >= 0 && target < tarvol::VeskModEngine::numTargets;
}

// The same threshold as writeRoutingsToTree uses to decide whether a routing gets a row.
bool depthIsAudible (float depth) noexcept { return std::abs (depth) > 1.0e-6f; }
} // namespace

void VeskAudioProcessor::setRouting (int slot, int target, float depth) noexcept
{
    if (! inRange (slot, target))
        return;
    const auto i = (size_t) (slot * tarvol::VeskModEngine::numTargets + target);
    // Read before the store, since the blur test below compares the depth before and after.
    const float old = modEngine.depth[i];
    // jlimit would let a NaN through, so the finite test comes first. It also turns an infinite
    // depth into 0, not into 1 or -1.
    const float stored = juce::jlimit (-1.0f, 1.0f, std::isfinite (depth) ? depth : 0.0f);
    modEngine.depth[i] = stored;
    // A removed routing drops its bypass, so one set up there later does not start out silent.
    if (stored == 0.0f)
        modEngine.bypass[i] = false;

    // Blur only changes what the generator builds when it starts or stops.
    if (veskblock::targets::isShaping (target) || (target == morphBlurTargetIndex && depthIsAudible (old) != depthIsAudible (stored)))
        tableGenerator.request (true);
}

void VeskAudioProcessor::setRoutingBypass (int slot, int target, bool bypassed, juce::UndoManager* undo)
{
    if (! inRange (slot, target))
        return;
    const auto i = (size_t) (slot * tarvol::VeskModEngine::numTargets + target);
    // Taken before the flag changes, for the comparison with nowAudible.
    const bool wasAudible = ! modEngine.bypass[i] && modEngine.depth[i] != 0.0f;
    modEngine.bypass[i] = bypassed;
    const bool nowAudible = ! bypassed && modEngine.depth[i] != 0.0f;
    // The rows are built from the engine's values, so the flag has to be stored before this call.
    writeRoutingsToTree (parameterState.state, undo);
    if (veskblock::targets::isShaping (target) || (target == morphBlurTargetIndex && wasAudible != nowAudible))
        tableGenerator.request (true);
}

bool VeskAudioProcessor::assignRemapInternal (int slot, int target, const juce::String& text)
{
    return remaps.assignValue (slot, target, text);
}

bool VeskAudioProcessor::assignRemapTime (int slot, int target, const veskremaptime::Cfg& cfg)
{
    return remaps.assignTime (slot, target, cfg);
}

void VeskAudioProcessor::freeRemapSlot (int slot, int target) { remaps.free (slot, target); }

// Frees one target's remaps in every slot. Depths and bypasses stay, and the tree is not written.
void VeskAudioProcessor::clearRemapColumn (int target)
{
    if (target < 0 || target >= tarvol::VeskModEngine::numTargets)
        return;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        remaps.free (s, target);
}

void VeskAudioProcessor::setXyEdge (int slot, int edge, int target, bool positive) noexcept
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots || edge < 0 || edge > 3)
        return;
    // A target outside the table is stored as -1, so an edge can be cleared by passing any invalid
    // index.
    xyEdgeTarget[(size_t) slot][(size_t) edge].store (target >= 0 && target < tarvol::VeskModEngine::numTargets ? target : -1,
                                                      std::memory_order_relaxed);
    xyEdgePositive[(size_t) slot][(size_t) edge].store (positive, std::memory_order_relaxed);
    if (veskblock::targets::isShaping (target))
        tableGenerator.request (true);
}

void VeskAudioProcessor::setMsegModel (int slot, const juce::String& text)
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return;
    // Raster and loop points go into the shape handed out for filling, and publish comes last so
    // that the shape is complete by then.
    auto& mseg = modEngine.msegs[(size_t) slot];
    auto& shape = mseg.shapeToFill();
    veskRasterizeMsegString (text, shape.raster.data(), tarvol::MsegShape::points, shape.loopStart, shape.loopEnd);
    mseg.text = text;
    mseg.publish();
}

// The engine is updated with or without an undo manager, but the tree only with one. A caller
// passing null has to write the MSEGs itself.
void VeskAudioProcessor::setMsegModel (int slot, const juce::String& text, juce::UndoManager* undo)
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return;
    setMsegModel (slot, text);
    if (undo != nullptr)
        writeMsegsToTree (parameterState.state, undo);
}

float VeskAudioProcessor::applyModOffsetOnTop (int target, float value, float offset) const noexcept
{
    // The unsigned cast turns a negative index into a huge one, so one comparison covers both
    // ends. Unknown and unskewed targets get a plain sum, with no limit applied.
    if ((unsigned) target >= (unsigned) tarvol::VeskModEngine::numTargets || ! targetSkewed[(size_t) target])
        return value + offset;
    // On a skewed range the offset moves the knob's position, not the value: a value at position
    // 0.25 with an offset of 0.5 lands on the value at 0.75, and an offset of 0.9 stops at the end
    // of the range.
    return offsetOnTop.get (target, value, offset,
                            [&range = targetRanges[(size_t) target]] (float v, float o)
                            {
                                const float position
                                    = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (juce::jlimit (range.start, range.end, v)));
                                return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, position + o));
                            });
}
