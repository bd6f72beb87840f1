/*
 * Gathers what one RESO filter of a voice needs into a single set-up input and applies it to both
 * channels' mode banks. Block settings shared by the voices are added to the voice's own offsets,
 * while resonance and cutoff arrive already worked out for this sample. The resonator banks are
 * settled first, since the calls at the end write into them.
 */
#include "engine/voice/VoiceResoSetup.h"

#include "engine/voice/VoiceEngineState.h"

namespace veskvoice
{
void setupVoiceReso (VoiceSoundState& sound, const VoiceResoSample& at, int filter, const FilterRunValues& controls,
                     const std::array<float, 6>& own, double step, bool stereo) noexcept
{
    sound.settleResoBanks();
    const auto& e = *at.engine;
    const auto f = (size_t) filter;
    const auto& rb = (*at.resonator)[f];
    const auto& block = (*at.filterBlock)[f];
    veskreso::ResoSetupInput in;
    in.filterIndex = filter;
    in.material = at.section->setting[f].shift;
    in.resonance = controls.resonance;
    in.cutoffNorm = controls.cutoffNorm;
    in.keyTrack = block.keytrack;
    in.anchorNote = block.anchor;
    const auto& envConfig = f == 0 ? e.filterEnv : e.filter2Env;
    in.attackSeconds = envConfig.attack * envConfig.timeScale;
    // A cycle spans 2048 units of step, so a step of 20 at 48000 Hz gives 468.75 Hz.
    in.voiceHz = (float) (step * e.sampleRate / 2048.0);
    in.eco = at.ecoControl;
    in.stereo = stereo;
    in.modes = (float) rb.modes;
    // The offsets' order is fixed by VoiceResoOffsets: index 3 belongs to excite, so spread and
    // mix take 4 and 5.
    in.inharm = rb.inharm + own[0];
    in.damp = rb.damp + own[1];
    in.position = rb.pos + own[2];
    in.spread = rb.spread + own[4];
    in.mix = rb.mix + own[5];
    in.autoGain = rb.autoGain;
    in.gainDb = rb.gainDb;
    in.seed = sound.resoSeed;
    in.shapes = at.shapes != nullptr ? &(*at.shapes)[f] : nullptr;
    // The strike takes the voice's own excite offset; both channels get the same burst.
    in.excite = rb.excite + own[3];
    auto& banks = sound.filters[f];
    // The first channel gets a copy of the strike flag, so a change made to it by that call cannot
    // hide a pending strike from the second channel.
    bool strikeLeft = sound.resoStrike[f];
    veskreso::setupReso (sound.reso[f], &banks[0].resoBank, 1, in, strikeLeft, e.sampleRate);
    veskreso::setupReso (sound.reso[f], &banks[1].resoBank, 1, in, sound.resoStrike[f], e.sampleRate);
}
} // namespace veskvoice
