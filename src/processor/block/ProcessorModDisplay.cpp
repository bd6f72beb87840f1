/*
 * Copies the slots' state at the block end into modSnapshot. It reads routing.slotValues, so the
 * routing stage must have run for this block, and it takes the newest live voice as a pointer that
 * may be null. The display envelopes are the one thing advanced here: followDisplayEnvelope copies
 * the voice's envelope while there is one and runs that copy on afterwards, with or without an
 * editor.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The end of the block for the editor's modulation displays: each slot's
// phase, level, random and chaos values, source value, envelope settings and
// display envelope, function output, output and second input, with the
// newest voice standing in for the slots that run per voice.

namespace
{
using tarvol::SourceType;
constexpr int numSlots = tarvol::VeskModEngine::numSlots;
constexpr int lorenzShape = 8;

// An envelope counts its stage time in one of two fields, and the precise flag tells which one is
// current.
float stageTimeOf (const tarvol::EnvState& env) noexcept
{
    return env.precise ? (float) env.stageTimePrecise : env.stageTime;
}

/** The display envelope mirrors the newest voice's; with none left, a
    released envelope runs out on screen. */
template <typename Config, typename State>
void followDisplayEnvelope (const Config& c, State& st, const tarvol::EnvState* newestEnv, int numSamples,
                            double rate) noexcept
{
    // The whole state is copied, so when the voice disappears the envelope goes on from the stage
    // and level it last had. Stage 0 means there is nothing left to run, and the sample loop is
    // skipped.
    if (newestEnv != nullptr)
        st.displayEnv = *newestEnv;
    else if (c.active && c.source.get() == SourceType::env && st.displayEnv.stage != 0)
        for (int n = 0; n < numSamples; ++n)
            tarvol::envAdvance (st.displayEnv, st.envConfig, rate);
}
} // namespace

void VeskAudioProcessor::writeModDisplay (int numSamples, const Voice* newest) noexcept
{
    auto& engine = modEngine;
    auto& d = modSnapshot;
    const double rate = juce::jmax (1.0, getSampleRate());

    // With no editor to show them, only the display envelopes move on, so
    // that one opened later takes them up where they stand.
    if (! editorPresent.load (std::memory_order_relaxed))
    {
        for (size_t i = 0; i < (size_t) numSlots; ++i)
            followDisplayEnvelope (engine.slots[i], engine.state[i], newest != nullptr ? &newest->slotEnv[i] : nullptr,
                                   numSamples, rate);
        return;
    }

    for (int k = 0; k < numSlots; ++k)
    {
        const auto i = (size_t) k;
        const auto& c = engine.slots[i];
        auto& st = engine.state[i];
        const auto& run = engine.run[i];
        const auto source = c.source.get();
        const bool perVoice = c.domain == 1;
        // The finished output after routing; the per-voice cases below replace it only for the
        // source display.
        const float output = routing.slotValues[i];

        d.phase[i] = (float) st.clock.phase;
        d.level[i] = st.effectiveDepth;
        d.depthOffset[i] = st.keyOffset[(size_t) veskblock::targets::depth];
        d.previousRandom[i] = run.randomNow;
        d.currentRandom[i] = run.randomNext;
        // Scaled by shape before clamping: a chaosX of 10 shows as 0.5 for shape 8 and as about
        // 0.83 for the others.
        d.chaos[i] = juce::jlimit (-1.0f, 1.0f, (float) run.chaosX / (st.shape == lorenzShape ? 20.0f : 12.0f));

        const auto& mseg = engine.msegs[i];
        // Written only when there is a voice to read; otherwise the snapshot keeps the last phase.
        if (source == SourceType::mseg && perVoice && newest != nullptr)
            d.voiceMsegPhase[i] = (float) newest->msegPhase[i];

        float sourceValue = output;
        // An envelope shows the voice's raw level, taken before function, processors and mapping;
        // without a voice the slot's global value is shown.
        if (source == SourceType::env)
            sourceValue = newest != nullptr ? newest->slotEnv[i].level : st.globalValue;
        else if (perVoice && (source == SourceType::pachinko || source == SourceType::mseg || source == SourceType::play))
        {
            if (newest == nullptr)
                sourceValue = st.globalValue;
            else if (source == SourceType::pachinko)
                sourceValue = newest->pachinko[i].output;
            else if (source == SourceType::mseg)
                sourceValue = mseg.playing().valueAt (newest->msegPhase[i]);
            else
                sourceValue = newest->slotLatched[i];
        }
        d.sourceValue[i] = sourceValue;

        const auto& e = st.envConfig;
        // timeScale stretches the four times but not sustain, which is a level: an attack of 0.003
        // at scale 10 shows as 0.03.
        d.envAttack[i] = e.attack * e.timeScale;
        d.envHold[i] = e.hold * e.timeScale;
        d.envDecay[i] = e.decay * e.timeScale;
        d.envSustain[i] = e.sustain;
        d.envRelease[i] = e.release * e.timeScale;
        d.envMode[i] = e.mode;

        // Must come before the next two lines, which read the stage and time it has just set.
        followDisplayEnvelope (c, st, newest != nullptr ? &newest->slotEnv[i] : nullptr, numSamples, rate);
        d.envStage[i] = st.displayEnv.stage;
        d.envStageTime[i] = stageTimeOf (st.displayEnv);

        // Only direction 3 fills the display's generated steps; for other directions the
        // snapshot's row is left as it was.
        if (source == SourceType::step && c.steps.direction == 3)
            for (size_t n = 0; n < st.step.generated.size(); ++n)
                d.stepGenerated[i][n] = st.step.generated[n];

        d.inputB[i] = st.inputB;
        d.noSidechain[i] = st.noSidechain;
        // Stays 1 for a slot whose function is not one of 1 to 4. For those, a per-voice slot
        // shows the newest voice's condition, or 0 without a voice, and a global slot shows the
        // block's own.
        float function = 1.0f;
        if (c.func >= 1 && c.func <= 4)
            function = perVoice ? (newest != nullptr ? newest->slotCond[i].output : 0.0f)
                                : run.conditions[veskmod::SlotRunState::blockSet].output;
        d.functionOutput[i] = function;
        d.output[i] = output;
    }

    // Stage and time fall to 0 together when no voice is left.
    d.ampStage = newest != nullptr ? newest->ampEnv.stage : 0;
    d.ampStageTime = newest != nullptr ? stageTimeOf (newest->ampEnv) : 0.0f;
    d.filterStage = newest != nullptr ? newest->filterEnv.stage : 0;
    d.filterStageTime = newest != nullptr ? stageTimeOf (newest->filterEnv) : 0.0f;
}
