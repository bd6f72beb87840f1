/*
 * Writes preset metadata as one XML element and reads it back, from a parsed element or directly
 * from a file. Tables pairing attribute names with member pointers drive the writing and the
 * reading of the text fields. fastReadFromFile cuts the metadata element out of the file's text,
 * parses that piece alone, and then settles the display name and pack with the help of the file's
 * path. The helpers at the end do the cutting, the name matching and the list clean-up.
 */
#include "state/PresetMeta.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"
#include "state/PresetVocabulary.h"

namespace
{
// Ties an attribute to its member, so writing and reading a text field share one entry and cannot
// disagree on the attribute's name.
struct TextField
{
    const char* attribute;
    juce::String VeskPresetMeta::*field;
};

// Used for writing alone. readFromVeskMetaElement names the list attributes and separators itself,
// so a change to a list entry has to be made there too.
struct ListField
{
    const char* attribute;
    juce::StringArray VeskPresetMeta::*field;
    const char* separator;
};

// The attributes in the order they are written; the lists sit between the texts.
constexpr TextField kHeadTexts[] = { { "name", &VeskPresetMeta::name },
                                     { "author", &VeskPresetMeta::author },
                                     { "pack", &VeskPresetMeta::pack },
                                     { "type", &VeskPresetMeta::type } };
// The first two are joined with "; " but split at ";", and the trim on reading removes the extra
// space. An entry must not contain its own separator, or it reads back as two.
constexpr ListField kLeadLists[] = { { "genres", &VeskPresetMeta::genres, "; " },
                                     { "character", &VeskPresetMeta::character, "; " },
                                     { "tags", &VeskPresetMeta::tags, "," } };
constexpr TextField kDescription { "description", &VeskPresetMeta::description };
constexpr ListField kMacros { "macros", &VeskPresetMeta::macros, "; " };
constexpr TextField kTailTexts[] = { { "created", &VeskPresetMeta::created },       { "modified", &VeskPresetMeta::modified },
                                     { "engine", &VeskPresetMeta::engine },         { "parent", &VeskPresetMeta::parent },
                                     { "source", &VeskPresetMeta::source },         { "sourceHash", &VeskPresetMeta::sourceHash },
                                     { "sourceKind", &VeskPresetMeta::sourceKind }, { "preview", &VeskPresetMeta::preview } };

void writeText (juce::XmlElement& e, const VeskPresetMeta& m, const TextField& f)
{
    // Leaving out an empty field loses nothing, since an absent attribute reads back as empty.
    if ((m.*f.field).isNotEmpty())
        e.setAttribute (f.attribute, m.*f.field);
}

void writeList (juce::XmlElement& e, const VeskPresetMeta& m, const ListField& f)
{
    // The joined text is tested, not the list: one empty entry writes no attribute, while two
    // empty macros still write "; " and so keep their count.
    const auto joined = (m.*f.field).joinIntoString (f.separator);
    if (joined.isNotEmpty())
        e.setAttribute (f.attribute, joined);
}

/** Split at every separator, empty pieces kept, each trimmed. */
juce::StringArray splitTrimmed (const juce::String& text, const char* separator)
{
    juce::StringArray pieces;
    if (text.isEmpty())
        return pieces;
    // With no quote characters given, a quotation mark in an entry is ordinary text and does not
    // shield a separator.
    pieces.addTokens (text, separator, {});
    pieces.trim();
    return pieces;
}
} // namespace

std::unique_ptr<juce::XmlElement> VeskPresetMeta::toXml() const
{
    auto e = std::make_unique<juce::XmlElement> (VeskPresetLib::veskMetaTag);
    for (const auto& f : kHeadTexts)
        writeText (*e, *this, f);
    for (const auto& f : kLeadLists)
        writeList (*e, *this, f);
    writeText (*e, *this, kDescription);
    writeList (*e, *this, kMacros);
    for (const auto& f : kTailTexts)
        writeText (*e, *this, f);
    return e;
}

void VeskPresetMeta::readFromVeskMetaElement (const juce::XmlElement& element)
{
    // Texts are assigned without a check for presence, so reading into a used object leaves no old
    // text behind.
    auto read = [&] (const TextField& f) { this->*f.field = element.getStringAttribute (f.attribute); };
    for (const auto& f : kHeadTexts)
        read (f);
    read (kDescription);
    for (const auto& f : kTailTexts)
        read (f);

    // Two type names that are not among kPresetTypes are mapped to ones that are, ignoring case.
    // Other types stay as written, whether listed or not.
    if (type.equalsIgnoreCase ("Drum"))
        type = "Percussive";
    else if (type.equalsIgnoreCase ("Pluck"))
        type = "Strings";

    // These three lists keep empty pieces, so entries hold their positions: "A;;C" gives "A", ""
    // and "C". Tags have no positions to keep and lose blanks and repeats.
    genres = splitTrimmed (element.getStringAttribute ("genres"), ";");
    character = splitTrimmed (element.getStringAttribute ("character"), ";");
    macros = splitTrimmed (element.getStringAttribute ("macros"), ";");
    tags = VeskPresetLib::dedupeCaseInsensitive (splitTrimmed (element.getStringAttribute ("tags"), ","));
}

void VeskPresetMeta::readFromVeskTagsElement (const juce::XmlElement& element)
{
    tags = VeskPresetLib::dedupeCaseInsensitive (splitTrimmed (element.getStringAttribute (VeskPresetLib::veskTagsAttr), ","));
}

VeskPresetMeta VeskPresetMeta::fastReadFromFile (const juce::File& file)
{
    // Only plain files are opened: a pipe or device named like a preset would block the scan.
    const auto text = veskstate::textOfFile (file).value_or (juce::String());

    VeskPresetMeta meta;
    juce::String elementText;
    // The older tags element is consulted only when no metadata element is found. A metadata
    // element that is found but does not parse leaves its fields empty, without falling back to
    // the tags.
    if (VeskPresetLib::extractSelfClosingElement (text, VeskPresetLib::veskMetaTag.toString(), elementText))
    {
        if (auto element = veskstate::parseCheckedXml (elementText))
            meta.readFromVeskMetaElement (*element);
    }
    else if (VeskPresetLib::extractSelfClosingElement (text, VeskPresetLib::veskTagsTag.toString(), elementText))
    {
        if (auto element = veskstate::parseCheckedXml (elementText))
            meta.readFromVeskTagsElement (*element);
    }

    // A plain text search, so the flag says that the element's opening is there, not that its data
    // can be decoded.
    meta.hasEmbeddedSource = text.contains ("<VeskSourceFile");
    // The stored name has to be saved before the next line replaces name with the display name.
    meta.storedName = meta.name;
    meta.name = VeskPresetLib::presetDisplayName (meta.storedName, file);
    if (meta.pack.isEmpty())
        meta.pack = VeskPresetLib::derivePackFallback (file);
    return meta;
}

namespace VeskPresetLib
{
bool extractSelfClosingElement (const juce::String& text, const juce::String& tagName, juce::String& elementText)
{
    // The space or "/>" after the tag name keeps a longer name that merely begins with it from
    // matching. The form with attributes is searched for first, wherever the bare form may be.
    int start = text.indexOf ("<" + tagName + " ");
    if (start < 0)
        start = text.indexOf ("<" + tagName + "/>");
    if (start < 0)
        return false;
    // The element ends at the first "/>", so attribute values must not hold those characters
    // unescaped. In x<VeskMeta name="A"/>y, start is 1 and close is 19, and the cut runs up to but
    // not including 21.
    const int close = text.indexOf (start, "/>");
    if (close < 0)
        return false;
    elementText = text.substring (start, close + 2);
    return true;
}

bool fileStemMatchesName (const juce::String& stem, const juce::String& name)
{
    // The second comparison covers names with characters a file name cannot have: "A/B" still
    // matches the stem "AB".
    const auto s = stem.trim();
    const auto n = name.trim();
    return s.equalsIgnoreCase (n) || s.equalsIgnoreCase (juce::File::createLegalFileName (n).trim());
}

juce::String presetDisplayName (const juce::String& storedName, const juce::File& file)
{
    const auto stem = file.getFileNameWithoutExtension();
    // A file renamed outside the program shows its new name: stored "Deep" in a file with the stem
    // "Deep 2" gives "Deep 2". When either name is blank, the other is used.
    if (storedName.trim().isNotEmpty() && stem.isNotEmpty())
        return fileStemMatchesName (stem, storedName) ? storedName : stem;
    return storedName.trim().isNotEmpty() ? storedName : stem;
}

juce::String derivePackFallback (const juce::File& file)
{
    // A file in Foo or in Foo/Presets gives "Foo", while one directly in Vesk/Presets gives
    // "Unsorted".
    const auto folder = file.getParentDirectory();
    if (! folder.getFileName().equalsIgnoreCase ("Presets"))
        return folder.getFileName();
    const auto grand = folder.getParentDirectory();
    return grand.getFileName().equalsIgnoreCase ("Vesk") ? juce::String ("Unsorted") : grand.getFileName();
}

juce::StringArray dedupeCaseInsensitive (const juce::StringArray& list)
{
    // The lower-case copies in seen serve the comparison, so result keeps the first spelling:
    // "Bass", " bass", "Lead" gives "Bass", "Lead".
    juce::StringArray result, seen;
    for (const auto& entry : list)
    {
        const auto t = entry.trim();
        if (t.isEmpty() || seen.contains (t.toLowerCase()))
            continue;
        seen.add (t.toLowerCase());
        result.add (t);
    }
    return result;
}
} // namespace VeskPresetLib
