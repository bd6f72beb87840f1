/*
 * Decides whether outside text may name a file and builds paths below a root from names that pass.
 * faultOf holds the rules; isPlainRelativePath and childOf apply them through isPlainFileName,
 * while plainFileNameFrom repairs text instead of refusing it. descendantOf checks the whole path
 * first, then descends one childOf step at a time. Refusals come back as false or an empty File,
 * so callers must test the result before using it.
 */
#include "platform/ContainedPaths.h"

namespace veskplatform::paths
{
namespace
{
bool isSeparator (juce::juce_wchar c) noexcept { return c == '/' || c == '\\'; }

bool isDotsAndBlanks (const juce::String& name)
{
    return name.containsOnly (". ");
}

// Empty parts are kept: "a//b" gives "a", "" and "b", so a doubled, leading or trailing separator
// fails the name check. Empty text gives no parts at all.
juce::StringArray partsOf (const juce::String& relativePath)
{
    juce::StringArray parts;
    parts.addTokens (relativePath.replaceCharacter ('\\', '/'), "/", {});
    return parts;
}

/** `text` cut to at most maxBytes of UTF-8, never inside a character. */
juce::String cutToBytes (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;
    juce::String out;
    int bytes = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        // With maxBytes 4, "aéé" takes 1 + 2 bytes, and the second "é" would make 5, so the result
        // is "aé" with 3 bytes.
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        out << juce::String::charToString (*p);
    }
    return out;
}
} // namespace

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 32 || (c >= 127 && c <= 0x9f);
}

bool isTextDirectionCharacter (juce::juce_wchar c) noexcept
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

NameFault faultOf (const juce::String& name, int maxBytes)
{
    if (name.isEmpty())
        return NameFault::empty;
    // Character faults are looked for before the whole-name ones, so "~/x" reports separator, not
    // leadingTilde.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (isSeparator (c))
            return NameFault::separator;
        if (isControlCharacter (c))
            return NameFault::control;
        if (isTextDirectionCharacter (c))
            return NameFault::textDirection;
    }
    if (name.startsWithChar ('~'))
        return NameFault::leadingTilde;
    if (isDotsAndBlanks (name))
        return NameFault::dotsOnly;
    if ((int) name.getNumBytesAsUTF8() > maxBytes)
        return NameFault::tooLong;
    return NameFault::none;
}

bool isPlainRelativePath (const juce::String& relativePath)
{
    const auto parts = partsOf (relativePath);
    if (parts.isEmpty())
        return false;
    for (const auto& part : parts)
        if (! isPlainFileName (part))
            return false;
    return true;
}

juce::String plainFileNameFrom (const juce::String& text, const juce::String& fallback, int maxBytes)
{
    juce::String out;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // An empty `out` marks the first character, so only a leading "~" is replaced: "~/x~"
        // becomes "__x~".
        const bool replaced = isSeparator (c) || isControlCharacter (c) || isTextDirectionCharacter (c)
                              || (c == '~' && out.isEmpty());
        out << juce::String::charToString (replaced ? (juce::juce_wchar) '_' : c);
    }
    out = cutToBytes (out, maxBytes);
    // Empty text also counts as dots and blanks here. The fallback is returned as given, neither
    // cleaned nor cut.
    return isDotsAndBlanks (out) ? fallback : out;
}

bool liesInside (const juce::File& file, const juce::File& root)
{
    return root.getFullPathName().isNotEmpty() && file.getFullPathName().isNotEmpty() && file.isAChildOf (root);
}

juce::File childOf (const juce::File& root, const juce::String& name)
{
    if (root.getFullPathName().isEmpty() || ! isPlainFileName (name))
        return {};
    const auto child = root.getChildFile (name);
    // The parent comparison demands exactly one step below root, which liesInside alone would not.
    return child.getParentDirectory() == root && liesInside (child, root) ? child : juce::File();
}

juce::File descendantOf (const juce::File& root, const juce::String& relativePath)
{
    if (! isPlainRelativePath (relativePath))
        return {};
    auto file = root;
    for (const auto& part : partsOf (relativePath))
    {
        // Each checked child becomes the root of the next step, so "a/b" is tested as root/a and
        // then as root/a/b.
        file = childOf (file, part);
        if (file == juce::File())
            return {};
    }
    return liesInside (file, root) ? file : juce::File();
}
} // namespace veskplatform::paths
