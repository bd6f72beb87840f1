/*
 * Drives a processor from a test: sets parameters by plain value, looks up modulation targets and
 * counts heap allocations made inside processBlock.
 */
#include "support/ProcessorDrive.h"
#include "support/AllocationCounter.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

namespace vesktest
{
void setPlain (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plain)
{
    auto* param = state.getParameter (id);
    // ASSERT leaves this function on a null parameter, before it is dereferenced below; the caller
    // carries on.
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

void setPlain (VeskAudioProcessor& processor, const juce::String& id, float plain)
{
    setPlain (processor.getParameterState(), id, plain);
}

int targetIndex (const char* id)
{
    const int t = vesktargets::modTargetIndex (id);
    EXPECT_GE (t, 0) << id;
    return t;
}

std::size_t allocationsWhileProcessing (juce::AudioProcessor& processor, int blockSize, int blocks,
                                        const std::function<float (int, juce::int64)>& signal)
{
    const int channels = processor.getTotalNumOutputChannels() + 2; // the side chain rides on the extra channels
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::size_t total = 0;
    for (int b = 0; b < blocks; ++b)
    {
        // Samples are numbered across blocks, so with blocks of 512 the fourth sample of block 2
        // is 2 * 512 + 3 = 1027.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, signal (ch, (juce::int64) b * blockSize + i));
        midi.clear();
        // Counting starts only after the buffer is filled, which keeps allocations made by signal
        // out of the total.
        allocations::Scope scope;
        processor.processBlock (buffer, midi);
        total += scope.count();
    }
    return total;
}
} // namespace vesktest
