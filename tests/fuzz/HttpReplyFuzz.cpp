// The bytes a server sends back, read as a whole reply, as a chunked body and
// as a URL: nothing reads past the input, a well-formed reply's body is the
// bytes after its header block (up to its length) or their decoded chunks,
// a reply judged complete reads as one, and a decoded body coded again as
// one chunk decodes to itself.

#include "fuzz/support/FuzzProcessor.h"
#include "net/HttpMessage.h"

#include <cstdio>
#include <string>

using namespace jaxo::net::internal;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string raw (reinterpret_cast<const char*> (data), size);

    int status = 0;
    std::string body;
    if (parseHttp (raw, status, body))
    {
        veskfuzz::require (status >= -999 && status <= 9999, "the code comes from at most four characters");
        const auto headEnd = raw.find ("\r\n\r\n");
        veskfuzz::require (headEnd != std::string::npos, "a well-formed reply has a header block");
        const auto rawBody = std::string_view (raw).substr (headEnd + 4);
        std::string decoded;
        veskfuzz::require (rawBody.substr (0, body.size()) == body || (dechunk (rawBody, decoded) && decoded == body),
                           "the body is the bytes after the header block or their chunks");
    }
    const auto progress = replyProgress (raw);
    if (progress == ReplyProgress::complete || progress == ReplyProgress::bodyUntilClose)
        veskfuzz::require (parseHttp (raw, status, body), "a reply judged whole reads as one");
    else
        veskfuzz::require (! parseHttp (raw, status, body), "a reply judged cut short or malformed does not read");

    std::string out;
    const bool ok = dechunk (raw, out);
    veskfuzz::require (out.size() <= size, "decoding never produces more than it read");
    if (ok && ! out.empty())
    {
        char sizeLine[32];
        std::snprintf (sizeLine, sizeof (sizeLine), "%zx;ext\r\n", out.size());
        std::string again;
        veskfuzz::require (dechunk (sizeLine + out + "\r\n0\r\n\r\n", again) && again == out, "one chunk decodes to itself");
    }

    const auto url = parseUrl (raw);
    veskfuzz::require (! url.path.empty() && url.path.front() == '/', "the path starts with a slash");
    veskfuzz::require (url.scheme.size() + url.host.size() + url.path.size() <= size + 1, "the parts come from the URL");
    return 0;
}
