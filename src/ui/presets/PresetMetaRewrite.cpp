/*
 * Edits the metadata inside a preset's XML by parsing the whole document, letting a callback
 * change the metadata, and saving the document again. Nothing reaches the disk before the parse
 * and the edit are done, and the save replaces the target in a single last step.
 */
#include "ui/presets/PresetMetaRewrite.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"
#include "state/PresetVocabulary.h"

namespace VeskPresetLib
{
namespace
{
juce::XmlElement* firstChildNamedIgnoringCase (juce::XmlElement& root, const juce::String& name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}
} // namespace

bool writePresetDocument (const juce::XmlElement& root, const juce::File& file)
{
    juce::TemporaryFile temp (file);
    juce::XmlElement::TextFormat format; // declaration, UTF-8, "\r\n", wrap at 60
    if (! root.writeTo (temp.getFile(), format))
        return false; // the temporary is deleted with `temp`
    return temp.overwriteTargetFileWithTemporary();
}

bool rewriteMetaOnDisk (const juce::File& file, const std::function<void (VeskPresetMeta&)>& edit)
{
    jassert (edit != nullptr);
    const auto text = veskstate::textOfFile (file);
    auto root = text.has_value() ? veskstate::parseCheckedXml (*text) : nullptr;
    if (root == nullptr)
        return false;

    // Defaults are what the callback sees when the document has neither element.
    VeskPresetMeta meta;
    auto* oldMeta = firstChildNamedIgnoringCase (*root, veskMetaTag.toString());
    auto* oldTags = firstChildNamedIgnoringCase (*root, veskTagsTag.toString());
    // The full metadata wins; the tags element is read only when it is the sole source.
    if (oldMeta != nullptr)
        meta.readFromVeskMetaElement (*oldMeta);
    else if (oldTags != nullptr)
        meta.readFromVeskTagsElement (*oldTags);
    // Taken from the document rather than from the stored metadata, so it matches what the file
    // really holds.
    meta.hasEmbeddedSource = root->getChildByName ("VeskSourceFile") != nullptr;

    if (edit)
        edit (meta);

    // Both old elements go, even the one that wasn't read, so no stale copy stays beside the new
    // ones.
    if (oldMeta != nullptr)
        root->removeChildElement (oldMeta, true);
    if (oldTags != nullptr)
        root->removeChildElement (oldTags, true);

    root->addChildElement (meta.toXml().release());
    if (! meta.tags.isEmpty())
        root->createNewChildElement (veskTagsTag)->setAttribute (veskTagsAttr, meta.tags.joinIntoString (","));

    return writePresetDocument (*root, file);
}
} // namespace VeskPresetLib
