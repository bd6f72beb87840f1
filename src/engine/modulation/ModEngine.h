#pragma once

#include "engine/modulation/CarryGlide.h"
#include "engine/modulation/EnvAdvance.h"
#include "engine/modulation/Follower.h"
#include "engine/modulation/MsegRasters.h"
#include "engine/modulation/Relaxed.h"
#include "engine/modulation/SlotChain.h"
#include "engine/modulation/SlotClock.h"
#include "engine/modulation/SlotOutput.h"
#include "engine/modulation/SlotRunState.h"
#include "engine/modulation/SlotShapes.h"
#include "engine/modulation/StepSources.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace tarvol
{
/** A MOD slot's source kind; the numbers are stored in saved states. */
enum class SourceType : int
{
    lfo = 0, env = 1, context = 2, step = 3, macro = 4,
    follow = 5, pachinko = 6, xy = 7, mseg = 8, play = 9
};

/** Number of context selections (VELOCITY .. SLIDE). */
constexpr int numContextSelections = 24;

/** Whether a context selection is read per voice (from the voice that plays). */
bool isPerVoiceContext (int selection) noexcept;

/** Whether a context selection reads -1..1 by nature. */
bool isBipolarContext (int selection) noexcept;

/** A STEP source's pattern. */
struct StepPattern
{
    static constexpr int maxSteps = 64;

    veskmod::Relaxed<int> count { 8 };
    std::array<veskmod::Relaxed<float>, maxSteps> values {};
    std::array<veskmod::Relaxed<float>, maxSteps> probabilities { makeOnes() };
    veskmod::Relaxed<int> direction { 0 }, offset { 0 }, randomKind { 0 };
    veskmod::Relaxed<bool> freeze { false };

    /** The stored "Steps" text form, and its reader (fresh pattern for an unusable text). */
    juce::String toText() const;
    static StepPattern fromText (const juce::String& text);

private:
    static std::array<veskmod::Relaxed<float>, maxSteps> makeOnes() noexcept;
};

/** The node configuration of one MOD slot: its discrete settings, written in
    place by the message thread and read once per block by the audio thread. */
struct SlotConfig
{
    veskmod::Relaxed<bool> active { false };
    veskmod::Relaxed<SourceType> source { SourceType::lfo };
    veskmod::Relaxed<bool> bipolar { true };
    veskmod::Relaxed<bool> bypass { false };
    veskmod::Relaxed<int> domain { 0 };
    veskmod::Relaxed<int> proc1 { 0 }, proc2 { 0 };
    veskmod::Relaxed<int> envMode { 0 }, ctxSel { 0 }, ccNum { 1 };
    StepPattern steps;
    veskmod::Relaxed<int> pachinkoCount { 8 };
    veskmod::Relaxed<bool> pachinkoPerVoice { false };
    veskmod::Relaxed<bool> msegPerVoice { false };
    veskmod::Relaxed<int> msegTrigger { 0 }, msegAnchor { 0 }, syncMultSet { 0 }, syncMultSwitch { 0 };
    veskmod::Relaxed<int> playOutput { 0 };
    veskmod::Relaxed<bool> playStepDomain { false };
    veskmod::Relaxed<int> inputBType { 0 }, inputBSlot { 0 }, inputBCtx { 0 };
    veskmod::Relaxed<int> func { 0 }, condOutMode { 0 };
    veskmod::Relaxed<int> followerDetector { 0 }, followerBand { 0 }, followerTap { 0 }, followerChannel { 0 };
    veskmod::Relaxed<bool> flip { false };

    /** Domain (1 per voice) and natural polarity derived from the source and its settings. */
    int derivedDomain() const noexcept;
    bool naturallyBipolar() const noexcept;
};

/** The run state of one slot kept from block to block on the audio thread. */
struct SlotRun
{
    SlotClock clock;
    SyncMultState syncMult;
    int shape = 0;
    float depthLevel = 0.0f;
    float effectiveDepth = 0.0f;
    veskmod::Relaxed<float> weight { 0.0f }; // also read by the editor and the table generator
    float reading = 0.0f;
    float blockValue = 0.0f;  // for the block's per-target sums
    float globalValue = 0.0f; // for the voices and the display
    float previousOutput = 0.0f;
    float inputB = 0.0f;
    float smoothedMacro = 0.0f;
    float smoothedPlay = 0.0f;
    FollowerState follower;
    bool noSidechain = false;
    bool voiceDependent = false;
    CarryGlide carry, inputBCarry;
    EnvConfig envConfig;  // ENV slots: this block's settings, for the voices
    EnvState displayEnv;
    // The follower's modulated parameters of the block, for the voices' own followers.
    float followAttack = 0.005f, followRelease = 0.15f, followGain = 1.0f, followFrequency = 1000.0f;
    // The modulation other slots apply to this slot's own knobs, per key of
    // the slot's 24 key targets, in each target's units.
    std::array<float, 24> keyOffset {};
    float syncMultSum = 0.0f;
    bool syncMultRouted = false;
    float glide = 0.0f; // STEP and PACHINKO glide of the block, seconds
    // PACHINKO knobs of the block.
    PachinkoKnobs pachinkoKnobs;
    StepRun step;
    PachinkoRun pachinko;
    bool gate = false; // MSEG sustain gate of the block
    SlotChain chain;   // the output chain of the block
};

/** The modulation engine: Slots MOD slots reaching Targets modulation targets.
    Per-routing data lives in flat tables indexed slot * Targets + target. */
template <int Slots, int Targets>
class ModEngine
{
public:
    static constexpr int numSlots = Slots;
    static constexpr int numTargets = Targets;
    static constexpr int numRoutings = Slots * Targets;

    using ParamList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    /** Appends the MOD-slot host parameters to the layout's list. */
    static void addParams (ParamList& list);

    ModEngine()
    {
        slots[0].active = true;
        for (auto& r : run)
            r.random.setSeed (juce::Random::getSystemRandom().nextInt64());
    }

    using Slot = SlotConfig;

    std::array<Slot, Slots> slots {};
    // Routing depth (-1..1) and bypass: written in place by the editor while
    // the audio block reads them, so each is a relaxed atomic; every store
    // raises the setting-change count, as the block keeps which targets
    // each slot reaches until it moves.
    std::array<veskmod::Announced<float>, numRoutings> depth {};
    std::array<veskmod::Announced<bool>, numRoutings> bypass {};

    /** The routing's depth, 0 while it is bypassed. */
    float routedDepth (int slot, int target) const noexcept
    {
        const auto i = (size_t) (slot * Targets + target);
        return bypass[i] ? 0.0f : depth[i].get();
    }

    std::array<MsegRasters, Slots> msegs {};

    // Engine-wide PLAY SYNC MULT settings.
    veskmod::Relaxed<int> playSyncMultSet { 0 }, playSyncMultSwitch { 0 };

    /** Eco flags of the block: the voices may evaluate their per-voice slots
        (control rate) and update modulated filter coefficients (filter rate)
        every 16 samples. */
    bool ecoControlRate = false, ecoFilterRate = false;

    /** Whether a slot moves slowly enough for the eco control rate. */
    bool isSlow (int slot, double sampleRate) const noexcept
    {
        const auto& c = slots[(size_t) slot];
        const auto& st = state[(size_t) slot];
        switch (c.source.get())
        {
            case SourceType::env:
            {
                const auto& e = st.envConfig;
                return ! (e.mode == envmode::loop && (e.attack + e.hold + e.decay) * e.timeScale < 0.02f);
            }
            case SourceType::follow: return c.domain != 1 || isAnalysisDetector (c.followerDetector);
            case SourceType::context:
            case SourceType::macro:
            case SourceType::xy: return true;
            default:
            {
                const int cells = clockCells ((int) c.source.get(), c.steps.count, c.steps.direction, c.pachinkoCount);
                return st.clock.increment * sampleRate * cells <= 50.0;
            }
        }
    }

    /** The block's eco decision over the slots and their routings to the fast filter targets. */
    void decideEco (bool ecoModeOn, double sampleRate, const int* filterTargets, int numFilterTargets) noexcept
    {
        ecoControlRate = ecoFilterRate = false;
        if (! ecoModeOn)
            return;

        const auto perVoice = [this] (int k)
        { return slots[(size_t) k].active && (slots[(size_t) k].domain == 1 || state[(size_t) k].voiceDependent); };

        for (int k = 0; k < Slots; ++k)
            if (perVoice (k) && ! isSlow (k, sampleRate))
                return;
        ecoControlRate = true;

        for (int k = 0; k < Slots; ++k)
        {
            if (! slots[(size_t) k].active || perVoice (k) || state[(size_t) k].weight == 0.0f)
                continue;
            for (int i = 0; i < numFilterTargets; ++i)
            {
                const auto r = (size_t) (k * Targets + filterTargets[i]);
                if (depth[r] != 0.0f && ! bypass[r] && ! isSlow (k, sampleRate))
                    return;
            }
        }
        ecoFilterRate = true;
    }

    veskmod::SlotRunStates run;
    std::array<SlotRun, Slots> state {};
    FollowerAnalysis followerAnalysis;

    /** The previous block's instrument signal as mid and side, read by SELF followers. */
    std::vector<float> selfMid, selfSide;
    int selfLength = 0;

    /** Sizes the SELF tap for the block size and restarts the run state. Allocates. */
    void prepare (int blockSize)
    {
        const auto size = (size_t) std::max (blockSize, 8192);
        selfMid.assign (size, 0.0f);
        selfSide.assign (size, 0.0f);
        selfLength = 0;
        reset();
    }

    /** Deterministic start state of every slot's random and run state (prepare to play). */
    void reset() noexcept
    {
        // The restart below covers every request but the voices' processor
        // stages, which the next block still puts back.
        runResets.keepOnly (resetProcessor1 | resetProcessor2);
        veskmod::restartAll (run);
        for (auto& s : state)
        {
            const float macro = s.smoothedMacro, play = s.smoothedPlay;
            s = {};
            s.smoothedMacro = macro;
            s.smoothedPlay = play;
        }
    }

    /** Parts of a slot's run state that a reset request puts back. */
    enum RunReset : std::uint32_t
    {
        resetStepRandom = 1, // STEP position and held values, chaos, random walk, smooth random
        resetPachinko = 2,   // PACHINKO row, cell values, output
        resetWhole = 4,      // all of the slot's run state: phases, held and smoothed values, counters
        resetConditions = 8, // both condition states (a new FUNC starts from a clean comparison)
        resetProcessor1 = 16, // the first processor stage's state, the slot's and every voice's
        resetProcessor2 = 32  // the second one's
    };

    /** The request bit of processor stage 0 or 1. */
    static constexpr std::uint32_t resetProcessor (int stage) noexcept
    {
        return stage == 0 ? resetProcessor1 : resetProcessor2;
    }

    /** Message thread: asks for parts of a slot's run state to be put back. The
        run state belongs to the audio thread, which serves the request at the
        start of its next block, before it reads the slot; lock-free. Settings
        written before the request are seen by the block that serves it. */
    void requestRunReset (int slot, std::uint32_t parts) noexcept
    {
        if (slot >= 0 && slot < Slots)
            runResets.raise (slot, parts);
    }

    /** The slot's whole run state back to its start, with a fresh random value from its own generator. */
    void resetSlotRuntime (int slot) noexcept { requestRunReset (slot, resetWhole); }

    /** Message thread: a STEP slot's step value was written (its values are
        relaxed atomics); the step playing now takes it at the next block start. */
    void noteStepEdited (int slot, int step) noexcept
    {
        if (slot >= 0 && slot < Slots && step >= 0 && step < StepPattern::maxSteps)
            editedSteps[(size_t) slot].raise (step);
    }

    /** Audio thread, at the block start: serves the pending reset requests and
        step edits. The voices keep run state of their own (their processor
        stages): `voiceReset (slot, parts)` puts back theirs for every slot served. */
    template <typename VoiceReset>
    void serveRunResets (VoiceReset&& voiceReset) noexcept
    {
        for (int k = 0; k < Slots; ++k)
        {
            if (const auto parts = runResets.take (k); parts != 0)
            {
                applyRunReset (k, parts);
                voiceReset (k, parts);
            }
            tarvol::takeEditedSteps (state[(size_t) k].step, slots[(size_t) k].steps, editedSteps[(size_t) k].take());
        }
    }

    float evalShapeOrRandom (int slot, int shape, double phase, float stepSeconds, bool integrate, float rateHz) noexcept
    {
        return tarvol::evalShapeOrRandom (run[(size_t) slot], shape, phase, stepSeconds, integrate, rateHz);
    }

    void advanceRandomOnWrap (int slot) noexcept
    {
        tarvol::advanceRandomOnWrap (run[(size_t) slot], state[(size_t) slot].shape);
    }

    static Derivative lorenzDeriv (double x, double y, double z) noexcept { return tarvol::lorenzDeriv (x, y, z); }
    static Derivative rosslerDeriv (double x, double y, double z) noexcept { return tarvol::rosslerDeriv (x, y, z); }

    static float followerBandFilterSample (float x, FollowerState& s, int band, float frequency, double rate) noexcept
    {
        return tarvol::followerBandFilterSample (x, s, band, frequency, rate);
    }

    float followerBlockFinalize (FollowerHistory& s, int detector, int numSamples, float attack, float release,
                                 float gain, double rate) noexcept
    {
        return followerAnalysis.finalize (s, detector, numSamples, attack, release, gain, rate);
    }

    //============================================================================== node configuration
    void writeNodeConfigToState (juce::ValueTree tree, juce::UndoManager* undo) const;
    void loadNodeConfigFromState (const juce::ValueTree& tree);

    static juce::Identifier slotSourcePropId (int slot);
    static juce::Identifier slotEnvModePropId (int slot);
    static juce::Identifier slotCtxSelPropId (int slot);
    static juce::Identifier slotCcNumPropId (int slot);
    static juce::Identifier slotStepPropId (int slot);
    static juce::Identifier slotPachinkoPropId (int slot);
    static juce::Identifier slotMsegPerVoicePropId (int slot);
    static juce::Identifier slotMsegTriggerPropId (int slot);
    static juce::Identifier slotMsegAnchorPropId (int slot);
    static juce::Identifier slotSyncMultSetPropId (int slot);
    static juce::Identifier slotSyncMultSwitchPropId (int slot);
    static juce::Identifier slotPlayOutputPropId (int slot);
    static juce::Identifier slotPlayStepDomainPropId (int slot);
    static juce::Identifier slotInputBTypePropId (int slot);
    static juce::Identifier slotInputBSlotPropId (int slot);
    static juce::Identifier slotInputBCtxPropId (int slot);
    static juce::Identifier slotFuncPropId (int slot);
    static juce::Identifier slotCondOutModePropId (int slot);
    static juce::Identifier slotFollowerDetectorPropId (int slot);
    static juce::Identifier slotFollowerBandPropId (int slot);
    static juce::Identifier slotFollowerTapPropId (int slot);
    static juce::Identifier slotFollowerMSPropId (int slot);
    static juce::Identifier slotPolarityPropId (int slot);
    static juce::Identifier slotFlipPropId (int slot);

private:
    veskmod::RunResetRequests<Slots> runResets;
    std::array<EditedSteps, Slots> editedSteps {};

    void applyRunReset (int k, std::uint32_t parts) noexcept
    {
        auto& st = state[(size_t) k];
        auto& r = run[(size_t) k];
        if ((parts & resetWhole) != 0)
        {
            // The smoothed knob readings follow their knobs, not the source: they stay.
            const float macro = st.smoothedMacro, play = st.smoothedPlay;
            st = {};
            st.smoothedMacro = macro;
            st.smoothedPlay = play;
            r.restartRandomAndChaos();
            r.restartEvaluation (k);
            return;
        }
        for (int stage = 0; stage < 2; ++stage)
            if ((parts & resetProcessor (stage)) != 0)
                for (auto& set : r.processors)
                    set[(size_t) stage] = {};
        if ((parts & resetStepRandom) != 0)
        {
            st.step = {};
            r.restartRandomAndChaos();
        }
        if ((parts & resetPachinko) != 0)
            st.pachinko = {};
        if ((parts & resetConditions) != 0)
            for (auto& condition : r.conditions)
                condition.reset (k);
    }
};

using VeskModEngine = ModEngine<12, 569>;
} // namespace tarvol
