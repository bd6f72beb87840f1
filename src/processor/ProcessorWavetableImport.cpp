/*
 * Brings a wavetable file into the patch by one of two routes, each ending in a request for new
 * tables. importWavetableLiteral installs the file's own cycles, spread to a fixed count, and sets
 * both endpoints to neutral so they are heard unshaped. importWavetable installs no cycles: it
 * estimates engine settings from the first and last frames, writes them to the two endpoints and
 * keeps those frames in refineSource. Both read the file first, so a file that gives no frames
 * leaves the patch as it was.
 */
#include "analysis/timbre/VeskAnalyzer.h"
#include "engine/wavetable/SourceFileHash.h"
#include "engine/wavetable/WavImport.h"
#include "processor/PluginProcessor.h"

// Importing a wavetable file into the patch (message thread). The table
// reaches the audio thread only through the generator, like any other
// wavetable change.

namespace
{
constexpr float waveShape = 6.0f; // WAVE: the imported table

/** 64 cycles interpolated across the file's frames: cycle 0 is the first
    frame, cycle 63 the last. */
void spreadCycles (const VeskWavImport::Frames& frames, std::vector<float>& cycles)
{
    constexpr int count = VeskAudioProcessor::literalFrameCount;
    constexpr int length = VeskAudioProcessor::literalFrameSize;
    const int n = (int) frames.size();
    // Needs at least one frame, which readFrames guarantees on success, and at least length
    // samples in each.
    cycles.assign ((size_t) count * length, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        // With 5 frames, cycle 32 sits at 32 * 4 / 63 = 2.03, so it is frame 2 with about 3
        // percent of the way to frame 3 blended in. A single frame puts every cycle at 0, making
        // them all copies of it.
        const double pos = n > 1 ? (double) i * (n - 1) / (count - 1) : 0.0;
        const int k = (int) pos;
        // The last cycle lands exactly on the last frame, where k + 1 would run past the end.
        const int k2 = juce::jmin (n - 1, k + 1);
        const float w = (float) (pos - k);
        const auto& a = frames[(size_t) k];
        const auto& b = frames[(size_t) k2];
        float* out = cycles.data() + (size_t) i * length;
        for (int j = 0; j < length; ++j)
            out[j] = a[(size_t) j] + (b[(size_t) j] - a[(size_t) j]) * w;
    }
}
/** The file's frames; false, with the reason when asked, when it gives none. */
bool readFrames (const juce::File& file, VeskWavImport::Frames& frames, juce::String* reason)
{
    juce::String why;
    if (VeskWavImport::parseFrames (file, frames, VeskWavImport::cycleLength, &why) > 0)
        return true;
    // The caller's text is written only on failure, so a successful read leaves it untouched.
    if (reason != nullptr)
        *reason = why;
    return false;
}
} // namespace

// Takes a value in the parameter's own units and notifies the host with its normalised form, held
// within 0 to 1. An unknown id is ignored.
void VeskAudioProcessor::setPlainParameter (const juce::String& id, float value)
{
    if (auto* p = parameterState.getParameter (id))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (value)));
}

void VeskAudioProcessor::applyEstimatedEndpoint (const VeskEngineParams& e, const juce::String& suffix)
{
    const std::pair<const char*, float> plain[] = { { "bright", e.bright }, { "soft", e.soft },       { "full", e.full },
                                                    { "jag", e.jag },       { "warp", e.warp },       { "stretch", e.stretch },
                                                    { "drive", e.drive },   { "formant", e.formant }, { "shape", (float) e.shape },
                                                    { "pw", e.pw },         { "crush", e.crush },     { "cycle", e.cycle } };
    for (const auto& [id, value] : plain)
        setPlainParameter (juce::String (id) + suffix, value);
    // A switch, so it is set directly to one end of the normalised range without a conversion.
    if (auto* key = parameterState.getParameter ("cyclekey" + suffix))
        key->setValueNotifyingHost (e.cyclekey ? 1.0f : 0.0f);
}

bool VeskAudioProcessor::importWavetableLiteral (const juce::File& file, juce::String* reason)
{
    VeskWavImport::Frames frames;
    if (! readFrames (file, frames, reason))
        return false;

    std::vector<float> cycles;
    spreadCycles (frames, cycles);
    // The cycles alone are not enough to be heard: snapshotParams drops the imported table unless
    // a playing engine has a WAVE shape, which the neutral settings below select.
    installLiteralFrames (cycles);
    imported.refinable.store (false);
    refineSource.refineAvailable = false; // the engines now play the file's own cycles

    // Path and content hash are kept together, so the patch records both where the table came from
    // and what the file held.
    veskwave::PatchSource source;
    source.path = file.getFullPathName();
    source.hash = veskHashFileContents (file);
    source.kind = "wavetable";
    imported.setSource (std::move (source));

    // Neutral shaping, so both engines play the table as drawn.
    using Setting = std::pair<const char*, float>;
    static const Setting neutral[] = { { "bright", 0.5f }, { "soft", 0.0f }, { "full", 0.5f }, { "jag", 0.0f },
                                       { "warp", 0.0f }, { "stretch", 0.0f }, { "drive", 0.0f }, { "formant", 0.0f },
                                       { "pw", 0.0f }, { "crush", 0.0f }, { "cycle", 1.0f }, { "weight", 0.0f },
                                       { "shape", waveShape }, { "shape2", 0.0f }, { "shapeinf", 0.0f } };
    static const Setting shared[] = { { "hb_amt", 0.0f }, { "curve", 0.5f }, { "detail", 0.0f }, { "random", 0.0f } };
    for (const char* suffix : { "", "_b" })
        for (const auto& [id, value] : neutral)
            setPlainParameter (juce::String (id) + suffix, value);
    // These parameters exist once for both endpoints, so they are set without a suffix.
    for (const auto& [id, value] : shared)
        setPlainParameter (id, value);

    // Requested after the last setting, so that the build it asks for can see the complete neutral
    // patch.
    tableGenerator.request (true);
    return true;
}

bool VeskAudioProcessor::importWavetable (const juce::File& file, juce::String* reason)
{
    VeskWavImport::Frames frames;
    if (! readFrames (file, frames, reason))
        return false;

    // The analyser reads two periods in 4096 samples, as REFINE compares them.
    const auto twoPeriods = [] (const std::vector<float>& frame, std::array<float, 4096>& cycle) {
        // The index wraps to repeat the frame: with 2048 samples per frame, sample 2048 reads
        // frame[0] again and the array holds exactly two periods. An empty frame would make the
        // remainder undefined.
        for (size_t i = 0; i < cycle.size(); ++i)
            cycle[i] = frame[i % frame.size()];
    };
    twoPeriods (frames.front(), refineSource.cycleA);
    twoPeriods (frames.back(), refineSource.cycleB);
    refineSource.recordedHarmonics = { 256, 256 };

    VeskAnalyzer analyser;
    float noise = 0.0f;
    const auto a = analyser.estimate (refineSource.cycleA.data(), noise, 256, true, 0.0);
    // A file with one frame has equal ends, so the first estimate is reused and both endpoints get
    // the same settings.
    const auto b = frames.size() > 1 ? analyser.estimate (refineSource.cycleB.data(), noise, 256, true, 0.0) : a;
    applyEstimatedEndpoint (a, "");
    applyEstimatedEndpoint (b, "_b");
    // Raised only once both cycles are filled and the estimates applied, because refinement starts
    // from them. The literal import lowers the same two flags.
    refineSource.refineAvailable = true;
    imported.refinable.store (true);

    tableGenerator.request (true);
    return true;
}
