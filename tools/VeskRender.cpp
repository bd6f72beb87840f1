// Renders the default patch playing a short phrase to a 32-bit float WAV
// file (so peaks above full scale survive), for
// machines without a display. Prints the file's path, length and peak level.
//
// usage: vesk_render OUTPUT.wav
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vesk_render OUTPUT.wav\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = 48000.0;
    const int block = 256;
    const double seconds = 4.0;

    std::unique_ptr<juce::AudioProcessor> synth (createPluginFilter());
    synth->setRateAndBufferSizeDetails (rate, block);
    synth->prepareToPlay (rate, block);
    synth->setNonRealtime (true);

    // A short phrase: a rising minor arpeggio, then a held chord.
    juce::MidiBuffer phrase;
    const int notes[] = { 57, 60, 64, 69, 72 };
    for (int i = 0; i < 5; ++i)
    {
        phrase.addEvent (juce::MidiMessage::noteOn (1, notes[i], 0.8f), (int) (i * 0.25 * rate));
        phrase.addEvent (juce::MidiMessage::noteOff (1, notes[i]), (int) ((i * 0.25 + 0.22) * rate));
    }
    for (int n : { 57, 64, 72 })
    {
        phrase.addEvent (juce::MidiMessage::noteOn (1, n, 0.7f), (int) (1.5 * rate));
        phrase.addEvent (juce::MidiMessage::noteOff (1, n), (int) (3.0 * rate));
    }

    const int total = (int) (seconds * rate);
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> buffer (juce::jmax (2, synth->getTotalNumInputChannels()), block);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = juce::jmin (block, total - pos);
        buffer.clear();
        midi.clear();
        midi.addEvents (phrase, pos, n, -pos);
        synth->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, buffer, ch, 0, n);
    }
    synth->releaseResources();
    synth.reset();

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    file.getParentDirectory().createDirectory();
    const auto temp = file.getSiblingFile (file.getFileName() + ".part");
    {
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
    const double peakDb = peak > 0.0f ? 20.0 * std::log10 ((double) peak) : -120.0;
    std::printf ("wrote %s\nlength %.2f s, peak %.1f dBFS\n", file.getFullPathName().toRawUTF8(), seconds, peakDb);
    return 0;
}
