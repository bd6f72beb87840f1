/*
 * Queues a fixed set of notes at absolute sample positions, then runs the processor over them
 * block by block, copying the first two channels of each block to the output and leaving the
 * processor released but still in non-realtime mode.
 */
#include "processor/audition/DefaultPhraseRender.h"

namespace VeskAudition
{
juce::AudioBuffer<float> renderDefaultPhrase (juce::AudioProcessor& synth, double rate, int block, double seconds)
{
    synth.setRateAndBufferSizeDetails (rate, block);
    synth.prepareToPlay (rate, block);
    synth.setNonRealtime (true);

    juce::MidiBuffer phrase;
    const int notes[] = { 57, 60, 64, 69, 72 };
    for (int i = 0; i < 5; ++i)
    {
        phrase.addEvent (juce::MidiMessage::noteOn (1, notes[i], 0.8f), (int) (i * 0.25 * rate));
        // Each note sounds for 0.22 s of its 0.25 s step, so it ends before the next one starts.
        phrase.addEvent (juce::MidiMessage::noteOff (1, notes[i]), (int) ((i * 0.25 + 0.22) * rate));
    }
    for (int n : { 57, 64, 72 })
    {
        phrase.addEvent (juce::MidiMessage::noteOn (1, n, 0.7f), (int) (1.5 * rate));
        phrase.addEvent (juce::MidiMessage::noteOff (1, n), (int) (3.0 * rate));
    }

    const int total = (int) (seconds * rate);
    juce::AudioBuffer<float> out (2, total);
    juce::AudioBuffer<float> buffer (juce::jmax (2, synth.getTotalNumInputChannels()), block);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = juce::jmin (block, total - pos);
        buffer.setSize (buffer.getNumChannels(), n, true, false, true);
        buffer.clear();
        midi.clear();
        // Shifting by -pos makes positions block-relative: sample 12000 becomes offset 224 in the
        // block starting at 11776.
        midi.addEvents (phrase, pos, n, -pos);
        synth.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, pos, buffer, ch, 0, n);
    }
    synth.releaseResources();
    return out;
}
} // namespace VeskAudition
