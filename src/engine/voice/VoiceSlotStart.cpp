#include "engine/modulation/NoteStartRestart.h"
#include "engine/voice/VoicePool.h"

#include <bit>
#include <cmath>

// What a note start and a release do to a voice's envelopes and per-voice
// modulation state, the note's context values latched for its slots, and the
// global slots a note start sets going again.

namespace
{
using tarvol::SourceType;

/** A latched CONTEXT selection's value at note start; `known` is false for selections read live. */
float latchedContext (int selection, int note, float velocity, int voicesBefore, const VeskAudioProcessor::Voice& v,
                      const veskblock::NoteHistory& notes, juce::Random& random, bool& known) noexcept
{
    known = true;
    switch (selection)
    {
        case 0: return juce::jlimit (0.0f, 1.0f, velocity);
        case 1: return juce::jlimit (-1.0f, 1.0f, (float) (note - 60) / 36.0f);
        case 2: return veskmod::drawBipolar (random);
        case 9: return notes.altValue;
        case 13: return juce::jlimit (0.0f, 1.0f, (float) voicesBefore * 0.0625f);
        case 14: return juce::jlimit (-1.0f, 1.0f, v.unisonSpread);
        case 15: return juce::jlimit (-1.0f, 1.0f, (float) (note - notes.previousNote) / 24.0f);
        default: known = false; return 0.0f;
    }
}

bool switchOn (veskparams::ValuePtr value) noexcept
{
    return value != nullptr && value->load (std::memory_order_relaxed) > 0.5f;
}
} // namespace

std::uint16_t VeskAudioProcessor::activeSlotMask() const noexcept
{
    std::uint16_t mask = 0;
    for (int s = 0; s < VeskAudioProcessor::Voice::numSlots; ++s)
        if (modEngine.slots[(size_t) s].active)
            mask = (std::uint16_t) (mask | 1u << s);
    return mask;
}

void VeskAudioProcessor::startVoiceModulation (Voice& v, bool wasSounding, std::uint16_t activeSlots) noexcept
{
    // A voice's own envelope settings are built at their first use from the
    // settings of that moment; their lines, far from the rest a note start
    // writes, stay untouched in the patches that route nothing to them.
    v.envEpoch = { -1, -1, -1 };

    // A voice that sounded restarts its envelopes from where they stand.
    v.ampEnv.start (wasSounding ? v.ampEnv.level : 0.0f);
    voicePool->started (v);
    v.filterEnv.start (wasSounding ? v.filterEnv.level : 0.0f);
    v.filter2Env.start (wasSounding ? v.filter2Env.level : 0.0f);

    v.gate = true;
    v.noteOnTime = engineSeconds;
    if (! wasSounding)
        v.followInput = 0.0f;
    // Most patches route nothing per voice: their voices' sums stay zero, and
    // their lines, far from what a note start otherwise writes, stay untouched.
    if (! v.offsetsClear)
    {
        v.offsets.fill (0.0f);
        v.offsetStep.fill (0.0f);
        v.ecoRampsReady = false;
        v.offsetsClear = true;
    }

    for (unsigned m = activeSlots; m != 0; m &= m - 1)
    {
        const int s = std::countr_zero (m);
        const auto& c = modEngine.slots[(size_t) s];
        const auto source = c.source.get();
        if (source == SourceType::env)
        {
            if (! wasSounding)
                v.slotEnv[(size_t) s] = {};
            v.slotEnv[(size_t) s].start (v.slotEnv[(size_t) s].level);
        }
        if (c.domain == 1 && source == SourceType::pachinko)
        {
            v.pachinko[(size_t) s] = {};
            v.pachinkoPhase[(size_t) s] = 0.0;
            v.pachinkoRandom[(size_t) s].setSeed (voiceEngine.seedSource.nextInt64());
        }
        if (c.domain == 1 && source == SourceType::mseg)
            v.msegPhase[(size_t) s] = 0.0;
        if (c.domain == 1 && source == SourceType::follow && ! wasSounding)
        {
            v.slotFollower[(size_t) s] = {};
            v.slotHistory[(size_t) s].restart();
            v.slotFollow[(size_t) s] = 0.0f;
        }
        // A chain that never ran a condition or a processor still holds its
        // fresh state: its lines, many to a slot, need not be written again.
        if ((v.slotChainsMoved >> s & 1u) != 0)
        {
            v.slotCond[(size_t) s].reset (s);
            v.slotProc[(size_t) s] = {};
            v.slotChainsMoved &= (std::uint16_t) ~(1u << s);
        }
    }
}

void VeskAudioProcessor::releaseVoiceModulation (Voice& v) noexcept
{
    for (auto* env : { &v.ampEnv, &v.filterEnv, &v.filter2Env })
        if (env->stage != 0)
            env->release();
    for (auto& env : v.slotEnv)
        if (env.stage != 0)
            env.release();
    v.gate = false;
}

void VeskAudioProcessor::latchVoiceContext (Voice& v, int note, float velocity, int voicesBefore,
                                            std::uint16_t activeSlots) noexcept
{
    for (unsigned m = activeSlots; m != 0; m &= m - 1)
    {
        const int s = std::countr_zero (m);
        const auto& c = modEngine.slots[(size_t) s];
        auto& random = modEngine.run[(size_t) s].random;
        bool known = false;
        if (c.domain == 1 && c.source.get() == SourceType::play)
        {
            const int output = std::clamp ((int) c.playOutput, 0, 4);
            v.slotLatched[(size_t) s] = startingNoteLanes != nullptr ? VeskPlay::laneOutput (*startingNoteLanes, output)
                                                                       : playLaneValue (output);
        }
        else if (c.domain == 1 && c.source.get() == SourceType::context)
            v.slotLatched[(size_t) s] = latchedContext (c.ctxSel, note, velocity, voicesBefore, v, modContext.notes, random, known);

        if (c.inputBType == 2)
        {
            const float b = latchedContext (c.inputBCtx, note, velocity, voicesBefore, v, modContext.notes, random, known);
            if (known)
                v.slotInputBLatched[(size_t) s] = b;
        }
    }
}

void VeskAudioProcessor::restartSlotsAtNoteStart (bool firstKey) noexcept
{
    for (int s = 0; s < VeskAudioProcessor::Voice::numSlots; ++s)
    {
        const auto& c = modEngine.slots[(size_t) s];
        if (! c.active)
            continue;
        const auto& ptr = paramCache.slotPtrs[(size_t) s];
        tarvol::NoteStartSlot slot;
        slot.source = (int) c.source.get();
        slot.perVoice = c.domain == 1;
        slot.retrig = switchOn (ptr.retrig);
        slot.synced = switchOn (ptr.syncon);
        slot.anchor = c.msegAnchor;
        slot.envMode = c.envMode;
        slot.msegTrigger = c.msegTrigger;
        slot.shape = ptr.shape != nullptr ? std::clamp ((int) ptr.shape->load (std::memory_order_relaxed), 0, 9) : 0;
        tarvol::applyNoteStartRestart (tarvol::noteStartRestart (slot, firstKey), modEngine.state[(size_t) s].clock,
                                       modEngine.run[(size_t) s]);
    }
}
