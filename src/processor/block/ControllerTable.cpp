/*
 * Turns MIDI messages into targets for a set of smoothers. Messages set targets and raise a flag;
 * advancing moves the smoothers by a block and lowers the flag once none is ramping, so idle
 * blocks cost almost nothing. With MPE input, channels 2 and up write to per-channel smoothers for
 * bend, pressure and slide, while their other controllers go to the shared ones.
 */
#include "processor/block/ControllerTable.h"

#include <cmath>

namespace veskblock
{
namespace
{
float unit (int value) noexcept { return juce::jmin (1.0f, (float) value / 127.0f); }

// A stored time is never 0, which means "never".
juce::uint32 stamp (juce::uint32 nowMs) noexcept { return nowMs | 1u; }
} // namespace

// Preparing and advancing both go through this walk, so a smoother left out of it would never get
// its ramp length or move.
template <typename Fn>
void ControllerTable::forEachSmoother (Fn&& fn) noexcept
{
    for (auto* s : { &modWheel, &channelPressure, &pitchBend, &sustain })
        fn (*s);
    for (auto* table : { &controllers, &notePressure })
        for (auto& s : *table)
            fn (s);
    for (auto* table : { &memberBend, &memberPressure, &memberSlide })
        for (auto& s : *table)
            fn (s);
}

void ControllerTable::prepare (double sampleRate) noexcept
{
    // 48 kHz gives a ramp of 960 samples; a rate of 0 or less gives 0.
    const int ramp = sampleRate > 0.0 ? (int) std::floor (sampleRate * 0.02) : 0;
    forEachSmoother ([ramp] (LinearSmoother& s) { s.reset (ramp); });
    ramping = false;
    bendRange.fill (48.0f);
    bendRange[0] = 2.0f;
    // With 127 in both halves no parameter is selected, so data entry changes no bend range until
    // RPN 0 is chosen.
    rpnCoarse.fill (127);
    rpnFine.fill (127);
    lastNotePressureMs.store (0);
    lastChannelPressureMs.store (0);
}

void ControllerTable::advance (int numSamples) noexcept
{
    if (! ramping)
        return;
    bool stillRamping = false;
    forEachSmoother ([numSamples, &stillRamping] (LinearSmoother& s)
    {
        s.skip (numSamples);
        stillRamping = stillRamping || s.countdown > 0;
    });
    ramping = stillRamping;
}

void ControllerTable::resetNotePressure (int note) noexcept
{
    // Jumps instead of ramping, so the new note does not hear the previous one's pressure fade
    // out.
    if (note >= 0 && note < 128)
        notePressure[(size_t) note].jumpTo (0.0f);
}

double ControllerTable::memberBendRatio (int channel, bool mpeInput) const noexcept
{
    if (! mpeInput || channel == 1)
        return 1.0;
    const auto c = (size_t) (juce::jlimit (1, numChannels, channel) - 1);
    // Half bend with a range of 48 is 24 semitones, a factor of 4. Channel 0 is clamped to the
    // first slot, whose bend never gets a target, so it yields 1.
    return std::exp2 ((double) memberBend[c].current * (double) bendRange[c] / 12.0);
}

void ControllerTable::apply (juce::uint8 status, juce::uint8 data1, juce::uint8 data2, int channel, bool mpeInput,
                             juce::uint32 nowMs) noexcept
{
    // Raised for every message, even one that starts no ramp; the next advance lowers it again if
    // nothing moves.
    ramping = true;
    channel = juce::jlimit (1, numChannels, channel);
    const bool member = mpeInput && channel >= 2;
    const auto ch = (size_t) (channel - 1);

    switch (status & 0xf0)
    {
        case 0xa0:
            notePressure[(size_t) juce::jmin (127, (int) data1)].setTarget (unit (data2));
            lastNotePressureMs.store (stamp (nowMs), std::memory_order_relaxed);
            break;

        case 0xb0:
            applyController (data1 & 0x7f, data2, channel, member);
            break;

        case 0xd0:
            if (member)
            {
                memberPressure[ch].setTarget (unit (data1));
                lastNotePressureMs.store (stamp (nowMs), std::memory_order_relaxed);
            }
            else
            {
                channelPressure.setTarget (unit (data1));
                lastChannelPressureMs.store (stamp (nowMs), std::memory_order_relaxed);
            }
            break;

        case 0xe0:
        {
            // Joins two 7-bit halves around the centre 8192: 0 gives -1, 8192 gives 0 and 16383
            // gives about 0.9999.
            const float bend = juce::jlimit (-1.0f, 1.0f, (float) (((int) data2 * 128 + (int) data1) - 8192) / 8192.0f);
            (member ? memberBend[ch] : pitchBend).setTarget (bend);
            break;
        }

        default:
            break;
    }
}

void ControllerTable::applyController (int number, int value, int channel, bool member) noexcept
{
    const float v = unit (value);
    const auto ch = (size_t) (channel - 1);

    if (member)
    {
        // Data entry applies only while this channel has RPN 0 selected. Controller 6 sets whole
        // semitones and discards the fraction, then 38 adds hundredths: 12 followed by 50 gives
        // 12.5.
        const bool bendSensitivity = rpnCoarse[ch] == 0 && rpnFine[ch] == 0;
        switch (number)
        {
            case 6:
                if (bendSensitivity)
                    bendRange[ch] = (float) value;
                return;
            case 38:
                if (bendSensitivity)
                    bendRange[ch] = std::floor (bendRange[ch]) + (float) value / 100.0f;
                return;
            case 74: memberSlide[ch].setTarget (v); return;
            case 100: rpnFine[ch] = value; return;
            case 101: rpnCoarse[ch] = value; return;
            default: break;
        }
    }

    if (number == 1)
        modWheel.setTarget (v);
    else if (number == 64)
        sustain.setTarget (v);
    // Controllers 1 and 64 are stored here as well as in their own smoothers. The index relies on
    // the caller masking the number to 0..127.
    controllers[(size_t) number].setTarget (v);
}
} // namespace veskblock
