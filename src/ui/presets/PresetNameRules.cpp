#include "ui/presets/PresetNameRules.h"

namespace VeskPresetRename
{
namespace
{
constexpr int maxNameLength = 100;
const juce::String forbiddenCharacters ("<>:\"/\\|?*");

Validation refused (const juce::String& message) { return { false, {}, message }; }

bool isReservedDeviceName (const juce::String& name)
{
    const auto base = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && base[3] >= '1' && base[3] <= '9';
}
} // namespace

Validation validateName (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty())
        return refused ("The name can't be empty.");
    if (name.length() > maxNameLength)
        return refused ("The name is too long (" + juce::String (maxNameLength) + " characters at most).");

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 32 || c == 127)
            return refused ("The name can't contain control characters.");
        if (forbiddenCharacters.containsChar (c))
        {
            juce::StringArray listed;
            for (auto f = forbiddenCharacters.getCharPointer(); ! f.isEmpty(); ++f)
                listed.add (juce::String::charToString (*f));
            return refused ("The name can't contain any of these characters: " + listed.joinIntoString (" "));
        }
    }

    if (name.endsWithChar ('.'))
        return refused ("The name can't end with a period.");
    if (name.startsWithChar ('.'))
        return refused ("The name can't start with a period.");
    if (isReservedDeviceName (name))
        return refused (name.quoted() + " is a reserved name on Windows. Please choose another.");
    return { true, name, {} };
}
} // namespace VeskPresetRename
