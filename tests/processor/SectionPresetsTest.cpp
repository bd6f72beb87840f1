/*
 * Section presets hold one family of a patch's settings, and these tests save them from one
 * processor and apply them to another. Two patch builders and a comparison helper check that an
 * application takes over the chosen family and leaves the other settings as they were. The
 * remaining tests cover the file layout, what is accepted or filled with defaults, refused files,
 * failed saves, the placing of PLAY's slots, and undo. Most checks compare a capture of the state
 * taken before a step with one taken after it. Each test declares its ScopedTempHome first, so
 * that it outlives the hosts that save into it.
 */
#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "state/LockGroups.h"
#include "state/SampleBlockText.h"
#include "state/StateKeys.h"
#include "support/ModulationPatch.h"
#include "support/ProcessorDrive.h"
#include "support/ReadOnlyFolder.h"
#include "support/StateTrees.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "ui/presets/SectionFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace vesksections;

namespace
{
// One text serves both patches: A puts it on cutoff and B on resonance, so their sets of curves
// differ although the curve itself is the same.
const juce::String curveText = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";

/** Every parameter moved away from its default to one of two values, so two patches differ everywhere. */
void moveEveryParameter (VeskAudioProcessor& p, float low, float high)
{
    // Values are normalised, and the choice goes by the default. With A's 0.13 and 0.87 a default
    // of 0.2 goes to 0.87 and one of 0.5 to 0.13; B sends the same two to 0.69 and 0.31, so the
    // patches also differ from each other.
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (param->getDefaultValue() < 0.5f ? high : low);
}

/** Patch A: something of its own in every family. */
void makePatchA (vesktest::TestHost& host)
{
    // The slots switched on here have to differ from patch B's, which switches on slot 2;
    // otherwise a MODULATION section applied to the wrong patch could go unnoticed in the root
    // properties.
    host.restoreWith ({ { "lfo3Active", true }, { "lfo5Active", true }, { "lfo6Active", true }, { "lfo8Active", true },
                       { "lfo5Name", "WOB" } });
    auto& p = host.vesk();
    // Runs before the single edits, because it writes to the whole parameter list and would
    // otherwise replace the shape2 value set further down.
    moveEveryParameter (p, 0.13f, 0.87f);
    vesktest::applyModulationEdits (p);
    p.setFxBypass (1, false, nullptr);
    p.setFxOrder ({ 6, 5, 4, 3, 2, 1, 0 }, nullptr);
    p.setPostBypass (0, false, nullptr);
    // Type and bend are set on the processor's own shape first; the writeEnvShapesToTree call then
    // puts them into the state tree.
    p.ampShape.types[1] = 3;
    p.ampShape.bends[1] = -0.4f;
    p.writeEnvShapesToTree (p.getParameterState().state, nullptr); // as the shape editor stores it
    // A failed ASSERT returns from the function it stands in and needs that function to return
    // void, which is why both patch builders have no result.
    ASSERT_TRUE (p.setParamCurve ("cutoff", curveText, true).wasOk());
    p.playSlotCapture (2, nullptr);
    vesktest::setPlain (p, "shape2", 7.0f); // DRAW, so the drawn cycles belong to the patch
    // Writes three whole sine periods across the cycle: sample size / 3 begins the second one.
    // Index 1 goes with shape2, the selector just set to DRAW.
    for (int i = 0; i < VeskAudioProcessor::drawnCycleSize; ++i)
        p.drawnCycles[1][(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * 3.0f * (float) i / (float) VeskAudioProcessor::drawnCycleSize);
}

/** Patch B: other values everywhere. */
void makePatchB (vesktest::TestHost& host)
{
    host.restoreWith ({ { "lfo2Active", true } });
    auto& p = host.vesk();
    moveEveryParameter (p, 0.31f, 0.69f);
    p.setFxBypass (4, false, nullptr);
    p.setPostBypass (2, false, nullptr);
    p.filterShape.types[0] = 4;
    // Shape indices count from zero while the parameter and property names count from one, so
    // index 1 is the shape of the slot switched on as lfo2.
    p.modShapes[1].types[2] = 2;
    p.writeEnvShapesToTree (p.getParameterState().state, nullptr);
    ASSERT_TRUE (p.setParamCurve ("resonance", curveText, false).wasOk());
    p.playSlotCapture (7, nullptr);
}

/** A child's text; an absent child reads as an empty one of its type. */
juce::String textOf (const juce::ValueTree& t, const juce::String& type)
{
    // A node that is missing on one side and present but empty on the other gives the same text,
    // so this difference alone does not fail a comparison.
    return t.isValid() ? t.toXmlString() : juce::ValueTree (type).toXmlString();
}

// Says which patch a root property should come from. For modulation the name decides, and a name
// in kUiOnlyPresetProps is excluded even with the "lfo" prefix, so it is expected to keep B's
// value.
bool rootPropInFamily (const juce::String& name, Family family)
{
    if (family == modulation) // MODULATION carries the "lfo" properties only
        return name.startsWith ("lfo") && ! kUiOnlyPresetProps.contains (name);
    return familyForRootProp (name) == family;
}

// "listenInput" is ruled out before the lookup, so whichever family is applied, that child is
// expected to stay as it was in the receiving patch.
bool childInFamily (const juce::String& type, Family family)
{
    return type != "listenInput" && familyForStateChild (type) == family;
}

/** After applying `family` of A to B: the family is A's, everything else B's. */
void expectFamilyOfAOverB (const juce::ValueTree& a, const juce::ValueTree& b, const juce::ValueTree& after, Family family)
{
    SCOPED_TRACE (familyName (family));
    // Each child of the result is compared with its counterpart in the patch that should have
    // supplied it. Counterparts are found by type, or by id for parameters, so the order of the
    // children does not matter here.
    for (const auto& node : after)
    {
        if (node.hasType ("PARAM"))
        {
            const auto id = node.getProperty ("id").toString();
            const auto& expected = familyForParam (id) == family ? a : b;
            const double want = expected.getChildWithProperty ("id", id).getProperty ("value");
            // The tolerance is absolute up to a size of 1 and relative above it: a wanted 0.5 may
            // be off by 0.00001, a wanted 300 by 0.003.
            EXPECT_NEAR ((double) node.getProperty ("value"), want, 1.0e-5 * juce::jmax (1.0, std::abs (want))) << id;
        }
        else if (node.hasType ("modEnvShapes"))
        {
            // This node is shared by two families, so it cannot be compared whole. Shapes listed
            // by envelopeShapeNodes go with ENVELOPES and the others with MODULATION; for a third
            // family both tests are false and the shapes must be B's.
            for (const auto& shape : node)
            {
                const auto type = shape.getType().toString();
                const bool ours = envelopeShapeNodes().contains (type) ? family == envelopes : family == modulation;
                EXPECT_EQ (textOf (shape, type),
                           textOf ((ours ? a : b).getChildWithName ("modEnvShapes").getChildWithName (type), type)) << type;
            }
        }
        else
        {
            const auto type = node.getType().toString();
            EXPECT_EQ (textOf (node, type), textOf ((childInFamily (type, family) ? a : b).getChildWithName (type), type)) << type;
        }
    }

    // Names are gathered from the three trees together, so a property that the application
    // dropped, or one that it added, is compared too.
    juce::StringArray names;
    for (const auto* tree : { &a, &b, &after })
        for (int k = 0; k < tree->getNumProperties(); ++k)
            names.addIfNotAlreadyThere (tree->getPropertyName (k).toString());
    for (const auto& name : names)
    {
        const bool ours = rootPropInFamily (name, family);
        if (ours && ! a.hasProperty (name))
            continue; // the family's safe default then; the defaults have their own test
        const auto& expected = ours ? a : b;
        // The "(absent)" fallback keeps a missing property apart from one that holds an empty
        // string, while two missing ones still match.
        EXPECT_EQ (after.getProperty (name, "(absent)").toString(), expected.getProperty (name, "(absent)").toString()) << name;
    }
}

// Saves one family under a name and returns the file. It uses EXPECT because ASSERT cannot stand
// in a function with a result, so the file is returned even when the save has failed and the
// failure is recorded in the test.
juce::File savedSection (VeskAudioProcessor& p, Family family, const juce::String& name)
{
    const auto choice = sectionPresetFile (family, name);
    EXPECT_TRUE (choice.error.isEmpty()) << choice.error;
    VeskPresetMeta meta;
    meta.name = name;
    EXPECT_TRUE (p.saveSectionPreset (family, choice.file, meta));
    return choice.file;
}

// Gives the saved state as bytes, so that comparing two blocks tells whether a refused file
// altered something in what the host would store.
juce::MemoryBlock hostState (vesktest::TestHost& host) { return host.saveState(); }

/** The browser's apply of a section preset file; its error (empty when applied). */
juce::String applyFile (VeskAudioProcessor& p, const juce::File& file, Family family)
{
    return p.applySectionPresetFile ({ file, family, {}, {} }).error;
}
} // namespace

// Patch A is captured once and its families are saved one after another. Each file is applied to a
// newly built B, since a reused one would still hold the family applied in the round before.
TEST (SectionPresets, EachFamilySavedFromOnePatchReplacesOnlyThatFamilyOfAnother)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost hostA;
    makePatchA (hostA);
    const auto a = hostA.vesk().captureFullState();
    // The drawn cycles have to be in A's capture, or the ENGINES round would have no such table of
    // A's to find in the result.
    ASSERT_TRUE (a.getChildWithName ("VeskDrawnCycles").isValid());

    for (int f = 0; f < numFamilies; ++f)
    {
        // The cast relies on the Family values running without gaps from 0 to numFamilies - 1.
        const auto family = (Family) f;
        const auto file = savedSection (hostA.vesk(), family, "From A");
        EXPECT_EQ (file.getParentDirectory(), familyFolder (family));

        vesktest::TestHost hostB;
        makePatchB (hostB);
        // Captured after B is built and before the file is applied: this is the reference for what
        // must stay.
        const auto b = hostB.vesk().captureFullState();
        EXPECT_EQ (applyFile (hostB.vesk(), file, family), juce::String());
        EXPECT_TRUE (hostB.vesk().isPresetModified());
        expectFamilyOfAOverB (a, b, hostB.vesk().captureFullState(), family);
    }
}

TEST (SectionPresets, TheFileFormatOfEachFamily)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    // With slot 1 already on in a new processor, these two bring the active slots to three, which
    // the count of shape nodes below depends on.
    host.restoreWith ({ { "lfo3Active", true }, { "lfo5Active", true } });
    vesktest::applyModulationEdits (host.vesk());
    auto& p = host.vesk();

    for (int f = 0; f < numFamilies; ++f)
    {
        const auto family = (Family) f;
        SCOPED_TRACE (familyName (family));
        const auto file = savedSection (p, family, "Format");
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        // Once the \r\n pairs are removed, a \r or \n that is left must have stood alone.
        // "a\r\nb\n" becomes "ab\n" and gives index 2, while text with proper line ends gives -1.
        EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in \\r\\n";

        const auto root = juce::parseXML (text);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "VeskSectionPreset");
        ASSERT_GE (root->getNumAttributes(), 3);
        // Attributes are read by index, so their order in the file is part of what is fixed here,
        // not just their presence.
        EXPECT_EQ (root->getAttributeName (0), "family");
        EXPECT_EQ (root->getAttributeName (1), "version");
        EXPECT_EQ (root->getAttributeName (2), "stateVersion");
        EXPECT_EQ (root->getStringAttribute ("family"), familyName (family));
        EXPECT_EQ (root->getIntAttribute ("version"), 1);
        EXPECT_EQ (root->getIntAttribute ("stateVersion"), 1);
        ASSERT_GE (root->getNumChildElements(), 2);
        EXPECT_EQ (root->getChildElement (0)->getTagName(), "PARAMS");
        EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 1)->getTagName(), "VeskMeta");
        EXPECT_EQ (root->getChildByName ("VeskMeta")->getStringAttribute ("name"), "Format");

        for (auto* param : root->getChildByName ("PARAMS")->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            // For MODULATION the parameter must be a slot knob by isLfoParamId; the other families
            // are checked with familyForParam, the same lookup the comparison helper uses.
            EXPECT_TRUE (family == modulation ? veskstate::isLfoParamId (id) : familyForParam (id) == family) << id;
        }
        // This family is expected to have no parameters, yet the first-child check above still
        // requires an empty PARAMS element.
        if (family == curves)
            EXPECT_EQ (root->getChildByName ("PARAMS")->getNumChildElements(), 0);
        if (family == play)
            EXPECT_NE (root->getChildByName ("PlayModSlots"), nullptr) << "written even with no PLAY-fed slot";
        if (family == envelopes)
        {
            const auto* shapes = root->getChildByName ("modEnvShapes");
            ASSERT_NE (shapes, nullptr);
            juce::StringArray nodes;
            for (auto* node : shapes->getChildIterator())
                nodes.add (node->getTagName());
            EXPECT_EQ (nodes, juce::StringArray ({ "amp", "filter", "filter2" })) << "never the MOD slots' shapes";
        }
        if (family == modulation)
        {
            const juce::StringArray layout { "PARAMS", "modRoutings", "modRemaps", "modMsegs", "modXyPads",
                                             "modMatrixLayout", "modEnvShapes", "VeskMeta" };
            // Positions in the layout must rise strictly. PARAMS, modRemaps, VeskMeta gives 0, 2,
            // 7 and passes, so elements may be left out; a repeated tag gives an equal position
            // and an unknown one gives -1, and both fail.
            int last = -1;
            for (auto* child : root->getChildIterator())
            {
                const int at = layout.indexOf (child->getTagName());
                EXPECT_GT (at, last) << child->getTagName();
                last = at;
            }
            EXPECT_TRUE (root->hasAttribute ("lfo3Active"));
            EXPECT_FALSE (root->hasAttribute ("lfoCollapsed"));
            // One shape node per active slot: slots 1, 3 and 5 are on.
            EXPECT_EQ (root->getChildByName ("modEnvShapes")->getNumChildElements(), 3);
            EXPECT_EQ (root->getChildByName ("modMsegs"), nullptr) << "the only MSEG is on an inactive slot";
        }
    }
}

TEST (SectionPresets, WhatEachFamilyAcceptsAndWhatAFileLeavesOut)
{
    vesktest::ScopedTempHome home;
    // Writes hand-made XML to the place where a saved section of that family and name would go, so
    // a test can shape content that saveSectionPreset would not produce.
    auto write = [] (Family family, const juce::String& name, const juce::String& body) {
        auto file = sectionPresetFile (family, name).file;
        EXPECT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\r\n" + body));
        return file;
    };
    const auto lowerMod = write (modulation, "lower", "<VeskSectionPreset family=\"modulation\" lfo4Active=\"1\"><PARAMS/></VeskSectionPreset>");
    const auto oldMod = write (modulation, "old", "<VeskModPreset lfo6Active=\"1\"><PARAMS><PARAM id=\"lfo6_depth\" value=\"0.25\"/></PARAMS></VeskModPreset>");
    const auto noFamily = write (modulation, "nofamily", "<VeskSectionPreset lfo4Active=\"1\"/>");
    const auto fxBare = write (effects, "bare", "<VeskSectionPreset family=\"EFFECTS\"><PARAMS/></VeskSectionPreset>");
    // Despite its name, this file does mention the limiter: postBypass3 is "0", which switches it
    // on. postBypass3x is a near miss of that name. The file below has no postBypass3 at all.
    const auto postNoLimiter = write (post, "nolimit", "<VeskSectionPreset family=\"POST\" postBypass0=\"0\" postBypass3=\"0\" postBypass3x=\"1\"><PARAMS/></VeskSectionPreset>");
    const auto postLimiterOff = write (post, "limitoff", "<VeskSectionPreset family=\"POST\" postBypass0=\"0\"><PARAMS/></VeskSectionPreset>");
    // Mixes in things that are not the envelopes' own, the cutoff parameter and the mod0 shape,
    // and leaves out adecay, so one application shows both what is ignored and what falls back to
    // its default.
    const auto envMixed = write (envelopes, "mixed",
                                 "<VeskSectionPreset family=\"ENVELOPES\"><PARAMS><PARAM id=\"aattack\" value=\"2.5\"/>"
                                 "<PARAM id=\"cutoff\" value=\"300\"/></PARAMS>"
                                 "<modEnvShapes><amp t0=\"4\" b0=\"0.5\" t1=\"1\" b1=\"0\" t2=\"1\" b2=\"0\"/>"
                                 "<mod0 t0=\"3\" b0=\"0.9\" t1=\"3\" b1=\"0.9\" t2=\"3\" b2=\"0.9\"/></modEnvShapes></VeskSectionPreset>");

    vesktest::TestHost saver;
    const auto playFile = savedSection (saver.vesk(), play, "PlayOne");

    struct Case
    {
        const char* what;
        juce::File file;
        Family family;
        bool accepted;
    };
    const Case cases[] = {
        { "family in lower case", lowerMod, modulation, true },
        { "older MOD preset as MODULATION", oldMod, modulation, true },
        { "older MOD preset as anything else", oldMod, engines, false },
        { "older MOD preset as PLAY", oldMod, play, false },
        { "section preset without a family", noFamily, modulation, false },
        { "PLAY file as MODULATION", playFile, modulation, false },
        { "PLAY file as EFFECTS", playFile, effects, false },
        { "PLAY file as PLAY", playFile, play, true },
        { "EFFECTS file as POST", fxBare, post, false },
    };
    // A new host for each case keeps an accepted file from changing the starting state of the next
    // one.
    for (const auto& c : cases)
    {
        vesktest::TestHost host;
        const auto before = hostState (host);
        const auto error = applyFile (host.vesk(), c.file, c.family);
        EXPECT_EQ (error.isEmpty(), c.accepted) << c.what << ": " << error;
        if (! c.accepted)
            EXPECT_EQ (hostState (host), before) << c.what << ": a refused file changes nothing";
    }

    {
        vesktest::TestHost host;
        auto& p = host.vesk();
        const auto defaultOrder = p.getFxRack().packedOrder.load();
        // Bypass and order are first moved off their starting values, so that the checks after the
        // application cannot pass merely because nothing happened.
        p.setFxBypass (3, false, nullptr);
        p.setFxOrder ({ 1, 0, 2, 3, 4, 5, 6 }, nullptr);
        ASSERT_NE (p.getFxRack().packedOrder.load(), defaultOrder);
        ASSERT_EQ (applyFile (p, fxBare, effects), juce::String());
        // 0x7f has its seven low bits set, one for each of the seven modules that the order list
        // names as 0 to 6.
        EXPECT_EQ (p.getFxRack().bypassMask.load(), 0x7fu) << "every module the file leaves out is bypassed";
        EXPECT_EQ (p.getFxRack().packedOrder.load(), defaultOrder);
    }
    {
        vesktest::TestHost host;
        auto& p = host.vesk();
        // The limiter goes through three states: switched on here, bypassed by the file that does
        // not mention it, then on again by the file that gives postBypass3 as "0".
        p.setPostBypass (3, false, nullptr);
        ASSERT_FALSE (p.limitBypassed.load());
        ASSERT_EQ (applyFile (p, postLimiterOff, post), juce::String());
        EXPECT_TRUE (p.limitBypassed.load()) << "the limiter the file leaves out is bypassed";
        EXPECT_FALSE ((bool) p.getParameterState().state.getProperty ("postBypass0"));
        ASSERT_EQ (applyFile (p, postNoLimiter, post), juce::String());
        EXPECT_FALSE (p.limitBypassed.load());
    }
    {
        vesktest::TestHost host;
        auto& p = host.vesk();
        vesktest::setPlain (p, "adecay", 3.0f);
        vesktest::setPlain (p, "cutoff", 0.4f);
        p.modShapes[0].types[0] = 2;
        p.writeEnvShapesToTree (p.getParameterState().state, nullptr);
        // Kept as text because a ValueTree is a handle to shared data: a kept handle would show
        // later changes as well, and the comparison at the end could then not fail.
        const auto modNode = p.getParameterState().state.getChildWithName ("modEnvShapes").getChildWithName ("mod0").toXmlString();
        auto* adecay = p.getParameterState().getParameter ("adecay");
        ASSERT_EQ (applyFile (p, envMixed, envelopes), juce::String());
        EXPECT_NEAR (p.getParameterState().getRawParameterValue ("aattack")->load(), 2.5f, 1.0e-3f);
        EXPECT_EQ (adecay->getValue(), adecay->getDefaultValue()) << "a family parameter the file lacks returns to its default";
        EXPECT_NEAR (p.getParameterState().getRawParameterValue ("cutoff")->load(), 0.4f, 1.0e-4f) << "another family's parameter is ignored";
        // The 4 is t0 of the file's amp node. The mod0 node in the same file has t0 = 3, which
        // must not replace the 2 set above.
        EXPECT_EQ (p.ampShape.types[0].get(), 4);
        EXPECT_EQ (p.modShapes[0].types[0].get(), 2) << "the MOD slots' shapes are not the envelopes'";
        EXPECT_EQ (p.getParameterState().state.getChildWithName ("modEnvShapes").getChildWithName ("mod0").toXmlString(), modNode);
    }
    {
        vesktest::TestHost host;
        auto& p = host.vesk();
        vesktest::setPlain (p, "lfo1_rate", 0.9f);
        ASSERT_EQ (applyFile (p, oldMod, modulation), juce::String());
        // Slot 6 by name is index 5 here; the older file's lfo6Active has to switch it on as a
        // current MODULATION file would.
        EXPECT_TRUE (p.getModEngine().slots[5].active);
        EXPECT_NEAR (p.getParameterState().getRawParameterValue ("lfo6_depth")->load(), 0.25f, 1.0e-4f);
        auto* rate = p.getParameterState().getParameter ("lfo1_rate");
        EXPECT_EQ (rate->getValue(), rate->getDefaultValue()) << "every MOD slot knob starts from its default";
    }
    {
        vesktest::TestHost from;
        vesktest::setPlain (from.vesk(), "play_octaves", 3.0f);
        const auto octaves = savedSection (from.vesk(), play, "Octaves");
        vesktest::TestHost host;
        // The lock constant is a bit position, so the mask locks the very family that is applied
        // next; the value 3 must arrive all the same.
        host.vesk().setPresetLockMask (1 << vesklocks::play);
        ASSERT_EQ (applyFile (host.vesk(), octaves, play), juce::String());
        EXPECT_EQ (host.vesk().getParameterState().getRawParameterValue ("play_octaves")->load(), 3.0f) << "a section preset ignores the locks";
    }
}

TEST (SectionPresets, HostileFilesAreRefusedOrReadWithDefaults)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "fxDelay_mix", 0.55f);
    const auto folder = familyFolder (effects);
    ASSERT_TRUE (folder.createDirectory());

    // The mix of 0.7 differs from the 0.55 set in the processor, so a file built from this text
    // that was wrongly applied would show in the saved state.
    const juce::String valid = "<?xml version=\"1.0\"?>\r\n<VeskSectionPreset family=\"EFFECTS\"><PARAMS><PARAM id=\"fxDelay_mix\" value=\"0.7\"/></PARAMS></VeskSectionPreset>";
    // The cut falls 12 characters after the start of "<PARAM ", leaving the text to end in <PARAM
    // id="f, inside an attribute value. The trailing space in the search text keeps it from
    // matching "<PARAMS>" earlier on.
    const struct
    {
        const char* name;
        juce::String text;
    } refused[] = {
        { "foreign root", "<VESK family=\"EFFECTS\"/>" },
        { "wrong family", valid.replace ("EFFECTS", "POST") },
        { "cut mid-tag", valid.substring (0, valid.indexOf ("<PARAM ") + 12) },
        { "binary junk", juce::String::charToString (0xfffd) + "\x01\x02" },
        { "empty", {} },
    };
    for (const auto& c : refused)
    {
        const auto file = folder.getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (file.replaceWithText (c.text));
        const auto before = hostState (host);
        const auto error = applyFile (p, file, effects);
        EXPECT_TRUE (error.isNotEmpty()) << c.name;
        EXPECT_EQ (hostState (host), before) << c.name;
    }

    {
        const auto huge = folder.getChildFile ("huge.xml");
        {
            // The stream has its own block so that it is closed, and its buffered text written
            // out, before the file is applied.
            juce::FileOutputStream out (huge);
            ASSERT_TRUE (out.openedOk());
            out.writeText ("<VeskSectionPreset family=\"EFFECTS\">", false, false, nullptr);
            // Moves to byte 314,572,800, past the end of the few bytes written; the closing tag
            // then gives the file its full size while using hardly any disk space.
            ASSERT_TRUE (out.setPosition ((juce::int64) 300 * 1024 * 1024)); // sparse: nothing in between is stored
            out.writeText ("</VeskSectionPreset>", false, false, nullptr);
        }
        const auto before = hostState (host);
        EXPECT_TRUE (applyFile (p, huge, effects).contains ("too large"));
        EXPECT_EQ (hostState (host), before);
        huge.deleteFile();
    }

    // Values that are no numbers read as absent: the parameter takes its default.
    const auto nanFile = folder.getChildFile ("nan.xml");
    // Puts in two kinds of unusable value: "nan" in place of the mix, and 1e999, which is beyond
    // the range of a double. The file as a whole is still accepted.
    ASSERT_TRUE (nanFile.replaceWithText (valid.replace ("0.7", "nan").replace ("<PARAMS>", "<PARAMS><PARAM id=\"fxSat_drive\" value=\"1e999\"/>")));
    ASSERT_EQ (applyFile (p, nanFile, effects), juce::String());
    for (const auto* id : { "fxDelay_mix", "fxSat_drive" })
    {
        auto* param = p.getParameterState().getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getValue(), param->getDefaultValue()) << id;
    }
}

TEST (SectionPresets, AFailedSaveKeepsThePresetItReplaces)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    auto& p = host.vesk();
    const auto file = savedSection (p, modulation, "Keep");
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));
    // Changes the patch after the first save, so that a save that did get through would leave
    // different bytes in the file.
    vesktest::setPlain (p, "lfo1_rate", 0.9f);
    VeskPresetMeta meta;
    meta.name = "Keep";
    // 10 characters times 20000 makes 200,000, far above the 4096 bytes allowed further down, so
    // the write is sure to hit that limit.
    meta.description = juce::String::repeatedString ("long text ", 20000); // larger than any limit below

    // Besides the bytes of the preset it counts the folder's entries: exactly one means that the
    // failed save left no temporary file beside it.
    auto unchanged = [&] (const char* why) {
        juce::MemoryBlock now;
        ASSERT_TRUE (file.loadFileAsData (now));
        EXPECT_EQ (now, before) << why;
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << why;
    };

    {
        // Lives in a block of its own so that the folder is writable again before the later saves,
        // the last of which must succeed.
        vesktest::ScopedReadOnlyFolder readOnly (file.getParentDirectory());
        EXPECT_FALSE (p.saveSectionPreset (modulation, file, meta));
    }
    unchanged ("read-only folder");

    {
        // The disk fills half-way through the write.
        rlimit old {};
        ::getrlimit (RLIMIT_FSIZE, &old);
        // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignoring
        // it makes the write return an error instead, so this has to come before the limit is
        // lowered.
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Lowers the soft limit and leaves the hard one alone, since an ordinary process may raise
        // its soft limit again only up to the hard one.
        small.rlim_cur = 4096;
        ::setrlimit (RLIMIT_FSIZE, &small);
        // The result is kept and checked after the limit is lifted. The limit applies to the whole
        // process, so other files written meanwhile, such as a test log, would be subject to it
        // too.
        const bool saved = p.saveSectionPreset (modulation, file, meta);
        ::setrlimit (RLIMIT_FSIZE, &old);
        std::signal (SIGXFSZ, oldHandler);
        EXPECT_FALSE (saved);
    }
    unchanged ("disk full");

    // The same save with the obstacles gone must succeed, which shows that the two failures came
    // from the folder and the limit and not from the long description.
    EXPECT_TRUE (p.saveSectionPreset (modulation, file, meta));
    EXPECT_TRUE (file.loadFileAsString().contains ("long text"));
}

TEST (SectionPresets, APlayFileBringsTheModSlotsPlayDroveIntoFreeSlots)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost from;
    from.restoreWith ({ { "lfo3Active", true } });
    // Index 2 is the slot called lfo3, switched on just above.
    from.vesk().setLfoSource (2, tarvol::SourceType::play);
    vesktest::setPlain (from.vesk(), "lfo3_depth", 0.4f);
    const auto file = savedSection (from.vesk(), play, "Driven");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("lfo3Active")) << "the PLAY file carries the slot PLAY drives";

    {
        vesktest::TestHost host; // slot 1 is in use, slot 2 is the first free one
        auto& p = host.vesk();
        const auto result = p.applySectionPresetFile ({ file, play, {}, {} });
        ASSERT_EQ (result.error, juce::String());
        EXPECT_TRUE (result.droppedPlaySlots.isEmpty());
        // The slot changes its number on the way: captured as lfo3, it lands in index 1, and its
        // depth of 0.4 must therefore be found under lfo2_depth.
        EXPECT_TRUE (p.getModEngine().slots[1].active);
        EXPECT_EQ (p.getModEngine().slots[1].source, tarvol::SourceType::play);
        EXPECT_NEAR (p.getParameterState().getRawParameterValue ("lfo2_depth")->load(), 0.4f, 1.0e-4f);
    }
    {
        vesktest::TestHost host;
        juce::NamedValueSet allActive;
        // Property names count from 1 to 12, and this fills the slots so that the captured one
        // finds no place.
        for (int s = 1; s <= 12; ++s)
            allActive.set ("lfo" + juce::String (s) + "Active", true);
        host.restoreWith (allActive);
        const auto result = host.vesk().applySectionPresetFile ({ file, play, {}, {} });
        ASSERT_EQ (result.error, juce::String());
        // The report counts from zero, so 2 stands for lfo3. The application itself still counts
        // as successful, with an empty error.
        EXPECT_EQ (result.droppedPlaySlots, juce::Array<int> ({ 2 })) << "no free slot: the captured slot is reported";
    }
}

TEST (SectionPresets, AnApplicationIsOneUndoStepThatKeepsOlderStepsWorking)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost from;
    from.restoreWith ({ { "lfo3Active", true }, { "lfo5Active", true } });
    vesktest::applyModulationEdits (from.vesk());
    const auto modFile = savedSection (from.vesk(), modulation, "Mod");

    vesktest::TestHost host;
    auto& p = host.vesk();
    auto& undo = p.getUndoManager();
    const int cutoff = vesktest::targetIndex ("cutoff");
    // The routing is set up without the undo manager and the history is cleared, so the two steps
    // recorded below are the only ones the undo and redo calls can meet.
    p.setRouting (0, cutoff, 0.25f);
    p.writeRoutingsToState (nullptr);
    undo.clearUndoHistory();
    const auto original = p.captureFullState();

    // An edit recorded against the live "modRoutings" before the section arrives.
    undo.beginNewTransaction ("bypass");
    // JUCE's undo actions hold on to the very node they changed. This older step can work again
    // only if undoing the application puts that node back, not a copy of it.
    p.setRoutingBypass (0, cutoff, true, &undo);
    const auto edited = p.captureFullState();

    ASSERT_EQ (p.applySectionPresetFile ({ modFile, modulation, {}, {} }).error, juce::String());
    const auto applied = p.captureFullState();
    // Makes sure that the section changed something; if it had not, the undo checks below would
    // prove nothing.
    EXPECT_FALSE (applied.isEquivalentTo (edited));
    EXPECT_EQ (undo.getUndoDescription(), "Apply MODULATION section: Mod");

    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (p.captureFullState().isEquivalentTo (edited)) << "undo of the application";
    ASSERT_TRUE (undo.undo());
    // Undoing the routing edit acts on the state tree, and the reload lets the processor take it
    // up before the capture. The first redo below is followed by the same call.
    p.reloadStructuralFromState();
    EXPECT_TRUE (p.captureFullState().isEquivalentTo (original)) << "the older edit still undoes";
    ASSERT_TRUE (undo.redo());
    p.reloadStructuralFromState();
    ASSERT_TRUE (undo.redo());
    EXPECT_TRUE (p.captureFullState().isEquivalentTo (applied)) << "and both redo";
}

TEST (SectionPresets, SavingTheEnginesKeepsTheirTablesInPlaceForOlderUndoSteps)
{
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    auto& p = host.vesk();
    // A patch with a literal table in use and a selector playing DRAW.
    {
        std::vector<float> frames ((size_t) VeskAudioProcessor::literalSampleCount, 0.25f);
        auto tree = vesktest::savedTree (host);
        tree.appendChild (juce::ValueTree ("VeskLiteralTable", { { "version", 1 },
                                                                 { "data", veskstate::encodeSamples (frames.data(), (int) frames.size()) } }),
                          nullptr);
        vesktest::restoreTree (host, tree);
    }
    ASSERT_TRUE (p.literalActive.load());
    vesktest::setPlain (p, "shape2", 7.0f);
    // The first save comes before the nodes are collected, so what follows compares the tables as
    // they stand after one save with those after another.
    savedSection (p, engines, "First");

    auto& live = p.getParameterState().state;
    const juce::StringArray tables { "VeskLiteralTable", "VeskDrawnCycles" };
    std::vector<juce::ValueTree> nodes;
    for (const auto& type : tables)
    {
        // These handles are kept to test identity: == on a ValueTree asks whether both refer to
        // the same node, while isEquivalentTo compares content.
        nodes.push_back (live.getChildWithName (type));
        ASSERT_TRUE (nodes.back().isValid()) << type;
    }
    const auto before = p.captureFullState();

    // An edit that adds a child to the live state, recorded by its position.
    auto& undo = p.getUndoManager();
    // The child must be missing beforehand, so that setting the curve adds a node, and not merely
    // a change inside one that is already there.
    ASSERT_FALSE (live.getChildWithName ("paramCurves").isValid());
    undo.beginNewTransaction ("curve");
    ASSERT_TRUE (p.setParamCurve ("cutoff", curveText, true, &undo).wasOk());
    ASSERT_TRUE (live.getChildWithName ("paramCurves").isValid());

    // JUCE undoes an added child by its index. Say the tables are at 5 and 6 and the curves at 7:
    // if this save took the tables out and appended them again, the curves would slip to 5, and
    // the undo would remove a table from 7.
    savedSection (p, engines, "Second");
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE (live.getChildWithName (tables[(int) i]) == nodes[i]) << tables[(int) i] << " kept its node";

    // Undoing the edit takes away its own child, not a table that moved into its place.
    ASSERT_TRUE (undo.undo());
    EXPECT_FALSE (live.getChildWithName ("paramCurves").isValid());
    for (const auto& type : tables)
        EXPECT_TRUE (live.getChildWithName (type).isEquivalentTo (before.getChildWithName (type))) << type;
}
