#include "engine/voice/VoicePool.h"
#include "engine/voice/VoicePlainSection.h"

#include <cstring>
#include <new>

VeskAudioProcessor::VoicePool::VoicePool()
    : plainRun (std::make_unique<veskvoice::PlainRunScratch>()), saturateLanes (std::make_unique<veskfx::SaturateLanesWork>())
{
    storage = ::operator new (sizeof (Voice) * (size_t) maxVoices, std::align_val_t (alignof (Voice)));
}

VeskAudioProcessor::VoicePool::~VoicePool()
{
    shrinkTo (0);
    ::operator delete (storage, std::align_val_t (alignof (Voice)));
}

void VeskAudioProcessor::VoicePool::findInUse() noexcept
{
    // No voice at or above the last bound can have started since without
    // raising it, so the scan starts there rather than at the top of the pool.
    int end = inUse();
    while (end > 0 && slots()[end - 1].isFree())
        --end;
    inUseEnd = end;
}

void VeskAudioProcessor::VoicePool::growTo (int target)
{
    target = juce::jlimit (0, maxVoices, target);
    int built = count.load();
    for (; built < target; ++built)
    {
        auto* place = slots() + built;
        std::memset (static_cast<void*> (place), 0, sizeof (Voice));
        new (place) Voice();
        if (preparedRate > 0.0)
            place->sound.prepare (preparedRate, preparedBlock);
    }
    count.store (juce::jmax (built, count.load()), std::memory_order_release);
}

void VeskAudioProcessor::VoicePool::shrinkTo (int target)
{
    target = juce::jmax (0, target);
    int n = count.load();
    if (n <= target)
        return;
    count.store (target, std::memory_order_release);
    while (n > target)
        slots()[--n].~Voice();
}

void VeskAudioProcessor::VoicePool::prepareVoices (double sampleRate, int blockSize)
{
    preparedRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    preparedBlock = blockSize;
    for (int i = 0; i < count.load(); ++i)
        slots()[i].sound.prepare (preparedRate, preparedBlock);
}
