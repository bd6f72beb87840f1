/*
 * Turns the plugin's parameters, plus the modulation already stored in modulation, into one block
 * of ready-to-use voice settings. resolve must run first to fill the pointers and prepare second
 * to set the rate, because readBlock derives the glide coefficient from sampleRate. Each readBlock
 * call then writes clamped values into block and gives the smoothers new targets. FM is the
 * stateful part: whether it counts as on depends on where its amount smoother currently stands.
 */
#include "engine/voice/VoiceEngineState.h"

#include "engine/voice/AirNoise.h"
#include "processor/params/FmRatios.h"

#include <cmath>

namespace veskvoice
{
namespace
{
// A pointer that was never resolved yields the fallback. The relaxed load orders nothing between
// parameters, so two values read in the same block may come from different moments.
float read (ParamValue p, float fallback) noexcept { return p != nullptr ? p->load (std::memory_order_relaxed) : fallback; }

// Per-sample step of a one-pole smoother that covers about 63 % of the distance in the given time.
// 8 ms at 44100 Hz is 352.8 samples, giving about 0.0028. The product of seconds and rate must be
// above zero.
double onePole (double seconds, double rate) noexcept { return 1.0 - std::exp (-1.0 / (seconds * rate)); }
} // namespace

void VoiceParams::resolve (juce::AudioProcessorValueTreeState& state)
{
    auto get = [&state] (const char* id) -> ParamValue { return state.getRawParameterValue (id); };
    univoices = get ("univoices");
    uniphase = get ("uniphase");
    unidetune = get ("unidetune");
    uniwidth = get ("uniwidth");
    uniblend = get ("uniblend");
    glidemode = get ("glidemode");
    glidetime = get ("glidetime");
    pitch = get ("pitch");
    position = get ("position");
    posspread = get ("posspread");
    morphblur = get ("morphblur");
    playOn = get ("play_on");
    fmSource = get ("fm_source");
    fmMode = get ("fm_mode");
    fmAmount = get ("fm_amount");
    fmRatio = get ("fm_ratio");
    fmFine = get ("fm_fine");
    fmFixed = get ("fm_fixed");
    fmFeedback = get ("fm_feedback");
    fmPhase = get ("fm_phase");
    fmClean = get ("fm_clean");
    fmFbSmooth = get ("fm_fb_smooth");
}

void VoiceEngineState::setRandomSeed (juce::int64 seed) noexcept
{
    unisonRandom.setSeed (seed);
    // The XOR gives the second generator a different seed, so noise seeds do not repeat the unison
    // phase sequence.
    seedSource.setSeed (seed ^ 0x5DEECE66DLL);
}

void VoiceEngineState::prepare (double rate) noexcept
{
    // Keeps the rate exactly as given, even zero or negative, while sampleRate falls back to
    // 44100.
    preparedFor = rate;
    sampleRate = rate > 0.0 ? rate : 44100.0;
    coef8ms = onePole (0.008, sampleRate);
    coef20ms = onePole (0.02, sampleRate);
    // At 44100 Hz this is 132 samples; the minimum of 1 keeps the length from reaching zero at
    // very low rates.
    stealFadeLength = std::max (1, (int) std::lround (sampleRate * 0.003));
    coef3ms = onePole (0.003, sampleRate);
    coef30ms = 1.0f - (float) std::exp (-1.0 / (0.03 * sampleRate));
    airLowpassCoef = veskair::lowpassCoef (sampleRate);
    for (const bool snapping : { false, true })
        listenGlideCoef[snapping ? 1 : 0] = 1.0 - std::exp (-1.0 / ((snapping ? 0.005 : 0.01) * sampleRate));

    pitch.reset (sampleRate, 0.01);
    for (auto* s : { &position, &posSpread, &blur, &fmAmount, &fmFine, &fmFixed, &fmFeedback, &fmPhase })
        s->reset (sampleRate, 0.015);

    // Needs the new sampleRate and the ramp lengths set above. It only sets targets for most
    // smoothers, so the loop below jumps them there and playback does not begin with a sweep.
    readBlock (false);
    for (auto* s : { &pitch, &position, &posSpread, &blur, &fmAmount, &fmFine, &fmFixed, &fmFeedback, &fmPhase })
        s->setCurrentAndTargetValue (s->getTargetValue());
}

void VoiceEngineState::readBlock (bool fmBypassed) noexcept
{
    auto& b = block;
    b.glideMode = juce::jlimit (0, 2, (int) read (params.glidemode, 0.0f));
    const auto& m = modulation;
    // Modulated glide replaces the knob instead of adding to it.
    const double glideSeconds = juce::jlimit (0.001, 2.0, (double) (m.glideSeconds >= 0.0f ? m.glideSeconds
                                                                                          : read (params.glidetime, 0.08f)));
    b.glideCoef = onePole (std::max (glideSeconds, 0.0005), sampleRate);
    b.detuneRaw = read (params.unidetune, 15.0f) + m.detune;
    b.detune = juce::jlimit (0.0f, 50.0f, b.detuneRaw);
    b.widthRaw = read (params.uniwidth, 0.5f) + m.width;
    b.blendRaw = read (params.uniblend, 1.0f) + m.blend;
    b.width = juce::jlimit (0.0f, 1.0f, b.widthRaw);
    b.blend = juce::jlimit (0.0f, 1.0f, b.blendRaw);
    b.unisonVoices = juce::jlimit (1, 16, (int) read (params.univoices, 1.0f));
    b.unisonPhase = (int) read (params.uniphase, 0.0f);
    b.pitchTarget = juce::jlimit (-144.0f, 144.0f, read (params.pitch, 0.0f));
    b.playOn = read (params.playOn, 0.0f) > 0.5f;

    // Bypassing sets the target to zero but not the current value, so FM fades out over the
    // smoother's ramp.
    b.fmAmountTarget = fmBypassed ? 0.0f : juce::jlimit (0.0f, 1.0f, read (params.fmAmount, 0.0f) + m.fmAmount);
    b.fmClean = juce::jlimit (0.0f, 1.0f, read (params.fmClean, 0.5f) + m.fmClean);
    b.fmSelf = (int) read (params.fmSource, 0.0f) == 1;
    b.fbSmooth = read (params.fmFbSmooth, 1.0f) > 0.5f;

    const float fine = juce::jlimit (-100.0f, 100.0f, read (params.fmFine, 0.0f) + m.fmFine);
    const float fixed = juce::jlimit (0.0f, 1.0f, read (params.fmFixed, 0.0f) + m.fmFixed);
    const int ratioIndex = juce::jlimit (0, (int) veskparams::kFmRatios.size() - 1, (int) read (params.fmRatio, 2.0f));
    // Stays on while a fade-out is still running, and also at zero global amount when a per-voice
    // slot may raise it.
    b.fm.on = b.fmAmountTarget > 0.0f || fmAmount.getCurrentValue() > 0.0f || (m.fmPerVoice && ! fmBypassed);
    const float reach = std::max (fmAmount.getCurrentValue(), b.fmAmountTarget);
    const float voiceReach = m.fmPerVoice && ! fmBypassed ? juce::jlimit (0.0f, 1.0f, m.fmUpAmount + reach) : 0.0f;
    // The index grows with the square of the amount, taken at the higher end of the ramp. A reach
    // of 0.5 with 0.2 from per-voice slots gives 0.7, so 10 * 0.49 = 4.9.
    b.fmIndexHeadroom = 10.0f * std::max (reach, voiceReach) * std::max (reach, voiceReach);
    b.fm.selfSource = b.fmSelf;
    b.fm.mode = juce::jlimit (0, 2, (int) read (params.fmMode, 0.0f));
    b.fm.ratio = veskparams::kFmRatios[(size_t) ratioIndex];
    b.fm.fineFactor = (float) std::exp2 (fine / 1200.0);
    // Zero means no fixed frequency; above it the range is exponential, 0.5 giving 100 Hz and 1
    // giving 10 kHz.
    b.fm.fixedHz = fixed > 0.0f ? std::pow (10.0, 4.0 * (double) fixed) : 0.0;

    pitch.setTargetValue (b.pitchTarget);
    position.setTargetValue (juce::jlimit (0.0f, 1.0f, read (params.position, 0.5f)));
    posSpread.setTargetValue (juce::jlimit (0.0f, 1.0f, read (params.posspread, 0.0f) + m.posSpread));
    blur.setTargetValue (juce::jlimit (0.0f, 1.0f, read (params.morphblur, 0.0f) + m.blur));
    if (b.fm.on)
    {
        fmAmount.setTargetValue (b.fmAmountTarget);
        fmFine.setTargetValue (fine);
        fmFixed.setTargetValue (fixed);
        fmFeedback.setTargetValue (juce::jlimit (0.0f, 1.0f, read (params.fmFeedback, 0.0f) + m.fmFeedback));
        fmPhase.setTargetValue (juce::jlimit (0.0f, 1.0f, read (params.fmPhase, 0.0f) + m.fmPhase));
    }
    else
    {
        // With FM off there is nothing to smooth, so all five values jump. When FM returns, the
        // amount rises from zero and the others already sit at their latest settings.
        fmAmount.setCurrentAndTargetValue (0.0f);
        fmFine.setCurrentAndTargetValue (fine);
        fmFixed.setCurrentAndTargetValue (fixed);
        fmFeedback.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, read (params.fmFeedback, 0.0f) + m.fmFeedback));
        fmPhase.setCurrentAndTargetValue (juce::jlimit (0.0f, 1.0f, read (params.fmPhase, 0.0f) + m.fmPhase));
    }
}

} // namespace veskvoice
