#include "support/LoopbackTls.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>

namespace vesktest
{
namespace
{
// Fits only calls that return 0 for success. A call that returns a byte count, such as
// mbedtls_ssl_write, would be taken for a failure.
void check (int result, const char* what)
{
    if (result != 0)
        throw std::runtime_error (std::string ("test TLS set-up failed: ") + what);
}

// The generator keeps a pointer to the entropy context beside it and draws on it again when it
// reseeds, so pass this by reference: a copy would still point into the original.
struct Random
{
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;

    Random()
    {
        mbedtls_entropy_init (&entropy);
        mbedtls_ctr_drbg_init (&drbg);
        check (mbedtls_ctr_drbg_seed (&drbg, mbedtls_entropy_func, &entropy, nullptr, 0), "seed");
    }
    ~Random()
    {
        // The generator goes first, since it refers to the entropy context.
        mbedtls_ctr_drbg_free (&drbg);
        mbedtls_entropy_free (&entropy);
    }
};

struct Key
{
    mbedtls_pk_context pk;

    explicit Key (Random& random)
    {
        mbedtls_pk_init (&pk);
        // Allocates the EC key inside the context; mbedtls_pk_ec() on the next line has nothing to
        // return before this.
        check (mbedtls_pk_setup (&pk, mbedtls_pk_info_from_type (MBEDTLS_PK_ECKEY)), "key type");
        check (mbedtls_ecp_gen_key (MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec (pk), mbedtls_ctr_drbg_random, &random.drbg), "key");
    }
    ~Key() { mbedtls_pk_free (&pk); }

    // mbedTLS ends the PEM text with a null, so the buffer converts straight to a string.
    std::string pem()
    {
        unsigned char buf[2048] {};
        check (mbedtls_pk_write_key_pem (&pk, buf, sizeof (buf)), "key pem");
        return reinterpret_cast<const char*> (buf);
    }
};

// Builds and signs one X.509 certificate and returns it as PEM. Passing the same key and name as
// subject and issuer makes it self-signed, as both CAs are; a server certificate takes the CA's
// key and exactly the CA's name, by which a verifier finds the issuer.
std::string certificate (Random& random, Key& subject, const char* subjectName, Key& issuer, const char* issuerName, bool isCa, int serial)
{
    mbedtls_x509write_cert crt;
    mbedtls_x509write_crt_init (&crt);
    mbedtls_mpi number;
    mbedtls_mpi_init (&number);
    check (mbedtls_mpi_lset (&number, serial), "serial");

    mbedtls_x509write_crt_set_version (&crt, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg (&crt, MBEDTLS_MD_SHA256);
    // The writer stores only pointers to the two keys, so both must live until the PEM has been
    // written below.
    mbedtls_x509write_crt_set_subject_key (&crt, &subject.pk);
    mbedtls_x509write_crt_set_issuer_key (&crt, &issuer.pk);
    check (mbedtls_x509write_crt_set_subject_name (&crt, subjectName), "subject");
    check (mbedtls_x509write_crt_set_issuer_name (&crt, issuerName), "issuer");
    check (mbedtls_x509write_crt_set_serial (&crt, &number), "serial");
    check (mbedtls_x509write_crt_set_validity (&crt, "20200101000000", "20991231235959"), "validity");
    // The -1 sets no limit on the length of the chain below a CA.
    check (mbedtls_x509write_crt_set_basic_constraints (&crt, isCa ? 1 : 0, -1), "constraints");

    unsigned char buf[4096] {};
    // The signing happens here, not in the setters above, and ECDSA needs the random source for
    // it.
    check (mbedtls_x509write_crt_pem (&crt, buf, sizeof (buf), mbedtls_ctr_drbg_random, &random.drbg), "certificate pem");
    mbedtls_mpi_free (&number);
    mbedtls_x509write_crt_free (&crt);
    return reinterpret_cast<const char*> (buf);
}

// Binds port 0, which lets the kernel pick a free port, so tests running side by side do not
// collide. The chosen number comes back through `port`. With `listening` false the socket is only
// bound and `backlog` goes unused.
int loopbackSocket (int backlog, bool listening, int& port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    // The order matters: getsockname can tell the assigned port only after bind has succeeded.
    if (fd < 0 || ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || (listening && ::listen (fd, backlog) != 0)
        || ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        throw std::runtime_error ("cannot open a loopback socket");
    port = ntohs (address.sin_port);
    return fd;
}

// Stands in for mbedtls_net_send as the TLS layer's output. Writing to a connection the client has
// closed would otherwise raise SIGPIPE and end the test process; MSG_NOSIGNAL turns that into an
// ordinary error. An interrupted call reports WANT_WRITE, which the loops in serve() retry.
int sendWithoutSignal (void* context, const unsigned char* buf, size_t len)
{
    const auto sent = ::send (static_cast<mbedtls_net_context*> (context)->fd, buf, len, MSG_NOSIGNAL);
    if (sent >= 0)
        return (int) sent;
    return errno == EINTR ? MBEDTLS_ERR_SSL_WANT_WRITE : MBEDTLS_ERR_NET_SEND_FAILED;
}

/** How many body bytes the request's header block announces. */
size_t announcedLength (const std::string& head)
{
    // Each header line is found by the line break before it, so the request line is skipped and
    // the last header counts even though `head` stops short of its own break. The number starts 2
    // + 15 characters after that break: "Content-Length: 12" gives 12, as strtoul skips the space.
    // Without the header the body counts as empty.
    for (size_t line = head.find ("\r\n"); line != std::string::npos; line = head.find ("\r\n", line + 2))
        if (::strncasecmp (head.c_str() + line + 2, "content-length:", 15) == 0)
            return (size_t) std::strtoul (head.c_str() + line + 17, nullptr, 10);
    return 0;
}

// Long enough for the slowest checked build; a broken client fails the test
// by its results, not by hanging it.
constexpr uint32_t serverReadTimeoutMs = 20000;

// A trickling server sends one byte this often, for at most this many bytes:
// far slower than any deadline of the tests, and over in 1.5 s if the client
// never gives up.
constexpr auto trickleGap = std::chrono::milliseconds (20);
constexpr int trickleBytes = 75;
} // namespace

const TestCertificates& TestCertificates::get()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // keys die with the lambda; only their PEM text is kept.
    static const TestCertificates made = []
    {
        Random random;
        Key ca (random), otherCa (random), server (random);
        TestCertificates c;
        c.caPem = certificate (random, ca, "CN=Vesk Test CA", ca, "CN=Vesk Test CA", true, 1);
        c.otherCaPem = certificate (random, otherCa, "CN=Vesk Other CA", otherCa, "CN=Vesk Other CA", true, 2);
        // Both server certificates carry the same key, so one serverKeyPem serves either, and they
        // differ to the client in name and serial alone.
        c.serverCertPem = certificate (random, server, "CN=127.0.0.1", ca, "CN=Vesk Test CA", false, 3);
        c.otherHostCertPem = certificate (random, server, "CN=updates.example.org", ca, "CN=Vesk Test CA", false, 4);
        c.serverKeyPem = server.pem();
        return c;
    }();
    return made;
}

LoopbackTlsServer::LoopbackTlsServer (std::string reply, Behaviour b, Name n)
    : replyBytes (std::move (reply)), behaviour (b), name (n)
{
    // Makes the certificates on the caller's thread, so key generation does not eat into a
    // client's deadline and a failure there is thrown to the test.
    TestCertificates::get();
    // Listening starts before the thread does: a client may connect as soon as the constructor
    // returns, and the kernel queues it until serve() accepts.
    listenFd = loopbackSocket (4, true, portNumber);
    thread = std::thread ([this] { serve(); });
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    // Wakes an accept that no client came for.
    ::shutdown (listenFd, SHUT_RDWR);
    // Does nothing more if request() has already joined. A connection already accepted is not cut
    // short by the shutdown above, so this waits for it to end. The descriptor is closed only
    // afterwards, so its number cannot be reused while the thread still needs it.
    if (thread.joinable())
        thread.join();
    ::close (listenFd);
}

// The join makes the thread's writes to `received` visible here without a lock. It needs a client
// to have connected, since accept has no time limit; later calls return the same bytes.
std::string LoopbackTlsServer::request()
{
    if (thread.joinable())
        thread.join();
    return received;
}

void LoopbackTlsServer::serve()
{
    mbedtls_net_context client;
    mbedtls_net_init (&client);
    client.fd = ::accept (listenFd, nullptr, nullptr);
    // Reached when the destructor shuts the listener down before a client has come.
    if (client.fd < 0)
        return;

    if (behaviour == Behaviour::trickleHandshake)
    {
        trickleHandshakeRecord (client.fd);
        mbedtls_net_free (&client);
        return;
    }

    if (behaviour == Behaviour::silentAfterHello)
    {
        char hello[512];
        if (::recv (client.fd, hello, sizeof (hello), 0) > 0)
            silent = true;
        // Discards whatever else arrives until the client closes or the connection fails.
        while (::recv (client.fd, hello, sizeof (hello), 0) > 0) {}
        mbedtls_net_free (&client);
        return;
    }

    const auto& certs = TestCertificates::get();
    Random random;
    mbedtls_x509_crt cert;
    mbedtls_pk_context key;
    mbedtls_ssl_config conf;
    mbedtls_ssl_context ssl;
    // All four are initialised before anything can fail, so the releases at the end are valid
    // however far `run` got.
    mbedtls_x509_crt_init (&cert);
    mbedtls_pk_init (&key);
    mbedtls_ssl_config_init (&conf);
    mbedtls_ssl_init (&ssl);

    // A lambda, so that each early return still passes through the releases below.
    auto run = [&]
    {
        const auto& certPem = name == Name::otherHost ? certs.otherHostCertPem : certs.serverCertPem;
        // The PEM parsers want the terminating null counted in the length, hence the + 1 here and
        // for the key.
        if (mbedtls_x509_crt_parse (&cert, reinterpret_cast<const unsigned char*> (certPem.c_str()), certPem.size() + 1) != 0
            || mbedtls_pk_parse_key (&key, reinterpret_cast<const unsigned char*> (certs.serverKeyPem.c_str()), certs.serverKeyPem.size() + 1, nullptr, 0) != 0
            || mbedtls_ssl_config_defaults (&conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT) != 0)
            return;
        mbedtls_ssl_conf_rng (&conf, mbedtls_ctr_drbg_random, &random.drbg);
        mbedtls_ssl_conf_read_timeout (&conf, serverReadTimeoutMs);
        if (mbedtls_ssl_conf_own_cert (&conf, &cert, &key) != 0 || mbedtls_ssl_setup (&ssl, &conf) != 0)
            return;
        // With the timed receive function set and the plain one null, the read timeout above takes
        // effect, and a client that stops talking cannot hold the thread for good.
        mbedtls_ssl_set_bio (&ssl, &client, sendWithoutSignal, nullptr, mbedtls_net_recv_timeout);

        int r;
        while ((r = mbedtls_ssl_handshake (&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {}
        if (r != 0)
            return;

        unsigned char buf[4096];
        // Reads until the whole request is in, however it is split into records. With a 40-byte
        // head announcing 12 body bytes, it goes on until 40 + 4 + 12 = 56 bytes have come.
        for (size_t headEnd = std::string::npos; headEnd == std::string::npos || received.size() < headEnd + 4 + announcedLength (received.substr (0, headEnd));)
        {
            // The client's close, an error and the timeout all end the connection without a reply;
            // what was read so far stays available from request().
            if ((r = mbedtls_ssl_read (&ssl, buf, sizeof (buf))) <= 0)
                return;
            received.append (reinterpret_cast<const char*> (buf), (size_t) r);
            headEnd = received.find ("\r\n\r\n");
        }

        if (behaviour == Behaviour::silentAfterRequest)
        {
            silent = true;
            while (mbedtls_ssl_read (&ssl, buf, sizeof (buf)) > 0) {}
            return;
        }

        // One write may take only part of the bytes, so it goes on from `written`. After a WANT
        // result the same call is repeated unchanged, as mbedTLS requires.
        auto send = [&] (const std::string& bytes)
        {
            for (size_t written = 0; written < bytes.size();)
            {
                r = mbedtls_ssl_write (&ssl, reinterpret_cast<const unsigned char*> (bytes.data()) + written, bytes.size() - written);
                if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE)
                    continue;
                if (r <= 0)
                    return false;
                written += (size_t) r;
            }
            return true;
        };

        if (behaviour == Behaviour::trickleReply)
        {
            // The reply must contain a blank line for this behaviour; the body starts 4 characters
            // after it begins.
            const auto bodyStart = replyBytes.find ("\r\n\r\n") + 4;
            if (! send (replyBytes.substr (0, bodyStart)))
                return;
            silent = true;
            // One record per byte; the client's close ends the writes.
            for (size_t i = bodyStart; i < replyBytes.size() && (int) (i - bodyStart) < trickleBytes; ++i)
            {
                std::this_thread::sleep_for (trickleGap);
                if (! send (replyBytes.substr (i, 1)))
                    return;
            }
            return;
        }

        if (! send (replyBytes))
            return;

        if (behaviour == Behaviour::replyThenHangUp)
        {
            // An orderly TCP close, but no close_notify first.
            ::shutdown (client.fd, SHUT_RDWR);
        }
        else if (behaviour == Behaviour::replyThenReset)
        {
            // Lingering switched on with a time of zero makes close() drop the connection with a
            // reset.
            const linger resetOnClose { 1, 0 };
            ::setsockopt (client.fd, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof (resetOnClose));
            // Closed here: the context's own release shuts the socket down
            // first, which would end it with an orderly close instead.
            ::close (client.fd);
            // Keeps mbedtls_net_free below from closing that number a second time, when it may
            // already belong to another socket.
            client.fd = -1;
        }
        else
            mbedtls_ssl_close_notify (&ssl);
    };
    run();

    // The session is freed before the configuration it points to, and that before the key and
    // certificate it refers to.
    mbedtls_net_free (&client);
    mbedtls_ssl_free (&ssl);
    mbedtls_ssl_config_free (&conf);
    mbedtls_pk_free (&key);
    mbedtls_x509_crt_free (&cert);
}

void LoopbackTlsServer::trickleHandshakeRecord (int fd)
{
    char hello[512];
    if (::recv (fd, hello, sizeof (hello), 0) <= 0)
        return;
    // The header of a 16,000-byte handshake record: the client waits for all
    // of it, and gets one byte of it at a time.
    const unsigned char header[] = { 0x16, 0x03, 0x03, 0x3e, 0x80 };
    if (::send (fd, header, sizeof (header), MSG_NOSIGNAL) != (ssize_t) sizeof (header))
        return;
    silent = true;
    // At most 75 of the promised 16,000 bytes go out, so the record never completes. A failed send
    // means the client has gone, and ends it early.
    for (int i = 0; i < trickleBytes; ++i)
    {
        std::this_thread::sleep_for (trickleGap);
        const unsigned char zero = 0;
        if (::send (fd, &zero, 1, MSG_NOSIGNAL) != 1)
            return;
    }
}

StalledListener::StalledListener()
{
    // On Linux a backlog of 0 still leaves room for one finished connection, which the filler
    // takes up.
    listenFd = loopbackSocket (0, true, portNumber);
    fillerFd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons ((uint16_t) portNumber);
    // Succeeds although nothing calls accept, because the kernel completes the TCP handshake by
    // itself. The filler must stay open to keep its place.
    if (::connect (fillerFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        throw std::runtime_error ("cannot fill the listener's queue");
}

StalledListener::~StalledListener()
{
    ::close (fillerFd);
    ::close (listenFd);
}

// Keeping the descriptor open reserves the number, so no other program can start listening there
// during the test.
RefusingPort::RefusingPort() { fd = loopbackSocket (0, false, portNumber); }
RefusingPort::~RefusingPort() { ::close (fd); }

WatchedPort::WatchedPort() { fd = loopbackSocket (4, true, portNumber); }
WatchedPort::~WatchedPort() { ::close (fd); }

// Asks without waiting. A listening socket polls as readable while a finished connection is
// queued, and as nothing here accepts it, repeated calls keep saying so.
bool WatchedPort::someoneConnected() const
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll (&p, 1, 0) > 0;
}
} // namespace vesktest
