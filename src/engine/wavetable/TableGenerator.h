#pragma once

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FrameStages.h"
#include "engine/wavetable/TableParams.h"
#include "engine/wavetable/TableSet.h"
#include "platform/DispatchSemaphore.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The wavetable generator: renders table sets on its own thread
    ("VeskTableGen") when asked, publishes them by atomic exchange and frees
    replaced sets once no hazard slot of the audio side names them. */
class VeskTableGenerator : private juce::Thread
{
public:
    VeskTableGenerator();
    ~VeskTableGenerator() override;

    //==============================================================================
    /** Renders and publishes a set synchronously; only before start(). */
    void renderInitial (const VeskTableParams& params);

    /** Starts the generator thread. When no set is published yet, first
        renders one synchronously from the parameter provider (default
        table parameters when there is none). */
    void start();

    /** Asks for a generation. Lock-free: the audio thread may call it. The
        semaphore is signalled only by the request that raised the wake flag,
        so a burst of requests wakes the thread once. An urgent request (a
        user or host edit) skips the settle and throttle waits. */
    void request (bool urgent) noexcept;

    /** Asks for a display-table refresh only (audio thread, lock-free). */
    void requestDisplay() noexcept;

    /** Offline rendering: waits (at most budgetMs in total) until every
        request raised so far is answered. Returns false on timeout. */
    bool offlineWait (int budgetMs = 2000) noexcept;

    /** Audio thread, every block: offline state and offline clock. */
    void setOfflineState (bool isOffline, int clockMs) noexcept;

    //==============================================================================
    std::function<VeskTableParams()> parameterProvider;
    /** Axis offsets of the first and second layout axis for the display. */
    std::function<float()> displayPositionA;
    std::function<float()> displayPositionB;
    /** Whether anyone shows the display table (the editor is open). */
    std::function<bool()> displayWanted;

    //==============================================================================
    // Request side.
    std::atomic<bool> tablesDirty { false };
    std::atomic<int> requestCounter { 0 };
    std::atomic<bool> wakePending { false };
    std::atomic<bool> urgentRequest { false };
    std::atomic<bool> axisRefresh { false };
    std::atomic<bool> offline { false };
    std::atomic<int> offlineClockMs { 0 };
    /** The request number an offline waiter is waiting for. */
    std::atomic<int> offlineTarget { 0 };

    // Answer side.
    std::atomic<int> doneCounter { 0 };
    std::atomic<bool> doneSignalled { false };
    /** The last request was answered without building (offline spacing). */
    std::atomic<bool> buildDeferred { false };
    std::atomic<int> lastBuiltRequest { 0 };
    /** Number of sets actually built, for tests and diagnostics. */
    std::atomic<int> buildCount { 0 };

    veskplatform::DispatchSemaphore& doneSemaphore() noexcept { return doneSem; }

    //==============================================================================
    // Publication. The audio side names every set it may still read in one of
    // the hazard slots: 0 previous, 1 current, 2 pending, 3 during pickup.
    static constexpr int numHazards = 4;
    std::atomic<VeskTableSet*> publishedSet { nullptr };
    std::array<std::atomic<const VeskTableSet*>, numHazards> hazard {};
    std::atomic<VeskDisplayTable*> publishedDisplay { nullptr };

    /** Copies the params the newest set was built from. Safe from any thread:
        the generator may already be in its next pass. */
    VeskTableParams lastBuilt() const
    {
        const std::lock_guard<std::mutex> hold (lastBuiltLock);
        return lastBuiltParams;
    }

    //==============================================================================
    // Inputs from the message thread.
    /** Replaces drawn single cycle slot (0..3) with n >= 2048 samples. */
    void setDrawnCycle (int slot, const float* samples, int n);
    /** Change counter of the drawn cycles, for the table provider. */
    int drawnCycleVersion() const noexcept { return drawVersion.load(); }
    /** Fills literalSource from numCycles (up to 64) cycles of 2048 samples,
        each cycle twice in a row, the rest silent, and sets
        literalSourcePending; the next build with literalOn plays it. */
    void setLiteralCycles (const float* cycles, int numCycles);

    /** The literal wavetable as 64 records of 4096 samples, each record its
        2048-sample frame twice in a row. The message thread fills it under
        literalSourceLock and sets literalSourcePending; the generator takes
        it into literalRecords before its next build. */
    static constexpr int literalSourceSize = 64 * 4096;
    std::vector<float> literalSource;
    bool literalSourcePending = false;
    std::mutex literalSourceLock;
    /** The generator's own copy of the literal records (generator thread). */
    const std::vector<float>& takenLiteralRecords() const noexcept { return literalRecords; }

    //==============================================================================
    // Rendering (generator thread, or the caller before start()).
    void renderSet (const VeskTableParams& params, VeskTableSet& set);
    void renderTable (const VeskTableParams& params, VeskTable& table);
    /** Returns axis value, base and step. */
    std::array<float, 3> renderStripInto (const VeskTableParams& params, VeskTable& table);
    void renderMasterDisplay (const VeskTableParams& params, VeskDisplayTable& display, float offset1, float offset2);
    void retireDisplay (VeskDisplayTable* old);

    void renderFrame (const VeskEngineParams& params, float* out, float random, int32_t seed) noexcept;
    void baseShapeHarmonics (int shape, int32_t seed, float* magnitudes, float* phases) const noexcept;
    void spectrumToTime (const float* magnitudes, const float* phases, float* out, float weight) noexcept;
    void buildDissolveFrame (float t, float* out) noexcept;

    void buildMips (const float* frame, VeskTable& table, int frameIndex) noexcept;
    void buildBlurLevels (VeskTable& table, bool blurOn, bool smearOn) noexcept;
    void buildSmearLevel (VeskTable& table, int level) noexcept;

    bool subOctave = false;

    /** Sizes of the retire list and spare pool (tests). */
    size_t retiredCount() const noexcept { return retired.size(); }
    size_t spareCount() const noexcept { return spares.size(); }
    /** Publishes a finished set and trims the retire list (generator thread). */
    void publish (std::unique_ptr<VeskTableSet> set);
    /** A set to render into: a spare single-table set or a new one. */
    std::unique_ptr<VeskTableSet> obtainSet (int layout);

private:
    void run() override;
    void wakeThread() noexcept;
    void answer (int requestNumber) noexcept;
    enum class Pass { built, answered, retry };
    Pass buildPass();
    void displayPass();
    void trimRetired();
    void takeDrawnCycles();
    void takeLiteralSource();
    /** Whether literal records have arrived (generator thread). */
    bool hasLiteral() const noexcept;
    void renderLiteral (const VeskTableParams& params, VeskTable& table);
    void publishDisplay (const VeskTableParams& params, float offset1, float offset2);
    static int nowMs() noexcept;

    // frame rendering helpers
    static float curveAt (float curve, float x) noexcept;
    static VeskEngineParams morphed (const VeskEngineParams& a, const VeskEngineParams& b, float t) noexcept;
    static void applyDetail (VeskEngineParams& e, float detail, float n) noexcept;
    /** Renders an endpoint frame and keeps bins 1..512 of it for dissolves. */
    void storeDissolveEndpoint (int which, const VeskEngineParams& e, const VeskTableParams& p) noexcept;
    /** How a table's frames are rendered: every frame alike (one rendered,
        the rest copied: step = numFrames) or each its own (step = 1), and
        whether BLEND dissolves between the endpoints. */
    struct FramePlan
    {
        int step = 1;
        bool blend = false;
    };
    /** Plans the frames of a table and, when BLEND dissolves, stores both endpoints. */
    FramePlan startFrames (const VeskTableParams& p) noexcept;
    /** One frame at curved morph position t into frameBuf; sets subOctave. */
    void synthesiseFrame (const VeskTableParams& p, const VeskEngineParams& a, const VeskEngineParams& b,
                          float t, float detailN, bool blend) noexcept;
    void renderStacked (const VeskTableParams& p, VeskTableSet& set);
    void renderGrid (const VeskTableParams& p, VeskTableSet& set);
    /** The generator's transforms and buffers as the shared frame stages take them. */
    vesktable::FrameScratch frameScratch() noexcept;
    /** Levels firstLevel..31 of a frame record from a 4096-point full-cycle
        spectrum or a 2048-point one-period spectrum, gain-matched to r0. */
    void spectrumToMips (const vesktable::Complex* spec, bool fullCycle, float* record, int firstLevel, float r0) noexcept;
    void boxPasses (const float* const* src, float* const* dst, int count, int length, int radius, bool halve) noexcept;
    using ShapeMods = vesktable::ShapeMods;
    void shapeValue (int shape, int drawSlot, int n, int32_t seed, ShapeMods mods, float& m, float& ph) const noexcept;
    static bool shape2TakesPart (const VeskEngineParams& e) noexcept;
    void shapeFrameSpectrum (const VeskEngineParams& e, float random, int32_t seed, bool fromLiteral) noexcept;
    void finishFrame (const VeskEngineParams& e, float* out) noexcept;
    void frameLevelAndBands (VeskTable& table, int f) noexcept;

    const vesktable::Fft& fft (int order) const noexcept { return *ffts[(size_t) order]; }

    // thread state
    veskplatform::DispatchSemaphore wakeSemaphore { 0 };
    veskplatform::DispatchSemaphore doneSem { 0 };
    VeskTableParams lastBuiltParams; // written under lastBuiltLock, read freely by the generator
    mutable std::mutex lastBuiltLock;
    void rememberBuilt (const VeskTableParams& params);
    bool haveBuilt = false;
    int lastBuildStartMs = 0;
    bool lastBuildOffline = false;
    int lastRealtimeEndMs = 0;
    int throttleMs = 0;
    int lastOfflineBuildClock = 0;
    int minOfflineSpacingMs = 0;
    int lastBuiltLayout = 0;
    float displayOffset1 = 1.0e9f, displayOffset2 = 0.0f;
    int lastDisplayMs = 0;

    std::deque<std::unique_ptr<VeskTableSet>> retired;
    std::vector<std::unique_ptr<VeskTableSet>> spares;
    std::deque<std::unique_ptr<VeskDisplayTable>> retiredDisplays;

    // drawn cycles
    std::mutex drawMutex;
    std::array<std::vector<float>, 4> drawnCycles;
    std::array<bool, 4> drawnDirty {};
    std::array<std::array<float, 257>, 4> drawMag {}, drawPhase {};
    std::atomic<int> drawVersion { 0 };
    std::vector<float> literalRecords;

    // scratch, allocated once
    std::array<const vesktable::Fft*, 13> ffts {};
    std::vector<vesktable::Complex> fftIn, fftOut, spectrum;
    std::vector<float> frameBuf, dissolveBuf, squareBuf, blurScratch;
    std::array<float, 257> mag {}, phase {}, mag2 {}, phase2 {}, cycMag {}, cycPhase {}, smeared {};
    std::array<double, 257> accRe {}, accIm {};
    std::array<std::array<float, 513>, 2> dissolveMag {}, dissolvePhase {};
    std::array<float, VeskTable::numFrames> frameCurveT {};

    JUCE_DECLARE_NON_COPYABLE (VeskTableGenerator)
};
