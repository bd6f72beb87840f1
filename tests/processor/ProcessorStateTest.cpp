/*
 * Checks that a patch survives saving and loading, that unusable blocks change nothing, and that
 * edits are told apart from loads. Typical tests take a state from one host, alter it as a tree or
 * as raw bytes, and hand it to a host whose values were first moved away from what is expected, so
 * that a load which did nothing would show. loadCounter, isLoadingState() and isPresetModified()
 * tell whether a load was carried out, ended and counted as clean. The listener tests at the end
 * use the same flags for live edits.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "state/StateBlock.h"
#include "state/StateMigration.h"
#include "support/HostileXml.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <thread>

using vesktest::TestHost;

namespace
{
/** Moves every parameter away from its default, deterministically. */
void scrambleParameters (juce::AudioProcessor& p)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated. nextFloat()
    // lies from 0 up to 1, which is the normalised range the setter takes.
    juce::Random rng (1234);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (rng.nextFloat());
}

juce::MemoryBlock stateFromTree (const juce::ValueTree& tree)
{
    juce::MemoryBlock b;
    // The XML object is a temporary that lives until the end of this statement, long enough to be
    // written.
    veskstate::writeStateBlock (*tree.createXml(), b);
    return b;
}

juce::ValueTree treeOf (const juce::MemoryBlock& b)
{
    // The parsed XML is dereferenced without a check, so pass only blocks that are known to be
    // valid.
    return juce::ValueTree::fromXml (*veskstate::readStateBlock (b.getData(), (int) b.getSize()));
}

float valueOf (VeskAudioProcessor& p, const char* id)
{
    // The raw value is in the parameter's own units, not normalised.
    return p.getParameterState().getRawParameterValue (id)->load();
}

float defaultOf (VeskAudioProcessor& p, const char* id)
{
    auto* param = p.getParameterState().getParameter (id);
    // getDefaultValue() is normalised, so it is converted to be comparable with valueOf().
    return param->convertFrom0to1 (param->getDefaultValue());
}

/** The level of a chord played offline for a quarter of a second from now. */
float chordLevel (TestHost& host)
{
    // Offline mode is set before prepare(), so the processor is prepared in the mode it will play
    // in. The notes are queued at samplesRendered(), which puts the chord at the start of this
    // render even if the host has already played. The result is the RMS of channel 0.
    host.processor().setNonRealtime (true);
    host.prepare (48000.0, 256);
    for (int note : { 48, 55, 60, 64 })
        host.addMidi (juce::MidiMessage::noteOn (1, note, 0.9f), host.samplesRendered());
    const auto out = host.renderSeconds (0.25);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (out.audio), 0);
    return vesktest::measure::rms (out.audio, 0);
}
} // namespace

TEST (ProcessorState, SaveThenRestoreReproducesTheWholePatch)
{
    TestHost a;
    scrambleParameters (a.processor());
    // A routing the editor made: the saved tree carries it in its own format.
    juce::ValueTree routing ("modRoutings");
    // This tree is the expected result and is never put into the processor. setRouting() below has
    // to produce an equal one. Slot 3 counts from 0, so it goes with the property lfo4Active.
    routing.appendChild (juce::ValueTree ("r", { { "lfo", 3 }, { "tgt", "cutoff" }, { "depth", 0.25 } }), nullptr);
    a.vesk().getParameterState().state.setProperty ("lfo4Active", true, nullptr);
    a.vesk().setRouting (3, vesktargets::modTargetIndex ("cutoff"), 0.25f);
    a.vesk().setPresetLockMask (5);
    const auto saved = a.saveState();

    TestHost b;
    // The edit goes through the undo manager so that b is both modified and undoable. The checks
    // after the restore can then show that both states were cleared.
    b.vesk().getParameterState().state.setProperty ("filter2Active", true, &b.vesk().getUndoManager());
    ASSERT_TRUE (b.vesk().isPresetModified());
    const int loadsBefore = b.vesk().loadCounter.load();
    b.restoreState (saved);

    const auto& pa = a.processor().getParameters();
    const auto& pb = b.processor().getParameters();
    ASSERT_EQ (pa.size(), pb.size());
    for (int i = 0; i < pa.size(); ++i)
    {
        auto* ra = dynamic_cast<juce::RangedAudioParameter*> (pa[i]);
        auto* rb = dynamic_cast<juce::RangedAudioParameter*> (pb[i]);
        const float plainA = ra->convertFrom0to1 (ra->getValue()), plainB = rb->convertFrom0to1 (rb->getValue());
        // The tolerance grows with the value: about 0.00001 near 0, but 0.2 for a value of 20000,
        // where a float saved as text can't be held to a fixed small error.
        EXPECT_NEAR (plainA, plainB, 1e-5f * (1.0f + std::abs (plainA))) << ra->getParameterID();
    }

    EXPECT_TRUE (b.vesk().getParameterState().state.getChildWithName ("modRoutings").isEquivalentTo (routing));
    // The routing must arrive in the engine's own table as well as in the tree, because the two
    // are separate stores.
    EXPECT_EQ (b.vesk().getModEngine().routedDepth (3, vesktargets::modTargetIndex ("cutoff")), 0.25f);
    EXPECT_EQ (b.vesk().getPresetLockMask(), 5);
    EXPECT_FALSE (b.vesk().isPresetModified());
    EXPECT_FALSE (b.vesk().isLoadingState());
    EXPECT_FALSE (b.vesk().getUndoManager().canUndo());
    // One restore counts as exactly one load.
    EXPECT_EQ (b.vesk().loadCounter.load(), loadsBefore + 1);
    EXPECT_TRUE (b.vesk().snapNextBlock.load());

    // And the same bytes come back out.
    EXPECT_TRUE (treeOf (b.saveState()).isEquivalentTo (treeOf (saved)));
}

TEST (ProcessorState, BadBlocksLeaveThePatchUntouched)
{
    TestHost host;
    auto* gain = host.processor().getParameters()[0];
    gain->setValueNotifyingHost (0.37f);
    const auto good = host.saveState();
    const auto before = host.vesk().getParameterState().copyState();
    const int loads = host.vesk().loadCounter.load();

    // A well-formed block with a foreign root name, so the name alone is the reason to refuse it.
    juce::MemoryBlock foreign = stateFromTree (juce::ValueTree ("OTHERSYNTH"));
    // The header still announces the full length, but only half of the bytes are there.
    juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
    juce::MemoryBlock wrongMagic (good);
    // The first magic byte is 'V', so this single change breaks the magic and leaves the rest
    // intact.
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    juce::MemoryBlock garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append ("\xff\x01", 2);

    for (const auto* b : { &foreign, &truncated, &wrongMagic, &garbage })
    {
        host.vesk().setStateInformation (b->getData(), (int) b->getSize());
        // A refused block must not leave the loading flag set.
        EXPECT_FALSE (host.vesk().isLoadingState());
    }
    // Eight bytes hold just the magic and the length, with no text after them.
    host.vesk().setStateInformation (good.getData(), 8);

    // An unchanged counter covers all five attempts. The tree comparison below would also catch a
    // block that was applied in part.
    EXPECT_EQ (host.vesk().loadCounter.load(), loads);
    EXPECT_TRUE (host.vesk().getParameterState().copyState().isEquivalentTo (before));
}

TEST (ProcessorState, HostileXmlInABlockIsRefusedAndLeavesThePatchUntouched)
{
    TestHost host;
    host.processor().getParameters()[0]->setValueNotifyingHost (0.37f);
    const auto before = host.vesk().getParameterState().copyState();
    const int loads = host.vesk().loadCounter.load();
    // The texts are made for the root name VESK, so they can't be turned away merely for naming
    // another plug-in.
    for (const auto& c : vesktest::hostileXmlTexts ("VESK"))
    {
        // The block as a host hands it back: magic, length, the text, a zero.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) veskstate::stateMagic);
        // The length counts the text's UTF-8 bytes and leaves out the closing zero.
        out.writeInt ((int) c.text.getNumBytesAsUTF8());
        out.write (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
        out.writeByte (0);
        // The stream may reserve more memory than it has written. Flushing trims the block to the
        // written length, which must happen before getSize() is read below.
        out.flush();
        host.vesk().setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FALSE (host.vesk().isLoadingState()) << c.what;
    }
    EXPECT_EQ (host.vesk().loadCounter.load(), loads);
    EXPECT_TRUE (host.vesk().getParameterState().copyState().isEquivalentTo (before));
}

TEST (ProcessorState, LowerCaseRootIsAcceptedAndOldStatesAreCompleted)
{
    TestHost source;
    auto tree = source.vesk().getParameterState().copyState();
    // An old state: no version, no filter 2, no RERE8R side-chain parameters.
    tree.removeProperty ("stateVersion", nullptr);
    juce::StringArray dropped (veskstate::filter2ParamIds());
    dropped.addArray (juce::StringArray { "fxRez_scvoices", "fxRez_scrange", "fxRez_sclook", "fxRez_sccut" });
    // Runs backwards, because removing a child shifts the ones after it and a forward loop would
    // skip some.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (dropped.contains (tree.getChild (i).getProperty ("id").toString()))
            tree.removeChild (i, nullptr);
    // A tree's type is fixed when it is made, so the lower-case root needs a new tree with the
    // contents copied over.
    juce::ValueTree lower ("vesk");
    lower.copyPropertiesAndChildrenFrom (tree, nullptr);

    TestHost target;
    auto& params = target.vesk().getParameterState();
    // Moves each missing parameter away from its default first. A load that merely skipped absent
    // ids would leave 0.9 here and fail below.
    for (const auto& id : dropped)
        params.getParameter (id)->setValueNotifyingHost (0.9f);

    const auto block = stateFromTree (lower);
    target.vesk().setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ ((int) params.state.getProperty ("stateVersion"), 1);
    for (const auto& id : veskstate::filter2ParamIds())
    {
        auto* p = params.getParameter (id);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), p->convertFrom0to1 (p->getDefaultValue())) << id;
        // The value alone is not enough: the node must also be back in the tree under its id.
        EXPECT_TRUE (params.state.getChildWithProperty ("id", id).isValid()) << id;
    }
    // This one is held to a fixed 0, while the other three side-chain parameters must take their
    // defaults.
    EXPECT_FLOAT_EQ (valueOf (target.vesk(), "fxRez_sccut"), 0.0f);
    for (auto* id : { "fxRez_scvoices", "fxRez_scrange", "fxRez_sclook" })
    {
        auto* p = params.getParameter (id);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), p->convertFrom0to1 (p->getDefaultValue())) << id;
    }
}

TEST (ProcessorState, ParameterValuesThatAreNoNumbersLoadAsTheirDefaults)
{
    // A silent GAIN or a closed CUTOFF would be heard, and saved again.
    TestHost reference;
    // The level of an untouched instance is the yardstick. The assertion after it makes sure that
    // the yardstick is not silence, which would let a silent patch pass.
    const float heard = chordLevel (reference);
    ASSERT_GT (heard, 0.01f);
    // Besides words for non-numbers, the list holds a number too large for a double, an empty text
    // and "0.5x", which starts as a number but does not end as one.
    for (const auto* text : { "nan", "inf", "-inf", "1e999", "", "abc", "0.5x" })
    {
        SCOPED_TRACE (text);
        TestHost host;
        // Both values are moved off their defaults first, so finding the defaults afterwards
        // proves that the load replaced them.
        vesktest::setPlain (host.vesk(), "gain", -30.0f);
        vesktest::setPlain (host.vesk(), "cutoff", 0.3f);
        auto tree = vesktest::savedTree (host);
        for (auto* id : { "gain", "cutoff" })
            tree.getChildWithProperty ("id", id).setProperty ("value", text, nullptr);
        vesktest::restoreTree (host, tree);

        const auto saved = vesktest::savedTree (host);
        for (auto* id : { "gain", "cutoff" })
        {
            EXPECT_FLOAT_EQ (valueOf (host.vesk(), id), defaultOf (host.vesk(), id)) << id;
            // The saved text is checked too. A bad value that was replaced only in the parameter
            // would come back with the next load.
            const auto written = saved.getChildWithProperty ("id", id)["value"].toString();
            EXPECT_FLOAT_EQ (written.getFloatValue(), defaultOf (host.vesk(), id)) << id << " saved as " << written;
        }
        // The sound must match within 5 per cent, which shows that the defaults reached the audio
        // path as well as the parameter values.
        EXPECT_NEAR (chordLevel (host), heard, 0.05f * heard);
    }
}

TEST (ProcessorState, ARepeatedParameterLoadsAsOneAndAnOversizedBlockIsRefused)
{
    TestHost host;
    auto tree = vesktest::savedTree (host);
    // Every added node says -40 except the last, which says -12, so the loaded value tells which
    // of the repeats won.
    for (int i = 0; i < 200000; ++i)
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", "gain" }, { "value", i == 199999 ? -12.0 : -40.0 } }), nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_FLOAT_EQ (valueOf (host.vesk(), "gain"), -12.0f) << "the last node, as the parameters read it";

    const auto saved = vesktest::savedTree (host);
    int gainNodes = 0;
    for (const auto& child : saved)
        gainNodes += child.hasType ("PARAM") && child["id"].toString() == "gain" ? 1 : 0;
    // The next save must hold a single node, otherwise the repeats would be carried from one save
    // to the next.
    EXPECT_EQ (gainNodes, 1);

    // Far above any real state: refused whole, the patch stays.
    const int loads = host.vesk().loadCounter.load();
    auto huge = vesktest::savedTree (host);
    // The padding alone is as long as the size limit, so the whole block is certain to exceed it.
    huge.setProperty ("padding", juce::String::repeatedString ("x", veskstate::maxStateBytes), nullptr);
    // Set after the huge tree was taken, which still holds -12. If any of it were loaded, gain
    // would not stay at -3.
    vesktest::setPlain (host.vesk(), "gain", -3.0f);
    vesktest::restoreTree (host, huge);
    EXPECT_EQ (host.vesk().loadCounter.load(), loads);
    EXPECT_FLOAT_EQ (valueOf (host.vesk(), "gain"), -3.0f);
}

TEST (ProcessorState, RestoreRefreshesAudioThreadMirrorsAndRackWithoutCallbacks)
{
    TestHost source;
    auto tree = source.vesk().getParameterState().copyState();
    tree.setProperty ("ampEnvBypass", true, nullptr);
    tree.setProperty ("filter2Active", true, nullptr);
    tree.setProperty ("fxBypass4", false, nullptr);

    TestHost target;
    const auto block = stateFromTree (tree);
    target.restoreState (block);
    EXPECT_TRUE (target.vesk().rootMirrors().ampEnvBypass.load());
    EXPECT_TRUE (target.vesk().rootMirrors().filter2Active.load());
    EXPECT_FALSE (target.vesk().rootMirrors().fmBypass.load());
    // The mask holds one bit per effect, with a set bit meaning bypassed. fxBypass4 was saved as
    // false, so bit 4 must be clear.
    EXPECT_EQ (target.vesk().getFxRack().bypassMask.load() & (1u << 4), 0u);
}

TEST (ProcessorState, ARestoreBeforePlayingLeavesTheFirstNotesAtTheirLevel)
{
    // A project reopened, a host preset recalled or a bounce from bar 1: the
    // chord at sample 0 sounds as it does on an instance never restored.
    const auto firstTwentyMs = [] (bool offline, bool restore) {
        TestHost host;
        host.processor().setNonRealtime (offline);
        host.prepare (48000.0, 256);
        if (restore)
            host.restoreState (TestHost().saveState());
        for (int note : { 48, 55, 60, 64 })
            host.addMidi (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
        const auto out = host.render (4); // 21 ms
        return vesktest::measure::rms (out.audio, 0, 0, 960);
    };
    for (const bool offline : { true, false })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        const float plain = firstTwentyMs (offline, false);
        ASSERT_GT (plain, 0.01f);
        // A fade-in or an unfinished change left over from the restore would lower this level. Two
        // per cent is allowed, in each of the two modes.
        EXPECT_NEAR (firstTwentyMs (offline, true), plain, 0.02f * plain);
    }
}

TEST (ProcessorListeners, PresetModifiedMarking)
{
    TestHost host;
    auto& p = host.vesk();
    // A reference to the processor's member and not a copy, so it still means the current tree
    // after the restores below. A copied ValueTree would go on pointing at the node it was taken
    // from.
    auto& root = p.getParameterState().state;
    ASSERT_FALSE (p.isPresetModified());

    root.setProperty ("uiScale", 1.5, nullptr);
    EXPECT_FALSE (p.isPresetModified()) << "interface-only root property";

    auto child = root.getOrCreateChildWithName ("modXyPads", nullptr);
    EXPECT_TRUE (p.isPresetModified());

    // Restoring its own state is used here as a reset: a load clears the modified flag and keeps
    // the patch.
    host.restoreState (host.saveState());
    ASSERT_FALSE (p.isPresetModified());
    root.getChildWithName ("modXyPads").setProperty ("uiScale", 2.0, nullptr);
    EXPECT_TRUE (p.isPresetModified()) << "the same name on a child tree counts";

    host.restoreState (host.saveState());
    root.setProperty ("fxOrderSlot0", 6, nullptr); // six slots naming the RERE8R: the order in force stays
    EXPECT_EQ (p.getFxRack().slotOrder[0], 0);
    // Giving slot 6 the 0 that slot 0 gave up completes the swap, and only now does the new order
    // take effect.
    root.setProperty ("fxOrderSlot6", 0, nullptr);
    EXPECT_EQ (p.getFxRack().slotOrder[0], 6);
    // The lowest three bits of the packed order hold slot 0, so masking with 7 must give 6.
    EXPECT_EQ (p.getFxRack().packedOrder.load() & 7u, 6u);
    EXPECT_TRUE (p.isPresetModified());
}

TEST (ProcessorListeners, ParameterChangeMarksThePatchModifiedAtOnce)
{
    TestHost host;
    auto& p = host.vesk();
    ASSERT_FALSE (p.isPresetModified());

    // Host automation: the value is set and announced on the host's own
    // (non-message) thread; no tree flush runs before the check.
    auto* cutoff = p.getParameterState().getParameter ("cutoff");
    std::thread automation ([cutoff]
    {
        // setValue() alone does not tell the listeners, so the change is announced separately, as
        // a host wrapper does.
        cutoff->setValue (0.3f);
        cutoff->sendValueChangedMessageToListeners (0.3f);
    });
    // Joining makes sure that the change is complete before the check. No messages are pumped in
    // between, so the flag must have been set directly from the other thread.
    automation.join();
    EXPECT_TRUE (p.isPresetModified()) << "automation";

    host.restoreState (host.saveState());
    ASSERT_FALSE (p.isPresetModified());
    p.getParameterState().getParameter ("gain")->setValueNotifyingHost (0.1f);
    EXPECT_TRUE (p.isPresetModified()) << "a knob";

    // A restore that moves parameters is a load, not an edit.
    TestHost other;
    // The other host's state differs in bright, so loading it really moves a parameter here. The
    // last line of the test confirms that it did.
    other.vesk().getParameterState().getParameter ("bright")->setValueNotifyingHost (0.9f);
    host.restoreState (other.saveState());
    EXPECT_FALSE (p.isPresetModified());
    EXPECT_NEAR (p.getParameterState().getRawParameterValue ("bright")->load(), 0.9f, 1e-3f);
}

TEST (ProcessorListeners, CaptureLeavesOutInterfaceOnlyPropertiesAndKeepsLoadingFlag)
{
    TestHost host;
    auto& p = host.vesk();
    p.getParameterState().state.setProperty ("uiScale", 1.25, nullptr);
    // Changed just before the capture, so the tree must be brought up to date with the parameters
    // as part of capturing.
    p.getParameterState().getParameter ("gain")->setValueNotifyingHost (0.8f);

    const auto full = p.captureFullState();
    // The property is left out of the captured copy only. The next line checks that the live tree
    // still has it, so a capture does not disturb the interface's settings.
    EXPECT_FALSE (full.hasProperty ("uiScale"));
    EXPECT_TRUE (p.getParameterState().state.hasProperty ("uiScale"));
    EXPECT_FALSE (p.isLoadingState());
    auto* gain = p.getParameterState().getParameter ("gain");
    // The tree stores plain units, so the parameter's normalised value is converted before
    // comparing.
    EXPECT_NEAR ((double) full.getChildWithProperty ("id", "gain").getProperty ("value"),
                 gain->convertFrom0to1 (gain->getValue()), 1e-4);
}
