/*
 * Decides whether a typed name can become a preset's file name. validateName trims the text and
 * applies the typing rules in order, stopping at the first that fails, and ends with
 * fileNameProblem, which can also be called alone for the file-level rules. Neither looks at the
 * disk.
 */
#include "ui/presets/PresetNameRules.h"

#include "platform/ContainedPaths.h"

namespace VeskPresetRename
{
namespace
{
constexpr int maxNameLength = 100;
// The limit shown to the user: the 4 is the length of ".xml", which fileNameProblem instead counts
// as part of the name it tests.
constexpr int maxNameBytes = veskplatform::paths::maxFileNameBytes - veskplatform::paths::replaceTemporaryBytes - 4;
const juce::String forbiddenCharacters ("<>:\"/\\|?*");

Validation refused (const juce::String& message) { return { false, {}, message }; }

bool isReservedDeviceName (const juce::String& name)
{
    // The extension and outer spaces don't count, so "con.old" is tested as "CON" and refused.
    const auto base = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    // Matches COM1 to COM9 and LPT1 to LPT9; "COM10" has five characters and passes, as does
    // "COM0".
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && base[3] >= '1' && base[3] <= '9';
}
} // namespace

juce::String fileNameProblem (const juce::String& name)
{
    namespace paths = veskplatform::paths;
    constexpr int fileNameBytes = paths::maxFileNameBytes - paths::replaceTemporaryBytes;
    switch (paths::faultOf (name + ".xml", fileNameBytes))
    {
        case paths::NameFault::none: return {};
        case paths::NameFault::control: return "The name can't contain control characters.";
        case paths::NameFault::textDirection: return "The name can't contain characters that change the direction of the text.";
        case paths::NameFault::leadingTilde: return "The name can't start with a tilde (~).";
        case paths::NameFault::tooLong:
            return "The name is too long for a file name (" + juce::String (maxNameBytes) + " bytes at most; a letter outside ASCII takes 2 to 4).";
        case paths::NameFault::separator: return "The name can't contain a slash or a backslash.";
        // These faults have no message of their own and get the general one below.
        case paths::NameFault::empty:
        case paths::NameFault::dotsOnly: break;
    }
    return "The name can't be used as a file name.";
}

Validation validateName (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty())
        return refused ("The name can't be empty.");
    // Counts characters, not bytes: 100 three-byte letters pass here and are left to the byte
    // limit in fileNameProblem.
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

    // Spaces were trimmed before this, so "Bass. " is refused as well.
    if (name.endsWithChar ('.'))
        return refused ("The name can't end with a period.");
    if (name.startsWithChar ('.'))
        return refused ("The name can't start with a period.");
    if (isReservedDeviceName (name))
        return refused (name.quoted() + " is a reserved name on Windows. Please choose another.");
    // Comes last, so the more specific messages above win when a name breaks several rules.
    if (const auto problem = fileNameProblem (name); problem.isNotEmpty())
        return refused (problem);
    return { true, name, {} };
}
} // namespace VeskPresetRename
