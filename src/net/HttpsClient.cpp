#include "net/HttpsClient.h"

#include "net/HttpMessage.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <psa/crypto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace jaxo::net
{
namespace
{
using Clock = std::chrono::steady_clock;

/** The longest a wait goes before the abort predicate is asked again. */
constexpr int waitSliceMs = 100;
constexpr size_t maxReplyBytes = 8u * 1024u * 1024u;

bool aborted (const TlsConfig& config) { return config.shouldAbort && config.shouldAbort(); }

Response failure (std::string text)
{
    Response r;
    r.error = std::move (text);
    return r;
}

/** Reads a PEM bundle into the chain; an error text, empty on success. The
    bundle is read anew on every call: the check runs once a day. */
std::string loadCaPemFile (mbedtls_x509_crt& chain, const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        return "cannot open CA bundle: " + path;
    std::string pem ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    // The parser takes PEM text only with its terminating zero counted.
    pem.push_back ('\0');
    if (mbedtls_x509_crt_parse (&chain, reinterpret_cast<const unsigned char*> (pem.data()), pem.size()) != 0)
        return "failed to parse CA bundle: " + path;
    return {};
}

long long millisecondsUntil (Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
}

/** The connected socket as the TLS layer reads and writes it. Every read and
    write asks the abort predicate and the exchange's deadline first, and
    waits in short slices, so a server that trickles its bytes is held to
    the deadline as a silent one is; once it has stopped the call, every
    further read and write fails at once. */
struct Channel
{
    enum class Stop
    {
        none,
        timedOut,
        aborted
    };

    int fd = -1;
    Clock::time_point deadline;
    const TlsConfig* config = nullptr;
    Stop stop = Stop::none;

    /** Waits until the socket is ready for `events`; false once the call
        is to stop (and `stop` says why). */
    bool awaitReady (short events)
    {
        for (;;)
        {
            if (stop == Stop::none && aborted (*config))
                stop = Stop::aborted;
            if (stop == Stop::none && millisecondsUntil (deadline) <= 0)
                stop = Stop::timedOut;
            if (stop != Stop::none)
                return false;
            pollfd p { fd, events, 0 };
            const int ready = ::poll (&p, 1, (int) std::min<long long> (waitSliceMs, millisecondsUntil (deadline)));
            // An error on the socket is left to the read or write to report.
            if (ready > 0 || (ready < 0 && errno != EINTR))
                return true;
        }
    }

    static int send (void* context, const unsigned char* buf, size_t len)
    {
        auto& c = *static_cast<Channel*> (context);
        for (;;)
        {
            if (! c.awaitReady (POLLOUT))
                return MBEDTLS_ERR_SSL_TIMEOUT;
            // Not write(): that raises SIGPIPE when the server has already
            // gone, which would end the whole host.
            const auto sent = ::send (c.fd, buf, len, MSG_NOSIGNAL);
            if (sent >= 0)
                return (int) sent;
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            if (errno == EPIPE || errno == ECONNRESET)
                return MBEDTLS_ERR_NET_CONN_RESET;
            return MBEDTLS_ERR_NET_SEND_FAILED;
        }
    }

    static int receive (void* context, unsigned char* buf, size_t len)
    {
        auto& c = *static_cast<Channel*> (context);
        for (;;)
        {
            if (! c.awaitReady (POLLIN))
                return MBEDTLS_ERR_SSL_TIMEOUT;
            const auto got = ::recv (c.fd, buf, len, 0);
            if (got >= 0)
                return (int) got;
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            if (errno == ECONNRESET || errno == EPIPE)
                return MBEDTLS_ERR_NET_CONN_RESET;
            return MBEDTLS_ERR_NET_RECV_FAILED;
        }
    }
};

/** Everything one call sets up, released in this order on every way out. */
struct Session
{
    mbedtls_net_context net;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config conf;
    mbedtls_x509_crt caChain;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;
    Channel channel;

    Session()
    {
        mbedtls_net_init (&net);
        mbedtls_ssl_init (&ssl);
        mbedtls_ssl_config_init (&conf);
        mbedtls_x509_crt_init (&caChain);
        mbedtls_entropy_init (&entropy);
        mbedtls_ctr_drbg_init (&random);
    }

    ~Session()
    {
        // Sent through the channel, so it too ends at the deadline or abort.
        mbedtls_ssl_close_notify (&ssl);
        mbedtls_net_free (&net);
        mbedtls_ssl_free (&ssl);
        mbedtls_ssl_config_free (&conf);
        mbedtls_x509_crt_free (&caChain);
        mbedtls_ctr_drbg_free (&random);
        mbedtls_entropy_free (&entropy);
    }

    Session (const Session&) = delete;
    Session& operator= (const Session&) = delete;
};

enum class Attempt
{
    connected,
    failed,
    timedOut
};

/** Waits for a non-blocking connect in slices, polling the abort predicate. */
Attempt awaitConnect (int fd, Clock::time_point deadline, const TlsConfig& config)
{
    for (;;)
    {
        if (aborted (config))
            return Attempt::failed;
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (remaining <= 0)
            return Attempt::timedOut;

        pollfd p { fd, POLLOUT, 0 };
        const int ready = ::poll (&p, 1, (int) std::min<long long> (waitSliceMs, remaining));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Attempt::failed;
        if (ready > 0)
        {
            int error = 0;
            socklen_t length = sizeof (error);
            if (::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return Attempt::failed;
            return error == 0 ? Attempt::connected : Attempt::failed;
        }
    }
}

/** Opens and connects a socket to the first address that takes it; the
    descriptor stays non-blocking (every read and write waits through the
    channel), or -1. */
int connectToAny (const addrinfo* addresses, Clock::time_point deadline, const TlsConfig& config, bool& timedOut)
{
    for (auto* a = addresses; a != nullptr; a = a->ai_next)
    {
        const int fd = ::socket (a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        const int flags = ::fcntl (fd, F_GETFL, 0);
        if (flags < 0 || ::fcntl (fd, F_SETFL, flags | O_NONBLOCK) < 0)
        {
            ::close (fd);
            continue;
        }

        auto attempt = Attempt::failed;
        if (::connect (fd, a->ai_addr, a->ai_addrlen) == 0)
            attempt = Attempt::connected;
        else if (errno == EINPROGRESS)
            attempt = awaitConnect (fd, deadline, config);

        if (attempt == Attempt::connected)
            return fd;
        timedOut |= attempt == Attempt::timedOut;
        ::close (fd);
    }
    return -1;
}

enum class Resolution
{
    resolved,
    failed,
    timedOut,
    aborted
};

/** The addresses of the URL's host into `result` (freed with freeaddrinfo).
    The C library resolves on its own thread while this one polls the abort
    predicate and the deadline, so a slow name server neither holds the call
    past them nor keeps a caller waiting that has given up. A lookup given up
    while the library still works on it is left to the library, which writes
    its answer into the request: that small block is then never freed. */
Resolution resolve (const internal::UrlParts& url, Clock::time_point deadline, const TlsConfig& config, addrinfo*& result)
{
    result = nullptr;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;

    // An address written as numbers needs no name server.
    addrinfo numeric = hints;
    numeric.ai_flags = AI_NUMERICHOST;
    if (::getaddrinfo (url.host.c_str(), url.port.c_str(), &numeric, &result) == 0 && result != nullptr)
        return Resolution::resolved;
    if (result != nullptr)
        ::freeaddrinfo (result);
    result = nullptr;
#if defined(__GLIBC__)
    struct Lookup
    {
        std::string host, port;
        addrinfo hints {};
        gaicb block {};
    };
    auto* lookup = new Lookup { url.host, url.port, hints, {} };
    lookup->block.ar_name = lookup->host.c_str();
    lookup->block.ar_service = lookup->port.c_str();
    lookup->block.ar_request = &lookup->hints;
    gaicb* requests[] = { &lookup->block };
    if (::getaddrinfo_a (GAI_NOWAIT, requests, 1, nullptr) != 0)
    {
        delete lookup;
        return Resolution::failed;
    }
    for (;;)
    {
        if (const int state = ::gai_error (&lookup->block); state != EAI_INPROGRESS)
        {
            result = state == 0 ? lookup->block.ar_result : nullptr;
            delete lookup;
            return result != nullptr ? Resolution::resolved : Resolution::failed;
        }
        const bool abort = aborted (config);
        const auto remaining = millisecondsUntil (deadline);
        if (abort || remaining <= 0)
        {
            const int cancelled = ::gai_cancel (&lookup->block);
            if (cancelled == EAI_ALLDONE && lookup->block.ar_result != nullptr)
                ::freeaddrinfo (lookup->block.ar_result);
            if (cancelled != EAI_NOTCANCELED)
                delete lookup;
            return abort ? Resolution::aborted : Resolution::timedOut;
        }
        const auto sliceMs = std::min<long long> (waitSliceMs, remaining);
        const timespec slice { 0, (long) sliceMs * 1000000L };
        const gaicb* const waiting[] = { &lookup->block };
        ::gai_suspend (waiting, 1, &slice);
    }
#else
    (void) deadline;
    (void) config;
    if (::getaddrinfo (url.host.c_str(), url.port.c_str(), &hints, &result) != 0 || result == nullptr)
    {
        if (result != nullptr)
            ::freeaddrinfo (result);
        result = nullptr;
        return Resolution::failed;
    }
    return Resolution::resolved;
#endif
}

std::string requestText (const Request& request, const internal::UrlParts& url)
{
    std::string text = request.method + " " + url.path + " HTTP/1.1\r\n";
    text += "Host: " + url.host + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : request.headers)
    {
        text += name + ": " + value + "\r\n";
        hasLength |= name.size() == 14 && ::strncasecmp (name.c_str(), "Content-Length", 14) == 0;
    }
    const bool post = request.method == "POST";
    if (post && ! hasLength)
        text += "Content-Length: " + std::to_string (request.body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    if (post)
        text += request.body;
    return text;
}

bool isReadToRepeat (int code)
{
    // Only TLS 1.3 hands these to the reader; the library may not know them.
#ifdef MBEDTLS_ERR_SSL_RECEIVED_NEW_SESSION_TICKET
    if (code == MBEDTLS_ERR_SSL_RECEIVED_NEW_SESSION_TICKET)
        return true;
#endif
#ifdef MBEDTLS_ERR_SSL_RECEIVED_EARLY_DATA
    if (code == MBEDTLS_ERR_SSL_RECEIVED_EARLY_DATA)
        return true;
#endif
    (void) code;
    return false;
}

std::string handshakeFailure (int code)
{
    char hex[16];
    std::snprintf (hex, sizeof (hex), "-0x%04x", (unsigned) (code < 0 ? -code : code));
    return std::string ("TLS handshake failed (") + hex + ")";
}
} // namespace

std::string resolveCaPath()
{
    for (const char* path : { "/etc/ssl/cert.pem", "/etc/ssl/certs/ca-certificates.crt",
                              "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/ca-bundle.pem" })
    {
        std::error_code error;
        if (std::filesystem::exists (path, error))
            return path;
    }
    return {};
}

Response perform (const Request& request, const TlsConfig& config)
{
    {
        // This library's crypto start-up is not safe against itself on two
        // threads; once it has succeeded it returns at once.
        static std::mutex initLock;
        const std::scoped_lock lock (initLock);
        if (psa_crypto_init() != PSA_SUCCESS)
            return failure ("psa_crypto_init failed");
    }

    const auto url = internal::parseUrl (request.url);
    Session s;

    if (config.verifyPeer)
    {
        auto caPath = config.caCertPath.empty() ? resolveCaPath() : config.caCertPath;
        if (caPath.empty())
            return failure ("TLS verification on but no CA bundle found (set TlsConfig::caCertPath)");
        if (auto error = loadCaPemFile (s.caChain, caPath); ! error.empty())
            return failure (std::move (error));
    }

    if (aborted (config))
        return failure ("aborted");

    const auto connectDeadline = Clock::now() + config.connectTimeout;
    const auto connectMs = std::to_string (std::max<long long> (0, config.connectTimeout.count()));
    addrinfo* addresses = nullptr;
    switch (resolve (url, connectDeadline, config, addresses))
    {
        case Resolution::resolved: break;
        case Resolution::aborted: return failure ("aborted");
        case Resolution::timedOut: return failure ("could not resolve host: " + url.host + " (no answer within " + connectMs + " ms)");
        case Resolution::failed: return failure ("could not resolve host: " + url.host + " (DNS failure or no network)");
    }

    bool timedOut = false;
    s.net.fd = connectToAny (addresses, connectDeadline, config, timedOut);
    ::freeaddrinfo (addresses);

    if (s.net.fd < 0)
    {
        if (aborted (config))
            return failure ("aborted");
        if (timedOut)
            return failure ("connect timed out after " + connectMs + " ms: " + url.host + ":" + url.port
                            + " (no route, or a firewall/proxy is dropping the connection)");
        return failure ("connection refused: " + url.host + ":" + url.port);
    }

    // The library of this system wants a random generator on the
    // configuration; each call seeds its own, so calls share nothing.
    static constexpr char personalisation[] = "jaxo::net";
    if (mbedtls_ctr_drbg_seed (&s.random, mbedtls_entropy_func, &s.entropy,
                               reinterpret_cast<const unsigned char*> (personalisation), sizeof (personalisation) - 1)
        != 0)
        return failure ("random generator seeding failed");

    if (mbedtls_ssl_config_defaults (&s.conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT) != 0)
        return failure ("ssl_config_defaults failed");
    // This library's newest protocol is TLS 1.2; nothing older is offered.
    mbedtls_ssl_conf_min_version (&s.conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    mbedtls_ssl_conf_rng (&s.conf, mbedtls_ctr_drbg_random, &s.random);
    mbedtls_ssl_conf_authmode (&s.conf, config.verifyPeer ? MBEDTLS_SSL_VERIFY_REQUIRED : MBEDTLS_SSL_VERIFY_NONE);
    mbedtls_ssl_conf_ca_chain (&s.conf, &s.caChain, nullptr);

    if (mbedtls_ssl_setup (&s.ssl, &s.conf) != 0)
        return failure ("ssl_setup failed");
    if (mbedtls_ssl_set_hostname (&s.ssl, url.host.c_str()) != 0)
        return failure ("set_hostname failed");

    // One deadline for the handshake, the request and the whole reply.
    s.channel.fd = s.net.fd;
    s.channel.deadline = Clock::now() + config.ioTimeout;
    s.channel.config = &config;
    mbedtls_ssl_set_bio (&s.ssl, &s.channel, Channel::send, Channel::receive, nullptr);
    const auto stopped = [&s] (const char* timeoutText) -> std::optional<Response>
    {
        if (s.channel.stop == Channel::Stop::aborted)
            return failure ("aborted");
        if (s.channel.stop == Channel::Stop::timedOut)
            return failure (timeoutText);
        return std::nullopt;
    };

    for (;;)
    {
        const int r = mbedtls_ssl_handshake (&s.ssl);
        if (auto stop = stopped ("TLS handshake timed out"))
            return *stop;
        if (r == 0)
            break;
        if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        if (r == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED)
            return failure ("TLS certificate verification failed for " + url.host + " (a proxy or security product may be intercepting HTTPS)");
        return failure (handshakeFailure (r));
    }

    const auto text = requestText (request, url);
    for (size_t written = 0; written < text.size();)
    {
        const int r = mbedtls_ssl_write (&s.ssl, reinterpret_cast<const unsigned char*> (text.data()) + written, text.size() - written);
        if (auto stop = stopped ("request timed out"))
            return *stop;
        if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        if (r <= 0)
            return failure ("TLS write failed");
        written += (size_t) r;
    }

    // Read until the reply is whole by its own framing, or the connection
    // ends; only a close_notify ends a reply that has no framing.
    const bool toHead = request.method == "HEAD";
    std::string reply;
    bool closedInOrder = false;
    unsigned char buffer[4096];
    for (auto progress = internal::replyProgress (reply, toHead);
         progress != internal::ReplyProgress::complete && progress != internal::ReplyProgress::malformed;
         progress = internal::replyProgress (reply, toHead))
    {
        const int r = mbedtls_ssl_read (&s.ssl, buffer, sizeof (buffer));
        if (auto stop = stopped ("response timed out"))
            return *stop;
        if (r > 0)
        {
            reply.append (reinterpret_cast<const char*> (buffer), (size_t) r);
            if (reply.size() > maxReplyBytes)
                return failure ("response exceeded size limit");
            continue;
        }
        if (r == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY)
        {
            closedInOrder = true;
            break;
        }
        // A reset, or an end without close_notify, may have cut the reply.
        if (r == 0 || r == MBEDTLS_ERR_NET_CONN_RESET || r == MBEDTLS_ERR_SSL_CONN_EOF)
            break;
        if (isReadToRepeat (r) || r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        return failure ("TLS read failed");
    }

    switch (internal::replyProgress (reply, toHead))
    {
        case internal::ReplyProgress::complete: break;
        case internal::ReplyProgress::bodyUntilClose:
            if (closedInOrder)
                break;
            return failure ("response cut short: the connection ended without the server closing it");
        case internal::ReplyProgress::incomplete:
            if (reply.find ("\r\n\r\n") == std::string::npos)
                return failure ("malformed HTTP response");
            return failure ("response cut short: the connection ended before the whole body");
        case internal::ReplyProgress::malformed: return failure ("malformed HTTP response");
    }

    Response response;
    if (! internal::parseHttp (reply, response.status, response.body, toHead))
        return failure ("malformed HTTP response");
    response.ok = true;
    return response;
}
} // namespace jaxo::net
