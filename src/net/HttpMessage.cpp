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

bool parseHttp (const std::string& raw, int& status, std::string& body)
{
    if (raw.size() < 4)
        return false;
    const auto headEnd = raw.find ("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;

    const std::string_view head (raw.data(), headEnd);
    const auto statusEnd = head.find (crlf);
    const auto statusLine = head.substr (0, statusEnd);
    const auto space = statusLine.find (' ');
    if (space == std::string_view::npos)
        return false;
    // The code is read as atoi reads it, from at most the 4 characters after
    // the space: a code that is not a number gives 0 and is the caller's to judge.
    status = std::atoi (std::string (statusLine.substr (space + 1, 4)).c_str());

    bool chunked = false;
    for (auto lineStart = statusEnd; lineStart != std::string_view::npos;)
    {
        lineStart += crlf.size();
        const auto lineEnd = head.find (crlf, lineStart);
        const auto line = head.substr (lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        lineStart = lineEnd;

        const auto colon = line.find (':');
        if (colon == std::string_view::npos)
            continue;
        if (equalsIgnoringCase (trimmed (line.substr (0, colon)), "Transfer-Encoding")
            && namesChunkedCoding (trimmed (line.substr (colon + 1))))
            chunked = true;
    }

    const std::string_view rawBody = std::string_view (raw).substr (headEnd + 4);
    if (! chunked)
    {
        body.assign (rawBody);
        return true;
    }
    body.clear();
    return dechunk (rawBody, body);
}

bool dechunk (std::string_view data, std::string& out)
{
    size_t pos = 0;
    while (pos < data.size())
    {
        if (data.size() - pos < 2)
            return false;
        const auto lineEnd = data.find (crlf, pos);
        if (lineEnd == std::string_view::npos || lineEnd == pos)
            return false;

        size_t size = 0;
        if (! readChunkSize (data.substr (pos, lineEnd - pos), size))
            return false;
        if (size == 0)
            return true; // trailer lines and anything after them are not read

        const auto chunkStart = lineEnd + crlf.size();
        const auto remaining = data.size() - chunkStart;
        // Compared against what is left, never as chunkStart + size, which a
        // huge size could wrap past the end.
        if (size > remaining)
            return false;
        out.append (data.substr (chunkStart, size));

        if (remaining - size < crlf.size() || data.substr (chunkStart + size, crlf.size()) != crlf)
            return false;
        pos = chunkStart + size + crlf.size();
    }
    return true;
}
} // namespace jaxo::net::internal
