/*
 * Runs jaxo::net::perform against TLS servers on the loopback address and compares the outcome:
 * status, body and error text. Each HttpsClient test gives a server one scripted reply and a
 * Behaviour for how the connection goes, while a ClientRig puts the CA bundle in a temporary
 * folder and hands out a config that points at it. The HttpsClientSetup tests cover what ends a
 * request earlier: an unusable bundle, an abort, or a connection that is refused or times out.
 * Failures go through expectFailure, which also demands that nothing of a partial reply is left in
 * the response.
 */
#include "net/HttpsClient.h"
#include "support/LoopbackTls.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using vesktest::LoopbackTlsServer;
using Behaviour = vesktest::LoopbackTlsServer::Behaviour;

namespace
{
/** Settings that trust the test CA (or another PEM), kept in a file as a
    user's bundle would be. */
struct ClientRig
{
    // A config carries only a path into this folder, so the rig has to outlive every perform call
    // that reads its bundle.
    vesktest::TempFolder temp { "vesk-https-" };

    // Replaces the whole file when the name is already taken, and returns the full path because
    // caCertPath is a std::string, not a juce::File.
    std::string writeFile (const char* name, const std::string& text) const
    {
        const auto f = temp.file (name);
        f.replaceWithText (text);
        return f.getFullPathName().toStdString();
    }

    // Rewrites ca.pem on every call. Two configs from one rig therefore name the same file, and
    // the PEM given last is the one both would read; use each config before asking for the next.
    jaxo::net::TlsConfig config (const std::string& pem = vesktest::TestCertificates::get().caPem) const
    {
        jaxo::net::TlsConfig c;
        c.caCertPath = writeFile ("ca.pem", pem);
        return c;
    }
};

jaxo::net::Request get (const std::string& url)
{
    jaxo::net::Request r;
    r.method = "GET";
    r.url = url;
    return r;
}

// A failed response must look untouched apart from its error. If 10 of 1000 promised bytes arrive
// after a 200 status line, status is still 0 and the body empty. The checks are EXPECT, so one bad
// row reports all its differences.
void expectFailure (const jaxo::net::Response& r, const std::string& error, const char* what)
{
    EXPECT_FALSE (r.ok) << what;
    EXPECT_EQ (r.error, error) << what;
    EXPECT_EQ (r.status, 0) << what;
    EXPECT_TRUE (r.body.empty()) << what;
}

// Whole by its own Content-Length: 5 bytes, "hello". Tests can use it with any ending of the
// connection after the reply.
const std::string okReply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
// 8,388,608 bytes, counted over status line, headers and body together.
constexpr size_t replyLimit = 8u * 1024u * 1024u;

// The total includes the head, which is 59 bytes, so 8,388,608 gives a body of 8,388,549. A total
// below the head's size would wrap around in the unsigned subtraction. There is no Content-Length,
// so the body ends where the server closes the connection.
std::string replyOfTotalSize (size_t total)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
    return head + std::string (total - head.size(), 'v');
}
} // namespace

// Here ok means that a well-formed reply arrived, not that the server was content: 404 and 500
// come back with ok set, no error and their body.
TEST (HttpsClient, RepliesComeBackWithTheirStatusAndDecodedBody)
{
    // In the chunked row the sizes are hexadecimal and the extension after the semicolon is
    // skipped: 5 bytes "hello" and 6 bytes " world" join to the 11 bytes expected. The 404 row has
    // no length, so its body runs to the server's orderly close.
    const struct
    {
        const char* what;
        std::string reply;
        Behaviour behaviour;
        int status;
        std::string body;
    } cases[] = {
        { "ok", okReply, Behaviour::reply, 200, "hello" },
        { "not found is a reply too", "HTTP/1.1 404 Not Found\r\n\r\nno such version", Behaviour::reply, 404, "no such version" },
        { "server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", Behaviour::reply, 500, "oops" },
        { "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n world\r\n0\r\n\r\n", Behaviour::reply, 200, "hello world" },
        { "reset after a complete reply", okReply, Behaviour::replyThenReset, 200, "hello" },
        { "not modified, no body", "HTTP/1.1 304 Not Modified\r\n\r\n", Behaviour::reply, 304, "" },
    };
    const ClientRig rig;
    for (const auto& c : cases)
    {
        LoopbackTlsServer server (c.reply, c.behaviour);
        const auto r = jaxo::net::perform (get (server.url ("/api/versions/1")), rig.config());
        EXPECT_TRUE (r.ok) << c.what << ": " << r.error;
        EXPECT_EQ (r.error, "") << c.what;
        EXPECT_EQ (r.status, c.status) << c.what;
        EXPECT_EQ (r.body, c.body) << c.what;
    }

    // Both replies below would be readable to a lenient parser. The client wants CRLF line ends,
    // and CRLF after each chunk's data, where this one has XY.
    LoopbackTlsServer lineFeeds ("HTTP/1.1 200 OK\nContent-Length: 2\n\nhi");
    expectFailure (jaxo::net::perform (get (lineFeeds.url ("/")), rig.config()), "malformed HTTP response", "line feeds only");
    LoopbackTlsServer brokenChunks ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXY");
    expectFailure (jaxo::net::perform (get (brokenChunks.url ("/")), rig.config()), "malformed HTTP response", "chunk not followed by CRLF");
}

TEST (HttpsClient, AReplyIsWholeByItsFramingAndOnlyAnOrderlyCloseEndsOneWithout)
{
    // The first text is for a reply whose length or chunks promised more than came. The second is
    // for a reply without framing, where a missing close_notify leaves no way to tell a whole body
    // from a truncated one.
    const std::string cut = "response cut short: the connection ended before the whole body";
    const std::string unclosed = "response cut short: the connection ended without the server closing it";
    const std::string longerThanSent = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789";
    const std::string unframed = "HTTP/1.1 200 OK\r\n\r\n0123456789";
    const std::string lastChunkMissing = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n";
    // Once length or chunks say the body is complete, a reset or plain close after it does no
    // harm. Surplus bytes are dropped without an error: length 3 with "abcdef" gives "abc". A
    // doubtful length is refused rather than guessed, so 3x is not read as 3.
    const struct
    {
        const char* what;
        std::string reply;
        Behaviour behaviour;
        std::string error; // empty: ok with `body`
        std::string body;
    } cases[] = {
        { "shorter than its length, then a reset", longerThanSent, Behaviour::replyThenReset, cut, "" },
        { "shorter than its length, then close_notify", longerThanSent, Behaviour::reply, cut, "" },
        { "shorter than its length, then a plain close", longerThanSent, Behaviour::replyThenHangUp, cut, "" },
        { "chunked without its last chunk, then close_notify", lastChunkMissing, Behaviour::reply, cut, "" },
        { "chunked without its last chunk, then a reset", lastChunkMissing, Behaviour::replyThenReset, cut, "" },
        { "no framing, then a reset", unframed, Behaviour::replyThenReset, unclosed, "" },
        { "no framing, then a plain close", unframed, Behaviour::replyThenHangUp, unclosed, "" },
        { "no framing, then close_notify", unframed, Behaviour::reply, "", "0123456789" },
        { "whole by its length, then a plain close", okReply, Behaviour::replyThenHangUp, "", "hello" },
        { "bytes past its length are not body", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", Behaviour::reply, "", "abc" },
        { "whole chunked body, then a reset", lastChunkMissing + "0\r\n\r\n", Behaviour::replyThenReset, "", "hello" },
        { "two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", Behaviour::reply,
          "malformed HTTP response", "" },
        { "a length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: 3x\r\n\r\nabc", Behaviour::reply, "malformed HTTP response", "" },
    };
    const ClientRig rig;
    for (const auto& c : cases)
    {
        LoopbackTlsServer server (c.reply, c.behaviour);
        const auto r = jaxo::net::perform (get (server.url ("/")), rig.config());
        // Rows with an error text skip the checks below, since a failure has status 0 and not 200.
        if (! c.error.empty())
        {
            expectFailure (r, c.error, c.what);
            continue;
        }
        EXPECT_TRUE (r.ok) << c.what << ": " << r.error;
        EXPECT_EQ (r.status, 200) << c.what;
        EXPECT_EQ (r.body, c.body) << c.what;
    }
}

TEST (HttpsClient, SendsExactlyTheRequestItWasGiven)
{
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The expected strings fix the order on the wire: request line, Host, the caller's headers as
    // given, a Content-Length for POST if the caller set none in any letter case, then Connection:
    // close. Header values are not trimmed, which is why " b " leaves two spaces after the colon.
    // The 7 in the POST row is the byte count of {"a":1}.
    const struct
    {
        const char* what;
        std::string method;
        std::string path;
        Headers headers;
        std::string body;
        std::string expected;
    } cases[] = {
        { "plain GET", "GET", "/p", {}, "", "GET /p HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" },
        { "no path, port left out of Host", "GET", "", {}, "", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" },
        { "query and headers in order, GET body not sent", "GET", "/api/versions/x?a=1", { { "If-None-Match", "\"v1\"" }, { "X-A", " b " } }, "ignored",
          "GET /api/versions/x?a=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nIf-None-Match: \"v1\"\r\nX-A:  b \r\nConnection: close\r\n\r\n" },
        { "POST gets a length", "POST", "/p", {}, "{\"a\":1}", "POST /p HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 7\r\nConnection: close\r\n\r\n{\"a\":1}" },
        { "POST with its own length in lower case", "POST", "/p", { { "content-length", "2" } }, "{}",
          "POST /p HTTP/1.1\r\nHost: 127.0.0.1\r\ncontent-length: 2\r\nConnection: close\r\n\r\n{}" },
        { "POST of nothing", "POST", "/p", {}, "", "POST /p HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" },
        { "lower-case post is not POST", "post", "/p", {}, "body", "post /p HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" },
    };
    const ClientRig rig;
    for (const auto& c : cases)
    {
        // The reply is the same for every row, as only the bytes the server received matter here.
        LoopbackTlsServer server (okReply);
        jaxo::net::Request request;
        request.method = c.method;
        request.url = server.url (c.path);
        request.headers = c.headers;
        request.body = c.body;
        const auto r = jaxo::net::perform (request, rig.config());
        EXPECT_TRUE (r.ok) << c.what << ": " << r.error;
        EXPECT_EQ (server.request(), c.expected) << c.what;
    }
}

TEST (HttpsClient, TakesAReplyOfEightMebibytesAndNotOneByteMore)
{
    const ClientRig rig;
    {
        // Exactly at the limit, which must still pass.
        const auto reply = replyOfTotalSize (replyLimit);
        LoopbackTlsServer server (reply);
        const auto r = jaxo::net::perform (get (server.url ("/")), rig.config());
        ASSERT_TRUE (r.ok) << r.error;
        // The separator starts at byte 55 and is 4 bytes long, so what remains is the 8,388,549
        // bytes of body.
        EXPECT_EQ (r.body.size(), reply.size() - reply.find ("\r\n\r\n") - 4);
    }
    // The same reply with one more body byte. The failure must drop what was already received, not
    // return a body cut at the limit.
    LoopbackTlsServer server (replyOfTotalSize (replyLimit + 1));
    expectFailure (jaxo::net::perform (get (server.url ("/")), rig.config()), "response exceeded size limit", "one byte over");
}

TEST (HttpsClient, RefusesAServerItCannotVerify)
{
    const ClientRig rig;
    {
        LoopbackTlsServer server (okReply);
        // This call puts the other CA into ca.pem. The next block's rig.config() writes the
        // trusted one back, so there only the host name can be at fault.
        expectFailure (jaxo::net::perform (get (server.url ("/")), rig.config (vesktest::TestCertificates::get().otherCaPem)),
                       "TLS certificate verification failed for 127.0.0.1 (a proxy or security product may be intercepting HTTPS)", "wrong CA");
    }
    {
        // Signed by the trusted CA, but for another host name.
        LoopbackTlsServer server (okReply, Behaviour::reply, LoopbackTlsServer::Name::otherHost);
        expectFailure (jaxo::net::perform (get (server.url ("/")), rig.config()),
                       "TLS certificate verification failed for 127.0.0.1 (a proxy or security product may be intercepting HTTPS)",
                       "certificate for another host name");
    }
    {
        // With verification off no bundle is read at all, so a missing one does not matter.
        LoopbackTlsServer server (okReply);
        // The path is changed after config() has written a good bundle, so the file named really
        // is absent. With verifyPeer left on, the same path ends in "cannot open CA bundle".
        auto config = rig.config();
        config.caCertPath = rig.temp.file ("missing.pem").getFullPathName().toStdString();
        config.verifyPeer = false;
        const auto r = jaxo::net::perform (get (server.url ("/")), config);
        EXPECT_TRUE (r.ok) << r.error;
        EXPECT_EQ (r.body, "hello");
    }
}

TEST (HttpsClient, AServerThatGoesSilentOrTricklesEndsInAnAbortOrATimeout)
{
    using namespace std::chrono_literals;
    const ClientRig rig;
    // A body that takes 20 s at the server's pace of a byte every 20 ms.
    const std::string slowBody = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string (1000, 'v');
    // The limit covers a whole phase, not the gap between two reads. A trickling server sends a
    // byte every 20 ms and is never quiet for 1000 ms, so the trickle rows time out only if
    // arriving bytes do not restart the clock. The abort rows get 15 s, so that their abort comes
    // well before the deadline. A limit of 0 ms expires at once and does not mean waiting forever.
    const struct
    {
        const char* what;
        Behaviour behaviour;
        bool abortOnSilence;
        std::chrono::milliseconds ioTimeout;
        const char* error;
    } cases[] = {
        { "abort during the handshake", Behaviour::silentAfterHello, true, 15s, "aborted" },
        { "abort while waiting for the reply", Behaviour::silentAfterRequest, true, 15s, "aborted" },
        { "abort while the handshake trickles", Behaviour::trickleHandshake, true, 15s, "aborted" },
        { "abort while the body trickles", Behaviour::trickleReply, true, 15s, "aborted" },
        { "handshake past its deadline", Behaviour::silentAfterHello, false, 0ms, "TLS handshake timed out" },
        // The deadline covers the handshake too: long enough for one on a busy machine.
        { "reply past its deadline", Behaviour::silentAfterRequest, false, 1000ms, "response timed out" },
        { "trickled handshake past its deadline", Behaviour::trickleHandshake, false, 300ms, "TLS handshake timed out" },
        { "trickled body past its deadline", Behaviour::trickleReply, false, 1000ms, "response timed out" },
    };
    for (const auto& c : cases)
    {
        // Declared before config because shouldAbort holds a reference to the server, and locals
        // are destroyed in reverse order.
        LoopbackTlsServer server (slowBody, c.behaviour);
        auto config = rig.config();
        config.ioTimeout = c.ioTimeout;
        if (c.abortOnSilence)
            config.shouldAbort = [&server] { return server.reachedSilence(); };
        expectFailure (jaxo::net::perform (get (server.url ("/")), config), c.error, c.what);
    }
}

TEST (HttpsClientSetup, FailsBeforeOpeningASocketWhenTheBundleIsUnusable)
{
    const ClientRig rig;
    // Watches for connections during both attempts below; the check at the end covers them
    // together.
    const vesktest::WatchedPort port;
    const auto url = "https://127.0.0.1:" + port.port() + "/";

    auto config = rig.config();
    config.caCertPath = rig.temp.file ("missing.pem").getFullPathName().toStdString();
    expectFailure (jaxo::net::perform (get (url), config), "cannot open CA bundle: " + config.caCertPath, "missing bundle");

    // This file opens and has the PEM marker lines, but its content does not decode, so it reaches
    // the parsing error and not the opening one.
    config.caCertPath = rig.writeFile ("junk.pem", "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    expectFailure (jaxo::net::perform (get (url), config), "failed to parse CA bundle: " + config.caCertPath, "unparsable bundle");

    EXPECT_FALSE (port.someoneConnected());
}

TEST (HttpsClientSetup, ReportsAbortRefusalAndConnectTimeoutWithTheirTexts)
{
    const ClientRig rig;
    {
        auto config = rig.config();
        int polls = 0;
        // True from the first poll on, as ++polls gives 1. The count checked below shows that the
        // client asks once before resolving and does not ask again after a yes.
        config.shouldAbort = [&polls] { return ++polls > 0; };
        // A name that cannot resolve: had resolution run first, this would be a DNS failure.
        expectFailure (jaxo::net::perform (get ("https://no-such-host.invalid/"), config), "aborted", "abort before resolution");
        EXPECT_EQ (polls, 1);
    }
    {
        const vesktest::RefusingPort closed;
        expectFailure (jaxo::net::perform (get ("https://127.0.0.1:" + closed.port() + "/"), rig.config()),
                       "connection refused: 127.0.0.1:" + closed.port(), "closed port");
    }
    {
        const vesktest::StalledListener stalled;
        auto config = rig.config();
        // A limit of 0 ms must give a timeout as well. The error repeats the configured limit
        // along with host and port, but not the path /x.
        config.connectTimeout = std::chrono::milliseconds (0);
        expectFailure (jaxo::net::perform (get ("https://127.0.0.1:" + stalled.port() + "/x"), config),
                       "connect timed out after 0 ms: 127.0.0.1:" + stalled.port() + " (no route, or a firewall/proxy is dropping the connection)",
                       "listener that never accepts");
    }
}
