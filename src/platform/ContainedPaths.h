#pragma once

#include <juce_core/juce_core.h>

/** Paths built from outside text: a preset or pack name, an archive entry, a
    source path stored in a preset. The framework's file layer reads a name
    that starts with "~" as a home folder and one that holds a separator as
    several steps, so such text never reaches it unchecked: every name is one
    plain file name, and every file built from one is checked to lie inside
    its root before anything is created, written, moved or trashed. */
namespace veskplatform::paths
{
/** The longest file name, in UTF-8 bytes, the supported file systems hold. */
constexpr int maxFileNameBytes = 255;

/** A file the product replaces through a hidden temporary beside it
    ("." + stem + "_temp" + 8 hex digits + extension) needs this much room
    below maxFileNameBytes for the temporary's name. */
constexpr int replaceTemporaryBytes = 14;

enum class NameFault
{
    none,
    empty,
    separator,     ///< holds "/" or "\\"
    dotsOnly,      ///< ".", ".." or any name of dots and blanks
    leadingTilde,  ///< read as a home folder
    control,       ///< a control character (C0, DEL or C1): terminal escapes among them
    textDirection, ///< a character that reorders the text shown (bidi embedding, override, isolate, mark)
    tooLong        ///< over the byte limit in UTF-8
};

bool isControlCharacter (juce::juce_wchar c) noexcept;
bool isTextDirectionCharacter (juce::juce_wchar c) noexcept;

/** The first reason `name` is not one plain file name of at most maxBytes
    UTF-8 bytes; NameFault::none when it is one. */
NameFault faultOf (const juce::String& name, int maxBytes = maxFileNameBytes);

inline bool isPlainFileName (const juce::String& name, int maxBytes = maxFileNameBytes)
{
    return faultOf (name, maxBytes) == NameFault::none;
}

/** Whether every part of a relative path, its parts separated by "/" or
    "\\", is a plain file name (no empty part either). */
bool isPlainRelativePath (const juce::String& relativePath);

/** `text` made a plain file name of at most maxBytes: separators, control and
    text-direction characters become "_", so does a leading "~", and the text
    is cut at a character boundary; `fallback` when what is left is empty or
    only dots and blanks. */
juce::String plainFileNameFrom (const juce::String& text, const juce::String& fallback, int maxBytes = maxFileNameBytes);

/** Whether `file` lies strictly inside `root` (both non-empty paths). */
bool liesInside (const juce::File& file, const juce::File& root);

/** The child of `root` named `name`, or an empty File when the name is not a
    plain file name or the child would not lie directly inside root. */
juce::File childOf (const juce::File& root, const juce::String& name);

/** The file below `root` along a relative path whose parts are separated by
    "/" or "\\"; an empty File when any part is not a plain file name or the
    file would not lie inside root. */
juce::File descendantOf (const juce::File& root, const juce::String& relativePath);
} // namespace veskplatform::paths
