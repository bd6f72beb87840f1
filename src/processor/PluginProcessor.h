#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "analysis/listen/ListenWorker.h"
#include "analysis/pitch/PitchTracker.h"
#include "engine/effects/FxRack.h"
#include "engine/modulation/CurveBank.h"
#include "engine/modulation/ModEngine.h"
#include "engine/post/PostChain.h"
#include "engine/wavetable/TableGenerator.h"
#include "net/update/UpdateService.h"
#include "platform/MtsEsp.h"
#include "play/PlayEngine.h"
#include "processor/audition/AuditionPlayer.h"
#include "processor/clock/StandaloneSync.h"
#include "processor/settings/GlobalUiSettings.h"
#include "processor/tuning/TuningTable.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

/** The plug-in's audio processor. It owns every processor-side part of the
    instrument by value, builds them in a fixed order and tears them down in
    the reverse order. */
class VeskAudioProcessor : public juce::AudioProcessor,
                           private juce::AudioProcessorValueTreeState::Listener,
                           private juce::ValueTree::Listener
{
public:
    static constexpr int numTargets = 569;
    static constexpr int maxVoices = 272;

    struct Voice;
    class VoicePool;

    /** What is currently loaded (preset file, metadata, dirty flag). */
    struct LoadIdentity
    {
        juce::File presetFile;
        juce::String name;
        bool modified = false;
    };

    VeskAudioProcessor();
    ~VeskAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The process-wide polyphony latch: -1 until the first processor stores the setting. */
    static std::atomic<int>& globalVoiceCapSetting() noexcept;

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Vesk"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 40.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The VST3 client answers. This framework version finds them by its own
        lookup; the member keeps them in one place for the wrappers that ask. */
    juce::VST3ClientExtensions* getVST3ClientExtensions() noexcept { return &vst3Extensions; }

    //==============================================================================
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    int numConstructedVoices() const noexcept;
    int getPolyphonyLimit() const noexcept { return polyphonyLimit; }
    const vesktuning::Table& currentTuning() const noexcept { return *currentTuningTable.load(); }

    /** A complete copy of the patch as a state tree. */
    juce::ValueTree captureFullState();

    std::atomic<bool> panicRequested { false };
    std::atomic<bool> snapNextBlock { true };
    std::atomic<int> loadCounter { 0 };

private:
    struct VeskVST3Extensions : juce::VST3ClientExtensions
    {
        bool getPluginHasMainInput() const override { return false; }
    };

    struct RezLatencyUpdater : juce::AsyncUpdater
    {
        explicit RezLatencyUpdater (VeskAudioProcessor& p) : owner (p) {}
        void handleAsyncUpdate() override;
        VeskAudioProcessor& owner;
    };

    struct PlaySlotSyncPoller : private juce::Timer
    {
        explicit PlaySlotSyncPoller (VeskAudioProcessor& p) : owner (p) { startTimer (50); }
        ~PlaySlotSyncPoller() override { stopTimer(); }
        void timerCallback() override {}
        VeskAudioProcessor& owner;
    };

    struct MidiLearnPoller : private juce::Timer
    {
        explicit MidiLearnPoller (VeskAudioProcessor& p) : owner (p) { startTimer (16); }
        ~MidiLearnPoller() override { stopTimer(); }
        void timerCallback() override {}
        VeskAudioProcessor& owner;
    };

    static BusesProperties makeBuses();

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void sizeVoicePool();
    void computeTargetRanges();
    void copySettingsIntoState();
    void doPanic() noexcept;

    //==============================================================================
    juce::UndoManager undoManager { 24000000, 99 };
    juce::AudioProcessorValueTreeState parameterState;
    veskcurve::Bank curveBank;
    VeskVST3Extensions vst3Extensions;
    GlobalUiSettings uiSettings;
    veskupdate::Service updateService;

    int presetLockMask = 0;
    bool presetModified = false;
    bool loadingState = false;
    juce::ValueTree factoryDefaultState;
    std::optional<LoadIdentity> pendingLoadIdentity;

    std::unique_ptr<VoicePool> voicePool;
    int polyphonyLimit = 64;
    int preparedBlockSize = 512;
    double preparedSampleRate = 44100.0;
    double hostTempo = 120.0;

    VeskAudition::AuditionPlayer auditionPlayer;
    VeskPlay::PlayEngine playEngine;
    VeskPlay::SlotBank playSlots;
    std::unique_ptr<PlaySlotSyncPoller> playSlotSyncPoller;

    std::array<juce::String, 128> learnedIds;
    bool midiLearnDebugLog = false;
    std::unique_ptr<MidiLearnPoller> midiLearnPoller;

    tarvol::VeskModEngine modEngine;
    std::array<float, numTargets> targetModSpan {};
    std::array<bool, numTargets> targetSkewed {};
    std::array<juce::NormalisableRange<float>, numTargets> targetRanges;
    std::array<std::atomic<float>, numTargets> targetModSum {};

    VeskListen::Worker listenWorker;
    veskpitch::Tracker listenTracker;
    std::array<int, 2> displayTracked { -1, -1 };
    bool editorOpen = false;
    bool regenIgnoreNonRealtime = false, offlineRenderForced = false;

    std::array<vesktuning::Table, 8> tuningTables;
    std::atomic<vesktuning::Table*> currentTuningTable { nullptr };
    veskplatform::mts::Client* mtsClient = nullptr;

    VeskTableGenerator tableGenerator;

    veskfx::FxRack fxRack;
    veskpost::PostChain postChain;
    veskpost::LimitModule limiter;
    veskpitch::Tracker rezTracker;
    RezLatencyUpdater rezLatencyUpdater { *this };
    std::atomic<int> rezLookaheadReported { 0 };

    bool mpeInput = false;
    double standaloneTempo = 120.0;
    VeskStandaloneSync standaloneSync;
    bool ecoMode = true;
    juce::AudioFormatManager audioFormats;
    juce::TimeSliceThread previewThread { "veskPreviewRead" };
    juce::AudioTransportSource previewTransport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessor)
};
