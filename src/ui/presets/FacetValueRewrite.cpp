/*
 * Changes one facet value inside a preset file by cutting the attribute's characters out of the
 * text and putting new ones in, instead of parsing and saving the whole document. The XML parser
 * and writer handle only that one attribute, in a small throwaway element, to resolve and restore
 * entities. Every check that fails returns before the file is replaced.
 */
#include "ui/presets/FacetValueRewrite.h"

#include "platform/AtomicFileWrite.h"
#include "state/CheckedXml.h"
#include "state/PresetDocument.h"
#include "state/PresetMeta.h"
#include "state/Utf8Text.h"

namespace VeskPresetFacets
{
bool rewriteFacetValueInFile (const juce::File& file, const juce::String& attribute, const juce::String& oldValue,
                              const juce::String& newValue)
{
    // Checked before reading, so an oversized file is never loaded.
    if (file.getSize() > veskstate::maxPresetFileBytes)
        return false;
    const auto fileText = veskstate::textOfFile (file);
    if (! fileText.has_value() || fileText->isEmpty())
        return false;
    const auto& text = *fileText;

    const int tagStart = text.indexOf ("<VeskMeta ");
    if (tagStart < 0)
        return false;
    const int tagEnd = text.indexOfChar (tagStart, '>');
    if (tagEnd < 0)
        return false;
    const auto tag = text.substring (tagStart, tagEnd + 1);
    // The leading space keeps a longer attribute name with the same ending from matching.
    const auto key = " " + attribute + "=\"";
    const int keyAt = tag.indexOf (key);
    if (keyAt < 0)
        return false;
    const int valueStart = keyAt + key.length();
    const int valueEnd = tag.indexOfChar (valueStart, '"');
    if (valueEnd < 0)
        return false;

    // The raw value decoded as the XML reader would (entities resolved).
    const auto parsed = veskstate::parseCheckedXml ("<x " + attribute + "=\"" + tag.substring (valueStart, valueEnd) + "\"/>");
    if (parsed == nullptr)
        return false;
    const auto decoded = parsed->getStringAttribute (attribute);

    juce::StringArray pieces;
    pieces.addTokens (decoded, ";", "");
    bool replaced = false;
    for (auto& piece : pieces)
    {
        piece = piece.trim();
        if (piece.equalsIgnoreCase (oldValue))
        {
            piece = newValue.trim();
            replaced = true;
        }
    }
    if (! replaced)
        return false;
    // Renaming Pad to Bass in "Pad; Bass" gives two Bass pieces, which dedupe to "Bass".
    const auto updated = VeskPresetLib::dedupeCaseInsensitive (pieces).joinIntoString ("; ");
    if (updated == decoded)
        return false;

    juce::XmlElement holder ("x");
    holder.setAttribute (attribute, updated);
    const auto line = holder.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    // The writer escapes quotes inside the value, so the first and last quote in the line are its
    // delimiters.
    const int open = line.indexOfChar ('"'), close = line.lastIndexOfChar ('"');
    if (open < 0 || close <= open)
        return false;

    // valueStart and valueEnd count from the start of the tag, so tagStart is added to get
    // positions in the whole text.
    const auto rewritten = text.substring (0, tagStart + valueStart) + line.substring (open + 1, close) + text.substring (tagStart + valueEnd);
    return veskplatform::replaceFileAtomically (file, [&rewritten] (juce::OutputStream& out) {
        return out.write (rewritten.toRawUTF8(), rewritten.getNumBytesAsUTF8());
    });
}
} // namespace VeskPresetFacets
