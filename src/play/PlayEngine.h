#pragma once

#include "play/Pattern.h"
#include "play/PlayParams.h"
#include "play/PlayRecords.h"
#include "play/Rng.h"
#include "play/SequencedCopy.h"
#include "play/SlotBank.h"
#include "play/TransposeSequence.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace VeskPlay
{
/** The lane values a generated note carries to its voice. */
struct NoteLaneValues
{
    float timbreA = 0.0f;
    float timbreB = 0.0f;
    float velocityFactor = 1.0f;
    float accent = 0.0f; // 1 or 0
    std::int32_t harmonic = 0;
};

/** A generated note-on of the block, with the lane values its voice takes. */
struct NoteOnRecord
{
    std::int32_t offset = -1;
    std::int32_t note = -1;
    std::int32_t channel = 1;
    NoteLaneValues lanes;
};

struct NoteOffRecord
{
    std::int32_t offset = -1;
    std::int32_t note = -1;
    std::int32_t channel = 1;
};

/** The events of one block; records past the table are dropped, the events
    themselves are not. */
template <typename Record>
struct EventLog
{
    static constexpr int capacity = 256;
    std::array<Record, capacity> records {};
    int count = 0;

    void add (const Record& r) noexcept
    {
        if (count < capacity)
            records[(std::size_t) count++] = r;
    }
};

/** The lane values of the last step, read for the PLAY modulation source;
    at rest between notes. */
using StepOutputs = NoteLaneValues;

/** One output of a note's lane values: 0 TIMBRE A, 1 TIMBRE B, 2 VELOCITY,
    3 ACCENT, 4 HARMONIC. */
inline float laneOutput (const NoteLaneValues& v, int output) noexcept
{
    switch (output)
    {
        case 0: return v.timbreA;
        case 1: return v.timbreB;
        case 2: return v.velocityFactor;
        case 3: return v.accent;
        case 4: return (float) v.harmonic;
        default: return 0.0f;
    }
}

/** What the editor shows of the player. */
struct PlayDisplay
{
    int stepIndex = -1;
    int lastNote = -1;
    int heldCount = 0;
    std::array<int, 32> held {};
    std::array<int, numLanes> lanePositions {};
    int poolSize = 0;
    std::array<int, 128> pool {};
};

/** When a changed step-length exponent takes effect. */
struct StepLengthSwitch
{
    int exponentInForce = 0;
    bool ownClock = false;     // the engine keeps its own clock while the host plays
    bool armed = false;
    bool armedOnHostClock = false;
    int armedExponent = 0;
    double switchAtQuarters = 0.0;
    float baseStepLenQuarters = 0.25f;
    std::int64_t stepCounter = 0; // grid steps since the last restart
    int stepLenExpShown = 0;
};

/** Timing of the block a step falls into. */
struct StepBlock
{
    int numSamples = 0;
    double sampleRate = 48000.0;
    double stepRate = 8.0;       // steps per second
    bool keyPressed = false;     // a key went down in this block
    bool midiOutGiven = false;   // the caller wants the MIDI-out copy
};

/** The fastest tempo the step clock follows, in BPM. */
inline constexpr double maxTempo = 1000.0;
/** The shortest synced step the settings can ask for: 4/99 of a quarter
    note at the largest sync multiplier, 8. */
inline constexpr double shortestStepQuarters = 4.0 / 99.0 / 8.0;
/** The fastest free step rate, in Hz. */
inline constexpr double maxFreeRate = 200.0;
/** Step positions beyond this are treated as this far. */
inline constexpr double maxStepPosition = 1.0e12;

/** Steps per second of the settings at this tempo and synced step length,
    bounded to what the parameters can produce. */
double boundedStepRate (const Params& p, double tempo, double stepLenQuarters) noexcept;
/** A synced step length no shorter than the settings can produce (NaN too). */
double boundedStepLength (double quarters) noexcept;

/** The pattern player: turns held keys, a step pattern with its lanes and
    the PLAY settings into note events on an absolute sample clock. Every
    table has a fixed size, so a step never allocates beyond the MIDI
    buffers' reserved storage. */
class PlayEngine
{
public:
    static constexpr int numPending = 64;

    /** A scheduled note-on of a ratchet. */
    struct PendingOn
    {
        std::int32_t note = -1;
        std::int32_t channel = 1;
        std::int32_t velocity = 0;
        std::int64_t dueSample = 0;
        std::int64_t gateSamples = 0;
        bool active = false;
        NoteLaneValues lanes;
    };

    struct PendingOff
    {
        std::int32_t note = -1;
        std::int32_t channel = 1;
        std::int64_t dueSample = 0;
        bool active = false;
        bool toMidiOut = false; // its note-on reached the MIDI output
    };

    struct ThruNote
    {
        int note = -1;
        int channel = 1;
        bool toMidiOut = false;
    };

    /** Runs the player for one block: reads the block's MIDI, keeps the held
        keys, runs the step clock and leaves in `midi` what the synth must
        receive (while the player is active), and in `midiOut` the events for
        the MIDI output. Allocates nothing: every buffer is reserved up front. */
    void renderInto (juce::MidiBuffer& midi, int numSamples, double sampleRate, bool playing, double ppq,
                     double barStartPpq, int timeSigNumerator, int timeSigDenominator, const Params& callerParams,
                     const Pattern& callerPattern, const Lanes& callerLanes, SlotBank* bank,
                     juce::MidiBuffer* midiOut) noexcept;

    /** Copies the pattern and lanes the player plays, from any thread. Gives
        up after eight tries against a writer, leaving a possibly mixed copy. */
    bool readPublishedLive (Pattern& pattern, Lanes& lanes) const noexcept;

    /** Schedules a launch of `slot` at `offset` of this block, quantised to
        the launch grid unless `immediate`. With `grace`, a request arriving
        shortly after a grid line launches at once. A later call replaces an
        earlier pending launch. */
    void maybeLaunchSlot (int slot, int offset, bool immediate, bool grace) noexcept;

    /** Prepare and panic: forgets every sounding and held note and the
        launched slot copy, and switches the player off until its next block.
        The MIDI output is still sent the note-offs it is owed. */
    void resetPlayback() noexcept;

    PlayEngine();

    // Steps -----------------------------------------------------------------

    /** Plays one grid step at `offset` of the block: chance, note picking,
        lanes and their evolution, note shaping and emission into synthOut. */
    void processStep (int offset, const Params& p, const Pattern& pattern, const Lanes& drawnLanes,
                      const StepBlock& block) noexcept;

    /** Chooses the notes of one step from the effective held list. Returns
        whether they came from the PATTERN/SEQ path, which transposes them
        while picking. */
    bool pickStepNotes (const Params& p, const Pattern& pattern, bool keyPressed, PickList& picks) noexcept;

    void advanceOctaveLayer (const Params& p) noexcept;
    void advanceTransposition (const Params& p) noexcept;
    /** What a pass of the pattern moves on: transposition, then octave layer. */
    void advancePatternPlayhead (const Params& p) noexcept;

    // Held keys and playing copies -------------------------------------------

    /** Adds a held key, or refreshes it when it is already held. */
    void pressKey (int note, int channel, int velocity) noexcept;
    /** The latched list while latching or sustaining, else the held keys. */
    const HeldList& effectiveHeld() const noexcept;
    /** Puts the pattern and lanes back to their start (a restart). */
    void restart (const Params& p, const Lanes& lanes) noexcept;
    /** Makes the drawn pattern and lanes the playing ones and reseeds evolution. */
    void rebuildPlayingCopies (const Pattern& pattern, const Lanes& lanes) noexcept;

    // Scheduling ------------------------------------------------------------

    void schedulePendingOff (juce::MidiBuffer& buffer, int note, int channel, std::int64_t dueSample, int numSamples,
                             bool midiOutCopy) noexcept;
    void serviceOne (juce::MidiBuffer& buffer, PendingOff& off, int numSamples, bool midiOutCopy) noexcept;
    void serviceOnePendingOn (juce::MidiBuffer& buffer, PendingOn& on, int numSamples, bool midiOutCopy) noexcept;
    /** Ends every scheduled note at `offset` and drops every pending note-on. */
    void flushAllOffs (juce::MidiBuffer& buffer, int offset) noexcept;
    /** Fires what falls due in the block, then advances the sample clock. */
    void finishBlock (int numSamples) noexcept;
    /** Sends the note-offs due at or before `offset` ahead of the notes a step starts there. */
    void serviceOffsDueBy (int offset) noexcept;
    /** Forgets every sounding and held note without emitting anything. */
    void hardResetBookkeeping() noexcept;

    // State -----------------------------------------------------------------

    EventLog<NoteOnRecord> noteOnLog;
    EventLog<NoteOffRecord> noteOffLog;
    StepLengthSwitch stepLength;
    bool thruVoiceActive = false;
    StepOutputs stepOutputs;
    Params params;
    double tempo = 120.0;
    bool active = false;
    bool wasPlaying = false;

    HeldList heldNotes;
    HeldList latchedNotes;
    std::array<bool, 128> keyDown {};
    int sideNote = -1;
    int sideNoteRequest = -1;
    int sideVelocity = 100;
    bool sustainDown = false;
    bool latchTaken = false;
    std::array<ThruNote, 32> thruNotes {};
    int numThruNotes = 0;
    std::int32_t pressCounter = 0;

    std::int64_t arpCounter = 0;
    int octaveLayer = 0;
    int octaveDirection = 1;
    int walkIndex = 0;
    int lastRandomIndex = -1;
    Rng stepRng;

    Pattern workPattern;
    Lanes workLanes;
    Pattern homePattern;
    Lanes homeLanes;

    Rng evolveRng;
    std::atomic<bool> reseedRequest { false };
    PlayheadState patternPlayhead;
    int repeatsLeft = 0;
    PickList savedPicks;
    bool savedPicksTransposed = false;
    int savedPicksLevel = 0; // the transposition level the picks were made at

    std::int64_t transposeCycle = 0;
    int transposeLevel = 0;
    TransposeMemory transposeMemory;

    std::int64_t firedSteps = 0;
    std::array<PlayheadState, numLanes> lanePlayheads {};
    float velRamp = 0.0f;
    bool velRampInitialised = false;
    ThruNote tieNote;
    std::int64_t lastStep = -1;
    double ownStepPos = 0.0;
    double ownBeatPos = 0.0;
    std::int64_t lastBarIndex = -1;
    std::int64_t samplePos = 0;

    std::array<PendingOff, numPending> pendingOffs {};
    int numActiveOffs = 0;
    std::array<PendingOn, numPending> pendingOns {};

    juce::MidiBuffer synthOut;
    juce::MidiBuffer midiOutBuf;

    bool wasNotSilent = true;
    bool notSilent = true;

    PlayDisplay display;

private:
    struct LaneStep;
    void resetPlayPositions (int offset) noexcept;
    LaneStep advanceLanes (const Params& p, const Pattern& pattern, const Lanes& drawnLanes, bool evolve) noexcept;
    bool pickFromPattern (const Params& p, const Pattern& pattern, bool keyPressed, const HeldList& ordered,
                          PickList& picks) noexcept;
    void showPool (const PickList& pool) noexcept;
    void emitNoteOn (juce::MidiBuffer& buffer, int offset, int note, int channel, int velocity, bool midiOutCopy) noexcept;
    void emitNoteOff (juce::MidiBuffer& buffer, int offset, int note, int channel, bool midiOutCopy) noexcept;
    PendingOn& addPendingOn (const PendingOn& on) noexcept;

    // Block rendering (PlayEngineRender.cpp, PlayEngineInput.cpp, PlayEngineGrid.cpp).
    struct BlockInputs
    {
        int numSamples = 0;
        double sampleRate = 48000.0;
        bool playing = false;
        bool transportStarted = false;
        double ppq = 0.0;
        double barStartPpq = 0.0;
        double barQuarters = 4.0;
    };
    void readIncomingEvents (juce::MidiBuffer& midi, const Params& p, int numSamples, bool& panicSeen,
                             int& panicTime) noexcept;
    void followSideNote (const Params& p) noexcept;
    void removeHeld (int note) noexcept;
    void holdEntry (const HeldNote& entry, bool latching, bool wasEmpty) noexcept;
    void releaseThruNotesTakenOver (const std::array<ThruNote, 32>& before, int countBefore) noexcept;
    void armStepLengthSwitch (const Params& p, const BlockInputs& in) noexcept;
    void runStepGrid (const Params& p, const Pattern& pattern, const Lanes& lanes, const BlockInputs& in,
                      double& rate, double position, bool keyPressed) noexcept;
    void restartIfDue (const Params& p, const Lanes& lanes, const BlockInputs& in, int heldAtStart,
                       bool newNote) noexcept;

    // Slot launches and publication (PlayEngineSlots.cpp).
    void runSlotLaunches (juce::MidiBuffer& midi, const Params& callerParams, SlotBank* bank) noexcept;
    void performDueLaunch (SlotBank* bank) noexcept;
    void publishPlayingCopies() noexcept;
    bool launchable (const SlotBank* bank, int slot) const noexcept;

    // MIDI output that is owed a note-off although its route is closed.
    void emitMidiOutOff (int offset, int note, int channel) noexcept;
    void oweMidiOutOffsOfPendingNotes() noexcept;
    void oweMidiOutOffsOfThruNotes() noexcept;
    void flushOwedOffs() noexcept;

public:
    // Slot state ----------------------------------------------------------------
    bool usingSnapshot = false;
    PlaySnapshot launched;
    bool launchPending = false;
    int selectedSlot = -1;       // written by the block driver before each block
    bool switchImmediate = false; // written by the block driver before each block
    bool slotEngaged = false;
    int lastRequestedSlot = -1;
    int pendingSlot = -1;
    std::int64_t launchAt = 0;
    std::int32_t launchCounter = 0;
    std::int32_t snapshotSeq = 0;
    std::atomic<std::int32_t> launchedSlot { -1 };
    std::atomic<std::int32_t> launchSeq { 0 };
    std::atomic<std::int32_t> launchAck { 0 }; // written by the message thread
    int playingSlot = -1;

    /** Note-offs the MIDI output is owed because the route its note-ons took
        closed (PLAY or PLAY MIDI OUT off, panic, prepare). The block driver
        sends this buffer even while PLAY is off. */
    juce::MidiBuffer owedMidiOut;
    /** Where the block's MIDI-out copies go: the engine's MIDI-out buffer or the owed one. */
    bool midiOutRouted = false;

private:
    /** What the block's launches are timed against. */
    struct LaunchClock
    {
        int numSamples = 0;
        double sampleRate = 48000.0;
        bool playing = false;
        double ppq = 0.0;
        double barQuarters = 4.0;
        int launchquant = 0;
    };
    LaunchClock launchClock;
    bool newNoteInBlock = false; // a key or the side chain added a note in this block
    juce::MidiBuffer triggerScratch;

    /** Note-offs owed to the MIDI output by a reset outside a block. */
    std::array<ThruNote, 128> owedOffs {};
    int numOwedOffs = 0;

    /** The pattern and lanes the player plays, published for the editor once per active block. */
    SequencedCopy<PlayingPattern> published;
};
} // namespace VeskPlay
