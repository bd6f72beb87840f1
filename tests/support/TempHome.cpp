#include "support/TempHome.h"

#include <cstdlib>

namespace vesktest
{
namespace
{
juce::File freshFolder (const char* prefix)
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile (prefix + juce::String (juce::Random::getSystemRandom().nextInt64()), {}, false);
    f.createDirectory();
    return f;
}

// The binary's own home goes with the process, so runs leave no folders behind.
struct BinaryHome
{
    BinaryHome() : folder (freshFolder ("vesk-test-home-")) { ScopedTempHome::use (folder); }
    ~BinaryHome() { folder.deleteRecursively(); }
    juce::File folder;
};

const juce::File& binaryHome()
{
    static const BinaryHome home;
    return home.folder;
}

[[maybe_unused]] const bool homeSetAtStart = (binaryHome(), true);
} // namespace

void ScopedTempHome::use (const juce::File& home)
{
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
}

ScopedTempHome::ScopedTempHome() : root (freshFolder ("vesk-home-")) { use (root); }

ScopedTempHome::~ScopedTempHome()
{
    use (binaryHome());
    root.deleteRecursively();
}
} // namespace vesktest
