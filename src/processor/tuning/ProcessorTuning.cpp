// The processor's tuning services: publishing the table built from the state
// tree's tuning texts, and the note/frequency lookups the audio side uses.

#include "processor/PluginProcessor.h"

#include <cmath>

namespace mts = veskplatform::mts;

// Takes both tuning texts and the ignore flag from the state tree, so it has to run again after
// any of them changes for the lookups below to follow.
void VeskAudioProcessor::tuningSyncFromState()
{
    const auto& root = parameterState.state;
    ignoreMts.store ((bool) root.getProperty ("tuningIgnoreMts", false), std::memory_order_relaxed);

    const auto scl = root.getProperty ("tuningScl").toString();
    const auto kbm = root.getProperty ("tuningKbm").toString();

    // Twelve-tone equal temperament stands unless the build succeeds. Building into a separate
    // table keeps a partly filled one from being published.
    vesktuning::Table candidate;
    candidate.setTwelveTet();
    juce::String error;
    vesktuning::Table built;
    if (vesktuning::buildFromText (scl, kbm, built, error))
        candidate = built;

    tuningTables.publishIfChanged (candidate);
}

void VeskAudioProcessor::refreshMtsState() noexcept
{
    // The answer is stored so the lookups below need not ask again; they follow a master coming or
    // going only after the next call.
    const bool active = mtsClient != nullptr && ! ignoreMts.load (std::memory_order_relaxed) && mts::MTS_HasMaster (mtsClient);
    mtsActive.store (active, std::memory_order_relaxed);
    mtsActiveUi.store (active, std::memory_order_relaxed);
}

int VeskAudioProcessor::mtsChannelFor (int channel) const noexcept
{
    // Host channels 1 to 16 become 0 to 15; with MPE on, -1 names no particular channel.
    return mpeOn() ? -1 : juce::jlimit (0, 15, channel - 1);
}

double VeskAudioProcessor::noteHzOnChannel (int note, int mtsChannel) const noexcept
{
    note = juce::jlimit (0, 127, note);
    if (mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr)
    {
        const double f = mts::MTS_NoteToFrequency (mtsClient, note, mtsChannel);
        // A zero, negative or non-finite reply falls through to the local table; a usable one is
        // clamped, so 25000 becomes 20000.
        if (std::isfinite (f) && f > 0.0)
            return juce::jlimit (1.0, 20000.0, f);
    }
    return tuningTables.current().hz[(size_t) note];
}

double VeskAudioProcessor::noteHz (int note) const noexcept
{
    return noteHzOnChannel (note, mpeOn() ? -1 : 0);
}

bool VeskAudioProcessor::tuningFiltersNote (int note, int mtsChannel) const noexcept
{
    // A connected master owns the whole tuning, the keys it maps included;
    // the local keyboard map only decides without one.
    note = juce::jlimit (0, 127, note);
    if (mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr)
        return mts::MTS_ShouldFilterNote (mtsClient, note, mtsChannel);
    return ! tuningTables.current().mapped[(size_t) note];
}

int VeskAudioProcessor::tuningNearestNoteForHz (double hz) const noexcept
{
    if (mtsActive.load (std::memory_order_relaxed) && mtsClient != nullptr)
        if (const int r = mts::MTS_FrequencyToNote (mtsClient, hz, -1); r >= 0)
            return r;

    // Keeps the logarithm finite: zero, negative and non-finite input all become 1.0e-6.
    const double f = std::isfinite (hz) ? juce::jmax (hz, 1.0e-6) : 1.0e-6;
    const double logF = std::log2 (f);
    const auto& table = tuningTables.current();
    int best = -1;
    double bestDistance = 1.0e30;
    for (int n = 0; n < 128; ++n)
    {
        if (! table.mapped[(size_t) n])
            continue;
        // Distance is measured in octaves, as pitch is heard: between 440 and 466.16 Hz the
        // halfway point is about 452.89 Hz. On a tie the lower note number stays.
        const double d = std::abs (std::log2 (table.hz[(size_t) n]) - logF);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = n;
        }
    }
    if (best >= 0)
        return best;
    // Reached when no key is mapped: the equal-tempered formula answers instead, so 880 Hz gives
    // 81.
    return juce::jlimit (0, 127, (int) std::round (12.0 * std::log2 (f / 440.0) + 69.0));
}

juce::String VeskAudioProcessor::tuningName() const { return parameterState.state.getProperty ("tuningName").toString(); }

bool VeskAudioProcessor::tuningHasScl() const
{
    // Text of nothing but whitespace counts as no scale.
    return parameterState.state.getProperty ("tuningScl").toString().trim().isNotEmpty();
}

bool VeskAudioProcessor::tuningHasKbm() const
{
    return parameterState.state.getProperty ("tuningKbm").toString().trim().isNotEmpty();
}
