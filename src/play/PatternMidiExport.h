#pragma once

#include "play/Pattern.h"
#include "play/PlayParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace VeskPlay
{
/** One pass of a pattern, rendered offline by a private player and turned
    into a Standard MIDI File for dragging into a host. */
namespace midiexport
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
/** Rendered after the pass, so the notes of its last steps can end. */
inline constexpr std::int64_t tailSamples = 47488;
/** The longest pass rendered: five minutes. A slow free rate or long steps at
    a low tempo would otherwise keep the editor busy for minutes. */
inline constexpr std::int64_t maxPassSamples = (std::int64_t) (5 * 60 * sampleRate);
inline constexpr int ticksPerQuarter = 960;
inline constexpr const char* fileName = "VeskPlayPattern.mid";

/** The tempo a pass is rendered and written at: the host's when it reported one. */
double exportTempo (double hostTempo) noexcept;
/** The samples of one pass of the pattern at these settings, capped at `maxPassSamples`. */
std::int64_t passSamples (const Params& params, const Pattern& pattern, double tempo) noexcept;

/** Renders one pass (plus the tail) with `chord` held (C major when empty) and
    returns its notes as a one-track file at `ticksPerQuarter`, a tempo event
    first; an empty sequence (no track) when the player made no note. */
juce::MidiFile renderPassToMidi (const Params& params, const Pattern& pattern, const Lanes& lanes,
                                 const std::vector<int>& chord, double hostTempo);
} // namespace midiexport
} // namespace VeskPlay
