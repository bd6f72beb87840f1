/*
 * Feeds preset files to the processor and to the editor's drop import, and checks what becomes of
 * the patch. A test opens its temporary home first, writes files through the two writePreset
 * helpers, then loads them with loadPresetFile. What it compares afterwards is the host's saved
 * state, the undo history or the rendered sound. Refusals are judged by a fragment of the error
 * text, so the wording of the reasons is under test as well.
 */
#include "platform/UserFolders.h"
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "ui/presets/PresetImport.h"
#include "support/HostileXml.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>

// Preset files are outside input: each hostile one is refused with its
// reason and leaves the patch exactly as it was, or loads with defaults.

using vesktest::TestHost;

namespace
{
juce::File userPresets()
{
    auto folder = veskplatform::folders::productDataFolder().getChildFile ("Presets").getChildFile ("User");
    folder.createDirectory();
    return folder;
}

// A zero-size preset is made by create() alone, because replaceWithData deletes its target when
// given no bytes. create() leaves an existing file as it is, so a zero-size write does not empty
// an earlier file of the same name.
juce::File writePreset (const char* name, const void* data, size_t size)
{
    auto file = userPresets().getChildFile (name);
    file.create();
    if (size > 0)
        file.replaceWithData (data, size);
    return file;
}

juce::File writePreset (const char* name, const juce::String& text)
{
    return writePreset (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

TEST (PresetFilesOnDisk, HostileFilesAreRefusedWithTheirReasonAndChangeNothing)
{
    vesktest::ScopedTempHome home;
    juce::String deep = "<VESK>";
    for (int i = 0; i < 10000; ++i)
        deep << "<a>";
    // Goes through the overload that takes a pointer and a size: the leading zero byte would end
    // it at once if it were passed as text.
    const unsigned char junk[] = { 0x00, 0xff, 0x3c, 0x56, 0x45, 0xc3, 0x28, 0x80, 0xfe, 0x0a };

    // The file starts as a tiny complete element and is then stretched to 314,572,800 bytes, so
    // its size is the reason expected, not broken markup at its start.
    auto huge = writePreset ("huge.xml", "<VESK/>");
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 300ull * 1024 * 1024); // sparse

    const std::pair<juce::File, const char*> cases[] = {
        { writePreset ("empty.xml", ""), "empty" },
        { writePreset ("cut.xml", "<VESK stateVersion=\"1\"><PARAM id=\"gain\" val"), "not valid XML" },
        { huge, "too large" },
        { writePreset ("deep.xml", deep), "nested deeper" },
        { writePreset ("ref.xml", "<VESK stateVersion=\"1\"><PARAM id=\"&#x67;ain\" value=\"&#x1"), "character reference" },
        { writePreset ("foreign.xml", "<VeskSection family=\"FX\"/>"), "root element" },
        { writePreset ("junk.xml", junk, sizeof (junk)), "not UTF-8" },
    };

    TestHost host;
    auto& p = host.vesk();
    // One parameter leaves its default before the state is saved. Without that, a refused load
    // that reset the patch would give the same state and go unnoticed.
    vesktest::moveOffDefault (p, vesktest::firstParamOfGroup (p, vesklocks::fx));
    const auto saved = host.saveState();
    // Cleared after the setup, so that canUndo() at the end speaks for the refused loads alone.
    p.getUndoManager().clearUndoHistory();
    for (const auto& [file, reason] : cases)
    {
        const auto result = p.loadPresetFile (file, 0);
        EXPECT_FALSE (result.loaded) << file.getFileName();
        EXPECT_TRUE (result.error.contains (reason)) << file.getFileName() << ": " << result.error;
        EXPECT_EQ (host.saveState(), saved) << file.getFileName();
    }
    EXPECT_FALSE (p.getUndoManager().canUndo());
}

TEST (PresetFilesOnDisk, XmlTheReaderWouldMishandleIsRefusedOnLoadAndOnDrop)
{
    vesktest::ScopedTempHome home;
    TestHost host;
    auto& p = host.vesk();
    const auto saved = host.saveState();
    const auto presets = userPresets().getParentDirectory();
    // Counted through all subfolders of Presets, so an import is noticed wherever below it the
    // copy lands.
    const auto before = presets.findChildFiles (juce::File::findFiles, true).size();
    const auto elsewhere = home.folder().getChildFile ("Downloads");
    elsewhere.createDirectory();
    int n = 0;
    for (const auto& c : vesktest::hostileXmlTexts ("VESK"))
    {
        const auto name = "hostile" + juce::String (n++) + ".xml";
        const auto result = p.loadPresetFile (writePreset (name.toRawUTF8(), c.text), 0);
        EXPECT_FALSE (result.loaded) << c.what;
        EXPECT_TRUE (result.error.contains (c.reason)) << c.what << ": " << result.error;

        // Dropped on the editor from another folder: refused, nothing imported.
        const auto dropped = elsewhere.getChildFile (name);
        ASSERT_TRUE (dropped.replaceWithText (c.text));
        const auto drop = VeskPresetImport::importPresetFile (presets, dropped);
        EXPECT_TRUE (drop.status == VeskPresetImport::Result::notAPreset || drop.status == VeskPresetImport::Result::failed)
            << c.what << ": " << drop.message;
        EXPECT_EQ (host.saveState(), saved) << c.what;
    }
    // Each text adds one numbered file under User, written for the load check. The dropped twin
    // lies in Downloads, so any count above before + n would be a copy made by the import.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, true).size(), before + n) << "only the files written here";
}

TEST (PresetFilesOnDisk, NonFiniteValuesLoadAsDefaultsAndTheSoundStaysFinite)
{
    vesktest::ScopedTempHome home;
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);

    // "1e999" is a well-formed number too large for a double, so it reaches infinity by overflow
    // where "nan" names its value outright.
    for (const char* value : { "nan", "1e999" })
    {
        SCOPED_TRACE (value);
        // Repeated in each pass, since the load before has put the parameter back to its default
        // and the check below would then hold without any load.
        vesktest::moveOffDefault (p, id);
        const auto file = writePreset ("odd.xml", "<VESK stateVersion=\"1\"><VeskMeta name=\"Odd\"/>"
                                                  "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>"
                                                  "<PARAM id=\"cutoff\" value=\"" + value + "\"/>"
                                                  "<modRoutings><r lfo=\"0\" tgt=\"cutoff\" depth=\"" + value + "\"/></modRoutings></VESK>");
        const auto result = p.loadPresetFile (file, 0);
        ASSERT_TRUE (result.loaded) << result.error;
        EXPECT_TRUE (vesktest::atDefault (p, id));
        EXPECT_TRUE (vesktest::atDefault (p, "cutoff"));
        EXPECT_EQ (p.getUndoManager().getUndoDescription(), "Load Preset: Odd");

        // Stamped with the samples rendered so far, so the second pass plays its note after the
        // first pass's audio and not at time zero.
        host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), host.samplesRendered());
        const auto render = host.render (40);
        EXPECT_EQ (vesktest::measure::nonFiniteCount (render.audio), 0);
        // Silence is finite too, so the peak shows that a voice really sounded with the odd cutoff
        // and routing depth loaded.
        EXPECT_GT (vesktest::measure::peak (render.audio), 0.0f);
    }
}
