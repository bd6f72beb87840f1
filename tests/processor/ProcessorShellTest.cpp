/*
 * Checks what a host sees of the processor: its fixed answers, bus layouts, start-up state,
 * editor, and blocks rendered with MIDI and a side-chain. Most tests build their own TestHost,
 * which owns a processor, then either query that processor or prepare it and render blocks. The
 * two RealTime tests go round the host's render path once one block has run. They call
 * processBlock directly with buffers made beforehand, so that the allocation count covers the
 * processor's work alone.
 */
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

TEST (ProcessorShell, ConstructsAndDestroysRepeatedlyAndSideBySide)
{
    // The second round builds a processor after the first one is gone, so state left behind by a
    // destructor would show up here.
    for (int round = 0; round < 2; ++round)
    {
        TestHost host;
        host.prepare (48000.0, 256);
        EXPECT_EQ (vesktest::measure::nonFiniteCount (host.render (4).audio), 0);
    }

    // Both instances are alive at once with different rates and block sizes. No notes are queued,
    // so the peak must be exactly 0, and sound leaking from one instance into the other would
    // break that.
    TestHost first, second;
    first.prepare (44100.0, 512);
    second.prepare (96000.0, 64);
    EXPECT_EQ (vesktest::measure::peak (first.render (2).audio), 0.0f);
    EXPECT_EQ (vesktest::measure::peak (second.render (2).audio), 0.0f);
}

// Destruction has to work without prepare() having run. The message pump in between gives work
// queued by the constructor a chance to run first.
TEST (ProcessorShell, DestroysWithoutEverBeingPrepared)
{
    TestHost host;
    TestHost::pumpMessages (30);
}

TEST (ProcessorShell, HostFacingAnswers)
{
    TestHost host;
    auto& p = host.processor();
    EXPECT_EQ (p.getName(), "Vesk");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 40.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.supportsMPE());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // There is one program, so 7 is out of range. The request must be ignored and the index must
    // stay at 0.
    p.setCurrentProgram (7);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (3), juce::String());
    p.changeProgramName (0, "renamed");
    EXPECT_EQ (p.getProgramName (0), juce::String());
    // An ASSERT rather than an EXPECT, because the next line dereferences the pointer.
    ASSERT_NE (host.vesk().getVST3ClientExtensions(), nullptr);
    EXPECT_FALSE (host.vesk().getVST3ClientExtensions()->getPluginHasMainInput());
}

TEST (ProcessorShell, BusesDeclaredAsSidechainInAndStereoOut)
{
    TestHost host;
    auto& p = host.processor();
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Sidechain");
    EXPECT_FALSE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorShell, BusLayoutsAcceptedAndRejected)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        // One entry per bus. An empty list means that there is no bus at all, while
        // Set::disabled() is a bus that exists with no channels. Both forms of a missing
        // side-chain are accepted, but a missing output is not.
        std::vector<Set> in, out;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo out, side-chain off", { Set::disabled() }, { Set::stereo() }, true },
        { "mono out, mono side-chain", { Set::mono() }, { Set::mono() }, true },
        { "stereo out, stereo side-chain", { Set::stereo() }, { Set::stereo() }, true },
        { "no input bus at all", {}, { Set::stereo() }, true },
        { "5.1 out", { Set::disabled() }, { Set::create5point1() }, false },
        { "5.1 out with stereo side-chain", { Set::stereo() }, { Set::create5point1() }, false },
        { "three-channel side-chain", { Set::createLCR() }, { Set::stereo() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
    };

    TestHost host;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.addArray (c.in.data(), (int) c.in.size());
        layout.outputBuses.addArray (c.out.data(), (int) c.out.size());
        // The case's text is streamed into the failure message, since the loop would otherwise not
        // tell which layout failed.
        EXPECT_EQ (host.vesk().isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorShell, RendersFiniteSilenceWithSideChainAndMidi)
{
    TestHost host;
    host.prepare (48000.0, 128, true);
    host.setSideChain ([] (int, juce::int64 n) { return std::sin ((float) n * 0.05f); });
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    host.addMidi (juce::MidiMessage::noteOff (1, 60), 2000);
    // 32 blocks of 128 samples make 4096, so both events are rendered: the note-on at 10 in the
    // first block and the note-off at 2000 in the sixteenth.
    const auto out = host.render (32);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (out.audio), 0);
}

TEST (ProcessorShell, PanicRequestIsTakenByTheNextBlock)
{
    TestHost host;
    host.prepare (48000.0, 256);
    // The flag is atomic and works as a one-shot request: the caller sets it, and the next
    // processed block must clear it again.
    host.vesk().panicRequested = true;
    host.render (1);
    EXPECT_FALSE (host.vesk().panicRequested.load());
}

TEST (ProcessorShell, VoicePoolFollowsTheLatchedPolyphony)
{
    TestHost host;
    const int cap = VeskAudioProcessor::globalVoiceCapSetting().load();
    ASSERT_TRUE (cap == 32 || cap == 64 || cap == 128 || cap == 256);
    // Sixteen voices are built on top of the cap: 32 gives 48, 64 gives 80, 128 gives 144 and 256
    // gives 272. The upper bound of 272 therefore equals the largest allowed cap plus its sixteen.
    EXPECT_EQ (host.vesk().numConstructedVoices(), juce::jmin (cap + 16, 272));
    // The polyphony limit may be lower than the cap but not above it, because the pool was sized
    // from the cap.
    EXPECT_LE (host.vesk().getPolyphonyLimit(), cap);
}

TEST (ProcessorShell, TuningStartsAtTwelveToneEqual)
{
    TestHost host;
    const auto& t = host.vesk().currentTuning();
    // The table is indexed by MIDI note. Note 81 is twelve steps above 69, so its frequency has to
    // be exactly double.
    EXPECT_NEAR (t.hz[69], 440.0, 1e-9);
    EXPECT_NEAR (t.hz[81], 880.0, 1e-9);
    EXPECT_TRUE (t.mapped[0] && t.mapped[127]);
}

TEST (ProcessorShell, StateCarriesTheJuceWrapperAndRootElement)
{
    TestHost host;
    const auto state = host.saveState();
    // Nine bytes are the wrapper alone: four of magic, four of length and the closing zero. More
    // than nine means there is some XML text inside.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VESK"));
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 1);
}

TEST (ProcessorShell, EditorOpensAndCloses)
{
    TestHost host;
    // The caller owns the editor that createEditor() returns. It is declared after the host, so it
    // is destroyed first, while its processor still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.processor().createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
}

// The audio thread must never allocate: after the first block, processBlock
// makes no heap allocation at all.
TEST (RealTime, ProcessBlockAllocatesNothingAfterTheFirstBlock)
{
    TestHost host;
    host.prepare (48000.0, 256, true);
    host.setSideChain ([] (int, juce::int64 n) { return 0.1f * std::sin ((float) n * 0.01f); });
    for (int n = 0; n < 16; ++n)
    {
        host.addMidi (juce::MidiMessage::noteOn (1, 48 + n, 0.9f), 256 + n * 40);
        host.addMidi (juce::MidiMessage::noteOff (1, 48 + n), 2000 + n * 40);
    }
    host.addMidi (juce::MidiMessage::controllerEvent (1, 64, 127), 300);
    host.addMidi (juce::MidiMessage::pitchWheel (1, 12000), 400);

    // The first block may still allocate, so it runs before any counting starts.
    host.render (1);

    // The host's own MIDI copying allocates; prepare the buffers outside the scope.
    auto& p = host.processor();
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels() + 2, 256);
    juce::MidiBuffer midi;
    // Space is reserved up front, so events written to the buffer later need not make it grow.
    midi.ensureSize (4096);
    std::size_t allocations = 0;
    for (int b = 0; b < 32; ++b)
    {
        midi.clear();
        // Each note is released seven blocks after it starts: note 60 begins in block 0, and (7 +
        // 5) % 12 = 0 releases it in block 7. Several notes therefore sound at once. Both
        // positions stay inside the 256-sample block.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (b % 12), 0.7f), b % 200);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60 + ((b + 5) % 12)), 220);
        // The scope opens after the MIDI is written and is read straight after processBlock, so
        // the test's own work is not counted.
        vesktest::allocations::Scope scope;
        p.processBlock (buffer, midi);
        allocations += scope.count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (RealTime, NoteOnsAndStealsAllocateNothing)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.processor();
    auto* voices = host.vesk().getParameterState().getParameter ("univoices");
    // setValueNotifyingHost takes a normalised value, so the plain count of 2 is converted first.
    // The change is made before the uncounted block, which leaves any set-up it causes out of the
    // measurement.
    voices->setValueNotifyingHost (voices->convertTo0to1 (2.0f));
    host.render (1);

    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels() + 2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::size_t allocations = 0;
    for (int b = 0; b < 4; ++b)
    {
        // 64 notes of two unison voices each: far past the limit, so most steal.
        midi.clear();
        // Positions run from b to 189 + b, at most 192, so the modulo never wraps here and the
        // events are added in time order. No note-offs are sent, so every further block meets
        // voices that are still held.
        for (int n = 0; n < 64; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + n, 0.8f), (n * 3 + b) % 256);
        vesktest::allocations::Scope scope;
        p.processBlock (buffer, midi);
        allocations += scope.count();
    }
    EXPECT_EQ (allocations, 0u);
    // The buffer is reused, so this looks at the last of the four blocks, after the heaviest
    // stealing.
    EXPECT_EQ (vesktest::measure::nonFiniteCount (buffer), 0);
}
