#pragma once

#include <string>
#include <string_view>

/** What of HTTP/1.1 the HTTPS client needs around its connection: the
    split of the request URL, and the status and body of a complete reply.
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

/** Reads a reply received up to the server's close: the status code from the
    status line and the body after the blank line, with chunked transfer
    coding removed when a Transfer-Encoding header names it. Returns false
    when the reply is not well formed. */
bool parseHttp (const std::string& raw, int& status, std::string& body);

/** Appends the chunks of a chunked body to out. Returns true when the coding
    is well formed up to a zero-size chunk or up to the end of a complete
    chunk; after false, out holds the chunks decoded so far. */
bool dechunk (std::string_view data, std::string& out);
} // namespace jaxo::net::internal
