// DRAG MIDI in the PLAY PATTERN window: a drag out of the handle writes one
// rendered pass as a MIDI file, read back here from disk, and starts the
// file drag only for a file written whole.
#include "PatternWindowRig.h"
#include "play/PatternMidiExport.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
struct Note
{
    int key, velocity;
    double tick;
};

struct ExportRig : PatternWindowRig
{
    ExportRig()
    {
        openByEdit();
        content().exportFolder = out.folder();
        content().startFileDrag = [this] (const juce::StringArray& files) { dragged.add (files.joinIntoString ("|")); };
    }

    /** The live pattern: these ARP pool indices, or rests for -1. */
    void setSteps (std::initializer_list<int> indices)
    {
        auto pattern = processor().getLivePattern();
        pattern.length = (int) indices.size();
        int i = 0;
        for (const int index : indices)
        {
            pattern.steps[(size_t) i].index = juce::jmax (0, index);
            pattern.steps[(size_t) i++].rest = index < 0;
        }
        processor().setLiveContent (pattern, processor().getLiveLanes());
        content().timerCallback();
    }

    /** The host's tempo, as the next blocks report it. */
    void hostTempo (double bpm)
    {
        host.setTransport (bpm, 0.0, false);
        host.render (2);
    }

    /** Drags out of the handle, farther than the 8 pixels that start it. */
    void dragOut()
    {
        const auto from = inWindow (content().dragHandle);
        windowDriver->drag (from, from + juce::Point<int> (30, 0));
    }

    /** The exported file read back: its header facts, tempo event and note-ons. */
    bool readBack()
    {
        juce::FileInputStream in (out.file ("VeskPlayPattern.mid"));
        if (! in.openedOk() || ! file.readFrom (in))
            return false;
        notes.clear();
        if (file.getNumTracks() == 1)
            for (const auto* e : *file.getTrack (0))
                if (e->message.isNoteOn())
                    notes.push_back ({ e->message.getNoteNumber(), e->message.getVelocity(), e->message.getTimeStamp() });
        return true;
    }

    /** FF 51 03 and the three tempo bytes of the track's first tempo event. */
    juce::MemoryBlock tempoBytes()
    {
        for (const auto* e : *file.getTrack (0))
            if (e->message.isTempoMetaEvent())
                return { e->message.getRawData(), (size_t) e->message.getRawDataSize() };
        return {};
    }

    vesktest::TempFolder out;
    juce::StringArray dragged;
    juce::MidiFile file;
    std::vector<Note> notes;
};

juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const int v : values)
        block.append (&v, 1);
    return block;
}
} // namespace

TEST (PatternMidiExport, ADragOutWritesOnePassOnACMajorChordAtTheHostTempo)
{
    struct Case
    {
        double hostBpm;
        std::initializer_list<int> tempo;
        double ticksPerStep;
    };
    for (const auto& c : { Case { 0.0, { 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20 }, 240.0 },
                           Case { 90.0, { 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B }, 240.0 } })
    {
        ExportRig rig;
        rig.hostTempo (c.hostBpm);
        rig.setSteps ({ 0, 1, 2, 1 });
        rig.dragOut();

        ASSERT_EQ (rig.dragged, juce::StringArray { rig.out.file ("VeskPlayPattern.mid").getFullPathName() });
        ASSERT_TRUE (rig.readBack());
        EXPECT_EQ (rig.file.getTimeFormat(), 960);
        EXPECT_EQ (rig.file.getNumTracks(), 1);
        juce::MemoryBlock header;
        rig.out.file ("VeskPlayPattern.mid").loadFileAsData (header);
        ASSERT_GE (header.getSize(), 14u);
        EXPECT_EQ (juce::MemoryBlock (header.getData(), 14),
                   bytes ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0 }))
            << "format 1, one track, 960 ticks";
        EXPECT_EQ (rig.tempoBytes(), bytes (c.tempo)) << c.hostBpm;

        // Nothing held: the steps pick from C, E, G at velocity 100, a 1/16 apart.
        ASSERT_GE (rig.notes.size(), 4u);
        const int expected[] = { 60, 64, 67, 64 };
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (rig.notes[i].key, expected[i]) << i;
            EXPECT_EQ (rig.notes[i].velocity, 100) << i;
            EXPECT_NEAR (rig.notes[i].tick - rig.notes[0].tick, c.ticksPerStep * (double) i, 1.0) << i;
        }
    }
}

TEST (PatternMidiExport, NotesStartingInTheTailAreKeptAndNothingPlayedWritesNoFile)
{
    ExportRig rig;
    rig.hostTempo (120.0);
    // One 1/16 step is 6000 samples: the 47488-sample tail holds eight more.
    rig.setSteps ({ 0 });
    rig.dragOut();
    ASSERT_TRUE (rig.readBack());
    const double end = (6000.0 + (double) VeskPlay::midiexport::tailSamples) / 48000.0 * 2.0 * 960.0;
    EXPECT_GE (rig.notes.size(), 8u);
    for (const auto& n : rig.notes)
        EXPECT_LT (n.tick, end);
    EXPECT_GT (rig.notes.back().tick, 240.0) << "notes after the pass";

    // Every step a rest: no file, no drag.
    ExportRig silent;
    silent.setSteps ({ -1, -1, -1, -1 });
    silent.dragOut();
    EXPECT_FALSE (silent.out.file ("VeskPlayPattern.mid").exists());
    EXPECT_TRUE (silent.dragged.isEmpty());
}

TEST (PatternMidiExport, ASlowPassIsCutAtFiveMinutes)
{
    // 4-BAR steps at 30 BPM: 32 s a step, 64 steps would be over half an hour.
    ExportRig rig;
    rig.hostTempo (30.0);
    rig.setParam ("play_syncnum", 4.0f);
    rig.setParam ("play_syncden", 1.0f);
    std::vector<int> steps (64);
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i] = (int) (i % 3);
    auto pattern = rig.processor().getLivePattern();
    pattern.length = 64;
    for (size_t i = 0; i < 64; ++i)
        pattern.steps[i] = { steps[i], false };
    rig.processor().setLiveContent (pattern, rig.processor().getLiveLanes());
    rig.content().timerCallback();
    ASSERT_FLOAT_EQ (rig.content().params.stepLenQuarters, 16.0f);

    rig.dragOut();
    ASSERT_TRUE (rig.readBack());
    const double ticksPerSecond = 0.5 * 960.0;
    const double end = 300.0 * ticksPerSecond + (double) VeskPlay::midiexport::tailSamples / 48000.0 * ticksPerSecond;
    ASSERT_FALSE (rig.notes.empty());
    EXPECT_LT (rig.notes.back().tick, end);
    EXPECT_NEAR ((double) rig.notes.size(), 10.0, 1.0) << "a step every 32 s for five minutes";
}

TEST (PatternMidiExport, AFileThatCannotBeWrittenWholeStartsNoDragAndKeepsTheLastOne)
{
    {
        // The file's name is taken by a folder: the finished temporary cannot replace it.
        ExportRig rig;
        rig.out.file ("VeskPlayPattern.mid").createDirectory();
        rig.setSteps ({ 0, 1 });
        rig.dragOut();
        EXPECT_TRUE (rig.dragged.isEmpty());
    }
    {
        // A folder that refuses new files leaves the last export as it was.
        ExportRig rig;
        rig.setSteps ({ 0, 1 });
        rig.dragOut();
        ASSERT_EQ (rig.dragged.size(), 1);
        juce::MemoryBlock before;
        rig.out.file ("VeskPlayPattern.mid").loadFileAsData (before);
        rig.setSteps ({ 2, 2, 2 });
        {
            vesktest::ScopedReadOnlyFolder readOnly (rig.out.folder());
            rig.dragOut();
        }
        EXPECT_EQ (rig.dragged.size(), 1);
        juce::MemoryBlock after;
        rig.out.file ("VeskPlayPattern.mid").loadFileAsData (after);
        EXPECT_EQ (after, before);
    }
}
