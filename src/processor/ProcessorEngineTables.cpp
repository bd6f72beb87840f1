#include "processor/PluginProcessor.h"
#include "state/ChildTreeSync.h"
#include "state/SampleBlockText.h"
#include "state/TreeValues.h"

// The wavetable sources that are no parameters: the literal wavetable and the
// four drawn single cycles, stored as sample blocks in the state tree. Their
// children are updated in place, so saving never moves them among the other
// children that recorded undo steps refer to by position.

namespace
{
const juce::Identifier literalId ("VeskLiteralTable"), drawnId ("VeskDrawnCycles");

juce::Identifier numbered (const char* stem, int i) { return stem + juce::String (i); }

constexpr int drawShape = 7;
} // namespace

void VeskAudioProcessor::loadLiteralTableFromState()
{
    const auto child = parameterState.state.getChildWithName (literalId);
    if (! child.isValid())
    {
        if (literalActive.exchange (false))
            literalVersion.fetch_add (1);
        return;
    }

    // Decoded aside first, so a refused text leaves the frames as they were.
    std::vector<float> frames ((size_t) literalSampleCount);
    if (! veskstate::decodeSamples (veskstate::textOr (child, "data"), frames.data(), literalSampleCount))
    {
        literalActive.store (false);
        return;
    }
    installLiteralFrames (frames);
}

void VeskAudioProcessor::installLiteralFrames (std::vector<float>& frames)
{
    jassert ((int) frames.size() == literalSampleCount);
    {
        // A host may save from another thread; the writer encodes under this lock.
        const juce::ScopedLock hold (literalTextLock);
        literalFrames.swap (frames);
    }
    // Only the message thread writes the frames, so reading them here needs no lock.
    tableGenerator.setLiteralCycles (literalFrames.data(), literalFrameCount);
    literalActive.store (true);
    literalVersion.fetch_add (1);
}

void VeskAudioProcessor::writeLiteralTableToTree (juce::ValueTree tree) const
{
    if (! literalActive.load())
    {
        tree.removeChild (tree.getChildWithName (literalId), nullptr);
        return;
    }

    // The stored "version" names the layout of the table, not how often it
    // was installed: the same table always writes the same text, so undoing a
    // load gives back the state it started from byte for byte.
    juce::ValueTree child (literalId);
    child.setProperty ("version", 1, nullptr);

    const int version = literalVersion.load();

    juce::String text;
    {
        // The text of 64 frames is long; it is made once per version and shared by every saver.
        const juce::ScopedLock hold (literalTextLock);
        if (literalTextCacheVersion != version || literalTextCache.isEmpty())
        {
            literalTextCache = veskstate::encodeSamples (literalFrames.data(), literalSampleCount);
            literalTextCacheVersion = version;
        }
        text = literalTextCache;
    }
    child.setProperty ("data", text, nullptr);
    veskstate::putChildInPlace (tree, child);
}

void VeskAudioProcessor::loadDrawnCyclesFromState()
{
    const auto child = parameterState.state.getChildWithName (drawnId);
    if (child.isValid())
    {
        for (int i = 0; i < 4; ++i)
        {
            auto& cycle = drawnCycles[(size_t) i];
            std::array<float, drawnCycleSize> read {};
            const auto key = numbered ("s", i);
            if (child.hasProperty (key)
                && veskstate::decodeSamples (veskstate::textOr (child, key), read.data(), drawnCycleSize))
            {
                cycle = read;
                tableGenerator.setDrawnCycle (i, cycle.data(), drawnCycleSize);
            }
            drawnCycleModels[(size_t) i] = veskstate::textOr (child, numbered ("m", i));
        }
        drawnVersion.fetch_add (1);
        return;
    }

    bool anything = false;
    for (int i = 0; i < 4; ++i)
    {
        const auto& cycle = drawnCycles[(size_t) i];
        anything = anything || drawnCycleModels[(size_t) i].isNotEmpty()
                   || std::any_of (cycle.begin(), cycle.end(), [] (float v) { return v != 0.0f; });
    }
    if (! anything)
        return;
    for (int i = 0; i < 4; ++i)
    {
        drawnCycles[(size_t) i].fill (0.0f);
        drawnCycleModels[(size_t) i] = {};
        tableGenerator.setDrawnCycle (i, drawnCycles[(size_t) i].data(), drawnCycleSize);
    }
    drawnVersion.fetch_add (1);
}

void VeskAudioProcessor::writeDrawnCyclesToTree (juce::ValueTree tree) const
{
    // A selector counts as DRAW by the value it plays, so through its response curve.
    bool drawing = false;
    for (auto* id : { "shape", "shape_b", "shape2", "shape2_b" })
        drawing = drawing || (int) currentPlainValue (id) == drawShape;
    if (! drawing)
    {
        tree.removeChild (tree.getChildWithName (drawnId), nullptr);
        return;
    }

    juce::ValueTree child (drawnId);
    for (int i = 0; i < 4; ++i)
    {
        child.setProperty (numbered ("s", i), veskstate::encodeSamples (drawnCycles[(size_t) i].data(), drawnCycleSize),
                           nullptr);
        if (drawnCycleModels[(size_t) i].isNotEmpty())
            child.setProperty (numbered ("m", i), drawnCycleModels[(size_t) i], nullptr);
    }
    veskstate::putChildInPlace (tree, child);
}
