// Audio files for sample import: the first byte picks the file's extension
// (wav, aiff, flac, ogg, mp3), the rest is its content. A file is either
// refused with a reason, leaving the caller's cycles and the default record
// untouched, or decoded within the limits and analysed into finite values.

#include "fuzz/support/FuzzProcessor.h"

#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleDecode.h"
#include "support/TempFolder.h"

#include <cmath>
#include <vector>

namespace
{
using namespace VeskSampleImport;

/** A folder per process, so parallel fuzz jobs do not share the file. */
juce::File fuzzFile (uint8_t selector)
{
    static const char* const extensions[] = { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    static const vesktest::TempFolder folder { "vesk-fuzz-sample-" };
    return folder.file (juce::String ("sample") + extensions[selector % 5]);
}

bool finite (float v) { return std::isfinite (v); }

void requireDecodedInLimits (const DecodedSample& d)
{
    veskfuzz::require (d.sampleRate > 0.0 && d.sampleRate <= decodeLimits::maxSampleRate, "decoded rate within the limit");
    veskfuzz::require (d.channelCount >= 1 && d.channelCount <= decodeLimits::maxChannels, "decoded channels within the limit");
    veskfuzz::require (d.mono.size() >= (size_t) decodeLimits::minSamples
                           && (double) d.mono.size() <= d.sampleRate * decodeLimits::maxSeconds + 1.0,
                       "decoded length within 2048 samples and 60 s");
    const size_t copies = d.channelCount >= 2 ? d.mono.size() : 0;
    veskfuzz::require (d.left.size() == copies && d.right.size() == copies, "left and right exactly for two or more channels");
    for (const auto* signal : { &d.mono, &d.left, &d.right })
        for (float v : *signal)
            veskfuzz::require (finite (v) && std::abs (v) <= 2.0f * decodeLimits::maxMagnitude, "decoded samples finite and bounded");
}

void requireAnalysisInRange (const Info& info, const DecodedSample& d)
{
    veskfuzz::require (info.channelCount == d.channelCount && info.stereoSource == (d.channelCount >= 2), "channels reported");
    veskfuzz::require (info.holdTime == -1.0f || (info.holdTime >= 0.0f && info.holdTime <= 61.0f), "hold time in the file");
    veskfuzz::require (info.filterKind == 0 || info.filterKind == 1 || info.filterKind == 2 || info.filterKind == 7, "filter kind");
    veskfuzz::require (info.filterFrameCount >= 0 && info.filterFrameCount <= 60, "filter frames at most 60");
    for (float e : info.filterCandidateErrorDb)
        veskfuzz::require (finite (e) && e >= 0.0f, "candidate errors finite");
    veskfuzz::require (finite (info.filterFlatErrorDb) && finite (info.filterModelResonance), "filter measures finite");
    const float top = 0.45f * (float) d.sampleRate * 1.001f;
    for (float c : info.filterCutoffCurve)
        veskfuzz::require (finite (c) && c >= 39.9f && c <= top, "cutoff curve inside the grid");
    for (const auto& path : info.filterCandidatePaths)
        for (float c : path)
            veskfuzz::require (finite (c) && c >= 39.9f && c <= top, "candidate paths inside the grid");
}
} // namespace

constexpr size_t maxAnalysedSamples = 1 << 18;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto file = fuzzFile (data[0]);
    if (! file.replaceWithData (data + 1, size - 1) && ! file.create().wasOk())
        return 0;

    DecodedSample decoded;
    juce::String error;
    const bool accepted = decodeSampleFile (file, decoded, error);
    if (accepted)
        requireDecodedInLimits (decoded);
    else
        veskfuzz::require (error.isNotEmpty() && decoded.mono.empty(), "a refused file says why and yields nothing");

    // Analysing a long file takes seconds even in a plain build and far longer
    // instrumented; its cost is the benchmark's business. The analysis paths
    // are all reached by short files, which compressed formats make from a few
    // bytes anyway.
    if (accepted && decoded.mono.size() > maxAnalysedSamples)
    {
        file.deleteFile();
        return 0;
    }

    std::vector<float> cycleA (4096, 0.125f), cycleB (4096, -0.25f);
    juce::String message;
    const auto info = loadSample (file, cycleA.data(), cycleB.data(), &message);
    veskfuzz::require (info.ok == accepted, "the analysis runs exactly when decoding succeeds");
    if (info.ok)
        requireAnalysisInRange (info, decoded);
    else
    {
        veskfuzz::require (message.isNotEmpty(), "a failed analysis says why");
        veskfuzz::require (info.channelCount == 1 && ! info.filterModelFound && info.holdTime == -1.0f
                               && info.filterCutoffCurve.empty(),
                           "a failed analysis returns the default record");
        for (size_t i = 0; i < cycleA.size(); ++i)
            veskfuzz::require (cycleA[i] == 0.125f && cycleB[i] == -0.25f, "a failed analysis leaves the cycles untouched");
    }
    file.deleteFile();
    return 0;
}
