#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/** A small blocking HTTPS client: one HTTP/1.1 request over a fresh TLS
    connection, the whole reply back. It always speaks TLS (the scheme only
    picks the default port), closes after each reply, and follows no
    redirects; every failure comes back as a text, never as an exception. */
namespace jaxo::net
{
struct Request
{
    /** Written unchanged into the request line; only "POST" sends the body. */
    std::string method { "GET" };
    std::string url;
    /** Extra header lines, sent in this order after the Host line. */
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct Response
{
    /** A complete reply was received and read, whatever its status. */
    bool ok = false;
    int status = 0;
    /** With chunked transfer coding removed. */
    std::string body;
    /** Why the call failed; empty when ok. */
    std::string error;
};

struct TlsConfig
{
    /** PEM bundle of trusted CA certificates; empty: the system's bundle. */
    std::string caCertPath;
    /** When false, no bundle is loaded and the certificate is not checked. */
    bool verifyPeer = true;
    /** One deadline for resolving the name and connecting, over every
        resolved address. */
    std::chrono::milliseconds connectTimeout { 10000 };
    /** One deadline for the whole exchange once connected: the handshake,
        the request and every byte of the reply. It holds however the server
        paces its bytes. */
    std::chrono::milliseconds ioTimeout { 15000 };
    /** Polled on every pass of every wait and read, at least every 100 ms;
        returning true ends the call with "aborted" at once. */
    std::function<bool()> shouldAbort;
};

/** Sends the request and waits for the whole reply, for at most about the
    two time-outs. A reply is whole only by its own framing (Content-Length,
    a chunked body's last chunk) or, without one, when the server closes the
    connection in order; a reply cut short fails. Safe to call from several
    threads at once. */
Response perform (const Request& request, const TlsConfig& config);

/** The first system CA bundle that exists, or an empty string. */
std::string resolveCaPath();
} // namespace jaxo::net
