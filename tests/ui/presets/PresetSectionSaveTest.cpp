// Section presets saved through the save dialog's request, and the section
// library that lists them.
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"
#include "ui/presets/PresetFiles.h"
#include "ui/presets/PresetMetaRewrite.h"
#include "ui/presets/SectionFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using vesksections::Family;

// The constructor builds the panel, and each test then drives it through saveSection and reads the
// result back from disk under presets(). The script member is constructed before the constructor
// body runs, so it already exists when build() is called, and alerts raised by later saves are
// found in it.
struct SectionRig : PanelRig
{
    SectionRig() { build(); }

    // The request itself carries no family, so the panel's three section fields have to be set
    // before it is raised. An editing argument left at its default is an empty file, meaning a new
    // preset; otherwise it names the preset being edited, whose own file may be replaced without a
    // question.
    void saveSection (Family family, const juce::String& name, const juce::File& editing = {})
    {
        panel->sectionSaveMode = true;
        panel->sectionSaveFamily = family;
        panel->sectionSaveFile = editing;
        // Only the name is filled in, so any date or engine text found in the saved file was added
        // or kept by the save and not passed in here.
        VeskPresetMeta meta;
        meta.name = name;
        panel->presetSaveRequested (meta, "User", true, false, {});
    }

    juce::File presets() const { return VeskPaths::presetsDir(); }
    DialogScript script;
};
} // namespace

TEST (PresetSectionSave, EachFamilyIsWrittenToItsOwnFolder)
{
    SectionRig rig;
    const struct
    {
        Family family;
        const char* folder;
        // The family attribute expected in the XML, which is not always the folder in capitals:
        // Curves holds presets of the family RESPONSE CURVES.
        const char* name;
    } cases[] = {
        { vesksections::engines, "Engines", "ENGINES" },       { vesksections::envelopes, "Envelopes", "ENVELOPES" },
        { vesksections::effects, "Effects", "EFFECTS" },       { vesksections::post, "Post", "POST" },
        { vesksections::modulation, "Modulation", "MODULATION" }, { vesksections::play, "Play", "PLAY" },
        { vesksections::curves, "Curves", "RESPONSE CURVES" },
    };
    for (const auto& c : cases)
    {
        // The same name is used for each of the seven families. The folders differ, so no save
        // meets an existing file, and the alert list checked after the loop stays empty.
        rig.saveSection (c.family, "Part");
        const auto file = rig.presets().getChildFile ("Sections").getChildFile (c.folder).getChildFile ("Part.xml");
        ASSERT_TRUE (file.existsAsFile()) << c.folder;
        const auto root = juce::parseXML (file);
        // An assertion that stops the test, because the next lines dereference root.
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "VeskSectionPreset");
        EXPECT_EQ (root->getStringAttribute ("family"), c.name);
        EXPECT_EQ (root->getIntAttribute ("version"), 1);
        EXPECT_EQ (root->getIntAttribute ("stateVersion"), 1);
        const auto meta = VeskPresetMeta::fastReadFromFile (file);
        EXPECT_EQ (meta.engine, "2026.11.263");
        // A first save stamps both dates alike; they only part when an existing preset is saved
        // again.
        EXPECT_EQ (meta.created, meta.modified);
    }
    EXPECT_TRUE (rig.script.alerts.empty());
    EXPECT_EQ (rig.panel->currentPresetFile, juce::File()) << "a section save leaves the current preset";
    // The request names "User" as its folder, yet in section mode no file may land there.
    EXPECT_FALSE (rig.presets().getChildFile ("User").getNumberOfChildFiles (juce::File::findFiles) > 0);
}

TEST (PresetSectionSave, EditingKeepsCreatedAndAnotherNameAsksFirst)
{
    SectionRig rig;
    const auto folder = rig.presets().getChildFile ("Sections/Post");
    const auto own = folder.getChildFile ("Glue.xml");
    rig.saveSection (vesksections::post, "Glue");
    rig.saveSection (vesksections::post, "Other");
    const auto other = folder.getChildFile ("Other.xml");
    ASSERT_TRUE (own.existsAsFile() && other.existsAsFile());
    // Back-dating makes a kept date recognisable: a save that stamped a new one could not produce
    // this 2020 value.
    VeskPresetLib::rewriteMetaOnDisk (own, [] (VeskPresetMeta& m) { m.created = "2020-05-06T07:08:09Z"; });

    rig.saveSection (vesksections::post, "Glue", own);
    EXPECT_TRUE (rig.script.alerts.empty()) << "its own file";
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (own).created, "2020-05-06T07:08:09Z");

    const auto before = other.loadFileAsString();
    // Glue is still the preset being edited, but the new name leads to Other.xml, a different file
    // that exists, so the save has to ask.
    rig.saveSection (vesksections::post, "Other", own);
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "OVERWRITE SECTION PRESET?");
    EXPECT_EQ (rig.script.alerts.back().message, "Overwrite existing POST section \"Other\"?");
    ASSERT_TRUE (rig.script.pressButton ("CANCEL"));
    // The answer is allowed to run its course first; comparing at once could miss a write that
    // comes later.
    drainMessages();
    EXPECT_EQ (other.loadFileAsString(), before);
}

TEST (SectionLibrary, ListsEveryFamilyFolderAndTheOlderModulationFolder)
{
    SectionRig rig;
    const auto presets = rig.presets();
    // Writes a bare section file without a family attribute, so the family listed for it can only
    // follow from its folder. The parent folder is created first, since the text cannot be written
    // into a missing one.
    auto put = [&presets] (const char* path, const char* name) {
        const auto file = presets.getChildFile (path);
        file.getParentDirectory().createDirectory();
        VeskPresetMeta meta;
        meta.name = name;
        file.replaceWithText ("<VeskSectionPreset>" + meta.toXml()->toString (juce::XmlElement::TextFormat().withoutHeader()) + "</VeskSectionPreset>");
    };
    put ("Sections/Curves/Curve.xml", "Curve");
    put ("Sections/Engines/beta.xml", "beta");
    put ("Sections/Engines/Alpha.xml", "Alpha");
    // Absent from the expected rows: the scan takes files directly in a family's folder and does
    // not descend further.
    put ("Sections/Engines/Deeper/Nested.xml", "Nested");
    put ("Modulation/Old Wobble.xml", "Old Wobble");
    put ("Sections/Post/junk.xml", "junk");
    presets.getChildFile ("Sections/Post/junk.xml").replaceWithText ("not xml"); // still listed, by its file name

    const auto scan = vesksections::SectionLibraryScan::scan (presets);
    juce::StringArray rows;
    for (const auto& e : scan.entries)
        rows.add (juce::String (vesksections::familyName (e.family)) + ":" + e.meta.name);
    // Rows come by family and then by name, not in the order written: Curve was put first and is
    // listed last.
    EXPECT_EQ (rows.joinIntoString ("|"), "ENGINES:Alpha|ENGINES:beta|POST:junk|MODULATION:Old Wobble|RESPONSE CURVES:Curve");

    // Saved again, the older MODULATION preset goes to the new folder.
    rig.saveSection (vesksections::modulation, "Old Wobble");
    EXPECT_TRUE (presets.getChildFile ("Sections/Modulation/Old Wobble.xml").existsAsFile());
    // The old file is neither moved nor deleted by the save, so both copies exist afterwards.
    EXPECT_EQ (presets.getChildFile ("Modulation").getNumberOfChildFiles (juce::File::findFiles), 1);
}
