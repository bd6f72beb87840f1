// The processor's phrase-audition services for the preset browser and the
// save dialog.

#include "processor/PluginProcessor.h"

void VeskAudioProcessor::startAudition (VeskAudition::AuditionPhrase phrase, double)
{
    // The second argument is ignored; without a host tempo the phrase plays at 120 BPM.
    auditionPlayer.start (std::move (phrase), hostTempo > 0.0 ? hostTempo : 120.0);
}

void VeskAudioProcessor::stopAudition() noexcept { auditionPlayer.requestStop(); }

VeskAudition::AuditionPhrase VeskAudioProcessor::getLastPlayedPhrase() const
{
    const double rate = preparedSampleRate;
    // Limits the phrase to eight quarter notes and looks back 12 seconds, which is 576000 samples
    // at 48 kHz.
    return previewRecorder.getLastPlayedPhrase (8 * VeskAudition::ticksPerQuarter, previewRecorder.clockNow(), rate, hostTempo,
                                                (juce::int64) (12.0 * rate));
}
