/*
 * Asks a web service for releases newer than the running one, one check at a time on a worker
 * thread. A check goes from startCheck through runCheck, which fetches the reply, to
 * decodeResponse, which turns it into a state and a sorted list. The result is put into the Shared
 * block under its mutex, where snapshot copies it out. The flag busy keeps a second check from
 * starting, and cancel lets the destructor cut the fetch short before it joins the worker.
 */
#include "net/update/UpdateClient.h"

#include "net/HttpsClient.h"
#include "net/update/UpdateText.h"
#include "state/CheckedJson.h"

#include <picojson.h>

#include <algorithm>
#include <exception>

namespace jaxo::ui::update
{
namespace
{
/** A reply is read whole up to the HTTPS client's own limit. */
constexpr size_t maxReplyJsonBytes = 8u * 1024u * 1024u;
} // namespace

namespace detail
{
std::string stringField (const picojson::object& object, const char* key)
{
    // A missing member and one of another type both read as empty text, so a numeric "version"
    // counts as no version. The type is tested first because picojson's get refuses a mismatched
    // type.
    const auto found = object.find (key);
    if (found == object.end() || ! found->second.is<std::string>())
        return {};
    return found->second.get<std::string>();
}

VersionInfo readVersionInfo (const picojson::value& value)
{
    VersionInfo info;
    // A value that is not an object gives all-empty fields; decodeResponse later drops it, since
    // an empty version parses to -1.
    if (! value.is<picojson::object>())
        return info;
    const auto& object = value.get<picojson::object>();
    info.version = stringField (object, "version");
    info.descriptionTitle = stringField (object, "descriptionTitle");
    info.descriptionBody = stringField (object, "descriptionBody");
    info.descriptionVideoLink = stringField (object, "descriptionVideoLink");
    info.macDownloadUrl = stringField (object, "macDownloadUrl");
    info.windowsDownloadUrl = stringField (object, "windowsDownloadUrl");
    info.linuxTarballDownloadUrl = stringField (object, "linuxTarballDownloadUrl");
    return info;
}
} // namespace detail

std::int64_t parseVersionNumber (const std::string& text) { return tarvolupdate::versionNumber (text); }

std::pair<CheckState, std::vector<VersionInfo>> decodeResponse (const std::string& runningVersion,
                                                                const std::string& body)
{
    const auto current = parseVersionNumber (runningVersion);
    // A running version that does not parse, such as "dev", has nothing to be compared with: the
    // body is not looked at and no release is offered.
    if (current < 0)
        return { CheckState::UpToDate, {} };

    // A reply that is not JSON at all (a cut-off one among them) is no answer:
    // a manual check must not claim the version is current.
    // The JSON reader throws on a number a double cannot hold; the checked
    // reader refuses that (and too deep or too long a reply) before it runs.
    if (veskstate::jsonUnsafeReason (body.data(), body.size(), maxReplyJsonBytes).isNotEmpty())
        return { CheckState::Failed, {} };
    picojson::value root;
    try
    {
        picojson::default_parse_context context (&root, veskstate::maxJsonNesting);
        picojson::input<std::string::const_iterator> in (body.begin(), body.end());
        if (! picojson::_parse (context, in))
            return { CheckState::Failed, {} };
    }
    catch (const std::exception&)
    {
        // Caught here because decodeResponse runs on the worker, and an exception leaving a
        // thread's function ends the whole process.
        return { CheckState::Failed, {} };
    }

    std::vector<VersionInfo> found;
    if (root.is<picojson::object>())
    {
        const auto& object = root.get<picojson::object>();
        const auto success = object.find ("success");
        const auto data = object.find ("data");
        // The order of the tests matters: the iterator is compared with end before it is used, and
        // the type is checked before the value is read. If a test fails, found stays empty and the
        // reply counts as up to date.
        if (success != object.end() && success->second.is<bool>() && success->second.get<bool>()
            && data != object.end())
        {
            // The service may offer a single release as an object or several as an array; both end
            // in the same list.
            if (data->second.is<picojson::object>())
                found.push_back (detail::readVersionInfo (data->second));
            else if (data->second.is<picojson::array>())
                for (const auto& element : data->second.get<picojson::array>())
                    found.push_back (detail::readVersionInfo (element));
        }
    }

    std::vector<std::pair<std::int64_t, VersionInfo>> newer;
    for (auto& info : found)
    {
        const auto number = parseVersionNumber (info.version);
        if (number >= 0 && number > current)
            newer.emplace_back (number, std::move (info));
    }
    // Newest first, which Service::snapshot relies on when it takes the front entry. With
    // 2024.05.3 running, an offer of 2024.05.3, 2024.05.4 and 2024.06.1 becomes 2024.06.1,
    // 2024.05.4. Equal numbers keep the order of the reply.
    std::stable_sort (newer.begin(), newer.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<VersionInfo> versions;
    versions.reserve (newer.size());
    for (auto& entry : newer)
        versions.push_back (std::move (entry.second));
    // Worked out before the list is moved into the result, after which its emptiness would say
    // nothing.
    const auto state = versions.empty() ? CheckState::UpToDate : CheckState::UpdateAvailable;
    return { state, std::move (versions) };
}

FetchFunction makeNetFetcher()
{
    return [] (const std::string& url, std::function<bool()> shouldAbort) {
        jaxo::net::Request request;
        request.method = "GET";
        request.url = url;
        jaxo::net::TlsConfig tls;
        tls.verifyPeer = true;
        tls.connectTimeout = std::chrono::seconds (10);
        tls.ioTimeout = std::chrono::seconds (15);
        tls.shouldAbort = std::move (shouldAbort);
        const auto response = jaxo::net::perform (request, tls);
        return FetchResult { response.ok, response.status, response.body };
    };
}

void StilgateUpdateClient::Shared::publish (CheckState newState, std::vector<VersionInfo> newVersions)
{
    // State and list change under one lock, so a snapshot cannot pair a new state with an old
    // list.
    const std::lock_guard<std::mutex> lock (mutex);
    state = newState;
    versions = std::move (newVersions);
}

StilgateUpdateClient::StilgateUpdateClient (Config c, FetchFunction f)
    : config (std::move (c)), fetch (std::move (f)), shared (std::make_shared<Shared>())
{
}

StilgateUpdateClient::~StilgateUpdateClient()
{
    // Must come before the join, or the join could last as long as the fetch's full time-outs.
    shared->cancel.store (true);
    // The worker runs this library's code, which the host may unload as soon
    // as the client is gone: it is waited for. Every wait of the fetch polls
    // the cancel, so it gives up within a slice of its waits.
    if (worker.joinable())
        worker.join();
}

void StilgateUpdateClient::checkOnce()
{
    // recheck sets the same flag, so a checkOnce after a recheck does nothing.
    if (started)
        return;
    started = true;
    startCheck();
}

void StilgateUpdateClient::recheck()
{
    if (shared->busy.load())
        return;
    started = true;
    startCheck();
}

CheckSnapshot StilgateUpdateClient::snapshot() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return { shared->state, shared->versions };
}

void StilgateUpdateClient::startCheck()
{
    // The previous thread has to be joined even when it has finished, because assigning to a
    // joinable std::thread terminates the program. The wait is short: recheck gets here with busy
    // clear, and checkOnce before there is a worker.
    if (worker.joinable())
        worker.join();
    {
        // Set before the thread starts; done later, it could overwrite the result of a quick
        // worker.
        const std::lock_guard<std::mutex> lock (shared->mutex);
        shared->state = CheckState::Checking;
        shared->versions.clear();
    }
    // Raised before the thread exists, so that the worker's clearing comes last. The other way
    // round, a fast check could leave busy set and block each later recheck.
    shared->busy.exchange (true);
    // The worker gets copies of the settings and its own hold on the shared block, so it does not
    // touch the client object.
    worker = std::thread ([config = config, fetch = fetch, shared = shared] {
        runCheck (config, fetch, *shared);
        // Cleared after runCheck has published, so whoever sees busy clear can already read the
        // result.
        shared->busy.exchange (false);
    });
}

void StilgateUpdateClient::runCheck (const Config& config, const FetchFunction& fetch, Shared& shared)
{
    if (config.baseUrl.empty() || config.product.empty() || ! fetch)
    {
        shared.publish (CheckState::Failed, {});
        return;
    }
    auto base = config.baseUrl;
    // Trailing slashes go, so that the joined path starts with exactly one. Product "vesk" and
    // version "2024.05.12" give the path /api/versions/vesk/2024.05.12.
    while (! base.empty() && base.back() == '/')
        base.pop_back();
    const auto url = base + "/api/versions/" + config.product + "/" + config.version;

    const auto result = fetch (url, [&shared] { return shared.cancel.load(); });
    // A cancelled check publishes nothing; cancel is set in the destructor, when the client's
    // result is no longer wanted.
    if (shared.cancel.load())
        return;
    // 304 carries no list to decode and means nothing newer. A status other than 200 or 304 fails,
    // redirects included, as the HTTPS client does not follow them.
    if (result.ok && result.status == 304)
        shared.publish (CheckState::UpToDate, {});
    else if (result.ok && result.status == 200)
    {
        auto decoded = decodeResponse (config.version, result.body);
        shared.publish (decoded.first, std::move (decoded.second));
    }
    else
        shared.publish (CheckState::Failed, {});
}
} // namespace jaxo::ui::update
