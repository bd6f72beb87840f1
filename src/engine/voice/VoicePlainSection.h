#pragma once

#include "engine/voice/VoiceFilterControls.h"
#include "engine/voice/VoicePlainRun.h"
#include "engine/voice/VoicePlainScratch.h"

namespace veskvoice
{
/** The filter section on a group of plain voices through a run: in[c] and
    out[c] hold sample j of voice k at [j * voiceGroupSize + k]; `steps` are
    the voices' phase steps. Each voice's controls and RESO set-ups are
    worked out as on its own path, and each voice gets what the section
    gives it sample by sample. While the section keeps its shape (which
    filters run, their settings and routing) each filter takes the whole
    run at once: lane types across the voices, the others voice by voice.
    Works in settings.scratch. */
void runPlainSection (VeskAudioProcessor::Voice* const* voices, int voiceCount, const SampleFrame* frames, int count,
                      const PlainRunSettings& settings, const double* steps, const float* const* in, float* const* out,
                      int channels) noexcept;
} // namespace veskvoice
