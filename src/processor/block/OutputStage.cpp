/*
 * Finishes the output block: it clears a block with a broken sample, folds to mono, pads the
 * latency and mutes during loads. The three structs keep their ramp position between calls, so a
 * fade runs on across blocks of any length. In LoadFade, processGate turns gate serials and table
 * counts into a restart count and a ready flag, process runs the fade with them, and processGate
 * then reports silence back through gateAck.
 */
#include "processor/block/OutputStage.h"

#include <cmath>

namespace veskblock
{
bool silenceIfNonFinite (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* s = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (s[i]))
            {
                buffer.clear();
                return true;
            }
    }
    return false;
}

void MonoCheck::process (juce::AudioBuffer<float>& buffer, bool on, double sampleRate) noexcept
{
    if (buffer.getNumChannels() < 2)
    {
        // Without a second channel there is nothing to fold, but switching off still drops the
        // level, so no fade-out runs later if the buffer turns stereo.
        if (! on)
            level = 0.0f;
        return;
    }
    if (! on && level <= 0.0f)
    {
        level = 0.0f;
        return;
    }

    const float step = 1.0f / (float) juce::jmax (1.0, sampleRate * 0.01);
    float* l = buffer.getWritePointer (0);
    float* r = buffer.getWritePointer (1);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        level = juce::jlimit (0.0f, 1.0f, level + (on ? step : -step));
        const float m = 0.5f * (l[i] + r[i]);
        // m is taken before either channel is written, so both move toward the same mean: with l =
        // 1, r = 0 and level 0.5 they become 0.75 and 0.25.
        l[i] += level * (m - l[i]);
        r[i] += level * (m - r[i]);
    }
}

void LatencyAlign::prepare (int maxBlock, int engagedStageLatency)
{
    ramp.assign ((size_t) juce::jmax (1, maxBlock), 0.0f);
    currentPad = previousPad = padFor (engagedStageLatency);
    clear();
}

void LatencyAlign::clear() noexcept
{
    for (auto& r : rings)
        r.fill (0.0f);
    index.fill (0);
    previousPad = currentPad;
    position = 1.0f;
    crossfading = false;
}

void LatencyAlign::process (juce::AudioBuffer<float>& buffer, int engagedStageLatency, double sampleRate) noexcept
{
    const int n = buffer.getNumSamples();
    const int pad = padFor (engagedStageLatency);
    if (pad != currentPad)
    {
        // A change during a crossfade fades on from the delay being left.
        if (! crossfading)
            previousPad = currentPad;
        currentPad = pad;
        position = 0.0f;
        crossfading = true;
    }

    const int channels = juce::jmin (buffer.getNumChannels(), (int) rings.size());
    constexpr int mask = ringSize - 1;

    if (! crossfading)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& ring = rings[(size_t) ch];
            int w = index[(size_t) ch];
            float* s = buffer.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
            {
                ring[(size_t) w] = s[i];
                // The write comes first, so a pad of 0 returns the sample just stored. The mask
                // wraps negative positions: w = 10 with pad 125 gives -115, which reads slot 141.
                s[i] = ring[(size_t) ((w - currentPad) & mask)];
                w = (w + 1) & mask;
            }
            index[(size_t) ch] = w;
        }
        return;
    }

    // The ramp is sized when preparing; a longer block than announced holds
    // the last position for the samples beyond it rather than allocating.
    const float step = 1.0f / (float) juce::jmax (1.0, sampleRate * 0.015);
    const int rampLength = juce::jmin (n, (int) ramp.size());
    for (int i = 0; i < rampLength; ++i)
        ramp[(size_t) i] = position = juce::jmin (1.0f, position + step);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& ring = rings[(size_t) ch];
        int w = index[(size_t) ch];
        float* s = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            ring[(size_t) w] = s[i];
            const float a = ring[(size_t) ((w - previousPad) & mask)];
            const float b = ring[(size_t) ((w - currentPad) & mask)];
            const float t = i < rampLength ? ramp[(size_t) i] : position;
            s[i] = a + (b - a) * t;
            w = (w + 1) & mask;
        }
        index[(size_t) ch] = w;
    }

    if (position >= 1.0f)
    {
        crossfading = false;
        previousPad = currentPad;
    }
}

void LoadFade::process (juce::AudioBuffer<float>& buffer, int gateRequests, bool ready, double sampleRate) noexcept
{
    const int n = buffer.getNumSamples();
    if (gateRequests != gatesSeen)
    {
        gatesSeen = gateRequests;
        state = fadingOut;
        holdSamples = 0;
        target = 0.0f;
        step = -1.0f / (float) juce::jmax (1.0, sampleRate * 0.005);
    }
    else
    {
        switch (state)
        {
            case idle: return;
            case fadingOut:
                // atTarget is from the end of the previous block, so the hold begins one block
                // after silence is reached and counts that block's samples at once.
                if (atTarget)
                {
                    state = holding;
                    holdSamples = 0;
                    gateFadedOut = gatesSeen;
                    holdSamples += n;
                }
                break;
            case holding:
                // At 48 kHz the limit is 9600 samples. With blocks of 512 the count reaches 9728
                // after 19 held blocks, so without ready the fade-in starts on the next.
                if (ready || holdSamples >= (juce::int64) (sampleRate * 0.2))
                {
                    state = fadingIn;
                    target = 1.0f;
                    step = 1.0f / (float) juce::jmax (1.0, sampleRate * 0.01);
                }
                else
                {
                    holdSamples += n;
                }
                break;
            case fadingIn:
                if (atTarget)
                {
                    state = idle;
                    return;
                }
                break;
        }
    }

    for (int i = 0; i < n; ++i)
    {
        if (gain != target)
        {
            gain += step;
            // A step may pass the target, so gain is pinned to it; the equality tests that drive
            // the states depend on an exact match.
            if ((step < 0.0f && gain <= target) || (step > 0.0f && gain >= target))
                gain = target;
        }
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.getWritePointer (ch)[i] *= gain;
    }
    atTarget = gain == target;
}

void LoadFade::processGate (juce::AudioBuffer<float>& buffer, int tableRequests, int tablesDone, bool tablesSettled,
                            double sampleRate) noexcept
{
    const auto serial = gateSerial.load (std::memory_order_acquire);
    if (serial != serialSeen)
    {
        serialSeen = serial;
        // Tables already requested when the gate is first seen must be built too before ready can
        // end the hold.
        tablesAtStart = tableRequests;
        ++fadeStarts;
    }

    // The mark is stored before the release, so a matching release brings its mark.
    const bool released = gateReleased.load (std::memory_order_acquire) == serial;
    const int mark = gateTableMark.load (std::memory_order_relaxed);
    // While the load is unreleased, or tables up to either mark are pending, ready stays false;
    // process still ends the hold by its time limit.
    const bool ready = released && tablesDone - tablesAtStart >= 0 && tablesDone - mark >= 0 && tablesSettled;
    process (buffer, fadeStarts, ready, sampleRate);

    // Acknowledged once per gate, in the block that ends with gain at 0. If the output was already
    // silent when the gate came, that is the same block.
    if (target == 0.0f && atTarget && gateAck.load (std::memory_order_relaxed) != serialSeen)
        gateAck.store (serialSeen, std::memory_order_release);
}
} // namespace veskblock
