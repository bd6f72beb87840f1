#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

class VeskAudioProcessor;

/** The plug-in's factory, the one a host calls. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace vesktest
{
/** What a render collected: the audio of every block joined, and the MIDI
    the processor sent out, at absolute sample positions. */
struct Render
{
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midiOut;
};

/** A headless host: creates the processor through the plug-in's factory,
    drives it block by block the way a host does, and collects what it makes. */
class TestHost
{
public:
    TestHost();
    ~TestHost();

    juce::AudioProcessor& processor() noexcept { return *plugin; }
    VeskAudioProcessor& vesk();

    /** Transport the play head reports from the next block on. */
    void setTransport (double bpm, double ppqPosition, bool playing);
    /** Time signature the play head reports from the next block on (4/4 unless told). */
    void setTimeSignature (int numerator, int denominator);

    /** Prepares at this rate and block size; enables the side-chain bus when asked. */
    void prepare (double sampleRate, int blockSize, bool sideChain = false);

    /** Queues a MIDI message at an absolute sample position (from the start of rendering). */
    void addMidi (const juce::MidiMessage& message, juce::int64 samplePosition);

    /** Feeds the side-chain input: called per channel and absolute sample. */
    void setSideChain (std::function<float (int channel, juce::int64 sample)> source);

    /** Renders this many blocks and returns what they made. */
    Render render (int numBlocks);

    /** Renders a whole number of blocks covering at least this many seconds. */
    Render renderSeconds (double seconds);

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);
    /** Restores the processor's own state with some root properties changed, as a preset would. */
    void restoreWith (const juce::NamedValueSet& rootProperties);

    /** Runs the message loop for about this long, so timers and async updates fire. */
    static void pumpMessages (int milliseconds);
    /** Runs the message loop until `done` says yes or timeoutMs passed; whether it did.
        For waits on a timer, which a loaded machine can hold back well past its interval. */
    static bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs);

    double sampleRate() const noexcept { return rate; }
    int blockSize() const noexcept { return block; }
    juce::int64 samplesRendered() const noexcept { return position; }

private:
    struct PlayHead;

    std::unique_ptr<juce::AudioProcessor> plugin;
    std::unique_ptr<PlayHead> playHead;
    juce::MidiBuffer pendingMidi;
    std::function<float (int, juce::int64)> sideChain;
    double rate = 48000.0;
    int block = 256;
    bool sideChainEnabled = false;
    juce::int64 position = 0;
};

/** While it lives, the processors created believe they run in this wrapper
    (the stand-alone application, a plug-in format), as they do when that
    wrapper creates them. */
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type);
    ~ScopedWrapperType();

private:
    juce::AudioProcessor::WrapperType previous;
};
} // namespace vesktest
