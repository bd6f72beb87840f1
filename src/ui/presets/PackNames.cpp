#include "ui/presets/VeskPackFile.h"

#include "platform/ContainedPaths.h"

namespace VeskPackFile
{
namespace
{
/** "." + name + ".veskinstall" + a number up to 999 is still one file name. */
constexpr int maxPackFolderNameBytes = veskplatform::paths::maxFileNameBytes - 16;
} // namespace

bool isProtectedPackName (const juce::String& name)
{
    const auto trimmed = name.trim();
    for (const char* reserved : { "Factory", "User", "Modulation", "Sections", "EQ", "MSEG" })
        if (trimmed.equalsIgnoreCase (reserved))
            return true;
    return name.equalsIgnoreCase ("Unsorted");
}

bool isReplaceableFolder (const juce::String& folderName)
{
    // The factory folder is protected like the others: a pack that only
    // calls itself "Factory" must not put its files in the factory's place.
    return ! isProtectedPackName (folderName);
}

juce::String sanitizePackFolderName (const juce::String& packName)
{
    const juce::String forbidden ("<>:\"/\\|?*");
    juce::String out;
    const auto trimmed = packName.trim(); // the walk below points into this string: it must outlive the loop
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        out << juce::String::charToString (c < 32 || forbidden.containsChar (c) ? (juce::juce_wchar) '_' : c);
    }
    // A name read from an archive must stay one folder of the presets
    // folder: no home folder ("~"), nothing that escapes or reorders the text
    // shown, and room in its bytes for the hidden staging folder's name.
    out = veskplatform::paths::plainFileNameFrom (out, {}, maxPackFolderNameBytes).trim();
    while (out.endsWithChar ('.') || out.endsWithChar (' '))
        out = out.dropLastCharacters (1);
    return out.isEmpty() ? juce::String ("Pack") : out;
}
} // namespace VeskPackFile
