/*
 * Analyses an audio file, turns the result into a plan that respects the locked preset groups, and
 * writes that plan into the current patch. Everything that can make the import fail happens before
 * the first write, so a file that cannot be analysed leaves the patch as it was. The writes then
 * run behind the load gate in a fixed order: optional reset, removal of the old second filter,
 * parameters, envelope curves, drawn cycles and MOD slots. Last comes the source record, whose
 * cycles refineEngines later tunes toward.
 */
#include "analysis/resynth/ResynthPlan.h"
#include "analysis/resynth/SampleAnalysis.h"
#include "engine/wavetable/SourceFileHash.h"
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"

#include <algorithm>
#include <cmath>
#include <memory>

// A dropped or re-analysed audio file made into a patch (message thread).

namespace
{
// Each group owns the bit at its own number, so group 3 is tested with mask value 8.
bool locked (int mask, vesklocks::Group group) { return (mask & (1 << (int) group)) != 0; }

/** Lowers the load gate however the application ends. */
struct GateRelease
{
    VeskAudioProcessor& processor;
    ~GateRelease() { processor.releaseLoadGate(); }
};

/** Copies samples, a value that is not a number becoming silence. */
template <size_t N>
void copyFinite (const std::array<float, N>& from, float* to, size_t count)
{
    // Infinite samples become 0 as well. `count` must not exceed N or the room at `to`.
    for (size_t i = 0; i < count; ++i)
        to[i] = std::isfinite (from[i]) ? from[i] : 0.0f;
}
} // namespace

bool VeskAudioProcessor::importSample (const juce::File& file, bool resetFirst, juce::UndoManager* undo,
                                       SampleImportOutcome* outcome)
{
    // A caller that does not want the report still gets the import.
    SampleImportOutcome unread;
    if (outcome == nullptr)
        outcome = &unread;

    // About 50 KB of cycles: kept off the message thread's stack.
    auto analysis = std::make_unique<VeskSampleResynth::Analysis>();
    juce::String failure;
    if (! VeskSampleResynth::analyseForImport (file, *analysis, &failure))
    {
        outcome->message = failure;
        return false;
    }

    // Read once, so the lock report and the plan are based on the same locks.
    const int mask = presetLockMask;
    outcome->chordDetected = analysis->info.chordDetected;
    outcome->chordRootHz = analysis->info.chordRootHz;
    outcome->chordNoteCount = analysis->info.chordNoteCount;
    outcome->lockedGroups = VeskSampleResynth::lockedGroupsTouched (*analysis, mask);
    outcome->message = VeskSampleResynth::lockReport (outcome->lockedGroups);

    const auto plan = VeskSampleResynth::buildPlan (*analysis, mask);
    beginLoadGate();
    // Built only after the gate is up, so each release has its begin. It runs at the return, after
    // the table request below.
    const GateRelease release { *this };
    applySampleImport (*analysis, plan, file, resetFirst, undo, *outcome);
    tableGenerator.request (true);
    return true;
}

// Expects the load gate to be up already. Locks are taken from the plan, not from the processor,
// so the writes match the mask the plan was built with.
void VeskAudioProcessor::applySampleImport (const VeskSampleResynth::Analysis& analysis,
                                            const VeskSampleResynth::Plan& plan, const juce::File& file,
                                            bool resetFirst, juce::UndoManager* undo, SampleImportOutcome& outcome)
{
    using G = vesklocks::Group;
    const int mask = plan.lockMask;
    auto& state = parameterState.state;

    if (resetFirst)
    {
        // Needed only when the play group is locked and MOD is not: the reset then replaces the
        // MOD slots, including those driven by play sources that the lock should keep. The
        // snapshot has to be taken before the reset.
        const bool keepPlaySlots = locked (mask, G::play) && ! locked (mask, G::mod);
        const auto captured = keepPlaySlots ? capturePlayModSlotsSnapshot() : juce::ValueTree();
        // A reload that fails leaves the current patch under the import's writes.
        if (loadFactoryDefaultState (mask))
        {
            // The remembered slot numbers belong to the patch just replaced. Left in place, they
            // would make applySampleModSlots empty slots of the fresh patch, among them ones
            // restored below.
            if (! locked (mask, G::mod))
                sampleModSlots.fill (-1);
            if (keepPlaySlots)
            {
                // The reset patch's own play-sourced slots go first, so they do not mix with the
                // restored ones.
                clearActivePlaySourcedModSlots();
                const auto dropped = restorePlayModSlots (captured);
                outcome.playSlotsCapture = captured;
                outcome.droppedPlaySlots.assign (dropped.begin(), dropped.end());
                outcome.playSlotsCarried = true;
            }
        }
    }

    // Either the mirror or the tree saying the filter exists is enough. This runs before the
    // plan's writes, so a second filter the plan sets up is not wiped again.
    if (! locked (mask, G::filter) && (mirrors.filter2Active.load() || filter2ActiveInState()))
    {
        resetFilter2ParamsAndShape (undo);
        setFilter2Bypass (false, undo);
        clearFilter2Routings (undo);
        setFilter2Active (false, undo);
    }

    for (const auto& write : plan.writes)
    {
        auto* param = parameterState.getParameter (write.paramId);
        // A non-finite value would pass through jlimit and reach the host, so it is dropped here.
        if (param == nullptr || ! std::isfinite (write.value))
            continue;
        // Plan values are in the parameter's own units, while the host is given a 0 to 1 position.
        const float v = juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (write.value));
        // A parameter already at its value gets no gesture, so the host sees only real changes.
        if (std::abs (param->getValue() - v) < 1.0e-7f)
            continue;
        param->beginChangeGesture();
        param->setValueNotifyingHost (v);
        param->endChangeGesture();
    }

    // A fresh patch's master gain, moved by what the response the cycles
    // were built against costs the engines' frames: the same on every
    // import of the file, whatever the gain stood at.
    if (auto* gain = parameterState.getParameter ("gain"); gain != nullptr && plan.levelMoveDb != 0.0f
                                                           && std::isfinite (plan.levelMoveDb))
    {
        const auto range = parameterState.getParameterRange ("gain");
        // Starts from the default, not the current gain: with a default of 0 dB and a move of -2.5
        // dB the target is -2.5 dB, even if the gain stood at -9 dB.
        const float fresh = range.convertFrom0to1 (gain->getDefaultValue());
        gain->beginChangeGesture();
        setPlainParameter ("gain", range.snapToLegalValue (fresh + plan.levelMoveDb));
        gain->endChangeGesture();
    }

    if (plan.resonator || plan.filterSeries)
    {
        // The bypass is lifted before the filter is switched on, so it does not appear bypassed.
        setFilter2Bypass (false, undo);
        setFilter2Active (true, undo);
    }
    // Filter 2 as filter 1's second section follows its key and its envelope's time range too.
    if (plan.filterSeries)
        for (const auto* id : { "keytrack", "keytrack_anchor", "fenvtimex" })
        {
            // Runs after the plan's writes and so copies the new values. Positions are copied,
            // which gives equal settings as long as both parameters share a range.
            auto* one = parameterState.getParameter (id);
            auto* two = parameterState.getParameter ("f2_" + juce::String (id));
            if (one == nullptr || two == nullptr || std::abs (two->getValue() - one->getValue()) < 1.0e-7f)
                continue;
            two->beginChangeGesture();
            two->setValueNotifyingHost (one->getValue());
            two->endChangeGesture();
        }

    if (plan.enginesWritable)
        literalActive.store (false);

    // Envelope stage curves: with an undo manager every single value is a recorded tree write.
    const auto setShape = [this, undo, &state] (tarvol::EnvShape& shape, const std::array<int, 3>& kinds,
                                                const std::array<float, 3>& bends) {
        for (size_t k = 0; k < 3; ++k)
        {
            shape.types[k] = kinds[k];
            if (undo != nullptr)
                writeEnvShapesToTree (state, undo);
            // A bend that is not finite becomes 0, a straight setting within the limits of -1 to
            // 1.
            shape.bends[k] = std::isfinite (bends[k]) ? juce::jlimit (-1.0f, 1.0f, bends[k]) : 0.0f;
            if (undo != nullptr)
                writeEnvShapesToTree (state, undo);
        }
    };
    if (plan.ampShapesWritable)
        setShape (ampShape, plan.ampCurveKind, plan.ampCurveBend);
    if (plan.filterShapesWritable)
        setShape (filterShape, plan.filterCurveKind, plan.filterCurveBend);
    // Filter 2 as filter 1's second section plays filter 1's stage curves as
    // they now stand: fitted, or the player's own where MOD is locked.
    if (plan.filterSeries)
    {
        // Copied out after filter 1's shape was set above; taken any earlier, filter 2 would get
        // the old curves.
        std::array<int, 3> kinds {};
        std::array<float, 3> bends {};
        for (size_t k = 0; k < 3; ++k)
        {
            kinds[k] = filterShape.types[k].get();
            bends[k] = filterShape.bends[k].get();
        }
        setShape (filter2Shape, kinds, bends);
    }

    const auto installDrawn = [this] (int slot, const std::array<float, drawnCycleSize>& cycle) {
        // The samples go into the processor's own array first, and the generator is given a
        // pointer to that array, not to the short-lived plan.
        copyFinite (cycle, drawnCycles[(size_t) slot].data(), drawnCycleSize);
        tableGenerator.setDrawnCycle (slot, drawnCycles[(size_t) slot].data(), drawnCycleSize);
        drawnVersion.fetch_add (1);
        tableGenerator.request (true);
        // Emptied with the new samples, so the model of an earlier cycle is not left beside them.
        drawnCycleModels[(size_t) slot] = {};
    };
    if (plan.useDrawnA)
        installDrawn (0, plan.drawnA);
    // The second drawn cycle goes to slot 2; slot 1 is not touched by an import.
    if (plan.useDrawnB)
        installDrawn (2, plan.drawnB);
    // Written once, after both cycles are in place.
    if (plan.useDrawnA || plan.useDrawnB)
        writeDrawnCyclesToTree (state);

    if (plan.postImage)
        setPostBypass (2, false, nullptr);

    // Has to follow the parameter and envelope steps: without a free slot it falls back to
    // overwriting "uniphase", "adecay", "asustain" and the amp's decay curve, which those steps
    // would otherwise set again.
    if (plan.modWritable)
        applySampleModSlots (analysis, plan, undo);

    if (plan.sourceWritable)
    {
        copyFinite (analysis.cycleA, refineSource.cycleA.data(), refineSource.cycleA.size());
        copyFinite (analysis.cycleB, refineSource.cycleB.data(), refineSource.cycleB.size());
        const auto& info = analysis.info;
        // Without separate engines for two channels, B is given A's harmonics, so the two searches
        // in refineEngines start from matching data.
        const bool twoCycles = info.stereoEngines;
        refineSource.recordedHarmonics = { VeskSampleResynth::refineHarmonics (info, info.harmonicsA),
                                           VeskSampleResynth::refineHarmonics (info, twoCycles ? info.harmonicsB
                                                                                               : info.harmonicsA) };
        // Set once the cycles and harmonics are stored, since refineEngines reads them as soon as
        // this is true.
        refineSource.refineAvailable = true;
        sourcePath = file.getFullPathName();
        sourceHash = veskHashFileContents (file);
        sourceKind = "sample";
        // Data and name left by an earlier source are cleared, so that path, hash and kind alone
        // describe this one.
        sourceData.reset();
        sourceName.clear();
    }
}
