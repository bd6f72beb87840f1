/*
 * Saves and loads two groups of live values: the X/Y pads held in atomics, and the envelope
 * shapes. Pads get a row just for slots whose source is X/Y, so loading starts by setting every
 * slot to defaults and then applies the rows found. Shapes are stored as one node per envelope,
 * and forEachShape gives the loader and the writer the same names and order. The two static shape
 * helpers also serve the copying and pasting of a single slot and the moving of slots to other
 * numbers.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/ModShapeNode.h"
#include "state/TreeValues.h"

// "modXyPads" and "modEnvShapes": the X/Y pad of every X/Y slot (dot position,
// edge targets and polarities) and the segment shapes of the 15 envelopes.

namespace
{
constexpr int numEdges = 4;

const juce::Identifier padsId ("modXyPads"), shapesId ("modEnvShapes");

// Builds numbered property names: stem "e" with k = 2 gives "e2".
juce::Identifier keyed (const char* stem, int k) { return stem + juce::String (k); }

/** A pad coordinate: 0..1, the centre when absent or not a number. */
float padCoordinate (const juce::ValueTree& row, const char* name)
{
    return juce::jlimit (0.0f, 1.0f, (float) veskstate::finiteOr (row, name, 0.5));
}
} // namespace

void VeskAudioProcessor::loadXyFromState()
{
    // Defaults are the pad centre, no target (-1) and positive polarity. They go in before the
    // tree is looked at, so a patch without pads does not keep those of the previous one.
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        xyPadX[(size_t) s].store (0.5f, std::memory_order_relaxed);
        xyPadY[(size_t) s].store (0.5f, std::memory_order_relaxed);
        for (int k = 0; k < numEdges; ++k)
        {
            xyEdgeTarget[(size_t) s][(size_t) k].store (-1, std::memory_order_relaxed);
            xyEdgePositive[(size_t) s][(size_t) k].store (true, std::memory_order_relaxed);
        }
    }

    const auto& root = parameterState.state;
    const auto pads = root.getChildWithName (padsId);
    if (! pads.isValid())
        return;

    // Edges may not point at filter-2 targets while the saved patch has filter 2 off.
    const bool filter2On = veskstate::boolOr (root, "filter2Active", false);
    for (const auto& row : pads)
    {
        const int slot = veskstate::intOr (row, "slot", -1);
        // A row without a slot number reads as -1 and is skipped; the same test keeps the array
        // indexes below in range.
        if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
            continue;
        xyPadX[(size_t) slot].store (padCoordinate (row, "padx"), std::memory_order_relaxed);
        xyPadY[(size_t) slot].store (padCoordinate (row, "pady"), std::memory_order_relaxed);
        for (int k = 0; k < numEdges; ++k)
        {
            // Edges are saved by target id and not by index, so each name is looked up again here.
            // A negative index stands for no target.
            int target = vesktargets::modTargetIndex (veskstate::textOr (row, keyed ("e", k)));
            bool positive = veskstate::boolOr (row, keyed ("p", k), true);
            // Dropping the target also resets the polarity, which leaves the edge in the same
            // state as one that was not assigned.
            if (target >= 0 && ! vesktargets::isModTargetAvailable (target, filter2On))
            {
                target = -1;
                positive = true;
            }
            xyEdgeTarget[(size_t) slot][(size_t) k].store (target, std::memory_order_relaxed);
            xyEdgePositive[(size_t) slot][(size_t) k].store (positive, std::memory_order_relaxed);
        }
    }
    tableGenerator.request (true);
}

void VeskAudioProcessor::writeXyToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto rows = veskstate::emptiedChild (tree, padsId, undo);
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        // A slot with another source gets no row, so its pad position returns to the centre at the
        // next load.
        if (modEngine.slots[(size_t) s].source.get() != tarvol::SourceType::xy)
            continue;
        juce::ValueTree row ("p");
        row.setProperty ("slot", s, undo);
        row.setProperty ("padx", (double) xyPadX[(size_t) s].load (std::memory_order_relaxed), undo);
        row.setProperty ("pady", (double) xyPadY[(size_t) s].load (std::memory_order_relaxed), undo);
        for (int k = 0; k < numEdges; ++k)
        {
            const int target = xyEdgeTarget[(size_t) s][(size_t) k].load (std::memory_order_relaxed);
            // The range is checked before the index is used on kAllTargetsVec. An edge without a
            // target is written as an empty id, while its polarity is still saved.
            const bool named = target >= 0 && target < tarvol::VeskModEngine::numTargets;
            row.setProperty (keyed ("e", k), named ? juce::String (kAllTargetsVec[(size_t) target].id) : juce::String(), undo);
            row.setProperty (keyed ("p", k), xyEdgePositive[(size_t) s][(size_t) k].load (std::memory_order_relaxed), undo);
        }
        rows.appendChild (row, undo);
    }
}

namespace
{
/** The 15 envelope shapes with their node names, in the order they are stored. */
template <typename Processor, typename Visit>
void forEachShape (Processor& p, Visit&& visit)
{
    // The processor type is a template parameter so that the loader can pass a mutable object and
    // the writer a const one. Slot names count from 0 here: slot 0 is "mod0", although its
    // parameters begin with "lfo1". These names are the lookup keys in saved patches, so changing
    // one would lose the stored shape.
    visit ("amp", p.ampShape);
    visit ("filter", p.filterShape);
    visit ("filter2", p.filter2Shape);
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        visit ("mod" + juce::String (s), p.modShapes[(size_t) s]);
}
} // namespace

void VeskAudioProcessor::readShapeNodeInto (const juce::ValueTree& node, tarvol::EnvShape& shape)
{
    // readModShapeNode fills plain arrays through pointers, and the shape's fields are then
    // assigned one by one. The shape is overwritten whatever the node holds, so a caller cannot
    // count on its old values staying.
    std::array<int, 3> types {};
    std::array<float, 3> bends {};
    readModShapeNode (node, types.data(), bends.data());
    for (size_t k = 0; k < 3; ++k)
    {
        shape.types[k] = types[k];
        shape.bends[k] = bends[k];
    }
}

void VeskAudioProcessor::loadEnvShapesFromState()
{
    const auto shapes = parameterState.state.getChildWithName (shapesId);
    // A missing node is not skipped: the lookup then gives an invalid tree, and readShapeNodeInto
    // still assigns the three types and bends.
    forEachShape (*this, [&shapes] (const juce::String& name, tarvol::EnvShape& shape)
    {
        // Types are kept as stored, unknown ones too; readers limit them.
        readShapeNodeInto (shapes.getChildWithName (name), shape);
    });
}

void VeskAudioProcessor::writeEnvShapesToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto shapes = veskstate::emptiedChild (tree, shapesId, undo);
    forEachShape (*this, [&shapes, undo] (const juce::String& name, const tarvol::EnvShape& shape)
    {
        shapes.appendChild (makeShapeNode (name, shape), undo);
    });
}

// The caller chooses the node type: the state uses one name per envelope, while a copied slot uses
// plain "shape" because it carries no slot number.
juce::ValueTree VeskAudioProcessor::makeShapeNode (const juce::String& type, const tarvol::EnvShape& shape)
{
    std::array<int, 3> types {};
    std::array<float, 3> bends {};
    for (size_t k = 0; k < 3; ++k)
    {
        // get() takes a plain copy of each field, as makeModShapeNode wants arrays of int and
        // float.
        types[k] = shape.types[k].get();
        bends[k] = shape.bends[k].get();
    }
    return makeModShapeNode (type, types.data(), bends.data());
}
