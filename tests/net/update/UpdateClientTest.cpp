// The update client: what a reply of the web service means, how checks run
// on their worker, and that closing tells the worker to give up and waits for it.
#include "net/update/UpdateClient.h"
#include "net/update/UpdateService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace jaxo::ui::update;

namespace
{
// The version every reply is measured against: 2026.12.1 counts as newer, and an offer of
// 2026.11.263 itself is dropped.
const std::string running = "2026.11.263";

/** Waits (bounded) until the service's check has ended. */
veskupdate::Snapshot settled (const veskupdate::Service& service)
{
    // State 1 means a check is under way. If it lasts past 10 s, the snapshot is returned still at
    // 1, so the caller's comparison fails instead of the test hanging. Any other state returns at
    // once, which works after recheck because that sets 1 before it returns.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    auto s = service.snapshot();
    while (s.state == 1 && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::yield();
        s = service.snapshot();
    }
    return s;
}

// The values are captured by copy because the fetch is called after this function has returned. It
// ignores the URL and the abort callback; ok = false stands for a request that got no reply.
FetchFunction answering (int status, std::string body, bool ok = true)
{
    return [=] (const std::string&, std::function<bool()>) { return FetchResult { ok, status, body }; };
}
} // namespace

TEST (UpdateClient, DecodesWhatAReplyOffers)
{
    struct Row
    {
        const char* what;
        std::string body;
        CheckState state;
        std::vector<std::string> versions;
    };
    // Text that cannot be read as JSON is Failed, while readable JSON of an unexpected shape is
    // UpToDate. Numbers too large for a double, such as 1e400 or -2e308, make the whole reply
    // unreadable, even in a field nobody asks for; 1e-400 merely underflows and passes. The
    // versions come back sorted, so 2027.01.2 leads although the reply lists it second.
    const Row rows[] = {
        { "one object", R"({"success":true,"data":{"version":"2026.12.1","descriptionTitle":"T"}})",
          CheckState::UpdateAvailable, { "2026.12.1" } },
        { "the same in an array", R"({"success":true,"data":[{"version":"2026.12.1"}]})",
          CheckState::UpdateAvailable, { "2026.12.1" } },
        { "newest first, malformed and current dropped",
          R"({"success":true,"data":[{"version":"2026.12.1"},{"version":"2027.01.2"},{"version":"v1"},)"
          R"({"version":"2026.11.263"},7]})",
          CheckState::UpdateAvailable, { "2027.01.2", "2026.12.1" } },
        { "success as a string", R"({"success":"true","data":{"version":"2026.12.1"}})", CheckState::UpToDate, {} },
        { "no data", R"({"success":true})", CheckState::UpToDate, {} },
        { "not an object", R"([1,2])", CheckState::UpToDate, {} },
        { "text after the value is ignored", R"({"success":true,"data":{"version":"2026.12.1"}} trailing)",
          CheckState::UpdateAvailable, { "2026.12.1" } },
        { "a number no double holds", R"({"success":true,"data":{"version":"2026.12.1","size":1e400}})", CheckState::Failed, {} },
        { "a number no double holds, negative, in an array", R"({"success":true,"data":[{"version":"2026.12.1"},-2e308]})",
          CheckState::Failed, {} },
        { "an exponent too long to read", R"({"success":true,"data":{"version":"2026.12.1","n":1e9999999999}})", CheckState::Failed, {} },
        { "a small number is fine", R"({"success":true,"data":{"version":"2026.12.1","n":1e-400}})", CheckState::UpdateAvailable,
          { "2026.12.1" } },
        { "not JSON", "<html>", CheckState::Failed, {} },
        { "cut off", R"({"success":true,"data":[{"version":"2026.12.1"})", CheckState::Failed, {} },
        { "numbers are no strings", R"({"success":true,"data":{"version":202612000001}})", CheckState::UpToDate, {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto [state, versions] = decodeResponse (running, row.body);
        EXPECT_EQ (state, row.state);
        // Must be an ASSERT: the loop below indexes row.versions by the size of the decoded list,
        // and a surplus version would read past its end.
        ASSERT_EQ (versions.size(), row.versions.size());
        for (size_t i = 0; i < versions.size(); ++i)
            EXPECT_EQ (versions[i].version, row.versions[i]);
    }
    // A running version that is not one reads every reply as up to date.
    EXPECT_EQ (decodeResponse ("dev", R"({"success":true,"data":{"version":"2026.12.1"}})").first,
               CheckState::UpToDate);
    // Nesting past the limit is no JSON it reads.
    EXPECT_EQ (decodeResponse (running, std::string (200, '[') + std::string (200, ']')).first, CheckState::Failed);
    // 63 arrays inside the outer object make 64 levels, which is still read. The data holds no
    // release, hence UpToDate and not Failed.
    EXPECT_EQ (decodeResponse (running, R"({"success":true,"data":)" + std::string (63, '[') + std::string (63, ']') + "}").first,
               CheckState::UpToDate);
}

TEST (UpdateClient, StatusesAndTransportFailuresAsTheEditorSeesThem)
{
    struct Row
    {
        const char* what;
        FetchFunction fetch;
        int state;
    };
    // In the service's numbers 2 is up to date, 3 an update on offer and 4 a failed check. The 404
    // and 500 rows carry readable JSON, so it is the status that makes them fail.
    const Row rows[] = {
        { "304", answering (304, ""), 2 },
        { "200 with a newer release", answering (200, R"({"success":true,"data":{"version":"2027.01.1"}})"), 3 },
        { "200 with nothing newer", answering (200, R"({"success":true,"data":[]})"), 2 },
        { "404", answering (404, "{}"), 4 },
        { "500", answering (500, "{}"), 4 },
        { "no reply", answering (0, "", false), 4 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A new service for each row, so that no state is left over from the one before. The
        // source has to be set before recheck, which uses it.
        veskupdate::Service service;
        service.setSource ("https://updates.example", row.fetch);
        service.recheck (running);
        EXPECT_EQ (settled (service).state, row.state);
    }
}

TEST (UpdateClient, TheRequestPathAndTheNewestReleasesTexts)
{
    // The fetch writes to this through a reference, so it is declared before the service and
    // outlives it. It is read only after settled() has returned.
    std::string asked;
    veskupdate::Service service;
    service.setSource ("https://updates.example//", [&asked] (const std::string& url, std::function<bool()>) {
        asked = url;
        return FetchResult { true, 200,
                             R"({"success":true,"data":[{"version":"2026.12.1","descriptionTitle":"Old"},)"
                             R"({"version":"2027.01.2","descriptionTitle":"New","descriptionBody":"Notes",)"
                             R"("macDownloadUrl":"https://m","windowsDownloadUrl":"https://w",)"
                             R"("linuxTarballDownloadUrl":"https://l"}]})" };
    });
    service.recheck (running);
    const auto s = settled (service);
    // Both trailing slashes of the endpoint are gone, and the running version is the last part of
    // the path.
    EXPECT_EQ (asked, "https://updates.example/api/versions/vesk/2026.11.263");
    EXPECT_EQ (s.state, 3);
    // All texts come from the second object, the newer release, and none from the one listed
    // first.
    EXPECT_EQ (s.version, "2027.01.2");
    EXPECT_EQ (s.title, "New");
    EXPECT_EQ (s.body, "Notes");
    EXPECT_EQ (s.macUrl, "https://m");
    EXPECT_EQ (s.windowsUrl, "https://w");
    EXPECT_EQ (s.linuxUrl, "https://l");
}

TEST (UpdateClient, WithoutAnEndpointACheckFailsAndSendsNothing)
{
    int calls = 0;
    veskupdate::Service service;
    // This fetch would answer 304, which reads as state 2. State 4 with no calls therefore shows
    // that the check ended before it got here.
    service.setSource ("", [&calls] (const std::string&, std::function<bool()>) {
        ++calls;
        return FetchResult { true, 304, "" };
    });
    EXPECT_EQ (service.snapshot().state, 0) << "no check yet";
    service.recheck (running);
    EXPECT_EQ (settled (service).state, 4);
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (veskupdate::builtInEndpoint(), "") << "this build asks no service";
}

/** A fetch that blocks until released or told to give up. */
struct Gate
{
    // Guards open, entered and calls, which the worker and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false, entered = false;
    int calls = 0;

    // The returned function keeps a pointer to this gate, so the gate must outlive any worker that
    // may still call it.
    FetchFunction fetch()
    {
        return [this] (const std::string&, std::function<bool()> shouldAbort) {
            std::unique_lock<std::mutex> lock (mutex);
            ++calls;
            entered = true;
            changed.notify_all();
            // Nobody signals the condition variable when an abort is requested, so the loop wakes
            // every millisecond to ask. Waiting releases the mutex, which lets release() and
            // waitEntered() in.
            while (! open && ! shouldAbort())
                changed.wait_for (lock, std::chrono::milliseconds (1));
            return FetchResult { true, 304, "" };
        };
    }

    // Returns at once if a fetch has already entered, thanks to the predicate. The flag is never
    // reset, so only the first entry can be awaited. After 10 s it gives up without reporting it.
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait_for (lock, std::chrono::seconds (10), [this] { return entered; });
    }

    // The gate stays open afterwards, so later fetches pass straight through until a test sets
    // open back to false.
    void release()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        open = true;
        changed.notify_all();
    }
};

TEST (UpdateClientThreads, AStartedCheckReadsCheckingAndASecondStartsNoWorker)
{
    Gate gate;
    veskupdate::Service service;
    service.setSource ("https://updates.example", gate.fetch());
    service.recheck (running);
    // Right after the call, before the worker does anything.
    EXPECT_EQ (service.snapshot().state, 1);
    gate.waitEntered();
    // Asked while the first fetch is held in the gate, so a second worker would show up as a
    // second call.
    service.recheck (running);
    gate.release();
    EXPECT_EQ (settled (service).state, 2);
    EXPECT_EQ (gate.calls, 1);

    // Once its worker has ended, a new request starts a new check (the worker
    // publishes its answer just before it ends, so the first asks may still meet it).
    // The gate holds the new check's fetch until the asking stops, so no ask
    // made after it began can find the worker ended and start a third.
    const auto fetched = [&gate] {
        const std::lock_guard<std::mutex> lock (gate.mutex);
        return gate.calls;
    };
    {
        // The release above left the gate open; it has to be shut before the asking starts, or the
        // new fetch would not be held.
        const std::lock_guard<std::mutex> lock (gate.mutex);
        gate.open = false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    // An ask that meets the old worker does nothing, so the loop repeats until the second fetch
    // has been entered.
    while (fetched() < 2 && std::chrono::steady_clock::now() < until)
    {
        service.recheck (running);
        std::this_thread::yield();
    }
    gate.release();
    EXPECT_EQ (settled (service).state, 2);
    EXPECT_EQ (fetched(), 2);
}

TEST (UpdateClientThreads, ClosingTellsTheFetchToGiveUpAndWaitsForTheWorker)
{
    // The worker runs this library's code, so it must have ended when the
    // client is gone: the host may unload the library right after.
    auto gate = std::make_shared<Gate>();
    // Atomic because the worker writes the flags and the test thread reads them. They are shared
    // pointers, copied into the fetch, so they exist for as long as either side needs them.
    auto sawAbort = std::make_shared<std::atomic<bool>> (false);
    auto workerDone = std::make_shared<std::atomic<bool>> (false);
    {
        StilgateUpdateClient client ({ "https://updates.example", "vesk", running },
                                     [gate, sawAbort, workerDone] (const std::string& url, std::function<bool()> abort) {
                                         // The gate is never released in this test, so this call
                                         // returns only because abort() has turned true.
                                         auto result = gate->fetch() (url, abort); // held until told to give up
                                         *sawAbort = abort();
                                         *workerDone = true;
                                         return result;
                                     });
        client.recheck();
        // Without this wait the client could be closed before the worker reached the fetch, and
        // neither flag would be set.
        gate->waitEntered();
    } // ends only once the worker has
    // Read without waiting: it is certain to be true here only if the client's destructor waited
    // for the worker.
    EXPECT_TRUE (*workerDone);
    EXPECT_TRUE (*sawAbort) << "the worker was told the client is gone";
}
