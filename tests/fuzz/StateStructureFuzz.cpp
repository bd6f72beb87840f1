// Host states that are well-formed but say anything in the root switches,
// the rack and post properties, the EQ model text and the wavetable blocks.
// The input is text, one "key=value" a line, laid over the default patch:
// "name" sets a root property, "Child.name" a property of that child (made
// when missing), "@id" the value of a parameter. "VeskLiteralTable.fill" and "VeskDrawnCycles.fill0".."fill3"
// read the value as hex bytes and store them repeated to exactly the size of
// a block, so the loaders take arbitrary sample bits. Every such state loads
// (but one with a number whose exponent the framework's number reader would
// overflow on, which is refused and changes nothing), leaves every table
// finite and in range, and sounds finite.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "state/StateBlock.h"

namespace
{
/** Base64 of the hex bytes of `seed` repeated to numBytes (zeros for no bytes). */
juce::String filledBlock (const juce::String& hexSeed, int numBytes)
{
    juce::MemoryBlock seed;
    seed.loadFromHexString (hexSeed);
    juce::MemoryBlock bytes ((size_t) numBytes, true);
    for (size_t i = 0; seed.getSize() > 0 && i < (size_t) numBytes; ++i)
        bytes[i] = seed[i % seed.getSize()];
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

/** A name the framework's XML reader reads back: its writer takes any XML
    name, but its reader only ASCII letters, digits and "_-:." (this state's
    own names are all of that kind). */
bool readableName (const juce::String& name)
{
    if (! juce::XmlElement::isValidXmlName (name))
        return false;
    for (auto c : name)
        if (c >= 0x80)
            return false;
    return true;
}

void apply (juce::ValueTree& root, const juce::String& key, const juce::String& value)
{
    // Control characters cannot stand in an XML attribute, so such a line
    // would make the whole block malformed; that refusal is another
    // target's business, this one lays well-formed values over the patch.
    for (auto c : value)
        if (c < 0x20 && c != '\t')
            return;
    if (key.startsWithChar ('@'))
    {
        auto param = root.getChildWithProperty ("id", key.substring (1));
        if (param.hasType ("PARAM"))
            param.setProperty ("value", value, nullptr);
        return;
    }
    const auto dot = key.indexOfChar ('.');
    if (dot < 0)
    {
        if (readableName (key))
            root.setProperty (key, value, nullptr);
        return;
    }
    const auto type = key.substring (0, dot), name = key.substring (dot + 1);
    if (! readableName (type) || ! readableName (name))
        return;
    auto child = root.getOrCreateChildWithName (type, nullptr);
    if (type == "VeskLiteralTable" && name == "fill")
        child.setProperty ("data", filledBlock (value, VeskAudioProcessor::literalSampleCount * 4), nullptr);
    else if (type == "VeskDrawnCycles" && name.startsWith ("fill"))
        child.setProperty ("s" + name.substring (4), filledBlock (value, VeskAudioProcessor::drawnCycleSize * 4), nullptr);
    else
        child.setProperty (name, value, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = veskfuzz::freshProcessor();
    const auto defaults = veskfuzz::savedState();
    auto xml = veskstate::readStateBlock (defaults.getData(), (int) defaults.getSize());
    veskfuzz::require (xml != nullptr, "the default patch saves a readable state");
    auto tree = juce::ValueTree::fromXml (*xml);

    juce::StringArray lines;
    lines.addLines (veskfuzz::textOf (data, size));
    for (const auto& line : lines)
        if (const auto eq = line.indexOfChar ('='); eq > 0)
            apply (tree, line.substring (0, eq).trim(), line.substring (eq + 1));

    juce::MemoryBlock block;
    veskstate::writeStateBlock (*tree.createXml(), block);
    const int loadsBefore = processor.loadCounter.load();
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // A value with a number the framework's number reader overflows on is
    // the one thing that makes a well-formed tree's state refused.
    const auto* text = static_cast<const char*> (block.getData()) + 8;
    if (veskstate::xmlUnsafeReason (text, block.getSize() - 9).isNotEmpty())
    {
        veskfuzz::require (processor.loadCounter.load() == loadsBefore, "a refused state does not load");
        return 0;
    }
    veskfuzz::require (processor.loadCounter.load() == loadsBefore + 1, "a well-formed state loads");
    veskfuzz::requireStateTablesInRange (processor);

    juce::MidiBuffer chord;
    for (int note : { 36, 60, 84 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    veskfuzz::renderAndRequireFinite (8, &chord);
    return 0;
}
