/*
 * Checks the metadata record of a preset, which is written as one VeskMeta element, read back from
 * such an element, or filled from a preset file on disk. With a file, the name and pack can come
 * from its path when the element does not supply them. The helpers for text search, display names,
 * packs and list cleaning are also called directly. The tests that write files do so under a
 * temporary home folder.
 */
#include "state/PresetMeta.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using list = juce::StringArray;

// Text that is not XML fails the test and gives an empty record instead of a null dereference.
// EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
// that returns one.
VeskPresetMeta readElement (const juce::String& xml)
{
    VeskPresetMeta m;
    auto e = juce::parseXML (xml);
    EXPECT_NE (e, nullptr);
    if (e != nullptr)
        m.readFromVeskMetaElement (*e);
    return m;
}

// Creates the folders above the file first, since relative may name several that do not exist yet,
// as in "Keys/Presets/Glass.xml".
juce::File writeFile (const juce::File& folder, const juce::String& relative, const juce::String& text)
{
    auto f = folder.getChildFile (relative);
    f.getParentDirectory().createDirectory();
    EXPECT_TRUE (f.replaceWithText (text));
    return f;
}
} // namespace

TEST (PresetMeta, WritesTheSeventeenAttributesInOrderAndOmitsEmptyOnes)
{
    VeskPresetMeta m;
    m.name = "N";
    m.author = "Au";
    m.pack = "P";
    m.type = "Lead";
    m.genres = list ({ "Dark", "Warm" });
    m.character = list ({ "Soft" });
    m.tags = list ({ "a", "b" });
    m.description = "D";
    m.macros = list ({ "M1", "M2" });
    m.created = "2026-01-01T00:00:00Z";
    m.modified = "2026-01-02T00:00:00Z";
    m.engine = "2026.11.263";
    m.parent = "User / X";
    m.source = "/s.wav";
    m.sourceHash = "0123456789abcdef";
    m.sourceKind = "sample";
    m.preview = "60:0:480:100";
    // This field and the next are not part of the element; they are set to show that the attribute
    // count stays at 17.
    m.storedName = "never";
    m.hasEmbeddedSource = true;

    const auto e = m.toXml();
    EXPECT_EQ (e->getTagName(), "VeskMeta");
    EXPECT_EQ (e->getNumChildElements(), 0);
    const char* order[] = { "name", "author", "pack", "type", "genres", "character", "tags", "description", "macros",
                            "created", "modified", "engine", "parent", "source", "sourceHash", "sourceKind", "preview" };
    ASSERT_EQ (e->getNumAttributes(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (e->getAttributeName (i), order[i]);
    // Genres and macros are joined with a semicolon and a space, tags with a bare comma.
    EXPECT_EQ (e->getStringAttribute ("genres"), "Dark; Warm");
    EXPECT_EQ (e->getStringAttribute ("tags"), "a,b");
    EXPECT_EQ (e->getStringAttribute ("macros"), "M1; M2");
    EXPECT_TRUE (e->toString().contains ("/>")) << "self-closing";

    VeskPresetMeta back;
    back.readFromVeskMetaElement (*e);
    EXPECT_EQ (back.genres, list ({ "Dark", "Warm" }));
    EXPECT_EQ (back.macros, list ({ "M1", "M2" }));
    EXPECT_EQ (back.preview, m.preview);
    EXPECT_EQ (back.storedName, "");

    VeskPresetMeta onlyName;
    onlyName.name = "Solo";
    // A single empty item joins to an empty text, so the attribute is left out as if the list had
    // no items.
    onlyName.genres = list ({ "" });
    const auto single = onlyName.toXml();
    ASSERT_EQ (single->getNumAttributes(), 1);
    EXPECT_EQ (single->getAttributeName (0), "name");
}

TEST (PresetMeta, ListsAreJoinedAsStoredAndOnlyPresentFieldsWritten)
{
    EXPECT_EQ (VeskPresetMeta().toXml()->getNumAttributes(), 0);
    EXPECT_EQ (VeskPresetMeta().toXml()->getTagName(), "VeskMeta");

    VeskPresetMeta m;
    m.preview = "60:0:480:100";
    m.tags = list ({ "a,b", "c" }); // a separator inside an item is written unchanged
    // Two empty items join to "; ", which is not empty, so this attribute is written. What counts
    // is the joined text, not whether an item has content.
    m.genres = list ({ "", "" });
    m.author = "Au";
    const auto e = m.toXml();
    ASSERT_EQ (e->getNumAttributes(), 4);
    const char* order[] = { "author", "genres", "tags", "preview" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (e->getAttributeName (i), order[i]);
    // Two items went in, but the reader splits tags at commas and would find three.
    EXPECT_EQ (e->getStringAttribute ("tags"), "a,b,c");
    EXPECT_EQ (e->getStringAttribute ("genres"), "; ");
}

TEST (PresetMeta, ReadingCleansListsAndRenamesOldTypes)
{
    // Tags are trimmed, lose their empty items and are deduplicated ignoring case, with the first
    // spelling kept: five pieces become "Lead" and "soft". Genres are split at semicolons and
    // trimmed as well, but the empty item in the middle stays.
    auto m = readElement ("<VeskMeta tags=\"Lead, lead ,LEAD,, soft\" genres=\"Dark;;Warm \" type=\"drum\"/>");
    EXPECT_EQ (m.tags, list ({ "Lead", "soft" }));
    EXPECT_EQ (m.genres, list ({ "Dark", "", "Warm" }));
    // Old type names are recognised in any case, hence "PLUCK" below. "Drums" is not the old name
    // "drum" and stays as it is.
    EXPECT_EQ (m.type, "Percussive");
    EXPECT_EQ (readElement ("<VeskMeta type=\"PLUCK\"/>").type, "Strings");
    EXPECT_EQ (readElement ("<VeskMeta type=\"Drums\"/>").type, "Drums");

    // Reading replaces what the element covers; attribute names are exact.
    VeskPresetMeta r;
    r.author = "old";
    r.storedName = "kept";
    // "Author" is not "author", so the author counts as absent and is cleared. No attribute covers
    // storedName, so it is left alone.
    r.readFromVeskMetaElement (*juce::parseXML ("<VeskMeta Author=\"x\"/>"));
    EXPECT_EQ (r.author, "");
    EXPECT_EQ (r.storedName, "kept");
}

TEST (PresetMeta, SelfClosingElementIsFoundByTextSearch)
{
    juce::String out;
    // "VeskMetaX" starts with the wanted name, so the search must check that the name ends there,
    // or it would return the wrong element.
    EXPECT_TRUE (VeskPresetLib::extractSelfClosingElement ("x<VeskMetaX a=\"1\"/><VeskMeta name=\"A\"/>", "VeskMeta", out));
    EXPECT_EQ (out, "<VeskMeta name=\"A\"/>");
    EXPECT_TRUE (VeskPresetLib::extractSelfClosingElement ("<a><VeskMeta/></a>", "VeskMeta", out));
    EXPECT_EQ (out, "<VeskMeta/>");
    // The name has to match in case, and the element has to end in "/>": the next text has the
    // right name but only an opening tag.
    EXPECT_FALSE (VeskPresetLib::extractSelfClosingElement ("<vESKmeta name=\"A\"/>", "VeskMeta", out));
    EXPECT_FALSE (VeskPresetLib::extractSelfClosingElement ("<VeskMeta name=\"A\">", "VeskMeta", out));
}

TEST (PresetMeta, FastReadOfFilesOnDisk)
{
    vesktest::ScopedTempHome home;
    // Packs are worked out from the path below this folder, so the place of each file matters to
    // the results.
    const auto presets = home.folder().getChildFile ("Vesk/Presets");
    // Left open on purpose: each use appends its own metadata and the closing tag.
    const juce::String patch ("<?xml version=\"1.0\"?>\r\n<VESK><PARAM id=\"a\" value=\"1\"/>");

    // "VeskMeta" wins over "VeskTags"; its tags come from its own attribute.
    auto both = VeskPresetMeta::fastReadFromFile (writeFile (
        presets, "Keys/Presets/Glass.xml",
        patch + "<VeskMeta name=\"Glass\" tags=\"x\"/><VeskTags value=\"y,z\"/></VESK>"));
    EXPECT_EQ (both.tags, list ({ "x" }));
    EXPECT_EQ (both.pack, "Keys");
    EXPECT_FALSE (both.hasEmbeddedSource);

    auto tagsOnly = VeskPresetMeta::fastReadFromFile (writeFile (presets, "Loose.xml", patch + "<VeskTags value=\"y, Y,z\"/></VESK>"));
    EXPECT_EQ (tagsOnly.tags, list ({ "y", "z" }));
    EXPECT_EQ (tagsOnly.name, "Loose");
    EXPECT_EQ (tagsOnly.pack, "Unsorted");
    EXPECT_EQ (tagsOnly.author, "");

    // A file name cannot hold the slash. The stored name still fits the file once the slash is
    // dropped, so it is shown in full.
    auto slash = VeskPresetMeta::fastReadFromFile (writeFile (presets, "User/AB Bass.xml", patch + "<VeskMeta name=\"A/B Bass\"/></VESK>"));
    EXPECT_EQ (slash.name, "A/B Bass");
    EXPECT_EQ (slash.pack, "User");

    auto renamed = writeFile (presets, "User/Lead 1.xml", patch + "<VeskMeta name=\"Lead 1\"/></VESK>");
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (renamed).name, "Lead 1");
    const auto moved = renamed.getSiblingFile ("Lead 2.xml");
    ASSERT_TRUE (renamed.moveFileTo (moved));
    // The content still says "Lead 1", which no longer fits the file, so the file name wins and
    // the old name is kept in storedName.
    const auto afterMove = VeskPresetMeta::fastReadFromFile (moved);
    EXPECT_EQ (afterMove.name, "Lead 2");
    EXPECT_EQ (afterMove.storedName, "Lead 1");

    // A broken element found first leaves the record empty; the tags are not tried.
    auto broken = VeskPresetMeta::fastReadFromFile (writeFile (
        presets, "Mine/Broken.xml", "<VeskMeta name=\"x/><VeskTags value=\"t\"/><VeskSourceFile"));
    // The name attribute lacks its closing quote, so the element cannot be parsed. The path still
    // supplies name and pack, and the unfinished "<VeskSourceFile" is enough to report an embedded
    // source.
    EXPECT_TRUE (broken.tags.isEmpty());
    EXPECT_EQ (broken.name, "Broken");
    EXPECT_EQ (broken.pack, "Mine");
    EXPECT_TRUE (broken.hasEmbeddedSource);

    // An element whose cut-out text holds an instruction inside it, which
    // the framework's reader never comes back from, is refused the same way.
    auto instruction = VeskPresetMeta::fastReadFromFile (
        writeFile (presets, "Mine/Odd.xml", patch + "<VeskMeta name=\"Odd\" tags=\"x\"><?pi?>t/></VESK>"));
    // The file is called Odd too, so the name would be the same either way; the empty tags are
    // what show the refusal.
    EXPECT_TRUE (instruction.tags.isEmpty());
    EXPECT_EQ (instruction.name, "Odd");

    // A file that does not exist still gives a record, with its name and pack taken from the path.
    auto missing = VeskPresetMeta::fastReadFromFile (presets.getChildFile ("Gone/None.xml"));
    EXPECT_EQ (missing.name, "None");
    EXPECT_EQ (missing.pack, "Gone");
}

TEST (PresetMeta, DisplayNameAndPackRules)
{
    const juce::File root ("/tmp/x/Vesk/Presets");
    using VeskPresetLib::presetDisplayName;
    // The stored name is shown when it equals the file name apart from case and characters that
    // file names leave out, as with "What: now?" and "What now.xml". Otherwise, or when it is
    // blank, the file name is shown.
    EXPECT_EQ (presetDisplayName ("Warm Pad", root.getChildFile ("User/warm pad.xml")), "Warm Pad");
    EXPECT_EQ (presetDisplayName ("Old", root.getChildFile ("User/New.xml")), "New");
    EXPECT_EQ (presetDisplayName ("  ", root.getChildFile ("User/New.xml")), "New");
    EXPECT_EQ (presetDisplayName ("What: now?", root.getChildFile ("User/What now.xml")), "What: now?");

    // A "Presets" folder inside the pack is skipped. A file directly in the root has no pack
    // folder and gives "Unsorted", not the name of a folder above.
    EXPECT_EQ (VeskPresetLib::derivePackFallback (root.getChildFile ("Bright Keys/Presets/x.xml")), "Bright Keys");
    EXPECT_EQ (VeskPresetLib::derivePackFallback (root.getChildFile ("Bright Keys/x.xml")), "Bright Keys");
    EXPECT_EQ (VeskPresetLib::derivePackFallback (root.getChildFile ("x.xml")), "Unsorted");

    // Items are trimmed before they are compared, so "soft " is dropped as a repeat of " Soft".
    EXPECT_EQ (VeskPresetLib::dedupeCaseInsensitive (list ({ " Soft", "", "soft ", "Hard" })), list ({ "Soft", "Hard" }));
}
