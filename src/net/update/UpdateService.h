#pragma once

#include "net/update/UpdateClient.h"

#include <memory>
#include <string>

namespace veskupdate
{
/** The editor's view of the last check. The texts are empty unless the state
    is 3 (an update is available); they describe the newest release. */
struct Snapshot
{
    int state = 0; // 0 idle, 1 checking, 2 up to date, 3 update available, 4 failed
    std::string version, title, body, macUrl, windowsUrl, linuxUrl;
};

/** The base URL (scheme and host) of the web service that answers update
    checks, as the build sets it; empty when the build sets none, and a check
    then ends as failed without sending anything. */
std::string builtInEndpoint();

/** The update check of one processor; the editor starts checks and reads
    their results through it. Message thread. */
class Service
{
public:
    Service();
    ~Service();

    /** Starts a check unless one is running; a new running version builds a
        new client first. */
    void recheck (const std::string& runningVersion);
    Snapshot snapshot() const;
    /** True when checks have somewhere to go; a build without an update
        service (no endpoint) can never check, so it offers no check at all. */
    bool hasEndpoint() const noexcept { return ! baseUrl.empty(); }

    /** Where checks go and how they fetch; the next client built uses them. */
    void setSource (std::string baseUrl, jaxo::ui::update::FetchFunction fetch);

private:
    std::unique_ptr<jaxo::ui::update::UpdateClient> client;
    std::string clientVersion;
    std::string baseUrl;
    jaxo::ui::update::FetchFunction fetch;
};
} // namespace veskupdate
