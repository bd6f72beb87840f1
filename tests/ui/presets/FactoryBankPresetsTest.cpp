// The factory bank as a player meets it: installed into the data folder, it
// is a PACK "Factory" of the library covering every TYPE, each preset loads
// through the preset load and plays a chord at a sensible level, and no two
// share a fingerprint (SIMILAR and the timbre map tell them apart).
#include "processor/PluginProcessor.h"
#include "processor/settings/FactoryBank.h"
#include "state/PresetVocabulary.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "ui/presets/PresetLibraryScan.h"
#include "ui/presets/VeskPresetGlyphCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
/** The bank installed into a fresh data folder, and the library's scan of it. */
struct InstalledBank
{
    vesktest::ScopedTempHome home;
    veskfactory::InstallReport report = veskfactory::install (veskfactory::factoryFolder(), veskfactory::embeddedBank());
    PresetLibraryScan scan = PresetLibraryScan::scan (veskfactory::factoryFolder().getParentDirectory());
};

float db (float gain) { return gain > 0.0f ? 20.0f * std::log10 (gain) : -120.0f; }
} // namespace

TEST (FactoryBank, IsAFactoryPackCoveringEveryTypeAtLeastTwice)
{
    const InstalledBank bank;
    ASSERT_TRUE (bank.report.ok()) << bank.report.error;
    std::map<juce::String, int> perType;
    int factory = 0;
    for (const auto& entry : bank.scan.entries)
    {
        if (entry.packLabel != "Factory")
            continue;
        ++factory;
        EXPECT_EQ (entry.meta.pack, "Factory") << entry.file.getFileName();
        EXPECT_EQ (entry.meta.author, "Vesk") << entry.file.getFileName();
        EXPECT_TRUE (entry.meta.description.isNotEmpty()) << entry.file.getFileName();
        EXPECT_TRUE (kPresetTypes.contains (entry.meta.type)) << entry.file.getFileName() << ": " << entry.meta.type;
        for (const auto& genre : entry.meta.genres)
            EXPECT_TRUE (kPresetGenres.contains (genre)) << entry.file.getFileName() << ": " << genre;
        ++perType[entry.meta.type];
    }
    EXPECT_GE (factory, 40);
    for (const auto& type : kPresetTypes)
        EXPECT_GE (perType[type], 2) << type;
    EXPECT_EQ (factory, (int) veskfactory::embeddedBank().size());
}

TEST (FactoryBank, EveryPresetLoadsAndPlaysAChordAudibleAndBelowTheLimitersCeiling)
{
    const InstalledBank bank;
    const float ceiling = juce::Decibels::decibelsToGain (-0.3f);
    for (const auto& entry : bank.scan.entries)
    {
        // A host of its own, so no tail of the preset before rings into this one.
        vesktest::TestHost host;
        host.prepare (48000.0, 512);
        host.setTransport (120.0, 0.0, true); // the PLAY presets follow the host's clock
        const auto name = entry.file.getFileName();
        const auto result = host.vesk().loadPresetFile (entry.file, 0);
        ASSERT_TRUE (result.loaded) << name << ": " << result.error;
        vesktest::settleAfterLoad (host);
        for (int note : { 48, 55, 58, 63 })
            host.addMidi (juce::MidiMessage::noteOn (1, note, 0.8f), host.samplesRendered());
        const auto held = host.renderSeconds (0.6);
        for (int note : { 48, 55, 58, 63 })
            host.addMidi (juce::MidiMessage::noteOff (1, note), host.samplesRendered());
        const auto tail = host.renderSeconds (0.1);

        EXPECT_EQ (vesktest::measure::nonFiniteCount (held.audio) + vesktest::measure::nonFiniteCount (tail.audio), 0) << name;
        const float peak = std::max (vesktest::measure::peak (held.audio), vesktest::measure::peak (tail.audio));
        EXPECT_GT (db (peak), -20.0f) << name << " is too quiet";
        EXPECT_LE (peak, ceiling) << name << " runs into the limiter";
        EXPECT_LE (db (peak), -2.0f) << name << " is levelled too hot";
    }
}

TEST (FactoryBank, NoTwoPresetsShareAFingerprint)
{
    const InstalledBank bank;
    vesktest::TestHost host;
    VeskPresetGlyphCache cache (&host.vesk());
    cache.start();
    std::vector<std::shared_ptr<const VeskGlyphData>> glyphs (bank.scan.entries.size());
    const bool rendered = vesktest::TestHost::pumpMessagesUntil (
        [&] {
            bool all = true;
            for (size_t i = 0; i < glyphs.size(); ++i)
                if (glyphs[i] == nullptr && (glyphs[i] = cache.get (bank.scan.entries[i].file)) == nullptr)
                    all = false;
            return all;
        },
        120000);
    ASSERT_TRUE (rendered);
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        ASSERT_FALSE (glyphs[i]->failed) << bank.scan.entries[i].file.getFileName();
        for (size_t j = i + 1; j < glyphs.size(); ++j)
        {
            double distance = 0.0;
            for (size_t d = 0; d < glyphs[i]->fingerprint.size(); ++d)
                distance += std::pow (glyphs[i]->fingerprint[d] - glyphs[j]->fingerprint[d], 2.0);
            EXPECT_GT (std::sqrt (distance), 0.05) << bank.scan.entries[i].file.getFileName() << " and "
                                                   << bank.scan.entries[j].file.getFileName();
        }
    }
}
