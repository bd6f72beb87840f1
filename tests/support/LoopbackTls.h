#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace vesktest
{
/** A CA and a certificate for 127.0.0.1 that it signed, a certificate it
    signed for another host name, plus a second CA that signed nothing, made
    once per test process (EC P-256 keys). */
struct TestCertificates
{
    std::string caPem;
    std::string otherCaPem;
    std::string serverCertPem;
    std::string otherHostCertPem;
    std::string serverKeyPem;

    static const TestCertificates& get();
};

/** A TLS server on 127.0.0.1 that takes one connection on its own thread,
    answers it as told, and records the request it read. */
class LoopbackTlsServer
{
public:
    enum class Behaviour
    {
        reply,              ///< send the reply, then close_notify
        replyThenReset,     ///< send the reply, then reset the connection
        replyThenHangUp,    ///< send the reply, then close the connection without close_notify
        silentAfterHello,   ///< read the client's first bytes, never speak TLS
        silentAfterRequest, ///< read the request, never reply
        trickleHandshake,   ///< read the client's first bytes, then send a handshake record a byte at a time
        trickleReply        ///< send the reply's header block, then its body a byte at a time
    };

    /** Whom the server's certificate names. */
    enum class Name
    {
        loopback,  ///< 127.0.0.1, the name the client asks for
        otherHost  ///< another host name, by the same CA
    };

    explicit LoopbackTlsServer (std::string reply, Behaviour behaviour = Behaviour::reply, Name name = Name::loopback);
    ~LoopbackTlsServer();

    LoopbackTlsServer (const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator= (const LoopbackTlsServer&) = delete;

    std::string port() const { return std::to_string (portNumber); }
    std::string url (const std::string& path) const { return "https://127.0.0.1:" + port() + path; }

    /** Set once the server has read what its behaviour waits for; the
        silent behaviours then hold the connection until the client closes,
        the trickling ones send a byte every 20 ms for at most 1.5 s. */
    bool reachedSilence() const { return silent.load(); }

    /** Waits for the connection to end and returns the request bytes read. */
    std::string request();

private:
    void serve();
    void trickleHandshakeRecord (int fd);

    std::string replyBytes;
    Behaviour behaviour;
    Name name;
    int listenFd = -1;
    int portNumber = 0;
    std::atomic<bool> silent { false };
    std::string received;
    std::thread thread;
};

/** A listener on 127.0.0.1 whose queue one connection already fills, so
    the kernel drops further connection requests and a connect stays pending. */
class StalledListener
{
public:
    StalledListener();
    ~StalledListener();
    std::string port() const { return std::to_string (portNumber); }

private:
    int listenFd = -1;
    int fillerFd = -1;
    int portNumber = 0;
};

/** A port on 127.0.0.1 held bound but not listening: connects are refused. */
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    std::string port() const { return std::to_string (portNumber); }

private:
    int fd = -1;
    int portNumber = 0;
};

/** A listener on 127.0.0.1 that never accepts; tells whether anyone connected. */
class WatchedPort
{
public:
    WatchedPort();
    ~WatchedPort();
    std::string port() const { return std::to_string (portNumber); }
    bool someoneConnected() const;

private:
    int fd = -1;
    int portNumber = 0;
};
} // namespace vesktest
