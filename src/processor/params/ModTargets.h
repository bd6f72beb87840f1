#pragma once

#include "engine/modulation/ModEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <span>
#include <vector>

/** One modulation target: its id (for most rows the id of the parameter it
    moves) and three flag bytes, the first of which marks the targets that
    feed wavetable generation. The id text lives for the whole process. */
struct TgtDef
{
    const char* id;
    std::uint8_t flags[3];
};

/** The 569 modulation targets. A target's row is its modulation target index,
    which every per-target table of the instrument is addressed by; saved
    states store targets by id. Built during static initialisation and never
    changed afterwards, so it is read without locks from every thread. */
extern const std::vector<TgtDef> kAllTargetsVec;

/** A knob that acts only under some settings of a choice parameter. */
struct DormantDef
{
    const char* target;     // the knob's target id
    const char* control;    // the choice parameter that decides
    int wakeValue;          // the choice index at which the knob acts, when wakeMask is 0
    const char* label;      // the waking setting, as the interface names it
    std::uint32_t wakeMask; // when not 0, bit v set means the knob acts at choice index v
};

/** The dormant row of a target, or null when it has none. */
const DormantDef* dormantDefOf (int target);

/** Every dormant row, in table order. */
std::span<const DormantDef> dormantDefs() noexcept;

namespace vesktargets
{
constexpr int numTargets = 569;
constexpr int numSlotKeys = 24;

/** The targets that feed wavetable generation (first flag byte set). */
constexpr int firstShapingTarget = 32;
constexpr int lastShapingTarget = 69;

/** The 24 keys of a MOD slot that are modulation targets, in table order. */
extern const char* const kSuffixes[numSlotKeys];

/** The target index of an id (exact, case-sensitive), or -1. */
int modTargetIndex (const juce::String& id);

/** The target of an effect module's on switch, by module (SAT, GRIND, CHORUS,
    DELAY, REVERB, SMEAR, RERE8R); -1 for any other number. */
int fxOnTarget (int module);

/** False exactly for the filter-2 targets while filter 2 is inactive. */
bool isModTargetAvailable (int target, bool filter2Active) noexcept;

/** Whether the knob of a target has no effect under the current setting of
    the choice parameter that decides it. */
bool modTargetDormant (int target, const juce::AudioProcessorValueTreeState& state);

/** How many routings a change of `controlId` to `value` would wake: for each
    knob that the value wakes and that is dormant now, the active MOD slots
    routing to it with a depth above 0.000001 (available targets only). */
int countDormantRoutingsFor (const juce::AudioProcessorValueTreeState& state, const tarvol::VeskModEngine& engine,
                             bool filter2Active, const char* controlId, int value);
} // namespace vesktargets
