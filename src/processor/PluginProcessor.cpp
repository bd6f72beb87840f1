/*
 * Builds, sizes and tears down the plug-in processor. The constructor resolves parameter pointers,
 * fills the target ranges and loads state before it starts the table generator and attaches the
 * preset and state listeners, because callbacks read what the earlier steps set up; it releases
 * the lifecycle lock last. The destructor takes that lock again first and then detaches hooks and
 * listeners. Voice pool sizing reads a user setting, but the resulting cap is shared by the
 * instances in the process.
 */
#include "processor/PluginProcessor.h"

#include "engine/voice/VoicePool.h"
#include "platform/UserFolders.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "processor/settings/SettingsKeys.h"
#include "ui/editor/PluginEditor.h"

namespace
{
/** The ids whose changes reshape the wavetables, in registration order. */
juce::StringArray tableShapingParamIds()
{
    juce::StringArray ids;
    // Each of these adds a second id ending in "_b": "bright" also gives "bright_b". The ids in
    // the loop below have no such partner here.
    for (auto* id : { "bright", "soft", "full", "jag", "warp", "stretch", "drive", "formant", "shape", "shape2",
                      "shapeinf", "pw", "crush", "cycle", "cyclekey", "weight" })
    {
        ids.add (id);
        ids.add (juce::String (id) + "_b");
    }
    for (auto* id : { "engmode", "curve", "detail", "random", "seed", "glide", "hb_amt", "hb_width", "hb_pos1",
                      "hb_gain1", "hb_pos2", "hb_gain2", "hb_pos3", "hb_gain3", "morphblur" })
        ids.add (id);
    return ids;
}
} // namespace

// Called while the base class is being initialised, so it must not touch any member. The sidechain
// input starts disabled and the output enabled.
juce::AudioProcessor::BusesProperties VeskAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

std::atomic<int>& VeskAudioProcessor::globalVoiceCapSetting() noexcept
{
    // One value for the whole process; -1 means no instance has set it yet, which sizeVoicePool
    // tests.
    static std::atomic<int> cap { -1 };
    return cap;
}

VeskAudioProcessor::VeskAudioProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameterState (*this, &undoManager, "VESK", createParameterLayout())
{
    veskplatform::folders::productDataFolder().createDirectory();
    // A host or the stand-alone application gets the factory bank into the
    // data folder; a processor made outside any wrapper (a tool, a test) leaves it alone.
    if (wrapperType != wrapperType_Undefined)
        factoryBankInstall->startOnce();

    for (auto& slot : xyEdgeTarget)
        for (auto& edge : slot)
            edge.store (-1, std::memory_order_relaxed);
    for (auto& slot : xyEdgePositive)
        for (auto& edge : slot)
            edge.store (true, std::memory_order_relaxed);

    // sizeVoicePool locks the pool's mutex, so the pool must exist before that call.
    voicePool = std::make_unique<VoicePool>();

    listenWorker.start();

    paramCache.cacheParamPointers (parameterState);
    // These pointers into parameterState spare an id lookup at each read and stay valid as long as
    // parameterState does.
    blockParams.playSource = parameterState.getRawParameterValue ("play_source");
    blockParams.rezMode = parameterState.getRawParameterValue ("fxRez_mode");
    blockParams.rezScLook = parameterState.getRawParameterValue ("fxRez_sclook");
    blockParams.rezScVoices = parameterState.getRawParameterValue ("fxRez_scvoices");
    blockParams.rezScRange = parameterState.getRawParameterValue ("fxRez_scrange");
    voiceEngine.params.resolve (parameterState);
    curveBank.attach (*this, parameterState);

    if (veskplatform::mts::libraryPresent())
        mtsClient = veskplatform::mts::MTS_RegisterClient();

    sizeVoicePool();
    audioFormats.registerBasicFormats();

    tableGenerator.parameterProvider = [this] { return snapshotParams(); };

    switches = veskrun::readRunSwitches (veskrun::processEnvironment(), vesksettings::readInt (uiSettings, "ecoMode"),
                                         veskrun::debugFlagFileExists (GlobalUiSettings::settingsFile().getParentDirectory()));
    ecoModeLive.store (switches.ecoMode);

    // The display follows the modulation along the layout axes, in units of
    // each axis target's normalised range.
    auto axisModulation = [this] (const std::atomic<int>& axis)
    {
        const int t = axis.load();
        if (t < 0 || t >= numTargets)
            return 0.0f;
        // The span is half a range, so dividing by twice the span gives a fraction of the whole:
        // on a 0 to 10 target the span is 5, and a sum of 2.5 gives 0.25.
        const float span = targetModSpan[(size_t) t];
        return span != 0.0f ? targetModSum[(size_t) t].load() / (2.0f * span) : 0.0f;
    };
    tableGenerator.displayPositionA = [this, axisModulation] { return axisModulation (tableRequests.modAxis0); };
    tableGenerator.displayPositionB = [this, axisModulation] { return axisModulation (tableRequests.modAxis1); };
    tableGenerator.displayWanted = [this] { return editorOpen.load(); };

    for (auto& id : tableShapingParamIds())
        if (parameterState.getParameter (id) != nullptr)
            parameterState.addParameterListener (id, this);

    {
        // Listeners hear changes, not starting values, so both thresholds are seeded here.
        const float blur = currentPlainValue ("morphblur");
        blurAbove03.store (blur > 0.3f, std::memory_order_relaxed);
        blurAbove0.store (blur > 0.0f, std::memory_order_relaxed);
    }

    // Comes before tableGenerator.start, since the display callbacks above divide by
    // targetModSpan.
    computeTargetRanges();
    resolveListenTargets();
    parameterState.state.setProperty ("lfo1Active", true, nullptr);
    runStateLoaders();

    // The first table set is rendered from the patch itself, now that the
    // provider and everything it reads exist, so a note played before the
    // generator thread has run already sounds the patch's own tables.
    tableGenerator.start();

    // The poller must exist before the blockRetired hook is set, because the hook dereferences it
    // whenever a slot is published.
    playSlotSyncPoller = std::make_unique<PlaySlotSyncPoller> (*this);
    parameterMoveWake.owner = this;
    addListener (&parameterMoveWake);
    slotBank.blockRetired = [this] { playSlotSyncPoller->wake(); };
    tableGenerator.request (true);

    // Keeps a later edit from joining an undo step opened during construction.
    undoManager.beginNewTransaction();
    copySettingsIntoState();
    parameterState.state.setProperty ("stateVersion", 1, nullptr);

    mpeInput.store (vesksettings::readInt (uiSettings, "mpeInput") != 0, std::memory_order_relaxed);
    if (wrapperType == wrapperType_Standalone)
    {
        standaloneTempo = vesksettings::readStandaloneTempo (uiSettings);
        standaloneSync.select (uiSettings.getText ("standaloneSyncId"), uiSettings.getText ("standaloneSyncName"));
    }

    midiLearnInit();

    // A stored lock mask does not carry over: the mask starts at 0 and the old key is removed.
    presetLockMask = 0;
    if (uiSettings.containsKey ("presetLockMask"))
        uiSettings.removeValue ("presetLockMask");

    presetDirtyListener.owner = this;
    for (auto* param : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
        {
            parameterState.addParameterListener (withId->paramID, &presetDirtyListener);
            parameterState.addParameterListener (withId->paramID, &settingChangeRaiser);
        }

    // Added after the properties above are set, so those writes do not reach the processor's own
    // tree callbacks.
    parameterState.state.addListener (this);
    factoryDefaultState = captureFullState();
    // Reset after the steps above, so nothing done during construction counts as an edit.
    presetModified = false;

    // Built: the message thread may now run the timers started on the way.
    lifecycleLock.release();
}

VeskAudioProcessor::~VeskAudioProcessor()
{
    // A host may free the instance on its own thread while the message thread
    // runs the parameter state's flush or one of our timers; they read what is
    // torn down here, so they are let finish and kept out from now on.
    lifecycleLock.hold();
    latencyReport.stop();
    removeListener (&parameterMoveWake);
    // The hook captures this and uses playSlotSyncPoller, so it is emptied before either goes.
    slotBank.blockRetired = nullptr;

    if (mtsClient != nullptr)
    {
        veskplatform::mts::MTS_DeregisterClient (mtsClient);
        mtsClient = nullptr;
    }

    midiLearnShutdown();

    // Mirrors the constructor's registrations; a listener left in place could be called after it
    // was destroyed.
    for (auto& id : tableShapingParamIds())
        parameterState.removeParameterListener (id, this);
    for (auto* param : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
        {
            parameterState.removeParameterListener (withId->paramID, &presetDirtyListener);
            parameterState.removeParameterListener (withId->paramID, &settingChangeRaiser);
        }
    presetDirtyListener.owner = nullptr;

    parameterState.state.removeListener (this);
    previewPlayer.setSource (nullptr, 0.0);
}

//==============================================================================
void VeskAudioProcessor::sizeVoicePool()
{
    int p = vesksettings::readPolyphony (uiSettings);

    // The first instance stores its setting. For later ones the exchange fails because the cap is
    // no longer -1, and they use the stored cap instead of their own reading.
    int expected = -1;
    globalVoiceCapSetting().compare_exchange_strong (expected, p);

    int cap = globalVoiceCapSetting().load();
    if (cap != 32 && cap != 64 && cap != 128 && cap != 256)
        cap = 64;

    // Asks for sixteen slots beyond the cap, within maxVoices: a cap of 64 gives 80.
    const int slots = juce::jmin (cap + 16, maxVoices);
    {
        std::lock_guard<std::mutex> lock (voicePool->mutex);
        voicePool->growTo (slots);
    }

    const int count = voicePool->size();
    // Classes above 32 need their size plus 16 slots: 272 gives 256, 144 gives 128, 80 gives 64
    // and 79 gives 32. The cap then bounds the result, so a pool larger than asked for does not
    // raise the limit above it.
    const int voiceClass = count > 271 ? 256 : (count > 143 ? 128 : (count < 80 ? 32 : 64));
    polyphonyLimit = juce::jmin (voiceClass, cap);
}

int VeskAudioProcessor::numConstructedVoices() const noexcept { return voicePool->size(); }

void VeskAudioProcessor::setEcoModeSetting (bool on)
{
    uiSettings.setValue ("ecoMode", on ? 1 : 0);
    // The choice is saved even when the mode is forced, but the running switches then stay as they
    // are.
    if (switches.ecoForced)
        return;
    switches.ecoMode = on;
    ecoModeLive.store (on);
}

// Resets each target to a plain 0..1 range and then overrides it from its parameter. A linear 0 to
// 10 parameter gets span 5, a skewed one 0.5. The last span is set by index after the loop, so
// "voice_level" must stay at the end of kAllTargetsVec.
void VeskAudioProcessor::computeTargetRanges()
{
    // A linear target is modulated in its parameter's own units, so its span
    // is half its plain range; a skewed one (and a target without a
    // parameter) is modulated in normalised units.
    for (int t = 0; t < numTargets; ++t)
    {
        const auto i = (size_t) t;
        targetRanges[i] = juce::NormalisableRange<float> (0.0f, 1.0f);
        targetSkewed[i] = false;
        targetModSpan[i] = 0.5f;
        targetCurveParams[i] = nullptr;
        targetValues[i] = nullptr;

        const juce::String id (kAllTargetsVec[i].id);
        if (auto* param = parameterState.getParameter (id))
        {
            const auto& range = param->getNormalisableRange();
            targetRanges[i] = range;
            targetSkewed[i] = range.skew != 1.0f;
            targetModSpan[i] = range.skew == 1.0f ? (range.end - range.start) / 2.0f : 0.5f;
            // Targets with other parameter types keep both pointers null, so code using them must
            // test for that.
            if (auto* curved = dynamic_cast<veskcurve::Param*> (param))
            {
                targetCurveParams[i] = curved;
                targetValues[i] = parameterState.getRawParameterValue (id);
            }
        }
        targetModSum[i].store (0.0f);
    }
    // "voice_level" has no parameter; its offsets are in semitones.
    targetModSpan[numTargets - 1] = 36.0f;
    offsetOnTop.clear();
}

void VeskAudioProcessor::copySettingsIntoState()
{
    for (const auto& key : uiSettings.keys())
    {
        // A key without a stored value is skipped; otherwise the fallback 0 below would be written
        // into the state as if it had been chosen.
        if (! uiSettings.containsKey (key.name))
            continue;
        const juce::var value = key.kind == GlobalUiSettings::Key::real ? juce::var (uiSettings.getDouble (key.name, 0.0))
                                                                        : juce::var (uiSettings.getInt (key.name, 0));
        parameterState.state.setProperty (key.name, value, nullptr);
    }
}

//==============================================================================
bool VeskAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Without an output bus the set is disabled, which matches neither mono nor stereo and is
    // refused.
    const auto out = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.outputBuses.getReference (0);
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (layouts.inputBuses.isEmpty())
        return true;
    const auto in = layouts.inputBuses.getReference (0);
    // A sidechain with no channels is switched off and accepted. Input and output widths are not
    // compared, so mono in with stereo out passes.
    if (in.size() == 0)
        return true;
    return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* VeskAudioProcessor::createEditor() { return new VeskAudioProcessorEditor (*this); }

// The entry point JUCE's plug-in wrappers call for a new instance, which the caller then owns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VeskAudioProcessor(); }
