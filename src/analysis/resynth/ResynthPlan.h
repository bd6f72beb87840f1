#pragma once

#include "analysis/resynth/DrawFit.h"
#include "analysis/sample/SampleInfo.h"
#include "engine/wavetable/TableParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** What the sample import applies to the patch, worked out from the analysis
    of one audio file. Pure functions: nothing here touches a processor. */
namespace VeskSampleResynth
{
constexpr int cycleSize = 4096;
constexpr int drawnSize = 2048;

/** The import's working record, built on the stack of one import. */
struct Analysis
{
    bool valid = false;
    VeskSampleImport::Info info;
    std::array<float, cycleSize> cycleA {}, cycleB {};
    VeskEngineParams paramsA, paramsB, estimateA, estimateB;
    float airA = 0.0f, airB = 0.0f;
    DrawFit drawFitA, drawFitB;
    bool useDrawnA = false, useDrawnB = false;
    std::array<float, drawnSize> drawnA {}, drawnB {};
    /** How many dB louder each engine's frame must play to be heard through
        the response its cycle was built against as loud against its peak
        as the source (VeskSampleImport::heardGainDb and heardMomentDb); 0
        with no response. */
    float heardGainDbA = 0.0f, heardGainDbB = 0.0f;
};

/** One parameter write: a host parameter id and a value in its own units. */
struct Write
{
    juce::String paramId;
    float value = 0.0f;
};

/** Everything one import applies, filtered through a lock mask. */
struct Plan
{
    std::vector<Write> writes;
    bool enginesWritable = false;
    bool sourceWritable = false;
    bool ampShapesWritable = false;
    bool filterShapesWritable = false;
    std::array<int, 3> ampCurveKind { 1, 1, 1 };
    std::array<float, 3> ampCurveBend {};
    std::array<int, 3> filterCurveKind { 1, 1, 1 };
    std::array<float, 3> filterCurveBend {};
    bool modWritable = false;
    bool useDrawnA = false, useDrawnB = false;
    std::array<float, drawnSize> drawnA {}, drawnB {};
    bool postImage = false;
    bool resonator = false;
    /** Filter 2 runs after filter 1 as its second section: the same low-pass,
        cutoff, resonance and filter envelope (stage curves included), and
        whatever moves filter 1's cutoff moves it too. */
    bool filterSeries = false;
    bool burst = false;
    float burstAmount = 0.0f, burstTime = 0.0f;
    bool pitchEnv = false;
    float pitchEnvSemitones = 0.0f;
    float pitchEnvDecay = 0.0f, pitchEnvDecayBend = 0.0f;
    int pitchEnvDecayShape = 3;
    float pitchEnvAttack = 0.001f, pitchEnvAttackBend = 0.0f;
    int pitchEnvAttackShape = 1;
    bool brightMsegOn = false;
    juce::String brightMseg;
    float brightMsegSeconds = 0.0f, brightMsegDepth = 0.0f;
    /** A swell of the unison detune at the note's start, `unisonSweepCents`
        falling back over `unisonSweepSeconds`, that lines the stack's copies
        up when the source's do. */
    bool unisonSweep = false;
    float unisonSweepCents = 0.0f, unisonSweepSeconds = 0.0f;
    /** The amp's decay falls onto a sustain that falls away itself (an
        envelope on the amp's sustain, `sustainFallFrom` at the note's start,
        held `sustainFallHold`, to silence over `sustainFallSeconds` on its
        own curve); the writes and the decay's curve above already play that
        fast decay onto it. Where no slot is free for the sustain's envelope
        the amp plays the analysis's one decay instead. */
    bool sustainFall = false;
    float sustainFallFrom = 0.0f, sustainFallHold = 0.0f, sustainFallSeconds = 0.0f, sustainFallBend = 0.0f;
    int sustainFallKind = 1;
    /** How many dB over a fresh patch's the master gain plays, so that the
        engines' frames, played through the response their cycle was built
        against, are heard as loud against their peak as the source was; 0
        leaves the gain as it is. */
    float levelMoveDb = 0.0f;
    int lockMask = 0;
};

/** Whether the analysed filter is played as filter 1 and filter 2 in
    series: a moving low-pass heard as two resonant sections, with filter 2
    free (no resonator in it) and the filter group writable. */
bool playsTwoSections (const VeskSampleImport::Info& info, bool filterWritable);

/** The parameter values the analysis implies, in a fixed order; ids may
    repeat (the first one wins when the plan is built). Nothing is clamped. */
std::vector<Write> estimates (const Analysis& analysis, bool msegAllowed, bool filterWritable);

/** The writes of `estimates` minus the locked groups' (one per id, the first
    kept), with everything else the import writes and what it may touch. */
Plan buildPlan (const Analysis& analysis, int lockMask);

/** The lock groups (ascending) that `lockMask` locks and that the import
    would otherwise change; empty for a mask of 0. */
std::vector<int> lockedGroupsTouched (const Analysis& analysis, int lockMask);

/** "Locked sections not changed: " and the groups' short names, or empty. */
juce::String lockReport (const std::vector<int>& groups);

/** The depths (0..1) of the MOD slots a pitch envelope of `semitones` needs
    against a target that a full-depth slot moves by 2 x `range`: at most two
    slots, each taking what it can of the rest. One slot of depth 0 when the
    range is 0. */
std::vector<float> pitchEnvDepths (float semitones, float range);
} // namespace VeskSampleResynth
