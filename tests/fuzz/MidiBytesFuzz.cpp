// Raw MIDI from the host, framed as [position][length][bytes...] events over
// a few blocks: notes, controllers, MPE pitch and pressure, steals and broken
// messages alike keep parameters in range and the sound finite.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = veskfuzz::freshProcessor();
    processor.setMpeInput (size > 0 && (data[0] & 1) != 0);

    constexpr int blocks = 4;
    std::array<juce::MidiBuffer, blocks> perBlock;
    size_t i = size > 0 ? 1 : 0;
    while (i + 2 <= size)
    {
        const int position = data[i];
        const int length = 1 + data[i + 1] % 8;
        i += 2;
        const int available = (int) juce::jmin ((size_t) length, size - i);
        if (available <= 0)
            break;
        auto& midi = perBlock[(size_t) ((position >> 7) % blocks)];
        midi.addEvent (data + i, available, position & 127);
        i += (size_t) available;
    }

    for (const auto& midi : perBlock)
        veskfuzz::renderAndRequireFinite (1, &midi);
    veskfuzz::requireParametersInRange();

    processor.setMpeInput (false);
    return 0;
}
