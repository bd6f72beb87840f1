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

constexpr int waitSliceMs = 250;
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

/** The library's socket sender writes with write(), which raises SIGPIPE
    when the server has already gone (a reset after its reply, and then our
    close_notify): that would end the whole host. Same results otherwise. */
int sendWithoutSignal (void* context, const unsigned char* buf, size_t len)
{
    const int fd = static_cast<mbedtls_net_context*> (context)->fd;
    if (fd < 0)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;
    const auto sent = ::send (fd, buf, len, MSG_NOSIGNAL);
    if (sent >= 0)
        return (int) sent;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return MBEDTLS_ERR_SSL_WANT_WRITE;
    if (errno == EPIPE || errno == ECONNRESET)
        return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

/** Everything one call sets up, released in this order on every way out. */
struct Session
{
    mbedtls_net_context net;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_config conf;
    mbedtls_x509_crt caChain;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context random;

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
    descriptor is blocking again once connected, or -1. */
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

        if (attempt == Attempt::connected && ::fcntl (fd, F_SETFL, flags) == 0)
            return fd;
        timedOut |= attempt == Attempt::timedOut;
        ::close (fd);
    }
    return -1;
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

bool isWaiting (int code)
{
    return code == MBEDTLS_ERR_SSL_WANT_READ || code == MBEDTLS_ERR_SSL_WANT_WRITE || code == MBEDTLS_ERR_SSL_TIMEOUT;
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

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo (url.host.c_str(), url.port.c_str(), &hints, &addresses) != 0 || addresses == nullptr)
    {
        if (addresses != nullptr)
            ::freeaddrinfo (addresses);
        return failure ("could not resolve host: " + url.host + " (DNS failure or no network)");
    }

    const auto connectDeadline = Clock::now() + std::chrono::milliseconds (std::max (0, config.connectTimeoutSec) * 1000LL);
    bool timedOut = false;
    s.net.fd = connectToAny (addresses, connectDeadline, config, timedOut);
    ::freeaddrinfo (addresses);

    if (s.net.fd < 0)
    {
        if (aborted (config))
            return failure ("aborted");
        if (timedOut)
            return failure ("connect timed out after " + std::to_string (config.connectTimeoutSec) + "s: " + url.host + ":" + url.port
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
    mbedtls_ssl_conf_read_timeout (&s.conf, waitSliceMs);

    if (mbedtls_ssl_setup (&s.ssl, &s.conf) != 0)
        return failure ("ssl_setup failed");
    if (mbedtls_ssl_set_hostname (&s.ssl, url.host.c_str()) != 0)
        return failure ("set_hostname failed");
    mbedtls_ssl_set_bio (&s.ssl, &s.net, sendWithoutSignal, nullptr, mbedtls_net_recv_timeout);

    const auto ioDeadline = Clock::now() + std::chrono::seconds (config.ioTimeoutSec);

    for (;;)
    {
        const int r = mbedtls_ssl_handshake (&s.ssl);
        if (r == 0)
            break;
        if (isWaiting (r))
        {
            if (aborted (config))
                return failure ("aborted");
            if (Clock::now() >= ioDeadline)
                return failure ("TLS handshake timed out");
            continue;
        }
        if (r == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED)
            return failure ("TLS certificate verification failed for " + url.host + " (a proxy or security product may be intercepting HTTPS)");
        return failure (handshakeFailure (r));
    }

    const auto text = requestText (request, url);
    for (size_t written = 0; written < text.size();)
    {
        const int r = mbedtls_ssl_write (&s.ssl, reinterpret_cast<const unsigned char*> (text.data()) + written, text.size() - written);
        if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE)
            continue;
        if (r <= 0)
            return failure ("TLS write failed");
        written += (size_t) r;
    }

    std::string reply;
    unsigned char buffer[4096];
    for (;;)
    {
        const int r = mbedtls_ssl_read (&s.ssl, buffer, sizeof (buffer));
        if (r > 0)
        {
            reply.append (reinterpret_cast<const char*> (buffer), (size_t) r);
            if (reply.size() > maxReplyBytes)
                return failure ("response exceeded size limit");
            continue;
        }
        // The reply ends with the connection: "Connection: close" was asked for.
        if (r == 0 || r == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || r == MBEDTLS_ERR_NET_CONN_RESET)
            break;
        if (isReadToRepeat (r))
            continue;
        if (isWaiting (r))
        {
            if (aborted (config))
                return failure ("aborted");
            if (Clock::now() >= ioDeadline)
                return failure ("response timed out");
            continue;
        }
        return failure ("TLS read failed");
    }

    Response response;
    if (! internal::parseHttp (reply, response.status, response.body))
        return failure ("malformed HTTP response");
    response.ok = true;
    return response;
}
} // namespace jaxo::net
