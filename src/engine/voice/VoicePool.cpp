#include "engine/voice/VoicePool.h"

#include <cstring>
#include <new>

VeskAudioProcessor::VoicePool::VoicePool()
{
    storage = ::operator new (sizeof (Voice) * (size_t) maxVoices, std::align_val_t (16));
}

VeskAudioProcessor::VoicePool::~VoicePool()
{
    shrinkTo (0);
    ::operator delete (storage, std::align_val_t (16));
}

void VeskAudioProcessor::VoicePool::growTo (int target)
{
    target = juce::jlimit (0, maxVoices, target);
    for (; count < target; ++count)
    {
        auto* place = slots() + count;
        std::memset (static_cast<void*> (place), 0, sizeof (Voice));
        new (place) Voice();
    }
}

void VeskAudioProcessor::VoicePool::shrinkTo (int target)
{
    target = juce::jmax (0, target);
    while (count > target)
        slots()[--count].~Voice();
}
