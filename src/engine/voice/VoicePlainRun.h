#pragma once

#include "engine/modulation/EnvAdvance.h"
#include "engine/voice/VoicePool.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "processor/block/FilterBlockValues.h"

#include <array>

namespace veskvoice
{
struct VoiceEngineState;
struct PlainRunScratch;

/** The voices that take a run together, one SIMD lane each in the filters. */
constexpr int voiceGroupSize = 64;
/** A value for every voice of a group at every sample of a run: sample j of voice k at [j * voiceGroupSize + k]. */
constexpr int groupRunSize = frameRunLength * voiceGroupSize;

/** What holds for every voice through a run and decides, with the frames,
    whether the voices may take it plain. */
struct PlainRunSettings
{
    const VoiceEngineState* engine = nullptr;
    tarvol::HeldSustainStep held { 44100.0 };
    bool sectionOn = false, laneFilters = true, ecoFilters = false;
    bool airOn = false, panOn = false, harmonicOn = false, polyEffects = false;
    bool sharedEnvelopes = false, filter2Envelope = false;
    const std::array<veskblock::ResonatorBlockSettings, 2>* resonator = nullptr; ///< the block's RESO settings
    bool ecoControl = false;                                                    ///< the RESO set-ups' eco rate
    int resoInterval = 8;                                                        ///< samples between RESO set-ups
    std::array<veskreso::ResoModeShapes, 2>* resoShapes = nullptr;               ///< each RESO filter's shared mode shapes
    PlainRunScratch* scratch = nullptr;                                          ///< where the run works
};

/** Whether the frames let the voices run plain: every frame sounds and
    reads sharp from one set, with pitch, position and spread held; no FM,
    AIR, pan modulation, voice effects or level offset. */
bool framesArePlain (const SampleFrame* frames, int count, const PlainRunSettings& settings) noexcept;

/** Whether a voice may run plain through `count` plain frames: sounding,
    its detune settled (`detuneSettled`), not gliding, its level at 0 dB
    (or, at a note's first sample, about to start there),
    and its amp envelope short of the end of its release and of a one-shot
    decay, and a stolen voice's fade-out short of its end, so it sounds
    through the run. Its envelopes, its gain and pan smoothing and its fade
    may still move: the run steps them sample by sample as the voice's own
    path does. */
bool voiceIsPlain (const VeskAudioProcessor::Voice& voice, bool detuneSettled, const PlainRunSettings& settings,
                   int count) noexcept;

/** Runs up to voiceGroupSize plain voices through `count` plain frames (at
    most frameRunLength): each voice's phases, reads, envelopes and gains,
    then the filter section. Filter 1 alone as a state-variable type, fully enabled,
    without BODY or a settings fade, runs through the whole run in SIMD lanes
    with its controls worked out ahead; any other section runs sample by
    sample on the group, its controls and RESO set-ups as each voice would
    work them out on that sample. Adds sample j of
    every voice, in order, to sumL[j] and sumR[j]. Every voice ends where the
    sample-by-sample path leaves it. */
void runPlain (VeskAudioProcessor::Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
               const PlainRunSettings& settings, float* sumL, float* sumR) noexcept;
} // namespace veskvoice
