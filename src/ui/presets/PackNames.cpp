#include "ui/presets/VeskPackFile.h"

namespace VeskPackFile
{
bool isProtectedPackName (const juce::String& name)
{
    const auto trimmed = name.trim();
    for (const char* reserved : { "Factory", "User", "Modulation", "Sections", "EQ", "MSEG" })
        if (trimmed.equalsIgnoreCase (reserved))
            return true;
    return name.equalsIgnoreCase ("Unsorted");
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
    out = out.trim();
    while (out.endsWithChar ('.') || out.endsWithChar (' '))
        out = out.dropLastCharacters (1);
    return out.isEmpty() ? juce::String ("Pack") : out;
}
} // namespace VeskPackFile
