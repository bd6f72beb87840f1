#pragma once

#include "processor/block/LinearSmoother.h"

#include <array>
#include <atomic>

namespace veskblock
{
/** The performer's controllers as smoothed values: set by the block's MIDI
    at event positions, advanced by whole blocks so a change reaches the
    voices and modulation sources from the next block on, over 20 ms.

    With MPE input on, channels 2..16 are member channels carrying per-note
    pitch bend, pressure, slide (controller 74) and their own bend range
    (RPN 0); channel 1, and every channel with MPE off, is the master. */
class ControllerTable
{
public:
    static constexpr int numChannels = 16;

    /** Every value to 0, ramps to 20 ms, bend ranges 2 (channel 1) and 48
        semitones, no RPN selected. */
    void prepare (double sampleRate) noexcept;

    /** Advances every smoother by the block length. */
    void advance (int numSamples) noexcept;

    /** One poly pressure, controller, channel pressure or pitch bend message
        on channel 1..16. nowMs stamps the pressure times. */
    void apply (juce::uint8 status, juce::uint8 data1, juce::uint8 data2, int channel, bool mpeInput,
                juce::uint32 nowMs) noexcept;

    /** A note-on starts its note's pressure from 0. */
    void resetNotePressure (int note) noexcept;

    /** The pitch factor of a voice on this channel (0..16): with MPE input on,
        a member channel's smoothed bend times its bend range; 1 on channel 1,
        which is the master whose wheel is a modulation source, and with MPE off. */
    double memberBendRatio (int channel, bool mpeInput) const noexcept;

    LinearSmoother modWheel, channelPressure, pitchBend, sustain;
    std::array<LinearSmoother, 128> controllers;
    std::array<LinearSmoother, numChannels> memberBend, memberPressure, memberSlide;
    std::array<LinearSmoother, 128> notePressure;
    std::array<float, numChannels> bendRange {};
    std::array<int, numChannels> rpnCoarse {}, rpnFine {};
    std::atomic<juce::uint32> lastNotePressureMs { 0 }, lastChannelPressureMs { 0 };

private:
    template <typename Fn>
    void forEachSmoother (Fn&& fn) noexcept;

    void applyController (int number, int value, int channel, bool member) noexcept;

    /** Whether some smoother may still be ramping: only a message starts a
        ramp, so while none runs the block has nothing to advance. */
    bool ramping = false;
};
} // namespace veskblock
