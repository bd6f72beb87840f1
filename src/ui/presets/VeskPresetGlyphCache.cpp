/*
 * Turns preset files into glyphs and fingerprints on one worker thread, and fingerprints into map
 * layouts. The message thread puts jobs in a queue and wakes the worker, which takes them from the
 * front, renders without holding the lock and stores the glyph under the file's path. Layout jobs
 * go through the same cache as single glyphs, so neither repeats work the other has done. Finished
 * work is announced by an async update, whose handler runs on the message thread and hands over a
 * layout if one is waiting.
 */
#include "ui/presets/VeskPresetGlyphCache.h"

#include "analysis/resynth/FrameRenderer.h"
#include "platform/RegularFile.h"
#include "processor/PluginProcessor.h"
#include "state/PresetDocument.h"
#include "state/StateBlock.h"
#include "state/Utf8Text.h"
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/PresetFingerprint.h"

namespace
{
int64_t modifiedMsOf (const juce::File& file) { return file.getLastModificationTime().toMilliseconds(); }

/** The document element of a preset file, or null when it is too large, not
    UTF-8 or not XML the checked reader accepts. */
std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file)
{
    // The size is tested before loading, so an oversized file never reaches memory.
    if (file.getSize() > veskstate::maxPresetFileBytes)
        return nullptr;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    const auto text = veskstate::textFromUtf8 (bytes.getData(), bytes.getSize());
    return text.has_value() ? veskstate::parseCheckedXml (*text) : nullptr;
}

/** The three map descriptors of one fingerprint: brightness, weight and effect amount. */
std::array<float, 3> descriptorsOf (const std::vector<float>& f)
{
    // Reads up to index 107, so the fingerprint must be full length; runLayout checks that before
    // calling. When entry 107 is practically zero, brightness falls back to the mean of entries 0
    // and 24: 0.4 and 0.6 give 0.5.
    const float brightness = f[107] > 1.0e-6f ? f[107] : (f[0] + f[24]) * 0.5f;
    const float weight = (f[10] + f[34] + f[78] + f[79]) * 0.25f;
    float fx = 0.0f;
    // Entries 80 to 103 inclusive are 24 values, which is why the sum is divided by 24 below. The
    // two must change together.
    for (size_t i = 80; i <= 103; ++i)
        fx += f[i];
    return { brightness, weight, fx / 24.0f };
}
} // namespace

VeskPresetGlyphCache::VeskPresetGlyphCache (VeskAudioProcessor* p) : juce::Thread ("VeskGlyphRender"), processor (p) {}

VeskPresetGlyphCache::~VeskPresetGlyphCache()
{
    cancelPendingUpdate();
    // Stopping also wakes a worker that sleeps in its endless wait; the exit flag alone would go
    // unnoticed there.
    stopThread (2000);
    // The worker may have posted an update between the cancel and its exit.
    cancelPendingUpdate();
}

void VeskPresetGlyphCache::start() { startThread (juce::Thread::Priority::low); }

std::shared_ptr<const VeskGlyphData> VeskPresetGlyphCache::get (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! veskplatform::isRegularFile (file))
        return nullptr;
    // Disk access stays outside the lock, so a slow drive does not hold up the worker's use of the
    // queue.
    const auto modified = modifiedMsOf (file);

    const std::lock_guard<std::mutex> lock (jobMutex);
    // An entry with a different modification time counts as a miss and falls through to be queued;
    // it stays in the map until the new render replaces it.
    if (const auto it = cache.find (path); it != cache.end() && it->second.modifiedMs == modified)
        return it->second.data;
    // The path stays in this set while the job waits and while it renders, so repeated calls from
    // a repainting list add one job, not many.
    if (pendingFiles.count (path) != 0)
        return nullptr;
    pendingFiles.insert (path);
    Job job;
    job.kind = glyphJob;
    job.file = file;
    jobs.push_back (std::move (job));
    notify();
    return nullptr;
}

void VeskPresetGlyphCache::requestLayout (std::vector<juce::File> files, int64_t requestId,
                                          std::function<void (veskfp::VeskPcaResult)> onDone)
{
    const std::lock_guard<std::mutex> lock (jobMutex);
    // Removes waiting layouts but cannot reach one the worker has already taken. That one runs on,
    // and handleAsyncUpdate drops its result because its number no longer matches
    // latestLayoutRequest. Request numbers must therefore differ between calls.
    jobs.erase (std::remove_if (jobs.begin(), jobs.end(), [] (const Job& j) { return j.kind == layoutJob; }), jobs.end());
    Job job;
    job.kind = layoutJob;
    job.files = std::move (files);
    job.requestId = requestId;
    job.onDone = std::move (onDone);
    jobs.push_back (std::move (job));
    latestLayoutRequest = requestId;
    notify();
}

// The job being worked on is not listed, since run takes it off the queue before starting it.
juce::StringArray VeskPresetGlyphCache::describeQueue() const
{
    juce::StringArray queue;
    const std::lock_guard<std::mutex> lock (jobMutex);
    for (const auto& job : jobs)
        queue.add (job.kind == glyphJob ? job.file.getFullPathName() : "layout " + juce::String (job.requestId));
    return queue;
}

void VeskPresetGlyphCache::run()
{
    // Both are large; they live as long as the thread and serve every job in turn.
    const auto renderer = VeskFrameRenderer::create();
    const auto workspace = std::make_unique<VeskGlyphSpectrum>();

    while (! threadShouldExit())
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock (jobMutex);
            if (jobs.empty())
            {
                lock.unlock();
                // A notify that arrives between the unlock and this wait is not lost: the thread's
                // event stays signalled and the wait returns at once. The loop then tests the exit
                // flag and the queue again.
                wait (-1);
                continue;
            }
            // The job is moved out under the lock and run after it is released, so get and
            // requestLayout are not blocked for the length of a render.
            job = std::move (jobs.front());
            jobs.erase (jobs.begin());
        }

        if (job.kind == glyphJob)
        {
            renderAndCacheIfNeeded (job.file, *renderer, *workspace);
            if (threadShouldExit())
                break;
            // Async updates merge, so several glyphs finished in quick succession may lead to a
            // single onGlyphsChanged.
            triggerAsyncUpdate();
        }
        else if (! runLayout (job, *renderer, *workspace))
        {
            break;
        }
    }
}

std::shared_ptr<const VeskGlyphData> VeskPresetGlyphCache::renderAndCacheIfNeeded (const juce::File& file,
                                                                                   VeskFrameRenderer& renderer,
                                                                                   VeskGlyphSpectrum& workspace)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! veskplatform::isRegularFile (file))
    {
        // Unmarked, so that the preset is queued again once the file is back.
        const std::lock_guard<std::mutex> lock (jobMutex);
        pendingFiles.erase (path);
        return nullptr;
    }
    // Taken before the file is read. If the file is saved during the render, the entry carries the
    // older time, and the next get sees a mismatch and queues it again.
    const auto modified = modifiedMsOf (file);
    {
        const std::lock_guard<std::mutex> lock (jobMutex);
        // A second look at the cache is needed because a layout may have rendered this file while
        // its glyph job was still waiting, or the other way round.
        if (const auto it = cache.find (path); it != cache.end() && it->second.modifiedMs == modified)
        {
            pendingFiles.erase (path);
            return it->second.data;
        }
    }

    // This runs on the worker thread, so the processor must not be null and must outlive that
    // thread.
    auto& state = processor->getParameterState();
    VeskGlyphData glyph;
    if (const auto root = readDocument (file))
    {
        glyph = veskRenderGlyphData (*root, state, renderer, workspace);
        VeskXmlParamMap map;
        map.build (*root);
        // A module without its flag in the file counts as bypassed.
        std::array<bool, 7> bypassed;
        for (size_t m = 0; m < bypassed.size(); ++m)
            bypassed[m] = root->getBoolAttribute ("fxBypass" + juce::String ((int) m), true);
        glyph.fingerprint = veskfp::computeFingerprintBuilder (map, state, bypassed, glyph.bins).values;
    }
    else
    {
        // A failure is cached like a success. An unreadable file is thus not tried again until its
        // modification time changes, and get returns a glyph marked failed rather than null.
        glyph.failed = true;
    }

    auto data = std::make_shared<const VeskGlyphData> (std::move (glyph));
    const std::lock_guard<std::mutex> lock (jobMutex);
    // Callers still holding the previous glyph keep it alive through their shared pointer; the map
    // just lets go of its own share.
    cache[path] = { modified, data };
    pendingFiles.erase (path);
    return data;
}

bool VeskPresetGlyphCache::runLayout (Job& job, VeskFrameRenderer& renderer, VeskGlyphSpectrum& workspace)
{
    const auto dimensions = veskfp::veskFingerprintWeights().size();
    std::vector<std::vector<float>> rows;
    veskfp::VeskPcaResult result;
    rows.reserve (job.files.size());
    result.files.reserve (job.files.size());
    result.brightness.reserve (job.files.size());
    result.weight.reserve (job.files.size());
    result.fxAmount.reserve (job.files.size());

    for (const auto& file : job.files)
    {
        if (threadShouldExit())
            return false;
        const auto glyph = renderAndCacheIfNeeded (file, renderer, workspace);
        // Skipping before anything is appended keeps rows, files and the three descriptor lists in
        // step: five files with one failure give four entries in each, and index i means the same
        // preset throughout.
        if (glyph == nullptr || glyph->fingerprint.size() != dimensions)
            continue;
        rows.push_back (glyph->fingerprint);
        result.files.push_back (file);
        const auto d = descriptorsOf (glyph->fingerprint);
        result.brightness.push_back (d[0]);
        result.weight.push_back (d[1]);
        result.fxAmount.push_back (d[2]);
    }
    if (threadShouldExit())
        return false;

    result.requestId = job.requestId;
    result.points = veskfp::veskComputePCA2D (rows, &result.loadingsX, &result.loadingsY);
    {
        // There is one slot for a finished layout. If a second finishes before the message thread
        // has collected the first, it replaces both result and callback.
        const std::lock_guard<std::mutex> lock (jobMutex);
        pendingPca.result = std::move (result);
        pendingPca.callback = std::move (job.onDone);
        pendingPca.ready = true;
    }
    // Glyphs rendered on the way are announced here too, once for the whole layout and not file by
    // file.
    triggerAsyncUpdate();
    return true;
}

void VeskPresetGlyphCache::handleAsyncUpdate()
{
    // Called before the layout is collected and without the lock, so it may call get. If it
    // requests a new layout, the one waiting below becomes outdated and is dropped.
    if (onGlyphsChanged)
        onGlyphsChanged();

    veskfp::VeskPcaResult result;
    std::function<void (veskfp::VeskPcaResult)> callback;
    {
        const std::lock_guard<std::mutex> lock (jobMutex);
        if (pendingPca.ready)
        {
            pendingPca.ready = false;
            // A layout that a newer request has overtaken reaches nobody.
            if (pendingPca.result.requestId == latestLayoutRequest)
            {
                result = std::move (pendingPca.result);
                callback = std::move (pendingPca.callback);
            }
            pendingPca.result = {};
            pendingPca.callback = nullptr;
        }
    }
    // The callback was moved out so that it runs after the lock is released. It may call
    // requestLayout or get, which take the same non-recursive mutex and would deadlock otherwise.
    if (callback)
        callback (std::move (result));
}
