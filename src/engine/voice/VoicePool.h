#pragma once

#include "engine/modulation/EnvAdvance.h"
#include "engine/modulation/Follower.h"
#include "engine/modulation/SlotOutput.h"
#include "engine/modulation/StepSources.h"
#include "engine/voice/FilterSection.h"
#include "engine/voice/NoteBatchScan.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/UnisonPlaces.h"
#include "engine/voice/VoiceSampleFrame.h"
#include "engine/voice/VoiceSound.h"
#include "processor/PluginProcessor.h"
#include "processor/block/RoutingBlock.h"

#include <algorithm>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

/** One voice slot of the pool. A note of N unison voices occupies N slots.
    Each voice starts a cache line, and what a pass over the pool asks of it
    (is it free or live, which key holds it, the amplifier's stage) lies in
    that first line: a note start scans every voice in use, and each voice
    lies far from the next. */
struct alignas (64) VeskAudioProcessor::Voice
{
    int note = -1;
    int channel = 1;              // MIDI channel 1..16 of its note-on, 0 when the message had none
    bool stealing = false;        // fading out because it was stolen
    int stealFadeTotal = 0, stealFadeLeft = 0;
    bool keyHeld = false;         // its key (or gate) is still down
    bool sustained = false;       // its key went up while the sustain pedal was down; the pedal holds it
    float releaseVelocity = 0.0f; // velocity of the note-off, 0..1
    bool fromPattern = false;     // started by the pattern player
    bool listenVoice = false;     // owned by side-chain listening
    // Every routing sum and eco ramp step is zero and the ramps are not ready:
    // a note start need not clear them. Cleared wherever they are written.
    bool offsetsClear = true;
    // Bit k: slot k's condition or processor state may have moved from fresh
    // since the last note start cleared it (set wherever its chain runs them).
    std::uint16_t slotChainsMoved = 0xffff;
    bool gate = false;            // set at note start, cleared by the release
    juce::uint32 startStamp = 0;  // larger = newer
    int polyTail = 0;             // samples of effect tail left after the amp envelope ended
    // The amplifier's stage decides whether the voice sounds.
    tarvol::EnvState ampEnv;
    double freqTarget = 0.0;      // glide target in Hz
    double freqCurrent = 0.0;     // the frequency the voice glides from (moves while gliding)
    float pitch = 60.0f;          // note number, possibly fractional
    double pitchBendRatio = 1.0;  // per-channel bend ratio under MPE input, rewritten every block

    // Pitch and glide
    double noteHz = 0.0;          // tuned note frequency before unison detune
    double glideFromLog2 = 0.0, glideToLog2 = 0.0;
    bool gliding = false;
    double phaseInc = 0.0;        // freqCurrent * 2048 / sample rate

    // Oscillator
    double oscPhase = 0.0;        // 0..4096; one period of the note is 2048 units
    double fmPhase = 0.0;         // cycles, 0..1
    float fmOut1 = 0.0f, fmOut2 = 0.0f;
    int mipLower = 0, mipUpper = 1;
    float mipFrac = 0.0f;
    int fmMipLower = 0, fmMipUpper = 1;
    float fmMipFrac = 0.0f;

    // Unison, level and pan
    float unisonSpread = 0.0f;
    float detuneApplied = 0.0f, detuneTarget = 0.0f;
    float detuneOffset = 0.0f, widthOffset = 0.0f, blendOffset = 0.0f;
    float velocityShare = 1.0f;
    float gainTarget = 1.0f, gain = 1.0f;
    std::array<float, 2> panGainTarget { 1.0f, 1.0f }, panGain { 1.0f, 1.0f };
    float panTarget = 0.0f, pan = 0.0f;
    float chordRank = 0.0f, chordRankTarget = 0.0f;
    float followInput = 0.0f;     // the mean of this voice's output channels, last sample
    juce::int64 samplesSinceStart = 0;
    double noteOnTime = 0.0;      // the engine's running time at note start, seconds
    /** The offsets and settings generation the per-voice envelope copies were
        built from; -1 from a note start on, so that each copy is built from
        the settings of the moment at its first use. */
    std::array<int, 3> envEpoch { -1, -1, -1 }; // amplifier, filter, filter 2

    // Envelopes
    tarvol::EnvState filterEnv, filter2Env;
    /** The envelopes' own settings of a voice that per-voice routings reach,
        and the routing offsets they were built with. */
    tarvol::EnvConfig ampEnvConfig, filterEnvConfig, filter2EnvConfig;
    std::array<float, 8> envCache {};
    std::array<float, 4> env2Cache {};

    // Per-voice MOD slots
    static constexpr int numSlots = 12;
    std::array<tarvol::EnvState, numSlots> slotEnv {};
    std::array<float, numSlots> slotLatched {}, slotInputBLatched {}, slotValue {};
    std::array<tarvol::CondState, numSlots> slotCond {};
    std::array<std::array<tarvol::ProcState, 2>, numSlots> slotProc {};
    std::array<tarvol::PachinkoRun, numSlots> pachinko {};
    std::array<juce::Random, numSlots> pachinkoRandom;
    std::array<double, numSlots> pachinkoPhase {}, msegPhase {};
    std::array<tarvol::FollowerLevel, numSlots> slotFollower {};
    std::array<float, numSlots> slotFollow {};

    // Per-voice routing sums, one per per-voice target, and their eco ramps.
    std::array<float, veskblock::kPerVoiceTargets.size()> offsets {}, offsetStep {};
    bool ecoRampsReady = false;

    juce::Random noise;           // seeded from the engine's seed source at every note start

    /** Filters, resonator banks, air, mesh, BODY memories, level and per-voice effects. */
    veskvoice::VoiceSoundState sound;

    /** The block-rate analysers of the per-voice FOLLOW slots: 2048 samples of
        history for every slot (about 96 KiB a voice), kept last so the fields
        every sample touches stay together. Only slots that analyse write here. */
    std::array<tarvol::FollowerHistory, numSlots> slotHistory {};

    bool isActive() const noexcept { return ampEnv.stage != 0; }
    bool isLive() const noexcept { return ampEnv.stage != 0 && ! stealing; }
    bool isFree() const noexcept { return ampEnv.stage == 0 && polyTail == 0; }

    /** The offset of a per-voice target row (see veskblock::kPerVoiceTargets). */
    float offsetOf (int row) const noexcept { return offsets[(size_t) row]; }

    void resetFilter2() noexcept { sound.clearFilter (1); }
};

namespace veskvoice
{
struct PlainRunScratch;
}

/** Storage for every voice slot, allocated once; voices are constructed in
    place, in index order, and never move, so pointers to them stay valid. */
class VeskAudioProcessor::VoicePool
{
public:
    VoicePool();
    ~VoicePool();

    VoicePool (const VoicePool&) = delete;
    VoicePool& operator= (const VoicePool&) = delete;

    int size() const noexcept { return count.load (std::memory_order_acquire); }
    Voice& operator[] (int index) noexcept { return slots()[index]; }

    /** One past the highest voice that may not be free: every voice from
        here up has a silent amp envelope and no effect tail, so a scan for
        sounding voices can stop here. Found once a block (`findInUse`) and
        raised whenever a voice starts (`started`). Audio thread only. */
    int inUse() const noexcept { return std::min (inUseEnd, size()); }
    void findInUse() noexcept;
    void started (const Voice& v) noexcept { inUseEnd = std::max (inUseEnd, (int) (&v - slots()) + 1); }

    /** Constructs voices at the top until the pool holds `target` (at most maxVoices). */
    void growTo (int target);

    /** Destroys voices from the top until the pool holds `target`. */
    void shrinkTo (int target);

    /** Sizes every voice's lines for the rate and block; voices grown later
        are sized the same way. Not for the audio thread. */
    void prepareVoices (double sampleRate, int blockSize);

    std::mutex mutex;

    /** A sounding voice's sample on its way out: the gains its filtered sample takes. */
    struct PendingOutput
    {
        Voice* voice = nullptr;
        float gainLeft = 0.0f, gainRight = 0.0f;
    };

    /** Every sounding voice's sample between its oscillator part and its
        output: the filter section runs on all of them at once, in SIMD lanes
        (or voice by voice while `laneFilters` is off, the scalar reference
        the tests compare the lanes with). Audio thread only. */
    std::array<veskvoice::SectionVoice, maxVoices> sectionVoices {};
    std::array<PendingOutput, maxVoices> pendingOutputs {};

    /** A sounding voice's table read of this sample, worked out before any
        voice reads, and what its chain after the oscillator needs. */
    struct PendingRead
    {
        Voice* voice = nullptr;
        const veskvoice::PositionReads* read = nullptr; ///< the shared contexts, or the voice's entry of ownReads
        double phase = 0.0, ratio = 1.0;
        float readGain = 1.0f; ///< what the table read is scaled by: FM RING or AM, and the fade past Nyquist
        float envelope = 0.0f, morph = 0.5f;
    };
    std::array<PendingRead, maxVoices> pendingReads {};
    std::array<Voice*, maxVoices> soundingVoices {}; ///< the voices sounding at the start of a stretch, in pool order
    /** Per sounding voice: whether its smoothing, and its unison detune, stand still through the stretch. */
    std::array<bool, maxVoices> smoothingSettled {}, detuneSettled {};
    std::array<veskvoice::PositionReads, maxVoices> ownReads {};
    /** The sample's sharp reads through the shared context, taken as one batch, and their results. */
    std::array<veskvoice::SharpReadInput, maxVoices> sharpReads {};
    std::array<float, maxVoices> sharpOut {};
    bool laneFilters = true;
    /** The voices whose own effects run in a segment, and their notes. Audio thread only. */
    std::array<veskvoice::PolyEffects*, maxVoices> polyEffects {};
    std::array<float, maxVoices> polyNoteHz {};
    /** Where every voice's SATURATE runs side by side (or voice by voice while
        `laneShapers` is off, the scalar reference the tests compare the lanes with). */
    std::unique_ptr<veskfx::SaturateLanesWork> saturateLanes;
    bool laneShapers = true;
    /** The shared values of a run's samples. Kept from stretch to stretch so
        that no stretch pays for setting up all of them: a frame's fields are
        written before they are read (those a silent or table-less sample
        leaves are read only from frames that sound). Audio thread only. */
    std::array<veskvoice::SampleFrame, veskvoice::frameRunLength> frames {};
    /** Where a plain run works. */
    std::unique_ptr<veskvoice::PlainRunScratch> plainRun;
    /** Each RESO filter's mode shapes, shared by the voices' set-ups. Audio thread only. */
    std::array<veskreso::ResoModeShapes, 2> resoShapes {};
    /** Where a note's unison copies sit, for the unison settings a note last started with. Audio thread only. */
    veskvoice::UnisonPlaces unisonPlaces;
    /** Whether some voice may still be marked as the listening voice: set
        when one is, cleared once a pass has released them all. Audio thread only. */
    bool listenVoicesMarked = false;
    /** What the last note start knew of the pool, for the next one in the same run of note-ons. Audio thread only. */
    veskvoice::NoteBatchScan noteBatch;
    /** The block's first stretch is still to come: its start picks the mips
        of every sounding voice, so a note started before it leaves them to
        that pick rather than working them out twice. Audio thread only. */
    bool mipsPickedAtBlockStart = false;

private:
    Voice* slots() noexcept { return reinterpret_cast<Voice*> (storage); }
    const Voice* slots() const noexcept { return reinterpret_cast<const Voice*> (storage); }

    void* storage = nullptr;
    bool storageMapped = false; ///< mapped from the system (see VoicePool.cpp) rather than taken from the heap
    double preparedRate = 0.0;
    int preparedBlock = 512;
    // Published only after the new slots are built, so a reader on the
    // audio thread never walks into a half-constructed voice.
    std::atomic<int> count { 0 };
    int inUseEnd = maxVoices;
};
