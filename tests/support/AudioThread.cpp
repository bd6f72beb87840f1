/*
 * Plays a processor block after block on one thread, adding up the heap calls and non-finite
 * samples of each, while another thread may wait on the atomic block count for progress.
 */
#include "support/AudioThread.h"

#include "support/AllocationCounter.h"
#include "support/Measure.h"

#include <cmath>
#include <thread>

namespace vesktest
{
AudioThread::AudioThread (juce::AudioProcessor& p, int blockSize)
    : processor (p), buffer (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize)
{
    midi.ensureSize (65536);
}

void AudioThread::block (const std::vector<TimedMessage>& events)
{
    midi.clear();
    // A position past the end lands on the last sample: in a block of 256, 300 becomes 255.
    for (const auto& e : events)
        midi.addEvent (e.message, juce::jmin (e.position, buffer.getNumSamples() - 1));
    for (int ch = 0; ch < processor.getTotalNumInputChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.3f * std::sin (0.02f * (float) (sample + i) + (float) ch));
    {
        // Opened once the input and MIDI are filled, so that only the heap calls of processBlock
        // are counted.
        allocations::Scope scope;
        processor.processBlock (buffer, midi);
        heapCalls += scope.count();
    }
    nonFinite += measure::nonFiniteCount (buffer);
    sample += buffer.getNumSamples();
    ++blocks;
}

void AudioThread::waitForBlocks (int count) const
{
    const int seen = blocks.load();
    while (blocks.load() < seen + count)
        std::this_thread::yield();
}
} // namespace vesktest
