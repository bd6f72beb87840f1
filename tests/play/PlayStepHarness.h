#pragma once

#include "play/PlayEngine.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

/** Drives the pattern player one step per block: each block is exactly one
    step long, its step sits at a chosen offset, and every emitted note event
    is collected with its absolute sample time. */
struct PlayStepHarness
{
    struct Event
    {
        std::int64_t time = 0;
        bool on = false;
        int note = 0;
        int channel = 0;
        int velocity = 0;
    };

    static constexpr double sampleRate = 48000.0;
    static constexpr double stepRate = 10.0; // 4800 samples per step
    static constexpr int blockSize = 4800;

    VeskPlay::PlayEngine engine;
    VeskPlay::Params params;
    VeskPlay::Pattern pattern;
    VeskPlay::Lanes lanes;
    std::vector<Event> events;
    bool keyPressed = false;

    PlayStepHarness() { params.on = true; }

    void hold (const std::vector<int>& notes, int velocity = 100)
    {
        for (int n : notes)
            engine.pressKey (n, 1, velocity);
    }

    /** Takes the settings, draws the playing copies and restarts. */
    void start()
    {
        engine.params = params;
        engine.rebuildPlayingCopies (pattern, lanes);
        engine.restart (params, lanes);
    }

    VeskPlay::StepBlock block() const { return { blockSize, sampleRate, stepRate, keyPressed, false }; }

    /** One block holding one step at `offset`. */
    void step (int offset = 0)
    {
        engine.synthOut.clear();
        engine.noteOnLog.count = 0;
        engine.noteOffLog.count = 0;
        engine.processStep (offset, params, pattern, lanes, block());
        engine.finishBlock (blockSize);
        collect (engine.samplePos - blockSize);
    }

    void steps (int count)
    {
        for (int i = 0; i < count; ++i)
            step();
    }

    /** Blocks without steps, letting scheduled events fall due. */
    void idle (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            engine.synthOut.clear();
            engine.finishBlock (blockSize);
            collect (engine.samplePos - blockSize);
        }
    }

    void collect (std::int64_t blockStart)
    {
        for (const auto metadata : engine.synthOut)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOnOrOff())
                events.push_back ({ blockStart + metadata.samplePosition, m.isNoteOn(), m.getNoteNumber(),
                                    m.getChannel(), m.getVelocity() });
        }
    }

    std::vector<Event> noteOns() const
    {
        std::vector<Event> ons;
        for (const auto& e : events)
            if (e.on)
                ons.push_back (e);
        return ons;
    }

    std::vector<int> notesPlayed() const
    {
        std::vector<int> notes;
        for (const auto& e : noteOns())
            notes.push_back (e.note);
        return notes;
    }

    /** When the first note-off of `note` after `from` falls; -1 when none. */
    std::int64_t offTime (int note, std::int64_t from) const
    {
        for (const auto& e : events)
            if (! e.on && e.note == note && e.time >= from)
                return e.time;
        return -1;
    }
};
