/*
 * Turns a preset file into an XML tree or a message saying why it was refused. readPresetDocument
 * checks the kind and size of the file, loads it and decodes it as UTF-8, then passes the text to
 * parsePresetDocument, which screens it, parses it and checks the root tag. readEmbeddedSource
 * goes through the same path and then decodes the source file held inside the preset.
 */
#include "state/PresetDocument.h"
#include "platform/RegularFile.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"

namespace veskstate
{
namespace
{
PresetDocument refused (const juce::String& why)
{
    return { nullptr, why };
}
} // namespace

PresetDocument readPresetDocument (const juce::File& file, const juce::StringArray& acceptedRoots)
{
    if (! file.existsAsFile())
        return refused ("The file does not exist");
    // Reading a pipe or device can block or never end, so this test has to come before the file is
    // opened.
    if (! veskplatform::isRegularFile (file))
        return refused ("The file is not a regular file");

    // The size decides before a byte is read, so a huge or sparse file never
    // reaches memory.
    const auto size = file.getSize();
    if (size > maxPresetFileBytes)
        return refused ("The file is too large to be a preset ("
                        + juce::File::descriptionOfSizeInBytes (size) + ", the limit is "
                        + juce::File::descriptionOfSizeInBytes (maxPresetFileBytes) + ")");
    if (size == 0)
        return refused ("The file is empty");

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return refused ("The file could not be read");
    if (bytes.getSize() > (size_t) maxPresetFileBytes) // grew while being read
        return refused ("The file is too large to be a preset");

    const auto text = textFromUtf8 (bytes.getData(), bytes.getSize());
    if (! text.has_value())
        return refused ("The file is not UTF-8 text");
    return parsePresetDocument (*text, acceptedRoots);
}

PresetDocument parsePresetDocument (const juce::String& text, const juce::StringArray& acceptedRoots)
{
    // Text of nothing but white space is reported as empty here instead of as invalid XML further
    // down.
    if (text.trim().isEmpty())
        return refused ("The file is empty");

    // This must stay ahead of the parser, which recurses for nested elements, so very deep nesting
    // could exhaust the stack.
    if (const auto unsafe = xmlUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8()); unsafe.isNotEmpty())
        return refused (unsafe);

    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        const auto detail = document.getLastParseError();
        return refused ("The file is not valid XML" + (detail.isNotEmpty() ? ": " + detail : juce::String()));
    }

    // On a match the tree's ownership moves to the caller and the error stays empty. With no
    // accepted roots, every document is refused.
    for (const auto& tag : acceptedRoots)
        if (root->getTagName().equalsIgnoreCase (tag))
            return { std::move (root), {} };

    return refused ("The document is not of a kind read here (its root element is \""
                    + root->getTagName() + "\", expected \"" + acceptedRoots.joinIntoString ("\" or \"") + "\")");
}
std::optional<EmbeddedSource> readEmbeddedSource (const juce::File& presetFile)
{
    if (! presetFile.existsAsFile())
        return std::nullopt;
    // The root is moved out of the temporary result, so the tree outlives it; the refusal message
    // is dropped.
    const auto document = readPresetDocument (presetFile, { "VESK" }).root;
    if (document == nullptr)
        return std::nullopt;
    for (const auto* child : document->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("VeskSourceFile"))
            continue;
        juce::MemoryOutputStream bytes;
        // The first matching element decides: if its data does not decode or decodes to nothing,
        // later ones are not tried.
        if (! juce::Base64::convertFromBase64 (bytes, child->getStringAttribute ("data")) || bytes.getDataSize() == 0)
            return std::nullopt;
        return EmbeddedSource { bytes.getMemoryBlock(), child->getStringAttribute ("name") };
    }
    return std::nullopt;
}
} // namespace veskstate
