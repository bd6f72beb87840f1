// Makes the factory bank: builds each preset of the recipe tables on a fresh
// processor, levels it (a chord's peak brought to about -7 dBFS through the
// GAIN knob) and saves it as the preset save form does. Prints each preset's
// chord peak. Re-running writes the same files: the timestamps are fixed.
//
// usage: vesk_factory_bank OUTPUT_FOLDER
#include "factory/FactoryRecipes.h"
#include "factory/SourceNotes.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/presets/PresetFileWriter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr float targetPeakDb = -7.0f;
const char* const bankTimestamp = "2026-12-01T12:00:00Z";

std::vector<FactoryRecipe> allRecipes()
{
    std::vector<FactoryRecipe> all;
    for (auto group : { bassAndLeadRecipes, padAndKeysRecipes, stringsAndPercussiveRecipes, sequenceAndTextureRecipes,
                        sfxAndTemplateRecipes })
        for (auto& recipe : group())
            all.push_back (std::move (recipe));
    return all;
}

/** A host transport playing at 120 BPM, which the PLAY presets follow. */
struct PlayingTransport : juce::AudioPlayHead
{
    juce::int64 sample = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setTimeInSamples (sample);
        info.setPpqPosition ((double) sample / rate * 2.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }
};

/** The peak in dBFS of a C minor seventh chord held 1.2 s and let ring 0.6 s,
    with the voices' random sources fixed by `seed`. */
float chordPeakDb (VeskAudioProcessor& p, juce::int64 seed)
{
    PlayingTransport transport;
    p.setPlayHead (&transport);
    p.getTableGenerator().offlineWait();
    p.setVoiceRandomSeed (seed);
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels() + 2, blockSize);
    const int total = (int) (1.8 * rate) / blockSize, release = (int) (1.2 * rate) / blockSize;
    float peak = 0.0f;
    for (int b = 0; b < total + 40; ++b)
    {
        juce::MidiBuffer midi;
        for (int note : { 48, 55, 58, 63 })
        {
            if (b == 40)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            if (b == 40 + release)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }
        buffer.clear();
        p.processBlock (buffer, midi);
        transport.sample += blockSize;
        if (b >= 40) // the first blocks settle the load fade
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
    }
    p.setPlayHead (nullptr);
    return peak > 0.0f ? 20.0f * std::log10 (peak) : -120.0f;
}

/** The loudest chord peak over a few seeds: noise and random phases peak differently each time a note starts. */
float loudestChordPeakDb (VeskAudioProcessor& p)
{
    float loudest = -120.0f;
    for (juce::int64 seed : { 67, 1, 2, 3 })
        loudest = std::max (loudest, chordPeakDb (p, seed));
    return loudest;
}

VeskPresetMeta metaOf (const FactoryRecipe& recipe, const VeskAudioProcessor& p, const juce::String& noteFile)
{
    VeskPresetMeta meta;
    meta.name = recipe.name;
    meta.author = "Vesk";
    meta.pack = "Factory";
    meta.type = recipe.type;
    meta.description = recipe.description;
    for (const char* genre : recipe.genres)
        meta.genres.add (genre);
    meta.engine = veskProgramVersion;
    meta.created = meta.modified = bankTimestamp;
    if (p.sourceKind.isNotEmpty())
    {
        meta.source = noteFile; // the synthesised note's own name, not where it lay while imported
        meta.sourceHash = p.sourceHash;
        meta.sourceKind = p.sourceKind;
    }
    return meta;
}

bool makePreset (const FactoryRecipe& recipe, const juce::File& folder, const juce::File& scratch)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto& p = dynamic_cast<VeskAudioProcessor&> (*plugin);
    p.prepareToPlay (rate, blockSize);
    FactoryPatch patch (p);

    juce::String noteFile;
    if (recipe.sourceNote != nullptr)
    {
        const auto note = writeSourceNote (recipe.sourceNote, scratch);
        juce::String why;
        if (! note.existsAsFile() || ! patch.importNote (note, why))
        {
            std::fprintf (stderr, "%s: import failed: %s\n", recipe.name, why.toRawUTF8());
            return false;
        }
        noteFile = note.getFileName();
    }
    recipe.voice (patch);

    const float before = loudestChordPeakDb (p);
    auto* gain = p.getParameterState().getParameter ("gain");
    const float level = juce::jlimit (-60.0f, 12.0f, gain->convertFrom0to1 (gain->getValue()) + targetPeakDb - before);
    patch.set ({ { "gain", std::round (level * 10.0f) / 10.0f } });
    const float after = loudestChordPeakDb (p);

    const auto state = p.captureFullState();
    const auto document = VeskPresetFile::makeDocument (state, metaOf (recipe, p, noteFile), nullptr);
    const auto target = folder.getChildFile (juce::String (recipe.name) + ".xml");
    if (document == nullptr || ! VeskPresetFile::write (*document, target))
    {
        std::fprintf (stderr, "%s: could not write %s\n", recipe.name, target.getFullPathName().toRawUTF8());
        return false;
    }
    std::printf ("%-10s %-20s chord peak %6.1f dBFS (before levelling %6.1f)\n", recipe.type, recipe.name, after, before);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vesk_factory_bank OUTPUT_FOLDER\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::fprintf (stderr, "vesk_factory_bank: cannot create %s\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }
    const juce::TemporaryFile scratchName;
    const auto scratch = scratchName.getFile();
    scratch.createDirectory();

    int failed = 0;
    for (const auto& recipe : allRecipes())
        failed += makePreset (recipe, folder, scratch) ? 0 : 1;
    scratch.deleteRecursively();
    return failed == 0 ? 0 : 1;
}
