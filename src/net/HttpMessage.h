#pragma once

#include <string>
#include <string_view>

/** What of HTTP/1.1 the HTTPS client needs around its connection: the
    split of the request URL, whether a reply has all arrived, and the
    status and body of a complete reply.
    None of them touches the network or throws; bad input gives false. */
namespace jaxo::net::internal
{
/** A URL split into what resolution, the TLS server name, the Host line and
    the request line need. Nothing is decoded, lower-cased or validated. */
struct UrlParts
{
    std::string scheme; ///< text before the first "://", else empty
    std::string host;   ///< as written
    std::string port;   ///< as written after ":"; else "80" for "http", "443" otherwise
    std::string path;   ///< the first "/" after the host and all after it; "/" when none
};

/** Splits a URL; always gives some split. */
UrlParts parseUrl (const std::string& url);

/** How far the bytes of a reply received so far go. */
enum class ReplyProgress
{
    incomplete,     ///< the header block, or the body its framing announces, has not all arrived
    bodyUntilClose, ///< no Content-Length and not chunked: the body runs to the end of the connection
    complete,       ///< whole by its own framing (or a status or request that has no body)
    malformed       ///< not an HTTP reply, broken chunked coding, or conflicting lengths
};

/** Judges a reply by its framing: the length Content-Length gives, a chunked
    body up to its zero-size chunk, or no body at all for a status of 1xx,
    204 or 304 and for the reply to a HEAD request. A reply of bodyUntilClose
    is whole only when the server ended the connection in order (TLS
    close_notify); a reset, or an end without it, may have cut it short. */
ReplyProgress replyProgress (std::string_view raw, bool toHeadRequest = false);

/** Reads a complete reply (by replyProgress, bodyUntilClose counting as
    complete): the status code from the status line and the body after the
    blank line, cut to its Content-Length or with chunked transfer coding
    removed. Returns false when the reply is malformed or incomplete. */
bool parseHttp (const std::string& raw, int& status, std::string& body, bool toHeadRequest = false);

/** Appends the chunks of a chunked body to out. Returns true when the
    coding is well formed up to its zero-size chunk (trailers and what
    follows are not read); after false, out holds the chunks decoded so far. */
bool dechunk (std::string_view data, std::string& out);
} // namespace jaxo::net::internal
