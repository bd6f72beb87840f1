#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace picojson
{
class value;
}

/** The in-house update client: asks the maker's web service, on a worker
    thread of its own, whether releases newer than the running one exist. */
namespace jaxo::ui::update
{
enum class CheckState : int
{
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    Failed = 4
};

/** One offered release, each field the reply's member of the same name. */
struct VersionInfo
{
    std::string version, descriptionTitle, descriptionBody, descriptionVideoLink;
    std::string macDownloadUrl, windowsDownloadUrl, linuxTarballDownloadUrl;
};

struct CheckSnapshot
{
    CheckState state = CheckState::Idle;
    std::vector<VersionInfo> versions;
};

struct FetchResult
{
    bool ok = false;
    int status = 0;
    std::string body;
};

/** One GET of the URL; the predicate returns true when the caller gives up. */
using FetchFunction = std::function<FetchResult (const std::string& url, std::function<bool()> shouldAbort)>;

class UpdateClient
{
public:
    virtual ~UpdateClient() = default;
    /** Starts at most one check in the client's life. */
    virtual void checkOnce() = 0;
    /** Starts a check unless one is running. */
    virtual void recheck() = 0;
    virtual CheckSnapshot snapshot() const = 0;
    virtual std::string currentVersion() const = 0;
};

class StilgateUpdateClient final : public UpdateClient
{
public:
    struct Config
    {
        std::string baseUrl, product, version;
    };

    StilgateUpdateClient (Config config, FetchFunction fetch);
    /** Tells the worker to give up and waits for it to end, which the fetch's
        abort predicate makes prompt: no worker outlives the client's code. */
    ~StilgateUpdateClient() override;

    void checkOnce() override;
    void recheck() override;
    CheckSnapshot snapshot() const override;
    std::string currentVersion() const override { return config.version; }

private:
    /** What the worker shares with the client; it outlives whichever ends last. */
    struct Shared
    {
        std::mutex mutex;
        CheckState state = CheckState::Idle;
        std::vector<VersionInfo> versions;
        std::atomic<bool> busy { false };
        std::atomic<bool> cancel { false };

        void publish (CheckState newState, std::vector<VersionInfo> newVersions);
    };

    void startCheck();
    static void runCheck (const Config& config, const FetchFunction& fetch, Shared& shared);

    const Config config;
    const FetchFunction fetch;
    std::shared_ptr<Shared> shared;
    bool started = false;
    std::thread worker;
};

/** Sends the request through the HTTPS client, the peer's certificate checked. */
FetchFunction makeNetFetcher();

/** The version-number rule: YEAR.MONTH.BUILD as one number, -1 when malformed. */
std::int64_t parseVersionNumber (const std::string& text);

/** The state and the newer releases (newest first) a 200 reply offers. */
std::pair<CheckState, std::vector<VersionInfo>> decodeResponse (const std::string& runningVersion,
                                                                const std::string& body);

namespace detail
{
VersionInfo readVersionInfo (const picojson::value& value);
} // namespace detail
} // namespace jaxo::ui::update
