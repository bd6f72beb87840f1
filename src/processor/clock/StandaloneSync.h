#pragma once

#include "processor/clock/ClockFollower.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/** The stand-alone application's external MIDI clock: a MIDI-input callback
    that hands clock messages to the audio thread through a lock-free ring,
    and the per-block clock step that turns them into the block's transport. */
class VeskStandaloneSync : public juce::MidiInputCallback
{
public:
    struct Event
    {
        enum Type
        {
            clock = 0,
            start = 1,
            continuePlay = 2,
            stop = 3,
            songPosition = 4
        };

        double time = 0.0; // seconds on the high-resolution clock
        int type = clock;
        int value = 0;     // song position in sixteenth notes
    };

    /** What the clock step hands to the block driver. */
    struct BlockTransport
    {
        bool followed = false;   // false: sync is off, only the tempo below applies
        double bpm = 120.0;
        bool playing = false;
        double ppqPosition = 0.0;
        double barStartPpq = 0.0;
    };

    static constexpr int ringSize = 1024;

    VeskStandaloneSync() = default;
    ~VeskStandaloneSync() override;

    /** Message thread. Selects the sync source by identifier, else by name;
        an empty identifier turns sync off. False when no such device exists. */
    bool select (const juce::String& identifier, const juce::String& name);

    /** The MIDI inputs a clock source is chosen from: the system's, unless a
        source of devices is installed (as tests do, on machines without MIDI). */
    static juce::Array<juce::MidiDeviceInfo> availableInputs();
    static std::function<juce::Array<juce::MidiDeviceInfo>()>& inputSource();

    /** The device select() would choose from this list, or nullptr. */
    static const juce::MidiDeviceInfo* findDevice (const juce::Array<juce::MidiDeviceInfo>& devices,
                                                   const juce::String& identifier, const juce::String& name);

    /** MIDI input thread: queues clock and transport messages for the audio thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    /** Audio thread: applies one event to the follower. */
    void apply (const Event& event) noexcept;

    /** Audio thread, once per block in the stand-alone application. now is
        the high-resolution clock at the block's start in seconds. */
    BlockTransport runClockStep (double now, const juce::MidiBuffer& blockMidi, int numSamples, double sampleRate,
                                 double standaloneTempo) noexcept;

    /** Seconds on the high-resolution clock the events are timed with. */
    static double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    /** Classifies a message; false for anything but clock, start, continue, stop and song position. */
    static bool classify (const juce::MidiMessage& message, Event& event) noexcept;

    const vesksa::ClockFollower& getFollower() const noexcept { return follower; }
    int pendingEvents() const noexcept { return fifo.getNumReady(); }

    // Read by the editor's stand-alone header and SYNC SOURCE menu.
    std::atomic<bool> syncEnabled { false };
    bool sourceMissing = false;
    juce::String sourceId, sourceName;
    std::atomic<double> displayTempo { 120.0 };
    std::atomic<bool> clockActive { false };

private:
    void closeInput();
    bool push (const Event& event) noexcept;

    juce::AbstractFifo fifo { ringSize };
    std::array<Event, ringSize> events {};
    std::unique_ptr<juce::MidiInput> input;
    std::atomic<bool> deviceOpen { false };
    std::atomic<bool> resetRequested { false };

    vesksa::ClockFollower follower;
    double blockTime = 0.0;
    bool hasBlockTime = false;
    int lastBlockSamples = 0;
    bool followerReady = false;
};
