/*
 * Checks the HTTP message functions against tables of literal input: splitting a URL, parsing a
 * whole reply, decoding chunked bodies and judging whether a partly received reply is complete.
 * Each test loops over its rows and labels a failure with the row's text, and since the checks are
 * EXPECTs, one bad row does not hide the next. The tables fix lenient results as well as refusals,
 * so a change in tolerance shows up here.
 */
#include "net/HttpMessage.h"

#include <gtest/gtest.h>

using namespace jaxo::net::internal;

namespace
{
struct UrlCase
{
    const char* url;
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
};

// One raw reply and what parseHttp should make of it. For a refused reply the body is not
// compared, and the status only in the chunked test.
struct ReplyCase
{
    const char* what;
    std::string raw;
    bool ok;
    int status;
    std::string body;
};

// Adds the line end and the blank line that close the header block, so head must not end in a line
// break itself.
std::string reply (const std::string& head, const std::string& body) { return head + "\r\n\r\n" + body; }
const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked";
} // namespace

// Without a colon after the host the port follows from the scheme: lower-case "http" gives 80,
// while "https", "HTTP" and no scheme give 443. A colon with nothing after it gives an empty port,
// not the default. Query and fragment stay in the path, and a missing path becomes "/".
TEST (HttpUrl, SplitsIntoSchemeHostPortAndPath)
{
    const UrlCase cases[] = {
        { "https://h", "https", "h", "443", "/" },
        { "h:8080/p?q#f", "", "h", "8080", "/p?q#f" },
        { "http://example.org/a/b?x=1", "http", "example.org", "80", "/a/b?x=1" },
        { "HTTP://example.org", "HTTP", "example.org", "443", "/" },
        { "https://h:/x", "https", "h", "", "/x" },
        { "h:", "", "h", "", "/" },
        { "ftp://h:21", "ftp", "h", "21", "/" },
        { "https://user@h/p", "https", "user@h", "443", "/p" },
        { "", "", "", "443", "/" },
        { "://", "", "", "443", "/" },
        { "h/a://b", "h/a", "b", "443", "/" },
    };
    for (const auto& c : cases)
    {
        const auto parts = parseUrl (c.url);
        EXPECT_EQ (parts.scheme, c.scheme) << c.url;
        EXPECT_EQ (parts.host, c.host) << c.url;
        EXPECT_EQ (parts.port, c.port) << c.url;
        EXPECT_EQ (parts.path, c.path) << c.url;
    }
}

// The status is read from the four characters after the first space: "20000" gives 2000, " 301"
// gives 301 and letters give 0. A body longer than its length is cut, a shorter one is refused,
// and 304 has no body whatever its length says. Repeated lengths must agree.
TEST (HttpReply, ReadsStatusAndBodyAndRefusesMalformedReplies)
{
    const ReplyCase cases[] = {
        { "no content", "HTTP/1.1 204 No Content\r\n\r\n", true, 204, "" },
        { "body cut to its length", reply ("HTTP/1.1 200 OK\r\nContent-Length: 2", "hello"), true, 200, "he" },
        { "body shorter than its length", reply ("HTTP/1.1 200 OK\r\nContent-Length: 1000", "0123456789"), false, 0, "" },
        { "two lengths that differ", reply ("HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 3", "abc"), false, 0, "" },
        { "the same length twice", reply ("HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length:  2 ", "abc"), true, 200, "ab" },
        { "a length with a sign", reply ("HTTP/1.1 200 OK\r\nContent-Length: +2", "abc"), false, 0, "" },
        { "a length past any size", reply ("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999", "abc"), false, 0, "" },
        { "not modified has no body", reply ("HTTP/1.1 304 Not Modified\r\nContent-Length: 40", ""), true, 304, "" },
        { "no framing: the body runs to the end", reply ("HTTP/1.1 200 OK", "all of it"), true, 200, "all of it" },
        { "status line only, no reason", reply ("HTTP/1.0 404", "gone"), true, 404, "gone" },
        { "code of letters", reply ("HTTP/1.1 abc OK", "x"), true, 0, "x" },
        { "code read from four characters", reply ("HTTP/1.1 20000", ""), true, 2000, "" },
        { "blank before the code", reply ("HTTP/1.1  301 Moved", ""), true, 301, "" },
        { "line feeds only", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", false, 0, "" },
        { "no space in status line", reply ("HTTP/1.1-200", "x"), false, 0, "" },
        { "too short", "\r\n\r", false, 0, "" },
        { "empty", "", false, 0, "" },
        { "header block never ends", "HTTP/1.1 200 OK\r\nA: b\r\n", false, 0, "" },
    };
    for (const auto& c : cases)
    {
        // Values no row expects, so a successful parse that forgets to set one of them fails.
        int status = -1;
        std::string body = "stale";
        EXPECT_EQ (parseHttp (c.raw, status, body), c.ok) << c.what;
        // A refused reply promises nothing about status and body here, so the values in those rows
        // go unchecked.
        if (c.ok)
        {
            EXPECT_EQ (status, c.status) << c.what;
            EXPECT_EQ (body, c.body) << c.what;
        }
    }
}

// Chunked coding is found by header name and value regardless of case and blanks, and it overrides
// Content-Length: with a length of 1 the body is still "abc". A different header that mentions
// chunked leaves the body as sent, chunk sizes included.
TEST (HttpReply, FindsChunkedCodingWhateverTheCaseAndSpacing)
{
    const ReplyCase cases[] = {
        { "odd case and spacing", reply ("HTTP/1.1 200 OK\r\ntransfer-encoding :  CHUNKED \t", "3\r\nabc\r\n0\r\n\r\n"), true, 200, "abc" },
        { "after another coding", reply ("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked", "1\r\nz\r\n0\r\n\r\n"), true, 200, "z" },
        { "not cleared by a later line", reply ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity", "2\r\nok\r\n0\r\n\r\n"), true, 200, "ok" },
        { "tab before the name", reply ("HTTP/1.1 200 OK\r\n\tTransfer-Encoding:chunked", "1\r\nq\r\n0\r\n\r\n"), true, 200, "q" },
        { "another header naming chunked", reply ("HTTP/1.1 200 OK\r\nX-Transfer-Encoding: chunked", "1\r\nq\r\n0\r\n\r\n"), true, 200, "1\r\nq\r\n0\r\n\r\n" },
        { "header line without a colon skipped", reply ("HTTP/1.1 200 OK\r\ngarbage\r\nTransfer-Encoding: chunked", "1\r\nq\r\n0\r\n\r\n"), true, 200, "q" },
        { "chunked body that does not decode", reply (chunkedHead, "5\r\nabc"), false, 200, "" },
        { "chunked body without its last chunk", reply (chunkedHead, "3\r\nabc\r\n"), false, 200, "" },
        { "chunked wins over a length", reply ("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nTransfer-Encoding: chunked", "3\r\nabc\r\n0\r\n\r\n"), true, 200, "abc" },
    };
    for (const auto& c : cases)
    {
        int status = -1;
        std::string body = "stale";
        EXPECT_EQ (parseHttp (c.raw, status, body), c.ok) << c.what;
        // Compared even when the parse fails: the status line has been read by the time the
        // chunked body is refused, so 200 is expected.
        EXPECT_EQ (status, c.status) << c.what;
        if (c.ok)
            EXPECT_EQ (body, c.body) << c.what;
    }
}

// On failure the output keeps the chunks whose data had fully arrived. "3", CRLF, "abc" gives
// "abc" even though its closing CRLF is missing, while a size of 5 with three bytes adds nothing.
// Success needs the zero chunk, and whatever follows that is ignored.
TEST (HttpChunks, DecodesWellFormedCodingAndRefusesBrokenCoding)
{
    const struct
    {
        const char* what;
        std::string data;
        bool ok;
        std::string out;
    } cases[] = {
        { "empty", "", false, "" },
        { "extension after ;", "5;name=value\r\nhello\r\n0\r\n\r\n", true, "hello" },
        { "two chunks, upper-case hex", "A\r\n0123456789\r\n2\r\nab\r\n0\r\n\r\n", true, "0123456789ab" },
        { "trailers ignored", "1\r\nx\r\n0\r\nExpires: never\r\n\r\njunk", true, "x" },
        { "ends after a chunk, no zero chunk", "2\r\nab\r\n3\r\ncde\r\n", false, "abcde" },
        { "leading zeros fit", "000000000000000000000000003\r\nabc\r\n0\r\n\r\n", true, "abc" },
        { "truncated chunk", "5\r\nabc", false, "" },
        { "truncated by one byte", "5\r\nabcd", false, "" },
        { "no CRLF after the data", "3\r\nabcX\r\n0\r\n\r\n", false, "abc" },
        { "data ends right after the chunk data", "3\r\nabc", false, "abc" },
        { "one byte after the chunk data", "3\r\nabc\r", false, "abc" },
        { "size line starts with a blank", " 5\r\nhello\r\n0\r\n\r\n", false, "" },
        { "size line not hex", "g\r\nhello\r\n0\r\n\r\n", false, "" },
        { "empty size line", "\r\nhello\r\n0\r\n\r\n", false, "" },
        { "size line never ends", "5", false, "" },
        { "no CRLF after the size", "5 hello", false, "" },
        { "oversized hex size", "1" + std::string (16, '0') + "\r\nabc\r\n", false, "" },
        { "size that would wrap round the position", std::string (16, 'f') + "\r\nabc\r\n0\r\n\r\n", false, "" },
        { "second chunk past the end", "1\r\na\r\nff\r\nb\r\n", false, "a" },
    };
    for (const auto& c : cases)
    {
        std::string out;
        EXPECT_EQ (dechunk (c.data, out), c.ok) << c.what;
        // Compared for refused data too, which fixes how much was decoded before the fault.
        EXPECT_EQ (out, c.out) << c.what;
    }
}

// Tells a reply that more bytes could still finish from one they cannot mend: after "hello" a lone
// CR is incomplete, but "XY" is malformed. The zero chunk's size line already counts as complete.
// With neither length nor chunks, only the closing of the connection marks the end.
TEST (HttpReply, KnowsWhenAReplyHasAllArrived)
{
    using P = ReplyProgress;
    const struct
    {
        const char* what;
        std::string raw;
        // Whether the request was HEAD. The reply may then state a length of 5 and be complete
        // with no body at all.
        bool toHead;
        ReplyProgress progress;
    } cases[] = {
        { "nothing yet", "", false, P::incomplete },
        { "header block still arriving", "HTTP/1.1 200 OK\r\nContent-Len", false, P::incomplete },
        { "body short of its length", reply ("HTTP/1.1 200 OK\r\nContent-Length: 5", "hell"), false, P::incomplete },
        { "body of its length", reply ("HTTP/1.1 200 OK\r\nContent-Length: 5", "hello"), false, P::complete },
        { "length of zero", reply ("HTTP/1.1 200 OK\r\nContent-Length: 0", ""), false, P::complete },
        { "chunks still arriving", reply (chunkedHead, "5\r\nhel"), false, P::incomplete },
        { "size line still arriving", reply (chunkedHead, "5\r\nhello\r\n1"), false, P::incomplete },
        { "CRLF after the data still arriving", reply (chunkedHead, "5\r\nhello\r"), false, P::incomplete },
        { "last chunk arrived", reply (chunkedHead, "5\r\nhello\r\n0\r\n"), false, P::complete },
        { "broken chunk coding", reply (chunkedHead, "5\r\nhelloXY"), false, P::malformed },
        { "size line of no hex", reply (chunkedHead, "z"), false, P::malformed },
        { "no framing", reply ("HTTP/1.1 200 OK", "some"), false, P::bodyUntilClose },
        { "no content", reply ("HTTP/1.1 204 No Content", ""), false, P::complete },
        { "an interim status", reply ("HTTP/1.1 100 Continue", ""), false, P::complete },
        { "the reply to HEAD has no body", reply ("HTTP/1.1 200 OK\r\nContent-Length: 5", ""), true, P::complete },
        { "no space in the status line", reply ("HTTP/1.1-200", ""), false, P::malformed },
        { "a length of letters", reply ("HTTP/1.1 200 OK\r\nContent-Length: five", "hello"), false, P::malformed },
    };
    for (const auto& c : cases)
        EXPECT_EQ (replyProgress (c.raw, c.toHead), c.progress) << c.what;
}
