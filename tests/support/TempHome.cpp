/*
 * Redirects HOME and the XDG variables to temporary folders, first for the whole process and then
 * for the lifetime of each ScopedTempHome.
 */
#include "support/TempHome.h"

#include <cstdlib>

namespace vesktest
{
namespace
{
// The binary's own home goes with the process, so runs leave no folders behind.
struct BinaryHome
{
    BinaryHome() { ScopedTempHome::use (root.folder()); }
    TempFolder root { "vesk-test-home-" };
};

const juce::File& binaryHome()
{
    static const BinaryHome home;
    return home.root.folder();
}

// Initialized at namespace scope, so the variables are already set when the tests start running.
[[maybe_unused]] const bool homeSetAtStart = (binaryHome(), true);
} // namespace

void ScopedTempHome::use (const juce::File& home)
{
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
}

ScopedTempHome::ScopedTempHome() { use (root.folder()); }

// The body runs before root is destroyed, so the variables move on before the folder is deleted.
ScopedTempHome::~ScopedTempHome() { use (binaryHome()); }
} // namespace vesktest
