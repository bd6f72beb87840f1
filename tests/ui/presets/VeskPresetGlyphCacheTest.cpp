// The glyph worker: one job per uncached preset, results keyed by the
// file's modification time, map layouts that only the newest request
// receives, and a quick, silent shutdown with work still queued.
#include "support/TempFolder.h"
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/GlyphDocs.h"
#include "ui/presets/VeskPresetGlyphCache.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::glyph;

/** Generous: a loaded machine may hold the worker back. */
constexpr int workerBoundMs = 30000;

// The cache's callback captures this, so a Worker has to stay at the address where it was built.
// Members are destroyed in reverse order, so the cache goes before the temporary folder whose
// files its jobs read.
struct Worker
{
    vesktest::TempFolder folder { "vesk-glyph-cache-" };
    // Held by pointer so that a test can destroy the cache early with reset(). The worker is left
    // idle here: each test calls start() itself, and until then the queue can be compared entry by
    // entry without a job being taken off it.
    std::unique_ptr<VeskPresetGlyphCache> cache = std::make_unique<VeskPresetGlyphCache> (&processor());
    int glyphsChanged = 0;

    Worker()
    {
        cache->onGlyphsChanged = [this] { ++glyphsChanged; };
    }

    // Writing the same name a second time replaces the content, and the returned path stays equal.
    // The default is a bare root element with no parameters.
    juce::File preset (const juce::String& name, const juce::String& xml = "<VESK/>")
    {
        const auto file = folder.file (name);
        file.replaceWithText (xml);
        return file;
    }

    /** Pumps the message loop until the worker has rendered the file. */
    std::shared_ptr<const VeskGlyphData> waitForGlyph (const juce::File& file)
    {
        std::shared_ptr<const VeskGlyphData> glyph;
        // The predicate requests as well as checks: get() queues a job when it has no current
        // glyph for the file, so a test need not call get() first. If the bound passes, the result
        // is null, which is why callers test it before they read it.
        vesktest::TestHost::pumpMessagesUntil ([&] { return (glyph = cache->get (file)) != nullptr; }, workerBoundMs);
        return glyph;
    }

    /** Runs every message posted so far. */
    static void drainMessages()
    {
        bool ran = false;
        // Messages are delivered in the order they were posted, so once this one has run,
        // everything posted before it has run too. Tests rely on that to show that a callback did
        // not come, rather than that it had not come yet.
        juce::MessageManager::callAsync ([&] { ran = true; });
        vesktest::TestHost::pumpMessagesUntil ([&] { return ran; }, workerBoundMs);
    }
};

juce::String pathOf (const juce::File& f) { return f.getFullPathName(); }
} // namespace

TEST (PresetGlyphCache, OneJobPerUncachedPresetAndTheSameDataAfterwards)
{
    Worker w;
    // Both effects have the same mix of 0.5, but only the first has a bypass flag. Any difference
    // between them in the fingerprint therefore comes from the flag and not from the amount.
    const auto file = w.preset ("Lead.xml", R"(<VESK fxBypass0="0"><PARAM id="engmode" value="0"/>
                                              <PARAM id="fxSat_mix" value="0.5"/><PARAM id="fxGrind_mix" value="0.5"/></VESK>)");
    EXPECT_EQ (w.cache->get (file), nullptr);
    EXPECT_EQ (w.cache->get (file), nullptr);
    EXPECT_EQ (w.cache->describeQueue(), juce::StringArray { pathOf (file) }) << "one job for two requests";

    // These three also give null, the same answer as a glyph that is still pending. Only the
    // unchanged queue length shows that no job was made for them.
    EXPECT_EQ (w.cache->get (w.folder.file ("Missing.xml")), nullptr);
    EXPECT_EQ (w.cache->get (w.folder.folder()), nullptr);
    EXPECT_EQ (w.cache->get (juce::File()), nullptr);
    EXPECT_EQ (w.cache->describeQueue().size(), 1) << "a missing file or a folder queues nothing";

    w.cache->start();
    const auto glyph = w.waitForGlyph (file);
    ASSERT_NE (glyph, nullptr);
    // The result is stored before the message thread hears of it.
    vesktest::TestHost::pumpMessagesUntil ([&] { return w.glyphsChanged > 0; }, workerBoundMs);
    EXPECT_GE (w.glyphsChanged, 1);
    EXPECT_FALSE (glyph->failed);
    // With engmode 0 the first two waves sound and the last two are muted. The next test uses
    // engmode 2, which gives the reverse.
    EXPECT_EQ (glyph->waveMuted, (std::array<bool, 4> { false, false, true, true })) << "the file's own settings";
    ASSERT_EQ (glyph->fingerprint.size(), 110u);
    EXPECT_EQ (glyph->fingerprint[80], 1.0f) << "SATURATE's flag in the file says it plays";
    EXPECT_EQ (glyph->fingerprint[82], 0.0f) << "GRIND has no flag in the file: bypassed";
    // This compares pointers, not contents: a second rendering with equal values would fail here.
    EXPECT_EQ (w.cache->get (file), glyph) << "the same shared data until the file changes";
    EXPECT_TRUE (w.cache->describeQueue().isEmpty());
}

TEST (PresetGlyphCache, AChangedFileIsRenderedAgain)
{
    Worker w;
    const auto file = w.preset ("Pad.xml", R"(<VESK><PARAM id="engmode" value="0"/></VESK>)");
    w.cache->start();
    const auto first = w.waitForGlyph (file);
    ASSERT_NE (first, nullptr);

    file.replaceWithText (R"(<VESK><PARAM id="engmode" value="2"/></VESK>)");
    // Results are keyed by modification time, and two writes in quick succession can end up with
    // the same stamp where the file system's clock is coarse. Moving the time ten seconds on makes
    // the change certain to be noticed.
    file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (10));
    EXPECT_EQ (w.cache->get (file), nullptr) << "no stale data";
    // The call above queued the new job on a running worker, so null and the new glyph are both
    // correct here. Only the old pointer would be wrong.
    const auto meanwhile = w.cache->get (file); // the worker may have finished already
    EXPECT_TRUE (meanwhile == nullptr || meanwhile != first) << "no stale data while the new glyph renders";
    const auto second = w.waitForGlyph (file);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_EQ (second->waveMuted, (std::array<bool, 4> { true, true, false, false })) << "the new content";
    // The cache has moved on to the new glyph, but the shared pointer in first keeps the old one
    // alive and unchanged.
    EXPECT_EQ (first->waveMuted, (std::array<bool, 4> { false, false, true, true })) << "old holders keep their data";
}

TEST (PresetGlyphCache, APresetWhoseFileVanishedGetsItsGlyphWhenItReturns)
{
    Worker w;
    const auto file = w.preset ("Bass.xml");
    // The job has to be queued while the file still exists, since a missing file queues nothing.
    // Deleting it before start() makes the worker meet the gap itself.
    EXPECT_EQ (w.cache->get (file), nullptr);
    ASSERT_TRUE (file.deleteFile());
    w.cache->start();
    vesktest::TestHost::pumpMessagesUntil ([&] { return w.glyphsChanged > 0; }, workerBoundMs);
    // The count is exact: a job that finds no file still reports, and does so once. A caller
    // waiting for the callback is not left hanging.
    EXPECT_EQ (w.glyphsChanged, 1) << "the job ran and reported";

    w.preset ("Bass.xml");
    EXPECT_NE (w.waitForGlyph (file), nullptr) << "the returned file is queued again and rendered";
}

TEST (PresetGlyphCache, FilesThatAreNoPresetsAreCachedAsFailed)
{
    Worker w;
    const auto notXml = w.preset ("Notes.xml", "just some words");
    const auto badTable = w.preset ("Table.xml", R"(<VESK><VeskLiteralTable data="AAAA"/></VESK>)");
    const auto notUtf8 = w.folder.file ("Bytes.xml");
    // 0xC3 opens a two-byte UTF-8 sequence and nothing follows it, so the text is cut off
    // mid-character. The cast is needed because 195 does not fit a signed char, and braces reject
    // a narrowing constant. The bytes are written as raw data because writing text would encode
    // them first.
    const char bytes[] { '<', 'V', '/', '>', (char) 0xC3 };
    notUtf8.replaceWithData (bytes, sizeof (bytes));
    w.cache->start();
    for (const auto& f : { notXml, badTable, notUtf8 })
    {
        w.cache->get (f);
        const auto glyph = w.waitForGlyph (f);
        // A failed file yields a glyph object with its flag set, not null. That lets a caller tell
        // "cannot be read" from "not ready yet", and stops it from asking for the same file again
        // and again.
        ASSERT_NE (glyph, nullptr) << pathOf (f);
        EXPECT_TRUE (glyph->failed) << pathOf (f);
    }
    EXPECT_TRUE (w.cache->get (notXml)->fingerprint.empty()) << "an unreadable file has no fingerprint";
    EXPECT_FALSE (w.cache->get (badTable)->fingerprint.empty()) << "a broken table still has the preset's settings";
    EXPECT_TRUE (w.cache->describeQueue().isEmpty()) << "not read again until it changes";
}

TEST (PresetGlyphCache, OnlyTheNewestLayoutRequestStaysQueued)
{
    Worker w;
    const auto a = w.preset ("A.xml", R"(<VESK><PARAM id="bright" value="0.1"/><PARAM id="weight" value="0.8"/></VESK>)");
    const auto b = w.preset ("B.xml", R"(<VESK fxBypass0="0"><PARAM id="bright" value="0.9"/><PARAM id="fxSat_mix" value="1"/></VESK>)");
    const auto notXml = w.preset ("C.xml", "not a preset");
    const auto missing = w.folder.file ("Gone.xml");
    std::vector<veskfp::VeskPcaResult> first, second;

    // Glyph and layout requests alternate before the worker starts. Layout 1 stood between the two
    // glyph jobs; layout 2 removes it and goes to the end, which leaves A, B, layout 2.
    w.cache->get (a);
    w.cache->requestLayout ({ a }, 1, [&] (veskfp::VeskPcaResult r) { first.push_back (std::move (r)); });
    w.cache->get (b);
    w.cache->requestLayout ({ b, missing, notXml, a }, 2, [&] (veskfp::VeskPcaResult r) { second.push_back (std::move (r)); });
    EXPECT_EQ (w.cache->describeQueue(), (juce::StringArray { pathOf (a), pathOf (b), "layout 2" }))
        << "glyph jobs keep their places";

    w.cache->start();
    vesktest::TestHost::pumpMessagesUntil ([&] { return ! second.empty(); }, workerBoundMs);
    // A late answer to request 1 could still be waiting when request 2 arrives, so the messages
    // are drained before first is checked.
    w.drainMessages();
    EXPECT_TRUE (first.empty()) << "the replaced request never answers";
    ASSERT_EQ (second.size(), 1u);
    const auto& r = second[0];
    EXPECT_EQ (r.requestId, 2);
    // The order is that of the request with the unusable files removed, so index 0 is B and index
    // 1 is A in each per-preset list below. The loadings differ: they have one entry per
    // fingerprint element, hence 110.
    EXPECT_EQ (r.files, (std::vector<juce::File> { b, a })) << "a missing file and a file that is no preset are left out";
    EXPECT_EQ (r.points.size(), 2u);
    EXPECT_EQ (r.loadingsX.size(), 110u);
    EXPECT_EQ (r.loadingsY.size(), 110u);
    ASSERT_EQ (r.brightness.size(), 2u);
    ASSERT_EQ (r.weight.size(), 2u);
    ASSERT_EQ (r.fxAmount.size(), 2u);

    // The pointers that get() returns are not kept, so these references depend on the cache
    // holding on to both entries. The files must not change before the last use of fa and fb.
    const auto& fa = w.cache->get (a)->fingerprint;
    const auto& fb = w.cache->get (b)->fingerprint;
    // Element 107 is used when it is above a tiny threshold; otherwise brightness is the mean of
    // elements 0 and 24. With 0 at 107, and 0.2 and 0.4 in the other two, the result would be 0.3.
    EXPECT_FLOAT_EQ (r.brightness[1], fa[107] > 1.0e-6f ? fa[107] : (fa[0] + fa[24]) * 0.5f);
    EXPECT_FLOAT_EQ (r.weight[1], (fa[10] + fa[34] + fa[78] + fa[79]) * 0.25f);
    EXPECT_GT (r.weight[1], r.weight[0]) << "A is the heavier preset";
    float fxB = 0.0f;
    // Elements 80 to 103 inclusive are 24 values, which is the divisor used below.
    for (size_t i = 80; i <= 103; ++i)
        fxB += fb[i];
    EXPECT_FLOAT_EQ (r.fxAmount[0], fxB / 24.0f);
    EXPECT_GT (r.fxAmount[0], r.fxAmount[1]) << "only B's saturator plays";
}

TEST (PresetGlyphCache, AnEmptyLayoutStillAnswers)
{
    Worker w;
    std::vector<veskfp::VeskPcaResult> results;
    w.cache->start();
    // Even with no files the request passes through the worker and returns its id, so whoever
    // waits for answer 7 gets one. All the lists in it are empty.
    w.cache->requestLayout ({}, 7, [&] (veskfp::VeskPcaResult r) { results.push_back (std::move (r)); });
    vesktest::TestHost::pumpMessagesUntil ([&] { return ! results.empty(); }, workerBoundMs);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].requestId, 7);
    EXPECT_TRUE (results[0].files.empty() && results[0].points.empty() && results[0].loadingsX.empty());
}

TEST (PresetGlyphCache, ALayoutOvertakenWhileRunningReachesNobody)
{
    Worker w;
    std::vector<juce::File> many;
    for (int i = 0; i < 8; ++i)
        many.push_back (w.preset ("P" + juce::String (i) + ".xml",
                                  "<VESK><PARAM id=\"bright\" value=\"" + juce::String (0.1 * i) + "\"/></VESK>"));
    int firstCalls = 0;
    std::vector<veskfp::VeskPcaResult> second;
    // An empty list keeps the first job short, so that it leaves the queue soon after start().
    w.cache->requestLayout ({}, 1, [&] (veskfp::VeskPcaResult) { ++firstCalls; });
    w.cache->start();
    // The worker takes the first request; its result waits for the message thread.
    const auto until = juce::Time::getMillisecondCounterHiRes() + workerBoundMs;
    // The loop yields without pumping messages. This thread is the one that would deliver the
    // first result, so the result cannot reach its callback before the second request is made,
    // however fast the worker is.
    while (! w.cache->describeQueue().isEmpty() && juce::Time::getMillisecondCounterHiRes() < until)
        juce::Thread::yield();
    w.cache->requestLayout (many, 2, [&] (veskfp::VeskPcaResult r) { second.push_back (std::move (r)); });
    vesktest::TestHost::pumpMessagesUntil ([&] { return ! second.empty(); }, workerBoundMs);
    w.drainMessages();
    EXPECT_EQ (firstCalls, 0);
    ASSERT_EQ (second.size(), 1u);
    // No glyph was requested for these eight files beforehand, so the layout job has to obtain
    // their fingerprints itself.
    EXPECT_EQ (second[0].files.size(), many.size());
}

TEST (PresetGlyphCache, ClosingWithQueuedWorkIsQuickAndSilent)
{
    Worker w;
    std::vector<juce::File> files;
    for (int i = 0; i < 40; ++i)
        files.push_back (w.preset ("Q" + juce::String (i) + ".xml",
                                   "<VESK><PARAM id=\"engmode\" value=\"1\"/><PARAM id=\"shape_b\" value=\"" + juce::String (i % 8) + "\"/></VESK>"));
    int layoutCalls = 0;
    for (const auto& f : files)
        w.cache->get (f);
    // Forty glyph jobs are now queued, with a layout over all forty files behind them.
    w.cache->requestLayout (files, 1, [&] (veskfp::VeskPcaResult) { ++layoutCalls; });
    w.cache->start();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    w.cache.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0);
    // Jobs may have finished between start() and reset() and posted their news. Nothing has been
    // pumped since, so this is the first chance for such messages to run, and they must find that
    // the cache is gone.
    w.drainMessages();
    EXPECT_EQ (layoutCalls, 0);
    EXPECT_EQ (w.glyphsChanged, 0) << "no callback after the cache is gone";
}
