#include "net/HttpMessage.h"

#include <cstdlib>
#include <limits>

namespace jaxo::net::internal
{
namespace
{
constexpr std::string_view crlf { "\r\n" };

std::string_view trimmed (std::string_view s)
{
    const auto first = s.find_first_not_of (" \t");
    const auto last = s.find_last_not_of (" \t\r");
    if (first == std::string_view::npos || last == std::string_view::npos || last < first)
        return {};
    return s.substr (first, last + 1 - first);
}

char lowerAscii (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

bool equalsIgnoringCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;
    return true;
}

bool namesChunkedCoding (std::string_view value)
{
    std::string lower (value);
    for (auto& c : lower)
        c = lowerAscii (c);
    return lower.find ("chunked") != std::string::npos;
}

int hexDigitValue (char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/** The size line's leading hex number; false when the line does not begin
    with a hex digit or the number does not fit (the digits come from the
    network, so an endless run must not wrap round to a small size). */
bool readChunkSize (std::string_view line, size_t& size)
{
    if (line.empty() || hexDigitValue (line.front()) < 0)
        return false;
    size = 0;
    for (const char c : line)
    {
        const int digit = hexDigitValue (c);
        if (digit < 0)
            break;
        if (size > (std::numeric_limits<size_t>::max() >> 4))
            return false;
        size = (size << 4) | (size_t) digit;
    }
    return true;
}
} // namespace

UrlParts parseUrl (const std::string& url)
{
    UrlParts parts { {}, {}, {}, std::string (1, '/') };

    size_t hostStart = 0;
    if (url.size() >= 3)
    {
        if (const auto sep = url.find ("://"); sep != std::string::npos)
        {
            parts.scheme = url.substr (0, sep);
            hostStart = sep + 3;
        }
    }

    const auto slash = url.find ('/', hostStart);
    const auto hostPart = url.substr (hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    if (slash != std::string::npos)
        parts.path = url.substr (slash);

    if (const auto colon = hostPart.find (':'); colon != std::string::npos)
    {
        parts.host = hostPart.substr (0, colon);
        parts.port = hostPart.substr (colon + 1);
    }
    else
    {
        parts.host = hostPart;
        parts.port = parts.scheme == "http" ? "80" : "443";
    }
    return parts;
}

namespace
{
enum class Chunks
{
    whole,
    cut,
    malformed
};

/** Decodes chunks into out (when given) up to the zero-size chunk; cut
    when the data ends first, malformed when the coding is broken. */
Chunks decodeChunks (std::string_view data, std::string* out)
{
    size_t pos = 0;
    for (;;)
    {
        const auto lineEnd = data.find (crlf, pos);
        if (lineEnd == std::string_view::npos)
        {
            // A size line still arriving, unless what has come cannot start one.
            const auto partial = data.substr (pos);
            return partial.empty() || hexDigitValue (partial.front()) >= 0 ? Chunks::cut : Chunks::malformed;
        }
        size_t size = 0;
        if (lineEnd == pos || ! readChunkSize (data.substr (pos, lineEnd - pos), size))
            return Chunks::malformed;
        if (size == 0)
            return Chunks::whole; // trailer lines and anything after them are not read

        const auto chunkStart = lineEnd + crlf.size();
        const auto remaining = data.size() - chunkStart;
        // Compared against what is left, never as chunkStart + size, which a
        // huge size could wrap past the end.
        if (size > remaining)
            return Chunks::cut;
        if (out != nullptr)
            out->append (data.substr (chunkStart, size));
        const auto after = data.substr (chunkStart + size, crlf.size());
        if (after.size() < crlf.size())
            return crlf.substr (0, after.size()) == after ? Chunks::cut : Chunks::malformed;
        if (after != crlf)
            return Chunks::malformed;
        pos = chunkStart + size + crlf.size();
    }
}

/** The framing of a reply's header block. */
struct Head
{
    size_t bodyStart = 0;
    int status = 0;
    bool chunked = false;
    bool hasLength = false;
    size_t length = 0;
};

/** A Content-Length value: decimal digits only, and no larger than a size. */
bool readLength (std::string_view value, size_t& length)
{
    if (value.empty())
        return false;
    length = 0;
    for (const char c : value)
    {
        if (c < '0' || c > '9' || length > (std::numeric_limits<size_t>::max() - 9) / 10)
            return false;
        length = length * 10 + (size_t) (c - '0');
    }
    return true;
}

ReplyProgress readHead (std::string_view raw, Head& head)
{
    const auto headEnd = raw.find ("\r\n\r\n");
    if (headEnd == std::string_view::npos)
        return ReplyProgress::incomplete;

    const auto headText = raw.substr (0, headEnd);
    const auto statusEnd = headText.find (crlf);
    const auto statusLine = headText.substr (0, statusEnd);
    const auto space = statusLine.find (' ');
    if (space == std::string_view::npos)
        return ReplyProgress::malformed;
    // The code is read as atoi reads it, from at most the 4 characters after
    // the space: a code that is not a number gives 0 and is the caller's to judge.
    head.status = std::atoi (std::string (statusLine.substr (space + 1, 4)).c_str());
    head.bodyStart = headEnd + 4;

    for (auto lineStart = statusEnd; lineStart != std::string_view::npos;)
    {
        lineStart += crlf.size();
        const auto lineEnd = headText.find (crlf, lineStart);
        const auto line = headText.substr (lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        lineStart = lineEnd;

        const auto colon = line.find (':');
        if (colon == std::string_view::npos)
            continue;
        const auto name = trimmed (line.substr (0, colon));
        const auto value = trimmed (line.substr (colon + 1));
        if (equalsIgnoringCase (name, "Transfer-Encoding") && namesChunkedCoding (value))
            head.chunked = true;
        else if (equalsIgnoringCase (name, "Content-Length"))
        {
            size_t length = 0;
            // Two lengths that differ leave the end of the body unknown.
            if (! readLength (value, length) || (head.hasLength && length != head.length))
                return ReplyProgress::malformed;
            head.hasLength = true;
            head.length = length;
        }
    }
    return ReplyProgress::complete;
}

bool hasNoBody (const Head& head, bool toHeadRequest)
{
    return toHeadRequest || (head.status >= 100 && head.status < 200) || head.status == 204 || head.status == 304;
}
} // namespace

ReplyProgress replyProgress (std::string_view raw, bool toHeadRequest)
{
    Head head;
    if (const auto progress = readHead (raw, head); progress != ReplyProgress::complete)
        return progress;
    if (hasNoBody (head, toHeadRequest))
        return ReplyProgress::complete;

    const auto body = raw.substr (head.bodyStart);
    if (head.chunked)
    {
        switch (decodeChunks (body, nullptr))
        {
            case Chunks::whole: return ReplyProgress::complete;
            case Chunks::cut: return ReplyProgress::incomplete;
            case Chunks::malformed: return ReplyProgress::malformed;
        }
    }
    if (head.hasLength)
        return body.size() >= head.length ? ReplyProgress::complete : ReplyProgress::incomplete;
    return ReplyProgress::bodyUntilClose;
}

bool parseHttp (const std::string& raw, int& status, std::string& body, bool toHeadRequest)
{
    Head head;
    if (readHead (raw, head) != ReplyProgress::complete)
        return false;
    status = head.status;
    body.clear();
    if (hasNoBody (head, toHeadRequest))
        return true;

    const auto rawBody = std::string_view (raw).substr (head.bodyStart);
    if (head.chunked)
        return dechunk (rawBody, body);
    if (head.hasLength)
    {
        if (rawBody.size() < head.length)
            return false;
        body.assign (rawBody.substr (0, head.length));
        return true;
    }
    body.assign (rawBody);
    return true;
}

bool dechunk (std::string_view data, std::string& out)
{
    return decodeChunks (data, &out) == Chunks::whole;
}
} // namespace jaxo::net::internal
