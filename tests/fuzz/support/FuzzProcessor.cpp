/*
 * Keeps one plug-in processor alive for the whole process and gives the fuzz targets their shared
 * steps. A target usually calls freshProcessor to return to the default patch, takes savedState,
 * loads its input, then runs the range checks and renders. All of these work on the same instance,
 * so what one input leaves behind lasts until the next freshProcessor. Any broken expectation ends
 * the process through require.
 */
#include "fuzz/support/FuzzProcessor.h"
#include "fuzz/support/FuzzPlayBank.h"

#include "processor/PluginProcessor.h"
#include "state/Utf8Text.h"
#include "support/ModulationTables.h"
#include "support/StructureTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace veskfuzz
{
namespace
{
constexpr double rate = 48000.0;
// One block lasts 128 / 48000 s, about 2.7 ms, so a render of 8 blocks covers 1024 samples or
// about 21 ms.
constexpr int blockSize = 128;

struct Shared
{
    Shared()
    {
        juce::MessageManager::getInstance();
        // If the factory returns another type the cast gives null, and the next line stops the run
        // before the pointer is used.
        processor.reset (dynamic_cast<VeskAudioProcessor*> (createPluginFilter()));
        require (processor != nullptr, "the plug-in factory makes the processor");
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        // Taken once, before any input is loaded; each later reset restores this block.
        processor->getStateInformation (defaultState);
    }

    std::unique_ptr<VeskAudioProcessor> processor;
    juce::MemoryBlock defaultState;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

Shared& shared()
{
    // Kept for the whole run. An exit handler registered after the program's
    // own static tables were built runs before they are destroyed, so the
    // processor and its worker threads are gone before those tables are.
    static Shared* instance = nullptr;
    if (instance == nullptr)
    {
        instance = new Shared();
        std::atexit ([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
} // namespace

// Aborting makes the fuzzer record the current input as a crash.
void require (bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf (stderr, "fuzz: expectation failed: %s\n", what);
    std::abort();
}

VeskAudioProcessor& freshProcessor()
{
    auto& s = shared();
    s.processor->setStateInformation (s.defaultState.getData(), (int) s.defaultState.getSize());
    // Raised before the one-block render, so the request is already pending when processBlock runs
    // and the caller's first block comes after it.
    s.processor->panicRequested = true;
    renderAndRequireFinite (1);
    return *s.processor;
}

juce::MemoryBlock savedState()
{
    juce::MemoryBlock state;
    shared().processor->getStateInformation (state);
    return state;
}

void requireParametersInRange()
{
    for (auto* parameter : shared().processor->getParameters())
    {
        const float v = parameter->getValue();
        require (std::isfinite (v) && v >= 0.0f && v <= 1.0f, "normalised parameter values stay in [0, 1]");
        // A parameter that is not a ranged one gets the normalised check alone.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const float plain = ranged->convertFrom0to1 (v);
            require (std::isfinite (plain) && plain >= range.start && plain <= range.end,
                     "plain parameter values stay inside their range");
        }
    }
}

void requireStateTablesInRange (VeskAudioProcessor& processor)
{
    requireParametersInRange();
    const char* fault = vesktest::modulationTablesFault (processor);
    require (fault == nullptr, fault);
    fault = vesktest::structureTablesFault (processor);
    require (fault == nullptr, fault);
    requirePlayBankInRange (processor.getPlaySlotBank());
    // The live pattern and lanes are held apart from the slots, so the bank check above does not
    // cover them.
    fault = patternFault (processor.getLivePattern(), processor.getLiveLanes());
    require (fault == nullptr, fault);
}

void renderAndRequireFinite (int numBlocks, const juce::MidiBuffer* midi)
{
    auto& s = shared();
    juce::MidiBuffer blockMidi;
    for (int b = 0; b < numBlocks; ++b)
    {
        blockMidi.clear();
        // Only the first block carries the events. The targets send no note-offs, so their notes
        // stay held through the remaining blocks. Working on a copy keeps the caller's buffer as
        // it was.
        if (b == 0 && midi != nullptr)
            blockMidi = *midi;
        // The buffer is reused, so without this the last block's output would be fed in as input.
        s.buffer.clear();
        s.processor->processBlock (s.buffer, blockMidi);
        for (int ch = 0; ch < s.buffer.getNumChannels(); ++ch)
            for (int i = 0; i < s.buffer.getNumSamples(); ++i)
                require (std::isfinite (s.buffer.getSample (ch, i)), "rendered samples are finite");
    }
}

juce::String textOf (const uint8_t* data, size_t size)
{
    // Text reaches these readers as well-formed strings (the state and
    // settings readers refuse malformed bytes), so malformed input reads as empty.
    return veskstate::textFromUtf8 (data, size).value_or (juce::String());
}
} // namespace veskfuzz
