/*
 * Checks how preset files and texts become an XML root, or a refusal with a reason.
 * readPresetDocument starts from a file and parsePresetDocument from text; both return a document
 * whose root is null when the input is refused and whose error then says why. The tests write
 * their files into a temporary folder and match only a part of each reason, so the rest of a
 * message can be reworded freely.
 */
#include "state/PresetDocument.h"
#include "state/StateBlock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace veskstate;

namespace
{
const juce::StringArray presetRoots { "VESK" };

struct DocumentFolder : vesktest::TempFolder
{
    juce::File write (const char* name, const void* data, size_t size) const
    {
        auto f = file (name);
        if (size == 0)
            f.create(); // writing no data would delete the file
        else
            f.replaceWithData (data, size);
        return f;
    }
    // The byte count leaves out the terminating zero, so the file holds the text alone. An empty
    // text has size 0 and takes the create() branch above.
    juce::File write (const char* name, const juce::String& text) const
    {
        return write (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
};

// Gives depth elements inside each other, so nested (2) is "<a><a></a></a>". A root put around
// them adds one more level.
juce::String nested (int depth)
{
    juce::String s;
    for (int i = 0; i < depth; ++i)
        s << "<a>";
    for (int i = 0; i < depth; ++i)
        s << "</a>";
    return s;
}
} // namespace

TEST (PresetDocument, AcceptsTheRootIgnoringCaseAndKeepsTheWholeDocument)
{
    DocumentFolder tmp;
    const auto file = tmp.write ("p.vsk", "<?xml version=\"1.0\"?>\n<vesk stateVersion=\"3\"><PARAM id=\"gain\" value=\"0.5\"/>"
                                          "<VeskSourceFile name=\"s.wav\">QUJD</VeskSourceFile></vesk>");
    const auto doc = readPresetDocument (file, presetRoots);
    ASSERT_NE (doc.root, nullptr) << doc.error;
    EXPECT_TRUE (doc.error.isEmpty());
    // The tag keeps the spelling of the file although it was matched against "VESK".
    EXPECT_EQ (doc.root->getTagName(), "vesk");
    EXPECT_EQ (doc.root->getIntAttribute ("stateVersion"), 3);
    EXPECT_EQ (doc.root->getNumChildElements(), 2);

    // Any of several kinds may be accepted (section presets use their own roots).
    EXPECT_NE (parsePresetDocument ("<VeskSection/>", { "VESK", "VeskSection" }).root, nullptr);
    // Nesting at the limit is fine, one more is not.
    EXPECT_NE (parsePresetDocument ("<VESK>" + nested (maxStateNesting - 1) + "</VESK>", presetRoots).root, nullptr);
    // The root counts as a level. With the limit of 64 that the refusal text below names, 1 + 63
    // levels pass and 1 + 64 do not.
    EXPECT_EQ (parsePresetDocument ("<VESK>" + nested (maxStateNesting) + "</VESK>", presetRoots).root, nullptr);
    // A declaration inside the elements would hang the XML reader: refused with a reason, at once.
    const auto inside = parsePresetDocument ("<VESK><a><a><?xml version=\"1.0\" encoding=\"UTF-8\"?>x=\"1\"><PARAM id=\"cutoff\""
                                             " value=\"800\"/></a></a></VESK>",
                                             presetRoots);
    EXPECT_EQ (inside.root, nullptr);
    EXPECT_TRUE (inside.error.contains ("inside its elements")) << inside.error;
}

TEST (PresetDocument, RefusesHostileFilesWithAReason)
{
    DocumentFolder tmp;
    // Begins with a zero byte, so it has to be written through the overload that takes a size; as
    // a C string it would be empty.
    const unsigned char junk[] = { 0x00, 0xff, 0xfe, 0x3c, 0x80, 0xc0, 0x01, 0x3e, 0xe2, 0x82 };

    struct Case
    {
        const char* what;
        juce::File file;
        const char* reason;
    };
    // The files are written while this table is built, before the first one is read. A folder is
    // reported like a missing file and a file of white space like an empty one, while a text cut
    // inside a character reference gets a reason of its own instead of "not valid XML".
    const Case cases[] = {
        { "missing", tmp.file ("none.vsk"), "does not exist" },
        { "a folder", tmp.folder(), "does not exist" },
        { "empty", tmp.write ("empty.vsk", ""), "empty" },
        { "blank", tmp.write ("blank.vsk", "  \n\t "), "empty" },
        { "cut mid-tag", tmp.write ("cut.vsk", "<VESK a=\"1\"><PARAM id=\"gain\" val"), "not valid XML" },
        { "not XML", tmp.write ("text.vsk", "just some words"), "not valid XML" },
        { "nested 10,000 deep", tmp.write ("deep.vsk", "<VESK>" + nested (10000) + "</VESK>"), "nested deeper than 64" },
        { "cut inside a character reference", tmp.write ("ref.vsk", "<VESK a=\"&#x41;\" b=\"&#xFFFF"), "inside a character reference" },
        { "cut inside a decimal reference", tmp.write ("dec.vsk", "<VESK>&#65"), "inside a character reference" },
        { "foreign root", tmp.write ("foreign.vsk", "<Other a=\"1\"/>"), "root element is \"Other\"" },
        { "binary junk", tmp.write ("junk.vsk", junk, sizeof (junk)), "not UTF-8" },
    };
    for (const auto& c : cases)
    {
        const auto doc = readPresetDocument (c.file, presetRoots);
        EXPECT_EQ (doc.root, nullptr) << c.what;
        EXPECT_TRUE (doc.error.contains (c.reason)) << c.what << ": " << doc.error;
    }
}

TEST (PresetDocument, RefusesAnOversizedFileBeforeReadingIt)
{
    DocumentFolder tmp;
    // The content would be an acceptable root, so the size is what gets the file refused.
    const auto file = tmp.write ("huge.vsk", "<VESK/>");
    // Sparse: 300 MB on paper, nothing on disk; reading it would allocate 300 MB.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 300ull * 1024 * 1024);

    const auto doc = readPresetDocument (file, presetRoots);
    EXPECT_EQ (doc.root, nullptr);
    EXPECT_TRUE (doc.error.contains ("too large")) << doc.error;

    // Just under the cap is read (and then judged by its content).
    std::filesystem::resize_file (file.getFullPathName().toStdString(), 1024);
    // The file is now the 7 bytes of "<VESK/>" followed by 1017 zero bytes. Its content may still
    // be refused, so only the size reason is ruled out here.
    EXPECT_FALSE (readPresetDocument (file, presetRoots).error.contains ("too large"));
}
