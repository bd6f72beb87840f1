// A preset file's metadata element and the audition phrase it may store:
// whatever the file holds, the record read from it writes an element that
// reads back to the same element, its lists are clean, and its phrase has
// every number in range, sorted, and writes a text that reads back the same.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "state/PresetMeta.h"
#include "state/StateBlock.h"

namespace
{
void requireCleanTags (const juce::StringArray& tags)
{
    juce::StringArray seen;
    for (const auto& t : tags)
    {
        veskfuzz::require (t.isNotEmpty() && t == t.trim(), "tags are trimmed and never empty");
        veskfuzz::require (! seen.contains (t.toLowerCase()), "tags are unique ignoring case");
        seen.add (t.toLowerCase());
    }
}

void requirePhraseInRange (const VeskAudition::AuditionPhrase& p)
{
    int previousStart = 0;
    for (const auto& e : p.events)
    {
        veskfuzz::require (e.note >= 0 && e.note <= 127, "note in 0..127");
        veskfuzz::require (e.velocity >= 1 && e.velocity <= 127, "velocity in 1..127");
        veskfuzz::require (e.startTick >= 0 && e.lengthTicks >= 1, "start and length in range");
        veskfuzz::require (e.startTick >= previousStart, "events sorted by start");
        previousStart = e.startTick;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = veskfuzz::textOf (data, size);
    juce::String elementText;
    VeskPresetMeta first;
    if (VeskPresetLib::extractSelfClosingElement (text, "VeskMeta", elementText))
    {
        veskfuzz::require (elementText.startsWith ("<VeskMeta") && elementText.endsWith ("/>"), "the element text is cut at its ends");
        if (auto e = veskstate::parseCheckedXml (elementText))
            first.readFromVeskMetaElement (*e);
    }
    else if (auto e = veskstate::parseCheckedXml (text))
    {
        first.readFromVeskMetaElement (*e); // any element read as metadata
    }

    requireCleanTags (first.tags);
    veskfuzz::require (! first.type.equalsIgnoreCase ("Drum") && ! first.type.equalsIgnoreCase ("Pluck"), "old TYPEs renamed");

    const auto written = first.toXml();
    VeskPresetMeta second;
    second.readFromVeskMetaElement (*juce::parseXML (written->toString()));
    veskfuzz::require (second.toXml()->isEquivalentTo (written.get(), false), "the written element reads back the same");
    veskfuzz::require (second.name == first.name && second.preview == first.preview && second.tags == first.tags,
                       "texts and tags survive a write");

    const auto phrase = VeskAudition::veskParsePhrase (first.preview.isNotEmpty() ? first.preview : text);
    requirePhraseInRange (phrase);
    requirePhraseInRange (veskAuditionPhraseForMeta (first));
    const auto again = VeskAudition::veskParsePhrase (VeskAudition::veskPhraseText (phrase));
    veskfuzz::require (VeskAudition::veskPhraseText (again) == VeskAudition::veskPhraseText (phrase), "phrase text reads back the same");
    return 0;
}
