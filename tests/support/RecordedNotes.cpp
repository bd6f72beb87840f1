/*
 * Builds the list of recorded notes by walking notes.tsv and reading the WAV file each line names.
 * Lines that are too short and files that give no samples are skipped without an error, so the
 * result can be shorter than the list. A missing notes.tsv reads as empty text and gives no notes.
 */
#include "support/RecordedNotes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vesktest::sources
{
namespace
{
juce::File fixtureFolder() { return juce::File (juce::String (VESK_TEST_DATA_DIR) + "/processor/fixtures/recorded-notes"); }

/** The file's first channel at the suite's rate; empty when it cannot be read or has another rate. */
std::vector<float> readMono (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the true flag has the stream deleted even
    // when no reader can be made.
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->sampleRate != sourceRate || reader->lengthInSamples <= 0)
        return {};
    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    // The last two flags ask for the left channel only, which matches the one-channel buffer.
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    return { audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples() };
}
} // namespace

std::vector<SourceNote> recordedNotes()
{
    std::vector<SourceNote> notes;
    juce::StringArray lines;
    lines.addLines (fixtureFolder().getChildFile ("notes.tsv").loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.startsWith ("#") || line.trim().isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        // Six columns are needed, in this order: file name, key, fine tuning in cents, onset,
        // note-off and family. Further columns are ignored.
        if (fields.size() < 6)
            continue;
        SourceNote note;
        note.channels = { readMono (fixtureFolder().getChildFile (fields[0])) };
        if (note.channels.front().empty())
            continue;
        note.midiNote = fields[1].getIntValue();
        note.fineCents = fields[2].getDoubleValue();
        note.onset = fields[3].getDoubleValue();
        note.noteOff = fields[4].getDoubleValue();
        note.family = fields[5];
        notes.push_back (std::move (note));
    }
    return notes;
}
} // namespace vesktest::sources
