#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "analysis/listen/ListenSettings.h"
#include "analysis/listen/ListenWorker.h"
#include "analysis/pitch/PitchTracker.h"
#include "engine/effects/FxRack.h"
#include "engine/modulation/CurveBank.h"
#include "engine/modulation/EnvShape.h"
#include "engine/modulation/ModEngine.h"
#include "engine/modulation/RoutingRemaps.h"
#include "engine/modulation/SeqGrids.h"
#include "engine/post/PostChain.h"
#include "engine/wavetable/ImportedTable.h"
#include "engine/wavetable/TableGenerator.h"
#include "engine/wavetable/TablePickup.h"
#include "engine/wavetable/TableRequester.h"
#include "net/update/UpdateService.h"
#include "platform/MessageThreadWake.h"
#include "platform/MtsEsp.h"
#include "play/LiveHandoff.h"
#include "play/PlayEngine.h"
#include "play/RangedValues.h"
#include "processor/audition/AuditionPlayer.h"
#include "processor/audition/PreviewPlayer.h"
#include "processor/audition/PreviewRecorder.h"
#include "processor/clock/StandaloneSync.h"
#include "processor/midilearn/MidiLearnCapture.h"
#include "processor/midilearn/MidiLearnMap.h"
#include "processor/midilearn/MidiLearnRecords.h"
#include "processor/params/ParamPointerCache.h"
#include "processor/params/SettingChanges.h"
#include "processor/settings/FactoryInstaller.h"
#include "processor/settings/GlobalUiSettings.h"
#include "processor/tuning/TuningTable.h"
#include "engine/modulation/SlotRunState.h"
#include "engine/voice/MeshTables.h"
#include "engine/voice/VoiceEngineState.h"
#include "processor/PrepareState.h"
#include "processor/RealtimeAnnotations.h"
#include "processor/LifecycleLock.h"
#include "processor/RootMirrors.h"
#include "processor/settings/RunSwitches.h"
#include "processor/block/ControllerTable.h"
#include "processor/block/FilterBlockValues.h"
#include "processor/block/VoiceSoundBlock.h"
#include "engine/voice/DisplayPositions.h"
#include "processor/block/FilterSwitch.h"
#include "processor/block/ModDisplaySnapshot.h"
#include "processor/block/PanelFeed.h"
#include "processor/block/PlayStepState.h"
#include "processor/block/HostTransport.h"
#include "processor/block/KeyState.h"
#include "processor/block/ListenOffsetState.h"
#include "processor/block/LatencyReport.h"
#include "processor/block/ListenVoiceState.h"
#include "processor/block/OffsetOnTopMemo.h"
#include "processor/block/OutputGain.h"
#include "processor/block/PostBlockState.h"
#include "processor/block/RackStage.h"
#include "processor/block/ModContext.h"
#include "processor/block/MonoNoteStack.h"
#include "processor/block/OutputStage.h"
#include "processor/block/LoadGate.h"
#include "state/ChildTreeSync.h"
#include "state/PresetMeta.h"
#include "state/SnapshotPack.h"
#include "processor/block/RezNoteState.h"
#include "processor/block/RoutingBlock.h"
#include "processor/block/SideChainFeed.h"
#include "processor/block/SkinOnsets.h"
#include "processor/block/SyncMultStep.h"
#include "processor/block/VoiceCount.h"
#include "state/PresetMeta.h"
#include "state/SectionFamily.h"

#include <array>
#include <functional>
#include <map>
#include <atomic>
#include <vector>
#include <memory>
#include <mutex>
#include <optional>

namespace VeskSampleResynth
{
struct Analysis;
struct Plan;
} // namespace VeskSampleResynth

/** The plug-in's audio processor. It owns every processor-side part of the
    instrument by value, builds them in a fixed order and tears them down in
    the reverse order. */
class VeskAudioProcessor : public juce::AudioProcessor,
                           private juce::AudioProcessorValueTreeState::Listener,
                           private juce::ValueTree::Listener
{
    // First of all members: the message thread stays out while the others are
    // built, and from the start of the teardown until the last one is gone.
    veskrun::LifecycleLock lifecycleLock;

public:
    static constexpr int numTargets = 569;
    static constexpr int maxVoices = 272;

    struct Voice;
    class VoicePool;

    /** What is loaded: the preset file and metadata the editor shows, the
        modified flag and the sound's source file. */
    struct LoadIdentity
    {
        juce::File presetFile;
        VeskPresetMeta meta;
        bool dirty = false;
        juce::String sourcePath, sourceHash, sourceKind;
        /** A/B side showing after the step: 1 A, 0 B, -1 no A/B switch. */
        int abSide = -1;
        /** The embedded source file (bytes and name); shared, so each side of
            a load step keeps its own and a save after undo can embed it again. */
        std::shared_ptr<const juce::MemoryBlock> sourceData;
        juce::String sourceName;

        /** Same preset and source (paths ignoring case), name, flag and side. */
        bool sameAs (const LoadIdentity& other) const;
    };

    /** A whole-state load as the editor runs it (see loadAsUndoStep). */
    struct LoadRequest
    {
        const juce::XmlElement* document = nullptr; ///< null: the start-up state (RESET)
        int lockMask = 0;
        juce::String undoName;
        /** The editor's preset file and metadata before and after the load;
            the processor fills in the rest of each identity. */
        juce::File presetFileBefore, presetFileAfter;
        VeskPresetMeta metaBefore, metaAfter;
        int abSide = -1;
        /** The state and identity the step starts from when they were taken
            earlier (a series of browse loads); else the current ones. */
        juce::ValueTree beforeState;
        std::optional<LoadIdentity> beforeIdentity;
        /** False: the load records no undo step (a browse load). */
        bool recordUndo = true;
    };

    struct LoadResult
    {
        bool loaded = false;
        /** Captured PLAY-driven MOD slots that found no free slot. */
        juce::Array<int> droppedPlaySlots;
        /** The PLAY-driven MOD slots as captured before the load (their names for the message). */
        juce::ValueTree playSlots;
        /** Why a preset file was refused (empty otherwise). */
        juce::String error;
    };

    VeskAudioProcessor();
    ~VeskAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The process-wide polyphony latch: -1 until the first processor stores the setting. */
    static std::atomic<int>& globalVoiceCapSetting() noexcept;

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override { curveBank.audioStopped(); }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) VESK_NONBLOCKING override;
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

    //============================================================================== pattern player
    /** The live pattern and lanes as the message thread last set them. */
    const VeskPlay::Pattern& getLivePattern() const noexcept { return livePattern; }
    const VeskPlay::Lanes& getLiveLanes() const noexcept { return liveLanes; }
    /** Replaces the live pattern and lanes (message thread); the player takes
        them as one whole copy from its next block. */
    void setLiveContent (const VeskPlay::Pattern& pattern, const VeskPlay::Lanes& lanes);
    /** The twelve PLAY slots; only the message thread changes and publishes them. */
    VeskPlay::SlotBank& getPlaySlotBank() noexcept { return slotBank; }
    /** The PLAY settings as the parameters hold them now (message thread). */
    VeskPlay::Params readPlayParamsFromApvts() const;
    /** A slot setting by parameter id in parameter units; false for an id that is not a slot parameter. */
    static bool playSnapshotParamRaw (const VeskPlay::Params& params, const juce::String& id, float& value);
    static bool setPlaySnapshotParamRaw (VeskPlay::Params& params, const juce::String& id, float value);
    /** The slot's own name, or empty when it has none or only its default caption. */
    juce::String playSlotCustomName (int slot) const;
    /** The caption of a PLAY slot: its number 1..12 while TRIGGER OCTAVE is off, else the note that launches it. */
    juce::String playSlotLabel (int slot) const;
    /** The note name of a slot for a trigger octave (0 or more): "C" for slot 0 .. "B" for slot 11. */
    static juce::String playSlotLabelFor (int slot, int triggerOctave);
    /** A used slot's record, else the live settings, pattern and lanes. */
    VeskPlay::PlaySnapshot getSlotSnapshot (int slot) const;

    /** Rewrites "playPattern" and "playSlots" of `tree` through `undo` (null: not recorded). */
    void writePlayBankToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** Reloads the live pattern and the slot bank from the state and publishes the used slots. */
    void loadPlayBankFromState (bool resetSlotState);
    /** The PLAY step of the structural reload after an undo or redo: reloads
        the bank (keeping the slot state) when the undo replaced its trees. */
    void reloadPlayBankIfPending();

    // PLAY slot commands (message thread); each is one undo step when `undo` is given.
    void playSlotCapture (int slot, juce::UndoManager* undo);
    void playSlotClear (int slot, juce::UndoManager* undo);
    void playSlotPasteFromClipboard (int slot, juce::UndoManager* undo);
    void playSlotRename (int slot, const juce::String& name, juce::UndoManager* undo);
    void editSlotSnapshot (int slot, const VeskPlay::PlaySnapshot& snapshot, juce::UndoManager* undo);
    void playSlotLaunch (int slot, juce::UndoManager* undo);
    void setPlaySlotSwitchImmediate (bool immediate, juce::UndoManager* undo);
    /** Stores the live state into the live slot before slot `next` takes over. */
    void captureOutgoingLiveSlot (int next);
    /** Writes a slot into the live parameters, pattern and lanes; the tree
        writes go through `undo` (null: not recorded); closes the transaction. */
    void applyPlaySnapshotToLiveState (const VeskPlay::PlaySnapshot& snapshot, juce::UndoManager* undo = nullptr);
    /** One tick of the PLAY slot poller: mirrors a slot switch the audio
        thread made, acknowledges it and frees retired slot blocks. */
    void pollPlaySlotSync();
    /** The message thread's polls of what the audio thread leaves it (slot
        launches, the latency to report, resting MIDI learn) run on their own
        timer; an open editor whose poll rides on the display's refresh
        (which wakes the message thread anyway) takes them along while
        `riding`, calling `runMessagePollsIfDue` on each refresh: the polls
        keep their spacing and the timer rests. Message thread. */
    void rideMessagePolls (bool riding);
    void runMessagePollsIfDue (double nowMs);
    /** Whether those polls sleep, no audio block having arrived since the
        poll before: neither their timer nor the parameter state's flush runs
        until the next block or change wakes them. Message thread. */
    bool messagePollsResting() const noexcept;

    /** The pattern player, for reading its slot hand-over counters. */
    const VeskPlay::PlayEngine& getPlayEngine() const noexcept { return playEngine; }

    /** The slot the live PLAY state belongs to, -1 for none. */
    int liveSlot = -1;
    /** The slot the pattern window and the PLAY panel edit, -1 for the live content. */
    int editSlot = -1;
    /** The live slot that was cleared, so a reload after undo can attach to it again. */
    int detachedSlot = -1;
    /** The slot clipboard of the slot menus (not the system clipboard). */
    VeskPlay::PlaySnapshot playClipboard;
    bool playClipboardFull = false;

    /** Asks the live player to start its evolution afresh from the pattern's seed in its next block. */
    void requestLiveReseed() noexcept { playEngine.reseedRequest.store (true); }
    /** The keys the live player held in the last block, in its order. Any thread. */
    std::vector<int> heldPlayNotes() const
    {
        std::vector<int> notes;
        const int count = juce::jlimit (0, 32, panelFeed.playHeldKeys.get());
        for (int i = 0; i < count; ++i)
            notes.push_back (panelFeed.playHeld[(size_t) i].get());
        return notes;
    }
    /** The tempo the host last reported (0: none yet). Any thread. */
    double lastHostTempo() const noexcept { return panelFeed.hostTempo.get(); }

    /** Copies the pattern and lanes the player is playing (they evolve), from
        any thread; false when it gave up against the audio thread's writes. */
    bool readPlayingPattern (VeskPlay::Pattern& pattern, VeskPlay::Lanes& lanes) const noexcept
    {
        return playEngine.readPublishedLive (pattern, lanes);
    }

    //============================================================================== voices
    // The block driver calls these between MIDI events; the voice engine owns them.

    /** Renders and adds every active voice into samples [start, start + length) of the buffer. */
    void renderSegment (juce::AudioBuffer<float>& buffer, int start, int length) noexcept VESK_NONBLOCKING;

    /** Starts a note. patternPosition is the event's sample position for a
        pattern-player note, else -1. Steals when the block's voice cap is reached. */
    void noteOn (int note, float velocity, int channel, int patternPosition) noexcept;

    /** Puts one voice into release (envelopes from their current level). */
    void releaseVoice (Voice& voice, float velocity) noexcept;

    /** The live voice to steal, oldest first (pattern voices first while PLAY is on),
        among voices whose start stamp is at most stampLimit; nullptr when none. */
    Voice* pickLiveStealVictim (juce::uint32 stampLimit) noexcept;

    /** Releases the side-chain listen voice when one sounds. */
    void releaseListenVoiceIfActive() noexcept;

    /** Sets a voice's pitch state: glide from fromHz to toHz, or jump when glide is false. */
    void setVoicePitchState (Voice& voice, double fromHz, double toHz, bool glide) noexcept;
    /** The same with the block's pitch headroom (see pitchHeadroomFactor) worked out once for many voices. */
    void setVoicePitchState (Voice& voice, double fromHz, double toHz, bool glide, double headroomFactor) noexcept;
    /** How many times its frequency a voice can reach this block through global pitch modulation. */
    double pitchHeadroomFactor() const noexcept;

    /** Voice slot by index; index < numConstructedVoices(). */
    Voice& voiceAt (int index) noexcept;

    /** Sets a voice's carrier (and FM modulator) mips for the highest
        frequency it may reach, the FM index and FM CLEAN of the block. */
    void pickVoiceMips (Voice& voice, double maxHz, float fmIndex, float fmClean) noexcept;

    /** How many semitones global modulation can raise the pitch this block. */
    double pitchModHeadroomSemitones() const noexcept;

    /** The editor's modulation display snapshot, written once per block. */
    const veskblock::ModDisplaySnapshot& modDisplay() const noexcept { return modSnapshot; }

    /** Fixes the voices' random sources (unison phases, noise seeds), so renders repeat. */
    void setVoiceRandomSeed (juce::int64 seed) noexcept;

    /** The voice engine's state: start counter, block settings, smoothers. */
    veskvoice::VoiceEngineState& voiceEngineState() noexcept { return voiceEngine; }
    int getPolyphonyLimit() const noexcept { return polyphonyLimit; }
    const vesktuning::Table& currentTuning() const noexcept { return tuningTables.current(); }

    // Tuning (processor/tuning/ProcessorTuning.cpp)
    void tuningSyncFromState();
    void refreshMtsState() noexcept;
    int mtsChannelFor (int channel) const noexcept;
    double noteHz (int note) const noexcept;
    double noteHzOnChannel (int note, int mtsChannel) const noexcept;
    bool tuningFiltersNote (int note, int mtsChannel) const noexcept;
    int tuningNearestNoteForHz (double hz) const noexcept;
    bool isMtsActiveForUi() const noexcept { return mtsActiveUi.load (std::memory_order_relaxed); }
    bool isTuningStandard() const noexcept { return tuningTables.isStandard(); }
    int tuningSlotIndex() const noexcept { return tuningTables.slotIndex(); }
    juce::String tuningName() const;
    bool tuningHasScl() const;
    bool tuningHasKbm() const;
    // The MTS-ESP master as the settings menu shows it (processor/tuning/ProcessorTuningMaster.cpp)
    bool mtsMasterConnected() const noexcept;
    juce::String mtsScaleName() const;
    bool ignoresMts() const noexcept;

    /** A complete copy of the patch as a state tree, without the
        interface-only root properties. */
    juce::ValueTree captureFullState();

    /** Rewrites the live tree's "PARAM" values from the parameters, without undo. */
    void syncParamTreeNoUndo();

    bool isPresetModified() const noexcept { return presetModified.load (std::memory_order_relaxed); }
    /** A save wrote the patch to its preset file: the modified mark goes out. */
    void markPresetSaved() noexcept { presetModified.store (false, std::memory_order_relaxed); }
    /** Puts the modified mark as it was (a whole-state restore that is not a load). */
    void setPresetModified (bool modified) noexcept { presetModified.store (modified, std::memory_order_relaxed); }
    /** Runs `write` (state-tree writes of a view, such as the matrix layout) without marking the preset modified. Message thread. */
    void withoutPresetModified (const std::function<void()>& write);
    /** Runs `change` inside the load gate with the loading flag raised (so it
        neither marks the preset modified nor joins an undo step), then writes
        every parameter into the state tree without undo, so the parameter
        state's later flush records nothing either. Returns what `change` returned. Message thread. */
    bool changeStateUnrecorded (const std::function<bool()>& change);

    //============================================================================== preset loads and load undo
    // (processor/ProcessorPresetLoad.cpp, ProcessorLoadUndo.cpp, ProcessorPlayModSlots.cpp) Message thread.

    /** Merges a preset document into the live state, keeping the groups locked
        in lockMask. False, with nothing changed, for a root other than "VESK".
        The caller raises the gate first and afterwards runs runPresetLoaders,
        asks for tables and releases the gate. */
    bool loadPresetXml (const juce::XmlElement& document, int lockMask);
    /** RESET: the start-up state merged under the lock mask, with the loaders. */
    bool loadFactoryDefaultState (int lockMask);
    /** The ten loaders a caller of loadPresetXml runs after it. */
    void runPresetLoaders();

    /** The message thread's side of the load gate (wait at most 20 ms), and its release. */
    void beginLoadGate();
    void releaseLoadGate();
    /** The time source of the gate wait. */
    veskblock::GateClock loadGateClock = veskblock::systemGateClock();
    veskblock::LoadFade& getLoadFade() noexcept { return loadFade; }

    /** The identity of what is loaded now, with the editor's preset file and metadata. */
    LoadIdentity captureLoadIdentity (const juce::File& presetFile, const VeskPresetMeta& meta, int abSide = -1) const;
    /** Records one load step between two full states; applies nothing. */
    void commitLoadUndo (const juce::String& name, const juce::ValueTree& before, const juce::ValueTree& after,
                         const LoadIdentity& beforeId, const LoadIdentity& afterId);
    /** Puts a snapshot and its identity back (the undo and redo of a load step). */
    void applyLoadSnapshot (const vesksnap::PackedPtr& snapshot, const LoadIdentity& identity);
    /** The identity the last apply left for the editor, once. */
    std::optional<LoadIdentity> takePendingLoadIdentity();
    /** The after-snapshot of the most recent load step. */
    const vesksnap::PackedPtr& lastLoadSnapshot() const noexcept { return lastAfterSnapshot; }

    /** The whole load sequence of the editor: full state and identity taken,
        PLAY-driven MOD slots captured (PLAY locked, MOD not), gate raised, the
        document merged (or RESET), the loaders, the captured slots restored,
        gate released, and one undo step named undoName when anything changed.
        A refused document changes and records nothing. */
    LoadResult loadAsUndoStep (const LoadRequest& request);
    /** A preset file from disk: read safely (size, nesting, text, root "VESK"),
        then loaded as above with the undo step "Load Preset: " and its name. A
        refused file changes nothing and gives the reason. */
    LoadResult loadPresetFile (const juce::File& file, int lockMask, const juce::File& currentFile = {},
                               const VeskPresetMeta& currentMeta = {});

    /** Moves MOD slots of a slot-preset tree into other slots (map: destination per source slot, -1 none). */
    void applyModPresetSlotMap (const juce::ValueTree& tree, const juce::Array<int>& sourceSlots,
                                const std::array<int, 12>& map);
    /** The PLAY-driven MOD slots as a MODULATION section tree. */
    juce::ValueTree capturePlayModSlotsSnapshot();
    /** Puts captured slots into the free slots; returns the ones that found none. */
    juce::Array<int> restorePlayModSlots (const juce::ValueTree& captured);
    /** Empties every active PLAY-driven MOD slot. */
    void clearActivePlaySourcedModSlots();
    /** The alert text for a shortfall of free MOD slots ("CLEAR 2 SLOTS FIRST"). */
    static juce::String clearSlotsFirstText (int shortfall);

    /** The sound's source file: path, content hash, kind, and the embedded file's bytes and name. */
    juce::String sourcePath, sourceHash, sourceKind, sourceName;
    std::shared_ptr<const juce::MemoryBlock> sourceData;
    bool isLoadingState() const noexcept { return loadingState.load (std::memory_order_relaxed); }
    /** Set around a patch change the editor makes, so that it does not mark the preset modified. */
    void setLoadingState (bool loading) noexcept { loadingState.store (loading, std::memory_order_relaxed); }
    int getPresetLockMask() const noexcept { return presetLockMask; }
    void setPresetLockMask (int mask) noexcept { presetLockMask = mask; }

    /** The root-property flags the audio thread reads. */
    const veskstate::RootMirrors& rootMirrors() const noexcept { return mirrors; }
    /** The editor's bypass switches store their flag here before the state
        tree, so the next block follows the click; the tree keeps it in step after. */
    veskstate::RootMirrors& rootMirrors() noexcept { return mirrors; }

    /** The regeneration switches and eco mode this instance runs with. */
    const veskrun::RunSwitches& runSwitches() const noexcept { return switches; }

    /** Whether rendering counts as offline now (host flag and the two switches). */
    bool rendersOffline() const noexcept;

    GlobalUiSettings& settings() noexcept { return uiSettings; }
    /** What the factory bank's install into the data folder reported, once it ran. */
    std::optional<veskfactory::InstallReport> factoryBankReport() const { return factoryBankInstall->report(); }
    /** The update check the editor starts and reads. */
    veskupdate::Service& updates() noexcept { return updateService; }

    /** The stand-alone application's own tempo: clamped to 20..300 BPM (below 20,
        and not a number, gives 20), used from the next block on and stored
        under "standaloneTempo". Message thread. */
    void setStandaloneTempo (double bpm);
    double getStandaloneTempo() const noexcept { return standaloneTempo.load (std::memory_order_relaxed); }
    /** Whether the stand-alone tempo follows an external MIDI clock source. */
    bool followsExternalClock() const noexcept { return standaloneSync.syncEnabled.load (std::memory_order_relaxed); }
    /** The tempo the external clock gave the last block that followed it. */
    double externalClockTempo() const noexcept { return standaloneSync.displayTempo.load (std::memory_order_relaxed); }
    // The settings menu's SYNC SOURCE rows (processor/clock/StandaloneSyncSource.cpp)
    /** Stand-alone only: stores the source under "standaloneSyncId" and "standaloneSyncName"
        and opens it; empty texts choose the internal clock. */
    void setStandaloneSyncSource (const juce::String& identifier, const juce::String& name);
    /** The identifier of the MIDI input the clock follower has open; empty for none. */
    juce::String standaloneSyncInputId() const;

    /** The look-ahead the RERE8R side-chain mode needs now, in samples. Lock-free. */
    int rezLookaheadWantedSamples() const noexcept;

    /** The part of that look-ahead that the output really is delayed by now. */
    int rezLookaheadAppliedSamples() const noexcept;

    /** Latency of the prepared output: limiter look-ahead + the applied RERE8R look-ahead + 125. */
    int reportedLatencyNow() const noexcept;

    /** Fills the RERE8R's note list, release, look-ahead and timbre for the block (audio thread). */
    void resolveRezParams (veskfx::RezParams& params, int numSamples) noexcept;

    /** Frequency of a fractional note number (69 = A4) under the current tuning. */
    float rezNoteHz (float note) const noexcept;

    /** The side-chain follower status the resonator display polls. */
    const veskblock::RezScStatus& rezSideChainStatus() const noexcept { return rezScStatus; }

    /** The parts the panic and prepare tests look into. */
    VoicePool& getVoicePool() noexcept { return *voicePool; }
    veskfx::FxRack& getFxRack() noexcept { return fxRack; }
    veskpost::PostChain& getPostChain() noexcept { return postChain; }
    const veskpost::LimitModule& getLimiter() const noexcept { return limiter; }
    /** The post chain's and limiter's settings of the last block. */
    const veskpost::PostRackParams& postSettings() const noexcept { return postBlock.settings; }

    /** The limiter's bypass ("postBypass3") and the editor's DELTA switch (not saved). */
    std::atomic<bool> limitBypassed { true }, limitDelta { false };
    /** Set by the editor while it shows the EQ analyser or the image display. */
    std::atomic<bool> eqTapEnabled { false }, imageTapEnabled { false };

    /** Message thread: the post EQ model from its text form (kept as eqModelText), handed to the audio thread whole. */
    void setPostEqModelText (const juce::String& text);
    /** Message thread: post placement, order, bypasses and the EQ model from the state tree. */
    void loadPostFromState();
    const veskmesh::Tables& getMeshTables() const noexcept { return meshTables; }
    /** The morph positions of the sounding voices, for the table display. */
    const veskvoice::DisplayPositions& getDisplayPositions() const noexcept { return displayPositions; }
    const veskmod::SlotRunStates& getModRunState() const noexcept { return modEngine.run; }

    //============================================================================== wavetable inputs
    // (processor/ProcessorSnapshot.cpp, processor/ProcessorWavetableStep.cpp)

    /** Two target indices whose modulation the table layout sweeps (-1 = none). */
    using HeldTargets = std::array<int, 2>;

    /** The generator's parameter provider, run on the generator thread:
        everything that shapes the tables, each shaping knob with the
        modulation currently routed to it. */
    VeskTableParams snapshotParams() const;

    /** One engine's timbre knobs ("" for engine A, "_b" for engine B) as plain
        values through their response curves; no modulation. */
    static VeskEngineParams readEndpoint (const juce::AudioProcessorValueTreeState& state, const juce::String& suffix,
                                          const veskcurve::Bank& bank);

    /** A shaping parameter's value with its routed modulation and pad
        contribution, limited to lo..hi. Ids that are no target, and the held
        targets, come back unchanged and unlimited. */
    float snapModValue (const juce::String& id, float value, float lo, float hi, const HeldTargets& held) const;

    /** Rewrites the continuous timbre fields of one engine with snapModValue. */
    void snapEngineTimbre (VeskEngineParams& engine, const juce::String& suffix, const HeldTargets& held) const;

    /** Half the distance the routed modulation can move a target. */
    float snapModSwing (int target) const;

    //============================================================================== per-target ranges
    // Built once by the constructor and never changed, so any thread reads them.

    /** Half the plain range of a linear target's parameter; 0.5 for a skewed
        target or one without a parameter (its offsets are normalised), 36 for
        "voice_level". Index 0..numTargets-1. */
    float targetSpan (int target) const noexcept { return targetModSpan[(size_t) target]; }
    /** Whether the target's parameter has a skew other than 1. */
    bool isTargetSkewed (int target) const noexcept { return targetSkewed[(size_t) target]; }
    /** The range of the target's parameter; 0..1 when it has none. */
    const juce::NormalisableRange<float>& targetRange (int target) const noexcept { return targetRanges[(size_t) target]; }
    /** The target's curved parameter and its plain-value atomic, or null. */
    veskcurve::Param* targetCurveParam (int target) const noexcept { return targetCurveParams[(size_t) target]; }
    const std::atomic<float>* targetValue (int target) const noexcept { return targetValues[(size_t) target]; }

    /** The part of a target's modulation that the X/Y pads add, in the target's offset units. */
    float xyPadContribution (int target) const noexcept;

    /** A plain value moved by an offset in the target's normalised range and
        passed through its parameter's response curve. */
    float throughValueFrom (int target, float plainValue, float offset) const;
    /** A setting moved by a modulation offset: a drawn response curve takes
        the offset before the curve (from the raw value); otherwise the offset
        lands on the already curved value. */
    float offsetSetting (int target, float curvedValue, const std::atomic<float>* raw, const veskcurve::Param* param,
                         float offset) const noexcept;

    /** Whether an active MOD slot has an unbypassed routing to the target. */
    bool anyActiveRoutingTo (int target) const noexcept;

    //============================================================================== routings
    // (processor/ProcessorRoutings.cpp) The editing operations run on the message
    // thread; the audio block reads the same tables once per block.

    /** Stores the routing's depth clamped to -1..1; a depth of exactly 0 clears its bypass. */
    void setRouting (int slot, int target, float depth) noexcept;
    /** Switches a routing off (or on) without losing its depth, and rewrites
        "modRoutings" through `undo` (null: stored without undo). */
    void setRoutingBypass (int slot, int target, bool bypassed, juce::UndoManager* undo = nullptr);
    /** Gives the routing a VALUE curve from node-curve text (empty or unreadable
        text removes it). False, with the old curve kept, when the pool is full. */
    bool assignRemapInternal (int slot, int target, const juce::String& text);
    /** Stores the routing's time settings and gives it a TIME curve, or removes
        it when TIME is off. False, with the old curve kept, when the pool is full. */
    bool assignRemapTime (int slot, int target, const veskremaptime::Cfg& cfg);
    /** Removes the routing's VALUE and TIME curves and resets its time settings. */
    void freeRemapSlot (int slot, int target);
    void clearRemapColumn (int target);
    int recountRemapTime() noexcept { return remaps.recount(); }
    const veskmod::RoutingRemaps& getRemaps() const noexcept { return remaps; }
    /** A slot value as the target receives it through the routing's curves. Any thread. */
    float remapSlot (int slot, int target, float value, bool bipolar) const noexcept
    {
        return remaps.remap (slot, target, value, bipolar);
    }
    /** A value with a modulation offset on top: plain addition for a linear
        target, in the normalised range (clamped) for a skewed one. Audio thread. */
    float applyModOffsetOnTop (int target, float value, float offset) const noexcept;
    /** Assigns a pad edge (0 top, 1 right, 2 bottom, 3 left) of an X/Y slot. */
    void setXyEdge (int slot, int edge, int target, bool positive) noexcept;
    /** Message thread: moves the base position of a slot's X/Y pad (both 0..1,
        clamped; y grows downward) and wakes the table generator, which reads it too. */
    void setXyPad (int slot, float x, float y) noexcept;
    /** Message thread: where a slot's X/Y pad plays now, an axis (x, or y when `yAxis`)
        as the base position plus the live modulation of the last block, clamped to 0..1. */
    float xyPadShown (int slot, bool yAxis) const noexcept;
    /** What the routing stage left for the voices and block readers of the last block. */
    const veskblock::RoutingBlock& routingBlock() const noexcept { return routing; }
    /** Replaces a MOD slot's MSEG shape: a buffer the audio thread has released
        is filled and handed over; the audio thread plays it from its next block. */
    void setMsegModel (int slot, const juce::String& text);
    /** The same, then (with an undo manager) "modMsegs" rewritten through it. */
    void setMsegModel (int slot, const juce::String& text, juce::UndoManager* undo);

    //============================================================================== structural editing commands
    // (processor/ProcessorModSlotCommands.cpp, ProcessorStructureCommands.cpp) Message
    // thread. Each changes the run-time tables at once, element by element, and
    // writes what it changed into the state tree through `undo` (null: not
    // recorded). None opens or names a transaction.

    /** Switches MOD slot `slot` (0..11) on or off; switching off empties its routings. */
    void setLfoActive (int slot, bool active, juce::UndoManager* undo);
    /** Mutes or unmutes the routings of MOD slot `slot` (0..11). */
    void setLfoBypass (int slot, bool bypass, juce::UndoManager* undo);
    /** Makes MOD slot `toSlot` a copy of `fromSlot`, through the processor's undo manager. */
    void copyModSlot (int fromSlot, int toSlot);
    /** Removes every routing that modulates one of the slot's own knobs (not its follower knobs). */
    void clearModSlotInboundRoutings (int slot);
    /** Empties a MOD slot (knobs, routings, steps, MSEG) and switches it off. */
    void clearModSlotContents (int slot, juce::UndoManager* undo);
    /** Removes every routing of MOD slot `slot` (0..11; any other slot changes no
        table): depths, bypasses and remaps, with new wavetables asked for; then
        rewrites "modRoutings" and "modRemaps". The slot's settings stay. */
    void unassignModSlot (int slot, juce::UndoManager* undo);

    void setFilter2Active (bool active, juce::UndoManager* undo);
    void setFilter2Bypass (bool bypass, juce::UndoManager* undo);
    /** Filter 2's knobs to their defaults and its envelope shape cleared. */
    void resetFilter2ParamsAndShape (juce::UndoManager* undo);
    /** Removes the routings to filter 2's filter targets and X/Y edges aimed at any filter-2 target. */
    void clearFilter2Routings (juce::UndoManager* undo);
    /** Bypass of effect module `module` (0..6). */
    void setFxBypass (int module, bool bypass, juce::UndoManager* undo);
    /** The rack order, module of slot 0 first; anything but a permutation of 0..6 changes nothing. */
    void setFxOrder (const std::array<int, 7>& order, juce::UndoManager* undo);
    /** Puts the default order back in the six-slot form; never recorded. */
    void resetFxOrderProps();
    /** Bypass of COMP, EQ, IMAGE (0..2) or the limiter (3). */
    void setPostBypass (int index, bool bypass, juce::UndoManager* undo);
    /** A new EQ model; with a null undo manager the state tree is left alone (drag steps). */
    void setPostEqModel (const juce::String& text, juce::UndoManager* undo);

    //============================================================================== undo
    // (processor/ProcessorUndoReload.cpp) Message thread.

    /** Names the next undo step: with newStep set, the next change made through
        the processor's undo manager opens a fresh transaction under `name`
        (unnamed when empty); without it, `name` renames the step being recorded. */
    void setPendingUndoName (const juce::String& name, bool newStep);
    /** Rebuilds every run-time table from the state tree after an undo or redo. */
    void reloadStructuralFromState();

    //============================================================================== section presets
    // (processor/ProcessorSectionSave.cpp, ProcessorSectionApply.cpp) Message thread.

    /** The section preset document of one family of the patch, with `meta` as
        its last child. The family's child trees of the state are brought up to
        date first (unrecorded). */
    std::unique_ptr<juce::XmlElement> makeSectionPresetXml (vesksections::Family family, const VeskPresetMeta& meta);
    /** Writes that document to `file` through a temporary in the file's folder;
        false when writing failed, the previous file is then untouched. */
    bool saveSectionPreset (vesksections::Family family, const juce::File& file, const VeskPresetMeta& meta);
    /** Applies a parsed section preset to `family` only; false (nothing changed)
        when the document is not a preset of that family. Lock groups play no part. */
    bool applySectionPreset (const juce::XmlElement& root, vesksections::Family family);
    /** The family's child trees and root properties from a state-shaped tree,
        unrecorded, then the family's loaders. */
    void applySectionFamilyState (const juce::ValueTree& tree, vesksections::Family family);
    /** Puts one family back as a full-state snapshot holds it: the family's
        parameters (those the snapshot lacks to their defaults), child trees and
        root properties, unrecorded. */
    void restoreSectionFamily (const juce::ValueTree& snapshot, vesksections::Family family);
    struct SectionApplyRequest
    {
        juce::File file;             ///< the section preset
        vesksections::Family family; ///< the family it is applied to
        /** The editor's current preset file and metadata (a section apply keeps them). */
        juce::File presetFile;
        VeskPresetMeta presetMeta;
        /** The name the section goes by in the undo step; empty: the name its file stores. */
        juce::String sectionName;
    };

    struct SectionApplyResult
    {
        juce::String error; ///< why the file was refused (the patch is then unchanged); empty when applied
        /** Captured PLAY-driven MOD slots of a PLAY file that found no free slot. */
        juce::Array<int> droppedPlaySlots;
        /** The PLAY-driven MOD slots a PLAY file brought (invalid for other files), which name the dropped ones. */
        juce::ValueTree playModSlots;
    };

    /** The browser's apply: reads a section preset file through the preset
        document reader (size, nesting, root), then, inside the load gate and
        the loading flag, applies it to the family, for PLAY also the MOD slots
        the file captured; marks the patch modified and records one undo step
        "Apply <FAMILY> section: <name>". */
    SectionApplyResult applySectionPresetFile (const SectionApplyRequest& request);

    //============================================================================== modulation state application
    // (processor/ProcessorModulationApply.cpp) Message thread.

    /** Replaces the modulation part of the state (children, MOD slot shapes, "lfo"
        root properties) by that of `source`, unrecorded, and rebuilds the tables. */
    void applyModulationStateFromTree (const juce::ValueTree& source);
    /** Sets parameters from plain values, in ascending id order; ids of locked
        groups and ids that name no parameter are skipped. */
    void applyRawParamValues (const std::map<juce::String, float>& plainValues);

    // (processor/ProcessorModSlotSettings.cpp) Message thread; tree changes join
    // the current step of the processor's undo manager.

    /** Puts a MOD slot back to its defaults. keepMask: 1 "Source", 2 "Name",
        4 bypass, above 7 also its routings and pad edges; "Active" always stays.
        removeLayoutTile also drops its tile from the matrix layout. */
    void resetModSlotImpl (int slot, int keepMask, bool removeLayoutTile);
    /** Pastes a "VeskModSlot" tree onto a slot, keeping its routings, bypass and "Active". */
    void applyModSlotSettings (int slot, const juce::ValueTree& settings);
    /** A slot's settings as the "VeskModSlot" tree that applyModSlotSettings pastes
        (processor/ProcessorModSlotCopy.cpp); no routings, remaps or X/Y axes. */
    juce::ValueTree modSlotSettingsTree (int slot) const;
    /** The MOD slot settings clipboard, one for the whole process. */
    static juce::ValueTree& modSlotSettingsClipboard();

    //============================================================================== modulation edits
    // (processor/ProcessorModEdits.cpp) The editor's operations, message thread.
    // An operation that takes an undo manager records its state-tree writes
    // there (null: not undoable); the editor opens and names the transaction.

    /** Rewrites "modRoutings" from the routing tables. */
    void writeRoutingsToState (juce::UndoManager* undo);
    /** The curve editor's commit: VALUE curve and time settings of a routing;
        "modRemaps" is rewritten only with an undo manager. */
    void applyRemapEdit (int slot, int target, const juce::String& valueText, const veskremaptime::Cfg& cfg,
                         juce::UndoManager* undo);
    /** Removes a routing's remaps and rewrites "modRemaps" (also with a null manager). */
    void clearRemap (int slot, int target, juce::UndoManager* undo);
    /** A response curve from node-curve text through the processor's own undo
        manager; text that cannot be drawn disables the curve. Nothing is
        written when the bank refuses. */
    void setParamCurveUndoable (const juce::String& id, const juce::String& text, bool throughCurve);
    /** The same curve change in the bank only: heard at once, nothing written to the state or the undo history. */
    bool setParamCurveHeard (const juce::String& id, const juce::String& text, bool throughCurve);
    /** A slot's source, with the domain and natural polarity it brings; an
        MSEG slot without a shape gets the default one. Undoable. */
    void setLfoSource (int slot, tarvol::SourceType source);
    /** The type of processor stage 0 or 1 (clearing stage 0 clears stage 1). Undoable. */
    void setLfoProcType (int slot, int stage, int type);
    /** Whether a slot offers SYNC MULT: an active global LFO, STEP, PACHINKO or MSEG slot with sync on. */
    bool syncMultEligible (int slot) const;
    /** The same, with the slot's sync switch given as its value in the parameter state (no lookup by name). */
    bool syncMultEligible (int slot, const std::atomic<float>* syncSwitch) const;
    /** The PLAY sync multiplier's exponent in force and the one asked for, as the last block left them. */
    int playSyncMultApplied() const noexcept { return playStep.shownApplied.load (std::memory_order_relaxed); }
    int playSyncMultRequested() const noexcept { return playStep.shownRequested.load (std::memory_order_relaxed); }
    /** The same for the synced effects CHORUS, DELAY and SMEAR (0, 1, 2). */
    int fxSyncMultApplied (int k) const noexcept { return fxBlock.syncMult[(size_t) k].shown.load (std::memory_order_relaxed); }
    int fxSyncMultRequested (int k) const noexcept
    {
        return fxBlock.syncMult[(size_t) k].shownRequested.load (std::memory_order_relaxed);
    }
    int numActiveLfos() const noexcept;
    /** A parameter's value through its response curve; 0 for an id that names no parameter. */
    float effLoad (const juce::String& id) const;
    /** The same for a value of the parameter state; 0 for none. */
    float effLoad (const std::atomic<float>* value) const;
    /** Whether the target is audible in the patch as it stands: a knob of a bypassed
        module, an unsynced multiplier or a pad of a slot that is no X/Y pad is not
        (processor/ProcessorModLiveness.cpp). Message thread. */
    bool isModTargetGenerallyLive (int target) const;

    // Step cells of a STEP slot, edited by the step grid: each a relaxed store
    // the audio thread reads at the step's next entry; a value edit of the step
    // playing now is held from the next block on. Out-of-range slots or steps
    // are ignored. The caller writes the node config to the state.
    void setStepValue (int slot, int step, float value) noexcept;
    void setStepProbability (int slot, int step, float probability) noexcept;
    /** The number of steps that play (clamped to 1..64), one relaxed store:
        an editor that also rewrites cells writes them first and this last, so
        a block never pairs the new length with the old cells. */
    void setStepCount (int slot, int count) noexcept;

    /** The value grids a MOD slot's sequencer lanes offer: one per target the
        slot reaches (ascending target order); empty for an inactive slot.
        maxRows (3..13) bounds the rows of continuous grids. Read-only. */
    std::vector<veskseq::TargetGrid> sequenceTargetGrids (int slot, int maxRows) const;


    /** The MOD master gain, 0..1. */
    float modMasterGain() const noexcept { return routing.masterGain.get(); }

    //============================================================================== modulation state trees
    // (processor/ProcessorRoutingState.cpp, processor/ProcessorModulationState.cpp,
    // processor/ProcessorPadShapeState.cpp) Message thread. A loader rebuilds its
    // run-time table from the live state tree, repairing what does not fit and
    // never reporting; a writer rewrites one child of `tree` from the tables
    // through `undo` (null: not recorded) and never opens a transaction.

    /** Depths and bypasses from "modRoutings"; asks for new wavetables. */
    void loadRoutingsFromState();
    void writeRoutingsToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** Every routing's VALUE and TIME remaps from "modRemaps"; asks for new wavetables. */
    void loadRemapsFromState();
    void writeRemapsToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** Whether a routing carries a VALUE remap, a TIME remap or a TIME curve text (what "modRemaps" stores). */
    bool routingHasRemap (int slot, int target) const;
    /** One detached "modRemaps" row of a routing; slot and target must be in range. */
    juce::ValueTree makeRemapRow (int slot, int target, juce::UndoManager* undo) const;
    /** Brings the curve bank into line with "paramCurves", rendering only what changed. */
    void loadParamCurvesFromState();
    /** Every slot's MSEG from "modMsegs" (empty for a slot without a row). */
    void loadMsegsFromState();
    void writeMsegsToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** The X/Y pads from "modXyPads"; asks for new wavetables when the child exists. */
    void loadXyFromState();
    /** Writes the pads of the slots whose source is X/Y. */
    void writeXyToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** The 15 envelope shapes from "modEnvShapes". */
    void loadEnvShapesFromState();
    void writeEnvShapesToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** One envelope-shape node (invalid: the cleared shape) into `shape`. */
    static void readShapeNodeInto (const juce::ValueTree& node, tarvol::EnvShape& shape);
    /** An envelope-shape node of type `type` holding `shape`. */
    static juce::ValueTree makeShapeNode (const juce::String& type, const tarvol::EnvShape& shape);
    /** The node configuration and every modulation child above, into a copy of
        the state (host-state save, full-state capture); nothing is recorded. */
    void writeModulationTrees (juce::ValueTree tree) const;

    //============================================================================== root flags, rack, post, engine tables
    // (processor/ProcessorRootFlags.cpp, ProcessorFxRackState.cpp, ProcessorPostState.cpp,
    // ProcessorEngineTables.cpp, ProcessorLegacyMigration.cpp) Message thread.

    static juce::String lfoActivePropId (int slot) { return "lfo" + juce::String (slot + 1) + "Active"; }
    static juce::String lfoBypassPropId (int slot) { return "lfo" + juce::String (slot + 1) + "Bypass"; }
    /** Whether the state says filter 2 exists ("filter2Active"), without the mirror. */
    bool filter2ActiveInState() const;
    /** Which MOD slots exist (at least slot 1); clears the routings of the others
        and, while filter 2 is off, the routings to its eight filter targets. */
    void loadActiveFromState();
    /** The section and MOD slot bypasses, and the tuning properties. */
    void loadBypassFromState();
    /** The outline colour of this instance's windows: -1 none, else 0..5. */
    int getUiBorderColorIndex() const;

    /** The effects rack's order, bypasses and SYNC MULT settings. An order that
        is no permutation becomes the default with resetOrderWhenInvalid, else
        the order in force stays (single property edits pass through such states). */
    void loadFxRackFromState (bool resetOrderWhenInvalid);
    /** Makes sure `tree` has a "postEq" child and stores the EQ model text in it. */
    void writePostToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    /** The EQ model text last loaded or written; the editor shows it. */
    juce::String eqModelText;
    /** SYNC MULT range and switch point of CHORUS, DELAY and SMEAR. */
    const veskblock::SyncMultSettings& syncMultSettings() const noexcept { return fxSyncMultSettings; }

    /** "VeskLiteralTable" into the literal wavetable and the generator's copy. */
    void loadLiteralTableFromState();
    /** Updates tree's "VeskLiteralTable" in place while the literal table is in use, else removes it. */
    void writeLiteralTableToTree (juce::ValueTree tree) const;
    /** Makes `frames` (literalSampleCount samples; swapped out, so the old
        frames come back in it) the literal wavetable: the generator's copy,
        literalActive on, literalVersion advanced. Message thread; the state
        loader and the wavetable import both install through it. */
    void installLiteralFrames (std::vector<float>& frames);
    /** "VeskDrawnCycles" into the four drawn cycles and the generator's copies. */
    void loadDrawnCyclesFromState();
    /** Updates tree's "VeskDrawnCycles" in place while any SHAPE selector is DRAW, else removes it. */
    void writeDrawnCyclesToTree (juce::ValueTree tree) const;

    static constexpr int literalFrameCount = 64, literalFrameSize = 2048;
    static constexpr int literalSampleCount = literalFrameCount * literalFrameSize;
    static constexpr int drawnCycleSize = 2048;
    /** The literal wavetable, 64 frames of 2048 samples; empty until one is loaded. */
    std::vector<float> literalFrames;
    std::atomic<bool> literalActive { false };
    /** The editor's name for literalActive: the shape selectors offer WAVE only while it is set. */
    std::atomic<bool>& literalWavetable { literalActive };
    std::atomic<int> literalVersion { 0 };
    /** The four drawn single cycles: engine A SHAPE 1, SHAPE 2, engine B SHAPE 1, SHAPE 2. */
    std::array<std::array<float, drawnCycleSize>, 4> drawnCycles {};
    /** The curve editor's model text of each drawn cycle. */
    std::array<juce::String, 4> drawnCycleModels;
    /** The curve editor's edit of drawn cycle `index` (0..3, clamped): the
        2048 samples become the cycle and the generator's copy, and the
        tables are regenerated; no undo step. Message thread
        (processor/ProcessorDrawnCycleEdit.cpp). */
    void setDrawnCycle (int index, const float* samples);
    std::atomic<int> drawnVersion { 0 };

    /** Brings a state of the older format to the current one: routing depths
        to "pitch" halved, those to envelope times refitted to the longer time
        ranges; stamps "stateVersion" 1. A tree already stamped is left alone.
        Parameters of groups locked in lockMask read their live values;
        preferLive reads live values for parameters the tree lacks. */
    void migrateLegacyModDepths (juce::ValueTree& tree, int lockMask, bool preferLive) const;
    /** The 25 filter-2 parameter ids, one list for the process. */
    static const juce::StringArray& filter2ParamIds();

    /** Every child tree and the node configuration into a copy of the state
        (host save, full capture); nothing is recorded. */
    void writeStateTrees (juce::ValueTree tree) const;

    /** Envelope shapes of the amplifier, filter-1 and filter-2 envelopes and of
        the 12 MOD slots' envelopes, written in place and read once per block. */
    tarvol::EnvShape ampShape, filterShape, filter2Shape;
    std::array<tarvol::EnvShape, 12> modShapes;

    /** The audio block's wavetable step: chooses the layout axes, raises the
        generator requests that modulation and idle time call for. Audio thread. */
    void runWavetableRequestStep (int numSamples) noexcept;

    /** The block's engine-mode step: while "engmode" is modulated, picks the
        mode with hysteresis and asks for new tables when it changes. Audio thread. */
    void runEngineModeStep() noexcept;

    /** The engine mode the tables and panel use: the modulated one while
        "engmode" is modulated, else the parameter. */
    int effectiveEngineMode() const noexcept;

    /** Stores the eco-mode choice in the settings and applies it unless the environment fixed it. */
    void setEcoModeSetting (bool on);
    bool isEcoMode() const noexcept { return ecoModeLive.load (std::memory_order_relaxed); }

    /** What the post chain's analyser taps collected for the editor's analysers:
        the signal after and before the EQ, and after IMAGE. */
    veskpost::TapRing<1> eqAnalyzerRing, eqAnalyzerDryRing;
    veskpost::TapRing<2> imageRing;

    VeskTableGenerator& getTableGenerator() noexcept { return tableGenerator; }
    const veskcurve::Bank& getCurveBank() const noexcept { return curveBank; }

    /** The response-curve edit: a node-curve text (empty removes the curve) for
        one curved parameter. A text that does not parse, or a full curve bank,
        fails with its reason and leaves the old curve; on success the state
        child "paramCurves" is rewritten through `undo` (null: not undoable). */
    juce::Result setParamCurve (const juce::String& id, const juce::String& text, bool throughCurve,
                                juce::UndoManager* undo = nullptr);
    void writeParamCurvesToTree (juce::ValueTree tree, juce::UndoManager* undo) const;
    const VeskTableRequester& getTableRequests() const noexcept { return tableRequests; }
    tarvol::VeskModEngine& getModEngine() noexcept { return modEngine; }
    /** The targets of the post chain's COMP and EQ, of its IMAGE and of its LIMIT. */
    static bool targetIsPost (int target) noexcept { return target >= 429 && target <= 463; }
    static bool targetIsPostImg (int target) noexcept { return target >= 475 && target <= 477; }
    static bool targetIsPostLim (int target) noexcept { return target >= 480 && target <= 483; }
    std::array<std::atomic<float>, numTargets>& getTargetModSums() noexcept { return targetModSum; }

    /** Set while the editor's main panel exists. */
    std::atomic<bool> editorOpen { false };

    // Phrase audition (processor/audition/ProcessorAudition.cpp)
    void startAudition (VeskAudition::AuditionPhrase phrase, double unused = 0.0);
    void stopAudition() noexcept;
    bool isAuditionActive() const noexcept { return auditionPlayer.isActive(); }
    /** The notes played in the last 12 seconds, at most eight quarter notes long. */
    VeskAudition::AuditionPhrase getLastPlayedPhrase() const;

    // MIDI learn (processor/midilearn/ProcessorMidiLearn.cpp)
    static bool midiLearnIsPadId (const juce::String& id, int* padIndex = nullptr, bool* isY = nullptr);
    /** The learn id of a MOD slot's X/Y pad axis: "mod" + (pad + 1) + "_padx" or "_pady". */
    static juce::String midiLearnPadId (int pad, bool isY);
    /** The x10 time-mode parameter that governs an envelope time knob; empty when none. */
    static juce::String envTimeModeParamFor (const juce::String& knobId);
    /** Whether the x10 range of a MOD slot's PROC stage (0 or 1) is on. */
    bool lfoProcScaleX10 (int slot, int stage) const;
    /** Whether the id is a MOD slot's PROC amount ("lfo" + n + "_p1amt" / "_p2amt", n 1..12),
        with its 0-based slot and stage. */
    static bool procAmtStageFor (const juce::String& id, int& slot, int& stage);
    void midiLearnArm (const juce::String& id, juce::uint32 nowMs);
    void midiLearnForgetCc (int cc);
    void midiLearnPublish();
    void midiLearnRebuildTable();
    /** Audio thread: one event of the block's MIDI, before notes are handled. */
    void midiLearnCapture (const juce::uint8* data, int size) noexcept;
    /** Message thread: one tick of the 16 ms poller at this millisecond counter. */
    void midiLearnPoll (juce::uint32 nowMs);
    bool isMidiLearnDebugOn() const noexcept { return midiLearnDebugLog; }

    veskmidi::Map learnMap;
    juce::String armedId, lastLearnedId;
    std::atomic<int> midiLearnChangeCount { 0 };

    /** X/Y pad base positions per MOD slot, 0..1; each axis is one relaxed atomic, written
        on the message thread (the editor through setXyPad), read by the audio block and the
        table generator. */
    std::array<std::atomic<float>, 12> xyPadX { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    std::array<std::atomic<float>, 12> xyPadY { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    /** Per X/Y slot, the targets of the pad edges top, right, bottom, left (-1 = none,
        set by the constructor) and their polarity (false = the edge's output is negated). */
    std::array<std::array<std::atomic<int>, 4>, 12> xyEdgeTarget;
    std::array<std::array<std::atomic<bool>, 4>, 12> xyEdgePositive;

    std::atomic<bool> panicRequested { false };
    std::atomic<bool> snapNextBlock { true };
    std::atomic<int> loadCounter { 0 };

    //============================================================================== block driver
    // processor/ProcessorBlock.cpp and processor/block/

    /** Sees every stretch of the block the voices render; tests hook in here. */
    struct SegmentProbe
    {
        virtual ~SegmentProbe() = default;
        virtual void segmentRendered (juce::AudioBuffer<float>& buffer, int start, int length) noexcept = 0;
    };
    SegmentProbe* segmentProbe = nullptr;

    /** Smoothed controllers, read by the voices and the modulation sources. */
    const veskblock::ControllerTable& controllers() const noexcept { return controllerState; }
    const veskblock::KeyState& keys() const noexcept { return keyState; }
    int displayedLiveVoices() const noexcept { return voiceMeter.displayed.load (std::memory_order_relaxed); }
    void setMpeInput (bool on) noexcept { mpeInput.store (on, std::memory_order_relaxed); }
    bool mpeInputEnabled() const noexcept { return mpeInput.load (std::memory_order_relaxed); }

    /** Held notes of MONO glide mode: noteOn pushes, note-offs remove. */
    veskblock::MonoNoteStack heldNotes;
    /** The pattern player's notes of the current block, for the origin test. */
    veskblock::PatternNotes patternNotes;
    /** The pattern player's outgoing MIDI of the block (sent while PLAY MIDI OUT is on). */
    juce::MidiBuffer playMidiOut;

    std::atomic<juce::uint64> blockStartMs { 0 };
    /** Audio blocks rendered so far; only the audio thread writes it. */
    std::atomic<std::uint32_t> blocksRendered { 0 };
    std::atomic<bool> monoCheck { false };
    std::atomic<bool> previewPlaying { false };
    /** Set by the editor while it shows the audio-reactive background. */
    std::atomic<bool> reactiveSkin { false };
    /** Set while a main panel of the editor exists. */
    std::atomic<bool> editorPresent { false };

    //============================================================================== sample import
    // (processor/ProcessorSampleImport.cpp, ProcessorSampleImportMod.cpp) Message thread.

    /** What a sample import tells its caller beyond success. */
    struct SampleImportOutcome
    {
        /** The PLAY-fed MOD slots captured before the reset (invalid when none were). */
        juce::ValueTree playSlotsCapture;
        /** Captured slots that found no free slot, ascending. */
        std::vector<int> droppedPlaySlots;
        bool playSlotsCarried = false;
        bool chordDetected = false;
        float chordRootHz = 0.0f;
        int chordNoteCount = 0;
        /** Locked groups the import would otherwise have changed, ascending. */
        std::vector<int> lockedGroups;
        /** The lock report; on a failed import, why the file was not used. */
        juce::String message;
    };

    /** Turns an audio file into a patch: analysis, both engines fitted (or the
        sample's own cycle drawn), envelopes, filter or resonator, body, unison,
        stereo, the movements on MOD slots, the refine source and the source
        record; locked groups stay as they are. `resetFirst` starts from the
        default state; only what is passed `undo` is recorded. False, with
        nothing changed and the reason in the outcome's `message`, when the
        file cannot be used. */
    bool importSample (const juce::File& file, bool resetFirst, juce::UndoManager* undo, SampleImportOutcome* outcome);

    /** The MOD slots the last sample import set up (-1 none): tremolo, vibrato,
        brightness LFO, onset burst, first pitch envelope, brightness MSEG,
        second pitch envelope, the envelope that fades a late vibrato in, the
        unison detune swell, the amp sustain's fall. The next import clears them first. */
    enum SampleModRole { tremoloRole, vibratoRole, brightLfoRole, burstRole, pitchEnvRole, brightMsegRole,
                         pitchEnv2Role, vibratoFadeRole, unisonSweepRole, sustainFallRole, numSampleModRoles };
    std::array<int, numSampleModRoles> sampleModSlots { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };

    /** The cycles REFINE works towards: the last sample import's two analysis cycles. */
    struct RefineSource
    {
        std::array<float, 4096> cycleA {}, cycleB {};
        /** How many of each cycle's harmonics REFINE compares (A, B): a
            recording's cycle stops at the band its sample rate left, or
            sooner where its upper harmonics are blurred; a wavetable holds all. */
        std::array<int, 2> recordedHarmonics { 256, 256 };
        bool refineAvailable = false;
    };
    RefineSource refineSource;

    /** REFINE: tunes the descriptors both engines were given (the eight timbre
        knobs, shape, pw, crush) until each engine's frame matches its cycle
        of the refine source, and writes them as one undo step "REFINE". The
        full mode also surveys the base shapes and fixed starting timbres
        (several times slower). False, with nothing changed and the reason in
        `reason`, when no import left a source or an engine plays a DRAW
        cycle. Message thread, synchronous: well under a second quick. */
    bool refineEngines (bool full, juce::String* reason = nullptr);

    //============================================================================== wavetable import
    // (processor/ProcessorWavetableImport.cpp) Message thread.

    /** Makes a wavetable file's own cycles the WAVE table of both engines: 64
        frames interpolated from its cycles, both engines' shaping set neutral.
        False, with the patch untouched and the reason in `reason`, when the
        file gives no cycle. Opens no undo step. */
    bool importWavetableLiteral (const juce::File& file, juce::String* reason = nullptr);
    /** Estimates engine A from the file's first frame and engine B from its
        last, writes both through `applyEstimatedEndpoint` (into the current
        undo step) and keeps the two cycles for REFINE. False, with the patch
        untouched and the reason in `reason`, when the file gives no frame. */
    bool importWavetable (const juce::File& file, juce::String* reason = nullptr);
    /** Writes one engine's estimated timbre into the parameters of engine A
        (suffix "") or B ("_b"): the eight timbre knobs, shape, pw, crush,
        cycle and cyclekey; shape2, shapeinf and weight stay as they are. */
    void applyEstimatedEndpoint (const VeskEngineParams& params, const juce::String& suffix);
    /** The refinable flag and the patch's source record of the last import. */
    const veskwave::ImportedTable& importedTable() const noexcept { return imported; }
    /** Sets a parameter to a plain value (through its range) with host
        notification; an id the parameter state lacks is skipped. */
    void setPlainParameter (const juce::String& id, float value);
    veskblock::SkinOnsets skinOnsets;
    /** The morph position, voice count and PLAY status the main panel draws. */
    veskblock::PanelFeed panelFeed;
    /** Audio thread: publishes the segment's morph position and how many voices sound
        (their own positions go out through the display positions). */
    void publishPlayheads (float position) noexcept;
    /** Audio thread: publishes the pattern player's step, held keys and followed input note. */
    void publishPlayStatus() noexcept;
    std::atomic<int> nonFiniteEvents { 0 };
    int timeSigNumerator = 4, timeSigDenominator = 4;
    bool hostPlaying = false;
    double blockTempoBpm = 120.0;
    double engineSeconds = 0.0;
    /** The transport of this block as the modulation sources see it. */
    veskblock::ModTransport modTransport;

    /** The side-chain input of the block: mid/side scratch, tracker feeds and holds. */
    veskblock::SideChainFeed sideChain;
    /** The LISTEN settings, written in place by the LISTEN panel. */
    VeskListen::ListenSettings listenSettings;
    /** LISTEN's block state and the readings it publishes for the panel. */
    veskblock::ListenOffsetState listenOffsets;
    /** The settings from the state child "listenInput"; switches LISTEN off. Message thread. */
    void loadListenFromState();
    /** Stores the settings into the child "listenInput" of `tree`, never recorded for undo. */
    void writeListenToTree (juce::ValueTree tree, juce::UndoManager* um) const;
    /** FREEZE: writes what LISTEN shows into the parameters as one undo step
        "FREEZE INPUT" and switches LISTEN off. Message thread. */
    void freezeListen();
    // Preview slot of the sample browser (processor/ProcessorPreviewSlot.cpp). Message thread.
    /** Puts the file into the preview slot, decoded ahead on the preview thread
        so the block only copies samples; false, and the audition stopped and
        the slot emptied, when no reader takes the file. */
    bool loadPreviewFile (const juce::File& file);
    /** The same for a reader already made (null empties the slot). */
    bool loadPreviewReader (std::unique_ptr<juce::AudioFormatReader> reader);
    /** Puts a wavetable's frames into the slot as a 2.5 s morph at 130.81 Hz
        peaking at 0.5; false, and the slot emptied, without frames. */
    bool loadPreviewFrames (std::vector<std::vector<float>> frames);
    /** Plays the slot from its start; nothing without a source. */
    void playPreview();
    /** Ends the audition at once and empties the slot. */
    void stopPreview();
    bool isPreviewPlaying() const noexcept { return previewPlayer.isPlaying(); }
    /** Frames of the audition decoded ahead and not yet mixed. */
    int previewFramesAhead() const noexcept { return previewPlayer.bufferedFrames(); }
    /** True once the audition's source has been decoded to its end. */
    bool previewDecodedToEnd() const noexcept { return previewPlayer.decodedToEnd(); }
    /** The frequency the listen voice plays, 0 when none; the LISTEN panel shows it. */
    float listenVoiceHz() const noexcept { return listenFollow.targetHz.load (std::memory_order_relaxed); }
    /** The note the listen voice was started with, -1 when none plays. */
    int listenVoiceNote() const noexcept { return listenFollow.note; }
    /** Some active MOD slot follows the side chain (source FOLLOW, TAP SIDECHAIN); set by the modulation pass. */
    bool modFollowsSidechain = false;
    VeskListen::Worker& getListenWorker() noexcept { return listenWorker; }

private:
    /** The application half of importSample, inside the load gate. */
    void applySampleImport (const VeskSampleResynth::Analysis& analysis, const VeskSampleResynth::Plan& plan,
                            const juce::File& file, bool resetFirst, juce::UndoManager* undo,
                            SampleImportOutcome& outcome);
    /** Clears the MOD slots of the previous import, then sets up the new ones. */
    void applySampleModSlots (const VeskSampleResynth::Analysis& analysis, const VeskSampleResynth::Plan& plan,
                              juce::UndoManager* undo);

    struct VeskVST3Extensions : juce::VST3ClientExtensions
    {
        bool getPluginHasMainInput() const override { return false; }
    };

    /** Marks the patch modified on any parameter change outside a whole-state
        load. Called on the thread that changed the parameter, which may be the
        host's audio thread for automation, so it only stores an atomic. */
    struct PresetDirtyParamListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override;
        VeskAudioProcessor* owner = nullptr;
    };

    /** One timer for the message thread's polls of what the audio thread
        leaves it: slot launches, the latency to report and, while no
        controller moves, MIDI learn. Every timer wakes the message thread
        on its own, so an idle instance sleeps longer with one. All that work
        comes from audio blocks, so the polls keep their quick spacing only
        while blocks arrive (or a replaced slot block waits to be freed).
        A poll that finds no block since the one before puts them to sleep:
        no timer runs, the parameter state's flush rests too (after one last
        flush), and whatever needs the polls again wakes them: the next audio
        block (a host may stop and resume calling the audio thread without a
        word), a parameter change on any thread, a MIDI-learn map another
        instance published, a prepare. The audio thread's wake is lock-free:
        it finds the sleep flag at its block start and posts to a waker
        thread, which hands the wake to the message thread. */
    struct PlaySlotSyncPoller : private juce::Timer, private juce::AsyncUpdater
    {
        static constexpr int quickMs = veskblock::LatencyReport::pollIntervalMs;
        explicit PlaySlotSyncPoller (VeskAudioProcessor& p);
        ~PlaySlotSyncPoller() override;
        void timerCallback() override;
        /** Rests the own timer while another clock runs `runIfDue`, and starts it again after. */
        void ride (bool riding);
        /** Polls when the spacing has passed since the last poll (a few ms early still counts). */
        void runIfDue (double nowMs);
        /** Any thread but the audio thread: back to the quick spacing. */
        void wake();
        /** Any thread, the audio thread too: wakes the polls when they sleep.
            Lock-free and wait-free; while they are awake, one atomic load. */
        void wakeIfAsleep() noexcept
        {
            if (asleep.load() && asleep.exchange (false))
                waker.post();
        }
        /** Message thread: whether the polls sleep, no audio block having arrived since the poll before. */
        bool resting() const noexcept { return sleeping; }
        VeskAudioProcessor& owner;
        double lastPollMs = -1.0e9;
        /** A refresh this much early still polls: at 100 Hz every fifth, at 60 Hz every third. */
        static constexpr double earlyMs = 5.0;

    private:
        void handleAsyncUpdate() override { awaken(); }
        /** Message thread: the polls and the parameter state's flush run again. */
        void awaken();
        /** Message thread: no timer from here on until something wakes the polls. */
        void fallAsleep();
        bool ridden = false;
        bool sleeping = false;
        std::uint32_t blocksSeen = 0;
        /** Raised while the polls sleep; whoever takes it down first wakes them. */
        std::atomic<bool> asleep { false };
        veskplatform::MessageThreadWake waker { [this] { awaken(); } };
    };

    /** Wakes the message polls on every parameter change, on the thread that
        made it. The framework tells processor listeners after the parameter
        state has marked the value for its flush, so a flush that follows a
        sleep either finds the mark or the change finds the sleep and wakes. */
    struct ParameterMoveWake : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        VeskAudioProcessor* owner = nullptr;
    };
    /** The parameter state's own flush timer, which its class keeps to itself. */
    juce::Timer& parameterFlushTimer() noexcept;
    const juce::Timer& parameterFlushTimer() const noexcept;
    /** Message thread: flushes what is pending and stops the flush timer. */
    void restParameterFlush();
    /** Message thread: the flush timer runs again (at once when nothing waits). */
    void resumeParameterFlush();

    /** Sets the live and detached slots as one step of the current transaction. */
    void setLiveSlots (int live, int detached, juce::UndoManager* undo);
    /** The live settings, pattern and lanes as one slot record. */
    VeskPlay::PlaySnapshot liveSnapshot() const;
    /** Gives an empty slot name its default caption. */
    void nameSlotIfEmpty (int slot);
    /** Names the step on `undo` and rewrites the PLAY trees through it (or without undo). */
    void recordPlayBank (juce::UndoManager* undo, const juce::String& stepName);
    /** The launch of a slot into the live state, also when the audio thread launched it. */
    void switchLiveToSlot (int slot, juce::UndoManager* undo);
    /** The launch sequence number the poller handled last. */
    std::int32_t lastLaunchSeq = 0;

    /** Applies captured controller values every 16 ms while controllers
        move, a learn waits or values are held against automation; while
        nothing moves its own timer rests and the slot poller's slower one
        looks for it (restingPoll), so an idle instance sleeps. */
    struct MidiLearnPoller : private juce::Timer
    {
        static constexpr int quickMs = 16;
        /** Rests from the start: nothing moves yet, and the slot poller's poll wakes it. */
        explicit MidiLearnPoller (VeskAudioProcessor& p) : owner (p) {}
        ~MidiLearnPoller() override { stopTimer(); }
        void timerCallback() override;
        /** The poll while the own timer rests; it runs again once anything moves. */
        void restingPoll();
        VeskAudioProcessor& owner;
        int activitySeen = 0;
    };

    static BusesProperties makeBuses();
    static void eqAnalyzerTapThunk (void* context, const float* const* channels, int numSamples) noexcept;
    static void eqAnalyzerTapDryThunk (void* context, const float* const* channels, int numSamples) noexcept;
    static void imageTapThunk (void* context, const float* const* channels, int numSamples) noexcept;
    float curvedValue (const char* id, float fallback) const noexcept;
    float slotDepthSetting (int slot) const noexcept;
    /** Audio thread: whether any voice sounds (below the pool's in-use bound). */
    bool anyVoiceActive() const noexcept;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    // Subsystem loaders run by construction and by a restore.
    void syncFilterFlagMirrorsFromState();
    void runStateLoaders();
    /** The legacy migration's value of a parameter (plain units). */
    float legacyParamValue (const juce::ValueTree& tree, const juce::String& id, int lockMask, bool preferLive) const;
    /** Whether routing (slot, target) carries a depth, bypass, curve or time setting. */
    bool routingHoldsData (int slot, int target) const;
    /** The literal table's Base64 text and the version it was made for (two savers share it). */
    mutable juce::String literalTextCache;
    mutable int literalTextCacheVersion = -1;
    mutable juce::CriticalSection literalTextLock;
    float currentPlainValue (const char* id) const;

    void sizeVoicePool();
    void computeTargetRanges();
    void copySettingsIntoState();
    void doPanic() noexcept;
    void midiLearnInit();
    void midiLearnShutdown();
    void midiLearnSkipCaptured() noexcept;
    void midiLearnApply (int cc, float value, juce::uint32 nowMs);
    void midiLearnWriteParam (juce::RangedAudioParameter&, const juce::String& id, float normalised, int logKind, int cc);
    void prepareVoicePool (double rate, int block);
    void prepareEffects (double rate, int block);
    void prepareBlockDriver (double rate, int block);
    void waitForPendingTablesOffline();

    // Steps of the audio block, in the order the block runs them.
    void retuneVoicesFromMts() noexcept;
    void readBlockSwitches() noexcept;
    void feedSideChain (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void runGeneratorOfflineStep() noexcept;
    void readHostPosition (int numSamples) noexcept;
    void scanMidiBeforeAudition (const juce::MidiBuffer& midi, int numSamples) noexcept;
    void filterNotesAndTrackKeys (juce::MidiBuffer& midi) noexcept;
    void runPlayStep (juce::MidiBuffer& midi, int numSamples) noexcept;
    /** The PLAY settings of the block, with the PLAY modulation the previous block left. */
    VeskPlay::Params readPlayParams() noexcept;
    void runModulationPass (int numSamples) noexcept;
    void prepareBlockSettings (int numSamples) noexcept;
    /** Keeps this block's modulation of the PLAY settings for the PLAY step of the next block. */
    void latchPlayModulation() noexcept;
    void prepareEffectParameters (int numSamples) noexcept;
    void renderVoicesBetweenEvents (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept;
    void runListenVoice (int numSamples) noexcept;
    void finishBlockModulation (const juce::AudioBuffer<float>& buffer) noexcept;
    void runEffectsStage (juce::AudioBuffer<float>& buffer) noexcept;
    void runOutputGainAndLimiter (juce::AudioBuffer<float>& buffer) noexcept;
    void runOutputGuardAndAlignment (juce::AudioBuffer<float>& buffer) noexcept;
    void runLoadFadeAndPreview (juce::AudioBuffer<float>& buffer) noexcept;
    void sendBlockMidi (juce::MidiBuffer& midi) noexcept;
    /** Latency of the oversampled stages engaged now (filters, and the rack's when it runs). */
    int engagedStageLatency() const noexcept;

    // The post chain's part of the block (processor/block/ProcessorPostStep.cpp).
    void resolvePostTargets();
    void preparePostParameters() noexcept;
    void runPostGroup (bool beforeRack, juce::AudioBuffer<float>& buffer, int numChannels, bool advance) noexcept;
    /** A parameter's value through its response curve (0 for none). */
    float readCurved (const std::atomic<float>* value) const noexcept;
    /** A setting with the block's modulation of its target laid on (through a drawn curve when it has one). */
    float modulatedSetting (int target, float curvedValue, const std::atomic<float>* raw,
                            const veskcurve::Param* param) const noexcept;

    // The effect rack's settings of the block (processor/block/ProcessorEffectsStep.cpp).
    void resolveEffectTargets();
    /** True when some knob's modulation sum differs from the one `knobbed` was made with (and keeps the new sums). */
    bool effectKnobSumsMoved() noexcept;
    void modulateEffectKnobs() noexcept;
    void runSyncMultStep (int numSamples) noexcept;
    void runEffectGates (int numSamples) noexcept;
    void runDelayKeyStep() noexcept;

    // The RERE8R's notes (processor/block/ProcessorRezNotes.cpp).
    struct RezSnapContext;
    void resolveRezKeys (veskfx::RezParams& params) noexcept;
    void resolveRezScale (veskfx::RezParams& params) noexcept;
    void resolveRezSideChain (veskfx::RezParams& params, int numSamples) noexcept;
    void detectRezChord (int voices) noexcept;
    void resolveRezTimbre (veskfx::RezParams& params, int numSamples) noexcept;
    const Voice* newestHeldVoice() noexcept;

    // Voices between MIDI events (processor/block/ProcessorVoices.cpp).
    void fadeExcessVoices() noexcept;
    void renderSegmentAndProbe (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    void handleVoiceEvent (const juce::MidiMessageMetadata& event, const juce::MidiBuffer& midi, int position,
                           int bufferIndex) noexcept;
    bool isPatternEvent (const juce::MidiBuffer& midi, int bufferIndex, bool noteOn, int position, int note,
                         int channel) const noexcept;
    void noteOff (int note, float velocity, int channel, int origin) noexcept;
    /** A note-off's release, or its sustain while the pedal is down (and PLAY off). */
    void releaseOrSustain (Voice& voice, float velocity) noexcept;
    /** Controller 64: pedal up releases the voices it sustained. */
    void setSustainPedal (bool down) noexcept;
    void monoNoteOff (int note, float velocity, int channel) noexcept;
    void allNotesOff() noexcept;
    int countLiveVoices() noexcept;
    /** The live voices once the last note-on's copies started, -1 when that
        note-on started none the poly way (it counted them as it went). */
    int liveAfterNoteOn = -1;

    //==============================================================================
    juce::UndoManager undoManager { 24000000, 99 };
    juce::AudioProcessorValueTreeState parameterState;
    veskcurve::Bank curveBank;
    veskparams::ParamPointerCache paramCache;
    VeskVST3Extensions vst3Extensions;
    GlobalUiSettings uiSettings;
    veskupdate::Service updateService;
    /** The factory bank's install into the data folder, shared by every instance of the process. */
    juce::SharedResourcePointer<veskfactory::FactoryInstaller> factoryBankInstall;

    int presetLockMask = 0;
    // Set from any thread that changes a parameter, read by the editor.
    std::atomic<bool> presetModified { false };
    std::atomic<bool> loadingState { false };
    juce::ValueTree factoryDefaultState;
    PresetDirtyParamListener presetDirtyListener;
    veskparams::SettingChangeRaiser settingChangeRaiser;
    std::optional<LoadIdentity> pendingLoadIdentity;
    vesksnap::PackedPtr lastAfterSnapshot;
    /** Child trees a load removed, put back as the same nodes by a later load or undo. */
    veskstate::ChildTreeKeeper childKeeper;
    /** The full-state restore of the apply step (parameters, root properties, children, loaders). */
    void restoreFullState (const juce::ValueTree& snapshot);
    /** Source fields from a loaded document's metadata and embedded source file. */
    void takeSourceFromDocument (const juce::XmlElement& document);

    std::unique_ptr<VoicePool> voicePool;
    veskvoice::VoiceEngineState voiceEngine;
    void voiceBlockStart() noexcept;
    /** Returns false for a legato note, which only glides the sounding voice. */
    bool startMonoNote (int note, float velocity, int channel, double hz, float notePitch) noexcept;
    void startPolyNote (int note, float velocity, int channel, double hz, float notePitch, bool fromPattern) noexcept;
    // Per-voice envelopes and modulation (engine/voice/VoiceSlotStart.cpp, VoiceSlotStep.cpp, VoiceModulation.cpp).
    /** Bit s: MOD slot s is on. Read once for all the voices a note starts. */
    std::uint16_t activeSlotMask() const noexcept;
    void startVoiceModulation (Voice& voice, bool wasSounding, std::uint16_t activeSlots) noexcept;
    void releaseVoiceModulation (Voice& voice) noexcept;
    void latchVoiceContext (Voice& voice, int note, float velocity, int voicesBefore, std::uint16_t activeSlots) noexcept;
    /** After a note start's voices: the global slots its trigger settings restart. */
    void restartSlotsAtNoteStart (bool firstKey) noexcept;
    /** One sample of every active slot; a slot `readEachSample` leaves out gets no value where that changes nothing later. */
    void runSampleSlotStep (std::array<float, 12>& values, const std::array<bool, 12>& readEachSample) noexcept;
    bool runVoiceSlotStep (Voice& voice, const std::array<float, 12>& sampleValues, double runningTime) noexcept;
    /** Block end: every sounding voice's analysing followers read the block they heard. */
    void finishVoiceAnalysers (int numSamples) noexcept;
    float liveVoiceContext (const Voice& voice, int selection, double runningTime, float fallback) const noexcept;
    /** A per-voice slot's raw source value in one voice, before its output chain. */
    float voiceSourceReading (const Voice& voice, int slot) const noexcept;
    float advanceVoiceEnvelopes (Voice& voice) noexcept;
    /** Which voice envelopes run on the voice's own (modulated) settings rather than the shared ones. */
    struct VoiceEnvelopeOwnership
    {
        bool amp = false, filter = false, filter2 = false;
        bool any() const noexcept { return amp || filter || filter2; }
    };
    VoiceEnvelopeOwnership voiceEnvelopeOwnership() const noexcept;
    void sumVoiceOffsets (Voice& voice, float blockPosition, bool computing) noexcept;
    void rebuildVoiceEnvelope (Voice& voice, tarvol::EnvConfig& config, const tarvol::EnvConfig& global, int firstRow, int firstTarget, float* cache, int& cacheEpoch, const float* blockOffsets) noexcept;
    void unisonBlockStep() noexcept;
    veskblock::FilterSwitch filterSwitch;
    veskblock::FilterBlockValues filterValues;
    void readFilterValues (bool filter2Active, bool reload) noexcept;
    veskblock::VoiceSoundBlock soundValues;
    veskvoice::DisplayPositions displayPositions;
    /** AIR, MESH and BODY values of the block, with their flags. */
    void readVoiceSoundValues (bool reload) noexcept;
    /** Samples the filter section delays the voices by with the settings applied now. */
    int filterSectionLatency() const noexcept;
    /** Runs every voice's own effect copies over its buffers and adds them to the output. */
    void runPolyEffects (juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    /** One stretch of a segment through every sounding voice. */
    void renderStretch (juce::AudioBuffer<float>& buffer, int start, int length, bool anyPoly) noexcept;
    /** A parameter read raw when its drawn curve is applied after modulation (the voices apply it), else through its curve. */
    float rawIfCurved (int target, veskparams::ValuePtr raw) const noexcept;
    veskblock::ModDisplaySnapshot modSnapshot;
    /** One envelope's four parameters (attack, decay, sustain, release), its X10 switch and its curve store. */
    struct EnvelopeParams
    {
        std::array<veskparams::ValuePtr, 4> values;
        veskparams::ValuePtr x10;
        const tarvol::EnvShape* shape;
    };
    void readEnvelopeSettings (tarvol::EnvConfig& config, const EnvelopeParams& params, int firstTarget, float* base,
                               float* offsets) noexcept;
    /** A parameter read for the block with an offset: through its drawn curve when it has one, else on top of its curved value. */
    float blockModulatedRead (int target, veskparams::ValuePtr raw, float offset, bool onTop) const noexcept;
    void writeModDisplay (int numSamples, const Voice* newest) noexcept;
    /** The live voice started last, or null. */
    const Voice* newestLiveVoice() noexcept;
    int polyphonyLimit = 64;
    int preparedBlockSize = 512;
    double preparedSampleRate = 44100.0;
    /** Set once the buffers are sized for a stream; until then a block is answered with silence. */
    std::atomic<bool> preparedForPlay { false };
    double hostTempo = 120.0;

    VeskAudition::AuditionPlayer auditionPlayer;
    VeskAudition::PreviewRecorder previewRecorder;
    VeskPlay::PlayEngine playEngine;
    VeskPlay::SlotBank slotBank;
    /** The live pattern and lanes, written on the message thread only; the
        player plays the copies handed over by `liveHandoff`. */
    VeskPlay::Pattern livePattern;
    VeskPlay::Lanes liveLanes;
    VeskPlay::LiveHandoff liveHandoff;
    veskblock::PlayStepState playStep;
    VeskPlay::RangedValues<int> playRanges;
    std::unique_ptr<PlaySlotSyncPoller> playSlotSyncPoller;
    ParameterMoveWake parameterMoveWake;

    veskmidi::CaptureTables learnCapture;
    std::array<int, 128> ccApplied {};
    int activityAtArm = 0;
    juce::uint32 armTimeMs = 0;
    int seenGeneration = 0;
    std::vector<veskmidi::Gesture> mlGestures;
    std::vector<veskmidi::Hold> mlHolds;
    veskmidi::DebugLog mlLog;
    bool midiLearnDebugLog = false;
    std::vector<std::pair<juce::RangedAudioParameter*, std::unique_ptr<veskmidi::ParamListener>>> mlListeners;
    std::unique_ptr<MidiLearnPoller> midiLearnPoller;

    tarvol::VeskModEngine modEngine;
    veskmod::RoutingRemaps remaps;
    veskblock::RoutingBlock routing;
    veskblock::ModContext modContext;
    veskblock::TimeCounters timeCounters;
    bool filter2WasActive = false;
    // The routing stage of the block (processor/block/ProcessorRoutingStage.cpp).
    void runRoutingStage (int numSamples) noexcept;
    void updateRemapTimeGains (int sampleOffset) noexcept;
    /** Works out again which targets each slot reaches, once a depth or anything else moved the count. */
    void refreshRoutedLists() noexcept;
    void findRoutedTargets() noexcept;
    void sumFastTargets() noexcept;
    void sumPerVoiceAmounts() noexcept;
    void runInheritedOutputStage (float blockSeconds) noexcept;
    void sumTargets() noexcept;
    void addPadEdges() noexcept;
    void applyListenOffsets (std::array<float, numTargets>& shared, bool& shapingModulated, int numSamples) noexcept;
    // LISTEN's part of it (processor/block/ProcessorListenOffsets.cpp).
    void resolveListenTargets();
    float listenTargetOffset (int target, float value, float strength) const noexcept;
    void listenShapeStep (int engine, bool enabled, float coefficient, std::array<float, numTargets>& shared,
                          bool& shapingModulated) noexcept;
    void addListenOffset (int target, float offset, std::array<float, numTargets>& shared, bool& shapingModulated) noexcept;
    void closeRoutingStage() noexcept;
    // Slot key modulation (processor/block/ProcessorSlotKeys.cpp).
    void sumSlotKeys (int slot, std::initializer_list<int> keys, const veskblock::SlotRow& sources) noexcept;
    void sumSyncMult (int slot, const veskblock::SlotRow& sources) noexcept;
    float modulatedSlotKey (int slot, int key, veskparams::ValuePtr value, float fallback) const noexcept;
    // The modulation pass (processor/block/ProcessorModulationPass.cpp).
    /** Returns the newest live voice's start stamp (-1 with none) and sets `newest` to that voice. */
    std::int64_t scanLiveVoices (int numSamples, const Voice*& newest) noexcept;
    void updateSlotGates() noexcept;
    /** The pattern player's current lane (TIMBRE A, TIMBRE B, VELOCITY, ACCENT, HARMONIC) for PLAY slots. */
    float playLaneValue (int output) const noexcept;
    /** The lane values of a note the player generated in this block, found by
        (position, note, channel) in its note log; null for a played note. */
    const VeskPlay::NoteLaneValues* generatedNoteLanes (int position, int note, int channel) const noexcept;
    /** The lane values of the pattern note whose voices are starting, else null. */
    const VeskPlay::NoteLaneValues* startingNoteLanes = nullptr;
    float modulatedMacro (int slot, float smoothed) const noexcept;
    float slotOutputStage (int slot, float reading, float blockSeconds) noexcept;
    void fillSlotChain (int slot) noexcept;
    std::array<float, numTargets> targetModSpan {};
    std::array<bool, numTargets> targetSkewed {};
    std::array<juce::NormalisableRange<float>, numTargets> targetRanges;
    mutable veskblock::OffsetOnTopMemo<numTargets> offsetOnTop; ///< audio thread: applyModOffsetOnTop's last results
    std::array<veskcurve::Param*, numTargets> targetCurveParams {};
    std::array<const std::atomic<float>*, numTargets> targetValues {};
    std::array<std::atomic<float>, numTargets> targetModSum {};
    /** Raised (release) after a thread other than the audio thread stores into
        `targetModSum`: the audio thread then stores every sum afresh, where it
        otherwise stores only the sums that moved. */
    std::atomic<std::uint32_t> targetSumsOverwritten { 0 };
    void publishTargetSums() noexcept;

    VeskListen::Worker listenWorker;
    veskpitch::Tracker listenTracker;
    std::array<int, 2> displayTracked { -1, -1 };
    veskrun::RunSwitches switches;
    std::atomic<bool> ecoModeLive { true };
    std::atomic<bool> engModeModulated { false };
    std::atomic<int> engModeEffective { 1 };
    int engModeHeld = 1;
    veskrun::PrepareCounters counters;
    veskblock::LatencyAlign alignDelay;

    vesktuning::TablePublisher tuningTables;
    std::atomic<bool> ignoreMts { false }, mtsActive { false }, mtsActiveUi { false };
    veskplatform::mts::Client* mtsClient = nullptr;

    VeskTableGenerator tableGenerator;
    // Audio side of the table hand-over; declared after the generator so
    // its hazard slots are released before the generator frees the sets.
    VeskTablePickup tablePickup { tableGenerator };
    VeskTableRequester tableRequests;

    veskfx::FxRack fxRack;

    /** What the block driver keeps for the effects rack from block to block. */
    struct EffectBlockState
    {
        static constexpr int numKnobs = 69;
        veskfx::FxParamSource source;
        /** This block's settings, from `knobbed` with what the block works out on top. */
        veskfx::FxRackParams settings;
        /** The parameters through their curves: read again only when a setting moved. */
        veskfx::FxRackParams read;
        /** `read` with the knobs' modulation: again only when a setting or a knob's sum moved. */
        veskfx::FxRackParams knobbed;
        std::array<float, numKnobs> knobSums {};
        veskparams::SettingWatch settingsWatch;
        std::array<int, numKnobs> knobTargets {};
        std::array<const std::atomic<float>*, numKnobs> knobValues {};
        std::array<veskcurve::Param*, numKnobs> knobParams {};
        std::array<int, veskfx::numModules> onTargets {};
        std::array<int, 3> syncMultTargets {};
        std::array<bool, veskfx::numModules> moduleOn {};
        std::array<veskblock::SyncMult, 3> syncMult;
        float delayKeyRatio = 1.0f;
        float newestNoteHz = 110.0f;
        /** The rack-wide bypass as this block reads it, for the voices' copies and the rack alike. */
        bool rackOff = false;
    };
    EffectBlockState fxBlock;
    veskblock::SyncMultSettings fxSyncMultSettings;
    veskpost::PostChain postChain;
    veskpost::LimitModule limiter;
    veskblock::PostBlockState postBlock;
    veskblock::RackStage rackStage;
    veskblock::OutputGain outputGain;
    veskpitch::Tracker rezTracker;
    /** Reports latency changes the audio block notices from a message-thread timer. */
    veskblock::LatencyReport latencyReport { [this] (int samples) { setLatencySamples (samples); } };
    /** The RERE8R look-ahead that the reported latency includes: the one whose delay is applied. */
    std::atomic<int> rezLookaheadReported { 0 };
    int rezLookaheadInUse = 0;
    veskblock::RezNoteState rezNotes;
    veskblock::RezScStatus rezScStatus;
    veskmesh::Tables meshTables;
    veskwave::ImportedTable imported;
    veskblock::ListenVoiceState listenFollow;
    /** The live voice marked as listen voice, or null. */
    bool hasLiveListenVoice() noexcept;
    void retuneListenVoices (double targetHz) noexcept;
    veskstate::RootMirrors mirrors;
    // parameterChanged runs on whichever thread moved "morphblur".
    std::atomic<bool> blurAbove03 { false }, blurAbove0 { false };
    bool playBankReloadPending = false;
    /** Whether an undo or redo is changing the PLAY bank's trees (this node or one inside them). */
    bool undoChangesPlayBank (const juce::ValueTree& tree) const;
    /** The slot's MSEG text; an empty one on an MSEG slot becomes the default shape. */
    void setSlotMsegForSource (int slot, const juce::String& text);
    /** Depth and bypass 0 and no remaps for all of the slot's routings. */
    void clearSlotRoutingTables (int slot);
    /** The slot's knobs ("lfo" + n + "_" + key; only `onlyKeys` when given) to their defaults, one gesture each. */
    void setSlotParamsToDefault (int slot, const juce::StringArray* onlyKeys);

    /** MPE input mode: set by the message thread, read by the audio block. */
    std::atomic<bool> mpeInput { false };
    bool mpeOn() const noexcept { return mpeInput.load (std::memory_order_relaxed); }

    // Block driver state.
    struct BlockParams
    {
        const std::atomic<float>* playSource = nullptr;
        const std::atomic<float>* rezMode = nullptr;
        const std::atomic<float>* rezScLook = nullptr;
        const std::atomic<float>* rezScVoices = nullptr;
        const std::atomic<float>* rezScRange = nullptr;
    };
    BlockParams blockParams;
    veskblock::ControllerTable controllerState;
    veskblock::KeyState keyState;
    veskblock::NoteFilter noteFilter;
    veskblock::VoiceMeter voiceMeter;
    veskblock::MonoCheck monoFold;
    veskblock::LoadFade loadFade;
    int blockSamples = 1;
    bool stateReplacedThisBlock = false;
    bool playSidechainSource = false, rezSidechainMode = false;
    bool blockHostPlaying = false;
    bool modTransportWasPlaying = false;
    int glideModeOfBlock = 0;
    juce::MidiBuffer blockMidi;
    std::atomic<double> standaloneTempo { 120.0 }; // written by the editor, read by each block
    VeskStandaloneSync standaloneSync;
    juce::AudioFormatManager audioFormats;
    VeskPreviewPlayer previewPlayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessor)
};
