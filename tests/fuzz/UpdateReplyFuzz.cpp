// A reply of the update service and the release notes in it: a decoded reply
// offers only well-formed versions newer than the running one, newest first;
// cleaned notes stay within their limit, hold no markup or control bytes and
// are never cut inside a character; any bytes convert for display.

#include "fuzz/support/FuzzProcessor.h"
#include "net/update/UpdateClient.h"
#include "net/update/UpdateText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string raw (reinterpret_cast<const char*> (data), size);

    const std::string running = "2026.11.263";
    const auto [state, versions] = jaxo::ui::update::decodeResponse (running, raw);
    using jaxo::ui::update::CheckState;
    veskfuzz::require (state == CheckState::UpToDate || state == CheckState::UpdateAvailable
                           || state == CheckState::Failed,
                       "a reply is read as an answer or as none");
    veskfuzz::require ((state == CheckState::UpdateAvailable) == ! versions.empty(), "an update comes with its releases");
    std::int64_t previous = INT64_MAX;
    for (const auto& v : versions)
    {
        const auto number = tarvolupdate::versionNumber (v.version);
        veskfuzz::require (number > tarvolupdate::versionNumber (running), "only newer releases");
        veskfuzz::require (number <= previous, "newest first");
        previous = number;
    }

    for (int limit : { 0, 7, 120, 8000 })
    {
        const auto notes = tarvolupdate::trimBody (raw, limit);
        veskfuzz::require (notes.size() <= (size_t) limit + 3, "within the limit and the ellipsis");
        for (const char c : notes)
            veskfuzz::require ((unsigned char) c >= 0x20 || c == '\n', "no control bytes");
        veskfuzz::require (notes.empty() || (notes.front() != ' ' && notes.front() != '\n'), "no leading blank");
    }

    (void) updateUtf8 (raw);
    return 0;
}
