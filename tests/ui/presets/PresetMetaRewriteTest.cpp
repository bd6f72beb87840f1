/*
 * Checks how VeskPresetLib::rewriteMetaOnDisk edits the metadata of one preset file in place. Each
 * test writes literal XML into a temporary home, passes a callback that reads and changes the
 * parsed record, then parses the file again to see what was stored. The element order, the line
 * ends and the folder's file count are checked as well as the values. For input the rewrite
 * refuses, the tests expect false, unchanged bytes and a callback that never ran.
 */
#include "ui/presets/PresetMetaRewrite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Left open on purpose: a test appends its own children and the closing VESK tag to it.
const juce::String kPatch ("<VESK stateVersion=\"1\"><PARAM id=\"cutoff\" value=\"0.25\"/><modRoutings/>");

// Index of the first child with exactly this tag name, or -1. Case matters here, since the tests
// use it to see that the canonical spelling was written.
int childIndex (const juce::XmlElement& root, const juce::String& name)
{
    for (int i = 0; i < root.getNumChildElements(); ++i)
        if (root.getChildElement (i)->getTagName() == name)
            return i;
    return -1;
}
} // namespace

TEST (PresetMetaRewrite, FindsTheElementsInAnyCaseAndWritesThemLast)
{
    vesktest::ScopedTempHome home;
    const auto f = home.folder().getChildFile ("Lead.xml");
    // The first round uses odd spellings, the second the canonical ones. Both must end in the same
    // file.
    for (const auto& [metaTag, tagsTag] : { std::pair { "veskmeta", "VESKTAGS" }, std::pair { "VeskMeta", "VeskTags" } })
    {
        // The metadata and tags elements come first here, so finding them last afterwards shows
        // that they were moved. The stale tags value and the extra attribute must both be gone
        // after the rewrite.
        ASSERT_TRUE (f.replaceWithText (juce::String ("<?xml version=\"1.0\"?>\n<VESK stateVersion=\"1\"><") + metaTag
                                        + " name=\"Lead\" type=\"Lead\" tags=\"old\" extra=\"dropped\"/><" + tagsTag
                                        + " value=\"stale\"/><PARAM id=\"cutoff\" value=\"0.25\"/><VeskSourceFile/></VESK>"));
        bool sawEmbedded = false;
        ASSERT_TRUE (VeskPresetLib::rewriteMetaOnDisk (f, [&] (VeskPresetMeta& m)
        {
            EXPECT_EQ (m.name, "Lead");
            EXPECT_EQ (m.tags, juce::StringArray ("old")) << "read from the metadata element alone";
            sawEmbedded = m.hasEmbeddedSource;
            m.tags.add ("new");
        }));
        EXPECT_TRUE (sawEmbedded);

        const auto text = f.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml"));
        EXPECT_TRUE (text.contains ("\r\n"));
        // With every CRLF pair taken out, a newline that remains would be a bare one.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
        const auto root = juce::parseXML (text);
        ASSERT_NE (root, nullptr);
        const int n = root->getNumChildElements();
        // With four children, VeskMeta must be at index 2 and VeskTags at index 3.
        EXPECT_EQ (childIndex (*root, "VeskMeta"), n - 2);
        EXPECT_EQ (childIndex (*root, "VeskTags"), n - 1);
        EXPECT_EQ (n, 4) << "PARAM, VeskSourceFile, VeskMeta, VeskTags";
        EXPECT_EQ (root->getChildByName ("VeskMeta")->getStringAttribute ("tags"), "old,new");
        EXPECT_FALSE (root->getChildByName ("VeskMeta")->hasAttribute ("extra"));
        EXPECT_EQ (root->getChildByName ("VeskTags")->getStringAttribute ("value"), "old,new");
        EXPECT_EQ (root->getChildByName ("PARAM")->getStringAttribute ("value"), "0.25");
        EXPECT_EQ (root->getStringAttribute ("stateVersion"), "1");
    }
    // Both rounds wrote Lead.xml, so one file is the whole expected content.
    EXPECT_EQ (home.folder().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left behind";
}

TEST (PresetMetaRewrite, EmptyTagListRemovesTheTagsElementAndBareFilesGainMetadata)
{
    vesktest::ScopedTempHome home;
    const auto f = home.folder().getChildFile ("Pad.xml");
    // There is no VeskMeta element here, so the tags come from VeskTags: "a,b" gives the two
    // entries the callback counts.
    ASSERT_TRUE (f.replaceWithText (kPatch + "<VeskTags value=\"a,b\"/></VESK>"));
    ASSERT_TRUE (VeskPresetLib::rewriteMetaOnDisk (f, [] (VeskPresetMeta& m)
    {
        EXPECT_EQ (m.tags.size(), 2);
        m.tags.clear();
        m.type = "Pad";
    }));
    auto root = juce::parseXML (f);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("VeskTags"), nullptr);
    EXPECT_EQ (root->getChildByName ("VeskMeta")->getStringAttribute ("type"), "Pad");
    // An empty list writes no VeskTags, which leaves VeskMeta as the last child.
    EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 1)->getTagName(), "VeskMeta");
}

TEST (PresetMetaRewrite, UnreadableFilesAreLeftAlone)
{
    vesktest::ScopedTempHome home;
    const auto broken = home.folder().getChildFile ("Broken.xml");
    // Shared by all the refused files below. It must still be 0 at the end, because a refusal
    // comes before the callback.
    int calls = 0;
    auto edit = [&] (VeskPresetMeta&) { ++calls; };
    // The second would never come back from the framework's XML reader.
    for (const char* text : { "<VESK><unclosed></VESK>", "<VESK><?pi?>text</VESK>" })
    {
        ASSERT_TRUE (broken.replaceWithText (text));
        EXPECT_FALSE (VeskPresetLib::rewriteMetaOnDisk (broken, edit)) << text;
        EXPECT_EQ (broken.loadFileAsString(), text);
    }
    EXPECT_FALSE (VeskPresetLib::rewriteMetaOnDisk (home.folder().getChildFile ("Missing.xml"), edit));
    EXPECT_EQ (calls, 0);
}
