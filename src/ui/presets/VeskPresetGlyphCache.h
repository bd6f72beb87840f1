#pragma once

#include "ui/presets/FingerprintPca.h"
#include "ui/presets/GlyphData.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class VeskAudioProcessor;
class VeskFrameRenderer;

/** Thumbnails and fingerprints of the library's presets, made on a worker
    thread and kept for the browser. The browser owns one through a pointer.

    Results are cached by full path and keyed by the file's modification
    time, so each preset is read and rendered once per change. The message
    thread queues work (get, requestLayout); finished work comes back on the
    message thread through onGlyphsChanged and the layout callbacks. */
class VeskPresetGlyphCache : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** Does not start the worker: the owner calls start, then sets onGlyphsChanged. */
    explicit VeskPresetGlyphCache (VeskAudioProcessor* processor);

    /** Drops queued jobs without running them and calls no callback; a
        render under way runs to its end first. */
    ~VeskPresetGlyphCache() override;

    /** Starts the worker thread at low priority. */
    void start();

    /** The glyph of a preset file when it is rendered for the file's current
        modification time; otherwise null, and the file is queued once (a
        missing file or a folder queues nothing). Message thread. */
    std::shared_ptr<const VeskGlyphData> get (const juce::File& file);

    /** Queues a timbre map layout over these files in place of any layout
        still queued. Only the newest request's result reaches its callback,
        on the message thread; results of older requests are dropped. */
    void requestLayout (std::vector<juce::File> files, int64_t requestId,
                        std::function<void (veskfp::VeskPcaResult)> onDone);

    /** The queue, oldest first: a glyph job as its file's full path, a
        layout job as "layout " and its request number. */
    juce::StringArray describeQueue() const;

    /** Called on the message thread after finished work (any file). */
    std::function<void()> onGlyphsChanged;

private:
    struct Job
    {
        Job() = default;
        Job (Job&&) = default;
        Job& operator= (Job&&) = default;
        Job (const Job&) = delete;
        Job& operator= (const Job&) = delete;

        int32_t kind = 0; ///< 0 glyph, 1 map layout
        juce::File file;
        std::vector<juce::File> files;
        int64_t requestId = 0;
        std::function<void (veskfp::VeskPcaResult)> onDone;
    };

    struct CacheItem
    {
        int64_t modifiedMs = 0;
        std::shared_ptr<const VeskGlyphData> data;
    };

    struct PendingPca
    {
        veskfp::VeskPcaResult result;
        std::function<void (veskfp::VeskPcaResult)> callback;
        bool ready = false;
    };

    static constexpr int32_t glyphJob = 0, layoutJob = 1;

    void run() override;
    void handleAsyncUpdate() override;

    /** Worker thread: the cached or freshly rendered glyph of one file. */
    std::shared_ptr<const VeskGlyphData> renderAndCacheIfNeeded (const juce::File& file, VeskFrameRenderer& renderer,
                                                                  VeskGlyphSpectrum& workspace);

    /** Worker thread: false when a stop request cut the layout short. */
    bool runLayout (Job& job, VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace);

    VeskAudioProcessor* processor;
    mutable std::mutex jobMutex; ///< guards the members below
    std::map<juce::String, CacheItem> cache;
    std::vector<Job> jobs;
    std::set<juce::String> pendingFiles;
    PendingPca pendingPca;
    int64_t latestLayoutRequest = 0;
};
