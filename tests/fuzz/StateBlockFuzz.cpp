// Host state blocks of any shape: a refused block leaves the patch exactly as
// it was; an accepted one saves again with one "PARAM" per id and leaves
// every parameter (whatever text its value had) and every modulation table
// (routings, remaps, curves, MSEGs, pads, envelope shapes), the rack and post
// structure, the EQ model and the wavetable sources in range, the LISTEN
// settings finite with LISTEN off, and the sound finite, also while LISTEN
// then pulls the timbre with the loaded settings.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "state/StateBlock.h"

#include <cmath>
#include <set>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = veskfuzz::freshProcessor();
    const auto before = veskfuzz::savedState();
    const int loadsBefore = processor.loadCounter.load();

    processor.setStateInformation (data, (int) size);

    if (processor.loadCounter.load() == loadsBefore)
    {
        veskfuzz::require (veskfuzz::savedState() == before, "a refused state leaves the patch unchanged");
    }
    else
    {
        const auto saved = veskfuzz::savedState();
        const auto xml = veskstate::readStateBlock (saved.getData(), (int) saved.getSize());
        veskfuzz::require (xml != nullptr, "an accepted state saves a readable block");
        std::set<juce::String> ids;
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            veskfuzz::require (ids.insert (child->getStringAttribute ("id")).second, "one PARAM per id is saved");
    }
    veskfuzz::requireStateTablesInRange (processor);

    const auto& listen = processor.listenSettings;
    veskfuzz::require (! listen.listenOn.load(), "every load switches LISTEN off");
    veskfuzz::require (std::isfinite (listen.amount.load()) && std::isfinite (listen.speedSec.load())
                           && std::isfinite (listen.pitchSmoothSec.load()),
                       "the LISTEN numbers are finite");
    veskfuzz::require (listen.pitchRange.load() >= 0 && listen.pitchRange.load() <= 3, "the pitch range is 0..3");
    processor.listenSettings.listenOn = true;

    juce::MidiBuffer chord;
    for (int note : { 48, 60, 67, 76 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    veskfuzz::renderAndRequireFinite (8, &chord);
    return 0;
}
