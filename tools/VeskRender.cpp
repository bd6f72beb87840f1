// Renders the default patch playing a short phrase to a 32-bit float WAV
// file (so peaks above full scale survive), for
// machines without a display. Prints the file's path, length and peak level.
//
// usage: vesk_render OUTPUT.wav
#include "processor/PluginProcessor.h"
#include "processor/audition/DefaultPhraseRender.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>

// The returned pointer belongs to the caller, which is why main wraps it in a unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vesk_render OUTPUT.wav\n");
        return 2;
    }

    // JUCE's message manager has to exist before the processor is created and until it is gone, so
    // this object comes first in main.
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = 48000.0;
    const double seconds = 4.0;

    std::unique_ptr<juce::AudioProcessor> synth (createPluginFilter());
    const auto out = VeskAudition::renderDefaultPhrase (*synth, rate, 256, seconds);
    const int total = out.getNumSamples();
    synth.reset();

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    file.getParentDirectory().createDirectory();
    // The audio goes to a sibling ".part" file and is moved into place at the end, so a failed
    // write leaves nothing half-finished under the requested name.
    const auto temp = file.getSiblingFile (file.getFileName() + ".part");
    {
        // The inner scope ends the writer's life before the move: its destructor completes the WAV
        // header and closes the stream.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (temp), rate, 2, 32, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (out, 0, total))
        {
            std::fprintf (stderr, "vesk_render: could not write %s\n", temp.getFullPathName().toRawUTF8());
            return 1;
        }
    }
    if (! temp.moveFileTo (file))
    {
        std::fprintf (stderr, "vesk_render: could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    const float peak = out.getMagnitude (0, total);
    // Silence has no logarithm, so a zero peak prints as -120. A peak of 0.5 gives -6.0 and 2.0
    // gives +6.0.
    const double peakDb = peak > 0.0f ? 20.0 * std::log10 ((double) peak) : -120.0;
    std::printf ("wrote %s\nlength %.2f s, peak %.1f dBFS\n", file.getFullPathName().toRawUTF8(), seconds, peakDb);
    return 0;
}
