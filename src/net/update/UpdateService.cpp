/*
 * Keeps one update client for one running version and flattens its result into the plain Snapshot
 * the editor reads. recheck builds the client when needed and starts a check; snapshot can then be
 * polled, and reports idle while there is no client.
 */
#include "net/update/UpdateService.h"

#ifndef VESK_UPDATE_ENDPOINT
 #define VESK_UPDATE_ENDPOINT ""
#endif

namespace veskupdate
{
using namespace jaxo::ui::update;

std::string builtInEndpoint() { return VESK_UPDATE_ENDPOINT; }

Service::Service() : baseUrl (builtInEndpoint()), fetch (makeNetFetcher()) {}

Service::~Service() = default;

void Service::setSource (std::string url, FetchFunction f)
{
    baseUrl = std::move (url);
    fetch = std::move (f);
    // The client holds its own copies of the old source, so it is dropped and the next recheck
    // builds another. Dropping it cancels a running check and waits for its worker; until then
    // snapshot reads idle.
    client.reset();
    clientVersion.clear();
}

void Service::recheck (const std::string& runningVersion)
{
    if (client == nullptr || clientVersion != runningVersion)
    {
        // Ends the old client's worker before the new client is made, so two checks do not
        // overlap.
        client.reset();
        clientVersion = runningVersion;
        client = std::make_unique<StilgateUpdateClient> (
            StilgateUpdateClient::Config { baseUrl, "vesk", runningVersion }, fetch);
    }
    client->recheck();
}

Snapshot Service::snapshot() const
{
    Snapshot out;
    if (client == nullptr)
        return out;
    const auto s = client->snapshot();
    switch (s.state)
    {
        case CheckState::Idle:
        case CheckState::Checking:
        case CheckState::UpToDate:
        case CheckState::Failed:
            out.state = (int) s.state;
            break;
        case CheckState::UpdateAvailable:
            if (s.versions.empty())
            {
                out.state = (int) CheckState::Failed;
                break;
            }
            out.state = (int) CheckState::UpdateAvailable;
            // The list is sorted newest first, so the front entry is the newest release.
            out.version = s.versions.front().version;
            out.title = s.versions.front().descriptionTitle;
            out.body = s.versions.front().descriptionBody;
            out.macUrl = s.versions.front().macDownloadUrl;
            out.windowsUrl = s.versions.front().windowsDownloadUrl;
            out.linuxUrl = s.versions.front().linuxTarballDownloadUrl;
            break;
        default:
            out.state = 0;
    }
    return out;
}
} // namespace veskupdate
