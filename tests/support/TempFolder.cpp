#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace vesktest
{
namespace
{
/** mkdtemp picks the name from the kernel's randomness and creates the folder
    in one step: test processes started side by side never share a folder,
    which a name drawn first and created afterwards could not promise. */
juce::File freshFolder (const juce::String& prefix)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
    std::string pattern = base.getChildFile (prefix + "XXXXXX").getFullPathName().toStdString();
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::fprintf (stderr, "could not create a temporary folder at %s\n", pattern.c_str());
        std::abort(); // every test after this would write outside its own folder
    }
    // mkdtemp leaves the folder to its owner alone; the tests that act as an
    // unprivileged user (read-only folders) must still reach into it.
    ::chmod (pattern.c_str(), 0755);
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}
} // namespace

TempFolder::TempFolder (const juce::String& prefix) : root (freshFolder (prefix)) {}

TempFolder::~TempFolder() { root.deleteRecursively(); }
} // namespace vesktest
