#pragma once

#include "engine/voice/FilterSection.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/VoiceSoundPath.h"

#include <array>

namespace veskvoice
{
/** The samples of a run whose shared values are worked out before the voices take them. */
constexpr int frameRunLength = 32;

/** What every voice of one output sample shares: the table sets, pitch,
    position, FM and the smoothing and glide coefficients. */
struct SampleShared
{
    const VeskTableSet* current = nullptr;
    const VeskTableSet* previous = nullptr; // null when no crossfade runs
    float fade = 1.0f;                      // weight of the current set
    float blur = 0.0f;
    float pitch = 0.0f;                     // semitones, global modulation included
    double pitchRatio = 1.0;
    float position = 0.5f, spread = 0.0f;

    bool fmOn = false;
    int fmMode = 0;
    bool fmSelf = false, fbSmooth = true;
    float fmRatio = 1.0f, fmAmount = 0.0f, fmFeedback = 0.0f, fmPhaseOffset = 0.0f, fmFineRatio = 1.0f;
    double fmFixedHz = 0.0;

    double sampleRate = 44100.0;
    float coef8ms = 1.0f, coef20ms = 1.0f;
    double glideCoef = 1.0;
    double listenGlideCoef = 1.0; // the listen voice's own glide: 5 ms snapped, 10 ms free
    float detune = 0.0f, detuneRaw = 0.0f;
    bool ownDetune = false;
};

/** What every voice of one output sample shares besides SampleShared: the
    read contexts, the filter section and its block values, pan, AIR, the
    slots' values and the sample's place in the block, worked out before
    the voices take the sample. */
struct SampleFrame
{
    SampleShared s;
    PositionReads reads;
    FilterSectionShared section;
    BodyBands body;
    std::array<FilterBlockSample, 2> filterBlock {};
    std::array<float, 2> panLanes {};
    AirSample air;
    std::array<float, 12> slotValues {};
    float at = 0.0f, blockLevelDb = 0.0f;
    double runningTime = 0.0;
    bool runFilter1 = false, runFilter2 = false, anyReso = false;
    bool sounds = false; ///< false when no table set is there to read: the sample stays silent
};
} // namespace veskvoice
