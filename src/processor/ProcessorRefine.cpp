#include "analysis/resynth/Refiner.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// REFINE: the engines' estimated timbre tuned toward the cycles the last
// sample import extracted (message thread).

bool VeskAudioProcessor::refineEngines (bool full, juce::String* reason)
{
    const auto refuse = [reason] (const char* why)
    {
        if (reason != nullptr)
            *reason = why;
        return false;
    };

    // The refiner renders with empty drawn cycles: a DRAW engine has no descriptors to tune.
    for (const char* id : { "shape", "shape_b" })
        if (const auto* shape = parameterState.getRawParameterValue (id); shape != nullptr && (int) std::lround (shape->load()) == shapeDraw)
            return refuse ("This patch plays the sample's exact harmonic levels through a DRAW cycle, so there are no "
                           "descriptors to refine. Edit the cycle in the DRAW editor, or set SHAPE back to a generated "
                           "shape and use the descriptor knobs.");
    if (! refineSource.refineAvailable)
        return refuse ("Import a wavetable first - Refine improves the last imported file's estimate.");

    // The knobs as set, not as their response curves bend them: those are what get written back.
    const veskcurve::Bank noCurves;
    struct Engine
    {
        const char* suffix;
        const std::array<float, 4096>& target;
    };
    const Engine engines[] { { "", refineSource.cycleA }, { "_b", refineSource.cycleB } };
    std::array<VeskEngineParams, 2> starts, refined;
    for (size_t e = 0; e < 2; ++e)
    {
        starts[e] = readEndpoint (parameterState, engines[e].suffix, noCurves);
        // A mono note gives both engines one cycle and one estimate: the
        // refiner is deterministic, so B's search would only repeat A's.
        if (e == 1 && refineSource.cycleB == refineSource.cycleA && VeskEngineParams::equal (starts[1], starts[0]))
            refined[1] = refined[0];
        else
            refined[e] = VeskRefiner::create()->refine (engines[e].target.data(), starts[e], full,
                                                        refineSource.recordedHarmonics[e]);
    }

    // The tables play every frame at one peak, so a refined timbre with
    // another crest factor would change the note's loudness: REFINE tunes
    // the timbre only, and GAIN takes back what the engines' level moved.
    // Only the engines ENGINE MODE lets through count (A, MIX, B).
    const auto* modeValue = parameterState.getRawParameterValue ("engmode");
    const int mode = modeValue != nullptr ? (int) std::lround (modeValue->load()) : 1;
    auto meter = VeskRefiner::create();
    double before = 0.0, after = 0.0;
    for (size_t e = 0; e < 2; ++e)
    {
        if ((e == 0 && mode == 2) || (e == 1 && mode == 0))
            continue;
        before += meter->playedPower (starts[e]);
        after += meter->playedPower (refined[e]);
    }
    const double levelMoveDb = before > 0.0 && after > 0.0 ? 10.0 * std::log10 (after / before) : 0.0;

    undoManager.beginNewTransaction ("REFINE");
    for (size_t e = 0; e < 2; ++e)
        applyEstimatedEndpoint (refined[e], engines[e].suffix);
    if (auto* gain = parameterState.getParameter ("gain"); gain != nullptr && std::isfinite (levelMoveDb)
                                                           && std::abs (levelMoveDb) > 0.01)
    {
        const auto range = parameterState.getParameterRange ("gain");
        const float gainDb = range.convertFrom0to1 (gain->getValue());
        setPlainParameter ("gain", range.snapToLegalValue (gainDb - (float) levelMoveDb));
    }
    // The parameter values enter the tree inside this step, so undo takes them back together.
    parameterState.copyState();
    undoManager.beginNewTransaction();
    tableGenerator.request (true);
    return true;
}
