/*
 * Turns one audio file into an Info record. The decoded samples go into an AnalysisContext, and
 * the stages then run in list order over that context and the same Info, so each can build on what
 * earlier ones wrote. The outer function catches what the run throws and turns it into a failure
 * message.
 */
#include "analysis/sample/LoadSample.h"

#include "analysis/sample/AnalysisStages.h"
#include "analysis/sample/CycleHeardLevel.h"
#include "analysis/sample/SampleDecode.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace VeskSampleImport
{
namespace
{
// Builds a fresh record for a decode error and for each exception handler, so a half-filled Info
// never reaches the caller.
Info failed (juce::String* failureMessage, const juce::String& reason)
{
    if (failureMessage != nullptr)
        *failureMessage = reason;
    return {};
}

Info analyse (const juce::File& file, float* cycleA, float* cycleB, juce::String* failureMessage)
{
    DecodedSample decoded;
    juce::String error;
    if (! decodeSampleFile (file, decoded, error))
        return failed (failureMessage, error);

    AnalysisContext context;
    context.sampleRate = decoded.sampleRate;
    // The sample buffers are moved out, so after this only the rate and channel count of `decoded`
    // may be read.
    context.mono = std::move (decoded.mono);
    context.left = std::move (decoded.left);
    context.right = std::move (decoded.right);
    // The caller's cycle is input too: its 4096 floats must be initialised, and a stage that
    // leaves the cycle alone hands them back unchanged.
    if (cycleA != nullptr)
        std::copy (cycleA, cycleA + AnalysisContext::cycleSize, context.cycleA.begin());
    if (cycleB != nullptr)
        std::copy (cycleB, cycleB + AnalysisContext::cycleSize, context.cycleB.begin());

    Info info;
    info.sampleRate = decoded.sampleRate;
    info.channelCount = decoded.channelCount;
    info.stereoSource = decoded.channelCount >= 2;
    for (const auto& stage : analysisStages())
        stage.run (context, info);
    // The moment's place in the note is read only where a response is heard.
    info.heardHarmonicGains = heardHarmonicGains (context, info.fundamentalHz);
    if (! info.heardHarmonicGains.empty())
        info.heardMomentDb = heardMomentDb (context, info);
    info.ok = true;

    // Copied last, once nothing more can throw, so a failed analysis leaves both caller buffers
    // untouched.
    if (cycleA != nullptr)
        std::copy (context.cycleA.begin(), context.cycleA.end(), cycleA);
    if (cycleB != nullptr)
        std::copy (context.cycleB.begin(), context.cycleB.end(), cycleB);
    return info;
}
} // namespace

Info loadSample (const juce::File& file, float* cycleA, float* cycleB, juce::String* failureMessage)
{
    // An audio file is outside input: whatever goes wrong while analysing it
    // ends as a failed import, never as an exception in the host.
    try
    {
        // Handler order matters: bad_alloc and length_error derive from std::exception and would
        // be unreachable below it.
        return analyse (file, cycleA, cycleB, failureMessage);
    }
    catch (const std::bad_alloc&)
    {
        return failed (failureMessage, "There is not enough memory to analyse the file.");
    }
    catch (const std::length_error&)
    {
        return failed (failureMessage, "The file is too large to analyse.");
    }
    catch (const std::exception& e)
    {
        return failed (failureMessage, "The analysis of the file failed: " + juce::String (e.what()));
    }
    catch (...)
    {
        return failed (failureMessage, "The analysis of the file failed.");
    }
}
} // namespace VeskSampleImport
