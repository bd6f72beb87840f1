/*
 * Drives the plug-in block by block without an audio device. prepare sets the rate, block size and
 * bus layout and belongs before the first render; render then feeds queued MIDI and the side-chain
 * source through processBlock, while the play head answers transport queries. position counts the
 * samples of all render calls and ties MIDI, side chain and transport to one time line. State
 * travels as blocks, and asynchronous callbacks wait until a test pumps messages.
 */
#include "support/TestHost.h"

#include "processor/PluginProcessor.h"
#include "state/StateBlock.h"

#include <gtest/gtest.h>

namespace vesktest
{
namespace
{
/** The message thread of the test process: the main thread, as in a host. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        // Objects deleted at shutdown may still use the message manager, so they go before it.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace

struct TestHost::PlayHead : juce::AudioPlayHead
{
    double bpm = 120.0, ppq = 0.0, rate = 48000.0;
    int numerator = 4, denominator = 4;
    bool playing = false;
    juce::int64 samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
        info.setIsPlaying (playing);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / rate);
        // ppq is the position at sample 0 of the rendering, and while playing the time so far is
        // added in quarter notes: 24000 samples at 48 kHz and 120 bpm give 0.5 * 120 / 60 = 1.
        // When stopped, it stays at ppq though the sample time still advances.
        info.setPpqPosition (ppq + (playing ? (double) samples / rate * bpm / 60.0 : 0.0));
        return info;
    }
};

TestHost::TestHost() : plugin (createPluginFilter()), playHead (std::make_unique<PlayHead>())
{
    plugin->setPlayHead (playHead.get());
}

TestHost::~TestHost()
{
    plugin->releaseResources();
    // plugin is declared before playHead and would be destroyed after it; the explicit reset keeps
    // the processor from outliving the play head it points to.
    plugin.reset();
}

VeskAudioProcessor& TestHost::vesk() { return dynamic_cast<VeskAudioProcessor&> (*plugin); }

void TestHost::setTransport (double bpm, double ppqPosition, bool playing)
{
    playHead->bpm = bpm;
    playHead->ppq = ppqPosition;
    playHead->playing = playing;
}

void TestHost::setTimeSignature (int numerator, int denominator)
{
    playHead->numerator = numerator;
    playHead->denominator = denominator;
}

void TestHost::prepare (double sampleRate, int blockSize, bool sideChainOn)
{
    rate = sampleRate;
    block = blockSize;
    sideChainEnabled = sideChainOn;
    playHead->rate = sampleRate;

    // The layout is set before prepareToPlay, so the processor prepares with its final channel
    // counts. position is left alone, so a second prepare continues the time line.
    auto layout = plugin->getBusesLayout();
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = sideChainOn ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    plugin->setBusesLayout (layout);
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
}

void TestHost::addMidi (const juce::MidiMessage& message, juce::int64 samplePosition)
{
    pendingMidi.addEvent (message, (int) samplePosition);
}

void TestHost::setSideChain (std::function<float (int, juce::int64)> source) { sideChain = std::move (source); }

Render TestHost::render (int numBlocks)
{
    Render out;
    const int outChannels = plugin->getTotalNumOutputChannels();
    const int inChannels = plugin->getTotalNumInputChannels();
    // processBlock works in place, so the buffer must hold the larger of the two channel counts.
    const int channels = juce::jmax (outChannels, inChannels);
    out.audio.setSize (outChannels, numBlocks * block);
    out.audio.clear();

    juce::AudioBuffer<float> buffer (channels, block);
    // Room reserved up front, as a host does, so the block's MIDI never allocates.
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        if (sideChain && inChannels > 0)
            for (int ch = 0; ch < inChannels; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, sideChain (ch, position + i));

        midi.clear();
        // Queued events stay in the list, and this window picks those due now: with blocks of 256,
        // an event at 300 goes into the second block at offset 44. An event queued behind position
        // is not sent.
        for (const auto meta : pendingMidi)
            if (meta.samplePosition >= position && meta.samplePosition < position + block)
                midi.addEvent (meta.getMessage(), (int) (meta.samplePosition - position));

        playHead->samples = position;
        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < outChannels; ++ch)
            out.audio.copyFrom (ch, b * block, buffer, ch, 0, block);
        // midi now holds whatever the processor left in it, so input it did not remove is
        // collected too.
        for (const auto meta : midi)
            out.midiOut.addEvent (meta.getMessage(), (int) (position + meta.samplePosition));

        position += block;
    }
    return out;
}

Render TestHost::renderSeconds (double seconds)
{
    // Rounds up: one second at 48000 Hz in blocks of 256 is 187.5, so 188 blocks are rendered.
    return render ((int) std::ceil (seconds * rate / block));
}

juce::MemoryBlock TestHost::saveState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void TestHost::restoreState (const juce::MemoryBlock& state)
{
    plugin->setStateInformation (state.getData(), (int) state.getSize());
}

void TestHost::restoreWith (const juce::NamedValueSet& rootProperties)
{
    // Edits a copy and sends it through a block, so the changes arrive by setStateInformation and
    // not directly in the live tree.
    auto state = vesk().getParameterState().copyState();
    for (const auto& p : rootProperties)
        state.setProperty (p.name, p.value, nullptr);
    juce::MemoryBlock block;
    veskstate::writeStateBlock (*state.createXml(), block);
    restoreState (block);
}

void TestHost::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool TestHost::pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // done is asked before the deadline, so a condition already met succeeds even with a timeout
    // of 0, and one met during the last 10 ms slice still counts.
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        pumpMessages (10);
    }
    return true;
}

ScopedWrapperType::ScopedWrapperType (juce::AudioProcessor::WrapperType type)
    : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
{
    // What a wrapper does before it calls the plug-in's factory.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
}

ScopedWrapperType::~ScopedWrapperType()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
}
} // namespace vesktest
