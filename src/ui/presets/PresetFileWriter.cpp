/*
 * Turns a patch's state tree into the XML preset document and writes it to disk. Building and
 * writing are separate steps: the document is assembled in memory first, and the writer streams it
 * into an atomic replacement of the target.
 */
#include "ui/presets/PresetFileWriter.h"

#include "platform/AtomicFileWrite.h"
#include "processor/StaticTables.h"
#include "state/PresetVocabulary.h"

#include <ctime>

namespace VeskPresetFile
{
juce::String timestamp (juce::Time time)
{
    // Whole seconds only: 1999 ms counts as second 1.
    const auto seconds = (std::time_t) (time.toMilliseconds() / 1000);
    std::tm utc {};
    gmtime_r (&seconds, &utc);
    char text[32] = {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::unique_ptr<juce::XmlElement> makeDocument (const juce::ValueTree& state, const VeskPresetMeta& meta,
                                                const EmbeddedSource* source)
{
    // An invalid tree gives no XML, so the caller must expect a null document.
    auto root = state.createXml();
    if (root == nullptr)
        return nullptr;
    // The view's own settings belong to the user's window, not to the sound.
    for (const auto& name : kUiOnlyPresetProps)
        root->removeAttribute (name);

    // The parent element takes ownership of the child, hence the release.
    root->addChildElement (meta.toXml().release());
    if (! meta.tags.isEmpty())
        root->createNewChildElement (VeskPresetLib::veskTagsTag)
            ->setAttribute (VeskPresetLib::veskTagsAttr, meta.tags.joinIntoString (","));
    if (source != nullptr)
    {
        auto* element = root->createNewChildElement ("VeskSourceFile");
        element->setAttribute ("name", source->name);
        element->setAttribute ("kind", source->kind);
        // Base64 makes four characters of every three bytes, so a 32 MB source becomes about 43 MB
        // of text.
        element->setAttribute ("data", juce::Base64::toBase64 (source->bytes.getData(), source->bytes.getSize()));
    }
    return root;
}

bool write (const juce::XmlElement& document, const juce::File& target)
{
    return veskplatform::replaceFileAtomically (target, [&document] (juce::OutputStream& out) {
        document.writeTo (out, juce::XmlElement::TextFormat());
        return true;
    });
}
} // namespace VeskPresetFile
