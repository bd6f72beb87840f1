/*
 * Takes replaceFileAtomically through its failures first and its successes last, all in one
 * folder. After each failed write the target's bytes are compared with a copy taken at the start,
 * and counting the folder's entries shows whether a temporary was left behind.
 */
#include "platform/AtomicFileWrite.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Compares raw bytes, so a change of encoding or line ends would show too. An unreadable file
// gives an empty block.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

bool writeText (juce::OutputStream& out, const juce::String& text) { return out.writeText (text, false, false, nullptr); }
} // namespace

TEST (AtomicFileWrite, ReplacesOnSuccessAndLeavesTheOldFileWhenAnythingFails)
{
    vesktest::ScopedTempHome home;
    const auto folder = home.folder().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Pad.xml");
    ASSERT_TRUE (target.replaceWithText ("old preset"));
    const auto before = bytesOf (target);

    // A writer that gives up half-way (a serialiser that hits an error).
    EXPECT_FALSE (veskplatform::replaceFileAtomically (target, [] (juce::OutputStream& out) {
        writeText (out, juce::String::repeatedString ("x", 100000)); // past the stream's buffer
        return false;
    }));
    EXPECT_EQ (bytesOf (target), before);

    {
        // The folder refuses the temporary.
        vesktest::ScopedReadOnlyFolder readOnly (folder);
        // This writer would succeed, so the failure can only come from the folder. The inner scope
        // makes it writable again for the steps below.
        EXPECT_FALSE (veskplatform::replaceFileAtomically (target, [] (juce::OutputStream& out) { return writeText (out, "new"); }));
    }
    EXPECT_EQ (bytesOf (target), before);

    // A target that is a folder is never replaced.
    EXPECT_FALSE (veskplatform::replaceFileAtomically (folder, [] (juce::OutputStream& out) { return writeText (out, "x"); }));
    EXPECT_TRUE (folder.isDirectory());

    // Only Pad.xml, after all the failed attempts.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary is left behind";

    EXPECT_TRUE (veskplatform::replaceFileAtomically (target, [] (juce::OutputStream& out) { return writeText (out, "new"); }));
    EXPECT_EQ (target.loadFileAsString(), "new");
    // The target need not exist beforehand.
    const auto fresh = folder.getChildFile ("Fresh.xml");
    EXPECT_TRUE (veskplatform::replaceFileAtomically (fresh, [] (juce::OutputStream& out) { return writeText (out, "first"); }));
    EXPECT_EQ (fresh.loadFileAsString(), "first");
    // Pad.xml and Fresh.xml; successful writes leave no temporary either.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}
