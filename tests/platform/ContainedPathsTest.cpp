// Names from outside text made into paths: what counts as one plain file
// name, how any text is made one, and that a built file never lies outside
// its root, whatever the file layer would make of the name.
#include "platform/ContainedPaths.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace paths = veskplatform::paths;
using Fault = paths::NameFault;

namespace
{
juce::String fourByteCharacters (int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << juce::String::charToString ((juce::juce_wchar) 0x1f3b9); // four bytes in UTF-8
    return text;
}

juce::String with (juce::juce_wchar c) { return "a" + juce::String::charToString (c) + "b"; }
} // namespace

TEST (ContainedPaths, EveryNameTheFileLayerReadsAsAnotherPlaceIsNoPlainName)
{
    const struct
    {
        juce::String name;
        Fault fault;
    } cases[] = {
        { "Bass.xml", Fault::none },
        { ".hidden", Fault::none },
        { "a~b", Fault::none },
        { "x..y", Fault::none },
        { juce::String::fromUTF8 ("B\xc3\xa4ss"), Fault::none },
        { "", Fault::empty },
        { "a/b", Fault::separator },
        { "a\\b", Fault::separator },
        { "/abs", Fault::separator },
        { "~", Fault::leadingTilde },
        { "~user", Fault::leadingTilde },
        { "~.xml", Fault::leadingTilde },
        { ".", Fault::dotsOnly },
        { "..", Fault::dotsOnly },
        { "...", Fault::dotsOnly },
        { ". .", Fault::dotsOnly },
        { with ('\t'), Fault::control },
        { with (0x1b), Fault::control },  // the start of a terminal escape
        { with (0x7f), Fault::control },
        { with (0x9b), Fault::control },  // the one-character escape (CSI)
        { with (0x202e), Fault::textDirection },
        { with (0x202a), Fault::textDirection },
        { with (0x2067), Fault::textDirection },
        { with (0x200f), Fault::textDirection },
        { fourByteCharacters (63), Fault::none },  // 252 bytes
        { fourByteCharacters (64), Fault::tooLong }, // 256 bytes, though only 64 characters
        { juce::String::repeatedString ("a", 255), Fault::none },
        { juce::String::repeatedString ("a", 256), Fault::tooLong },
    };
    for (const auto& c : cases)
        EXPECT_EQ (paths::faultOf (c.name), c.fault) << c.name;
    EXPECT_EQ (paths::faultOf ("abcd", 3), Fault::tooLong);
}

TEST (ContainedPaths, AnyTextBecomesOnePlainNameWithinItsBytes)
{
    const struct
    {
        juce::String text, plain;
    } cases[] = {
        { "My Pack", "My Pack" },
        { "~", "_" },
        { "~user", "_user" },
        { "a~", "a~" },
        { "../../x", ".._.._x" },
        { "a\\b/c", "a_b_c" },
        { with (0x1b), "a_b" },
        { with (0x202e), "a_b" },
        { "..", "Fallback" },
        { "", "Fallback" },
        { fourByteCharacters (64), fourByteCharacters (63) }, // cut between characters, never inside one
    };
    for (const auto& c : cases)
    {
        const auto plain = paths::plainFileNameFrom (c.text, "Fallback");
        EXPECT_EQ (plain, c.plain) << c.text;
        EXPECT_TRUE (paths::isPlainFileName (plain)) << c.text;
    }
    EXPECT_EQ (paths::plainFileNameFrom (fourByteCharacters (3), "F", 9), fourByteCharacters (2));
}

TEST (ContainedPaths, BuiltFilesLieInsideTheirRootOrAreNone)
{
    vesktest::ScopedTempHome home;
    vesktest::TempFolder temp;
    const auto root = temp.file ("Presets");

    EXPECT_EQ (paths::childOf (root, "Bass.xml"), root.getChildFile ("Bass.xml"));
    EXPECT_EQ (paths::descendantOf (root, "Presets\\Bass.xml"), root.getChildFile ("Presets/Bass.xml"));
    EXPECT_EQ (paths::descendantOf (root, "Samples/a/b.wav"), root.getChildFile ("Samples/a/b.wav"));

    // Each of these the framework's getChildFile would resolve to the home
    // folder, another user's, the working folder or a step up.
    for (const char* name : { "~", "~/x", "~user", "~root", "..", ".", "/abs/x", "a/../../x", "" })
    {
        EXPECT_EQ (paths::childOf (root, name), juce::File()) << name;
        EXPECT_EQ (paths::descendantOf (root, name), juce::File()) << name;
    }
    for (const char* relative : { "Presets/~", "Presets//x", "Presets/../x", "Presets/", "~/Presets/x" })
    {
        EXPECT_EQ (paths::descendantOf (root, relative), juce::File()) << relative;
        EXPECT_FALSE (paths::isPlainRelativePath (relative)) << relative;
    }
    EXPECT_EQ (paths::childOf (juce::File(), "x"), juce::File()) << "no root, no child";

    EXPECT_TRUE (paths::liesInside (root.getChildFile ("a/b"), root));
    EXPECT_FALSE (paths::liesInside (root, root));
    EXPECT_FALSE (paths::liesInside (home.folder(), root));
    EXPECT_FALSE (paths::liesInside (juce::File(), root));
}
