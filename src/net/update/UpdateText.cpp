/*
 * Prepares text for the update display in three independent ways. versionNumber turns a dotted
 * version into a comparable integer, or -1. trimBody strips markup, tidies blanks and then
 * shortens the result, in that order, so the limit applies to the text that is shown. updateUtf8
 * converts bytes to a juce::String and copes with malformed UTF-8.
 */
#include "net/update/UpdateText.h"

#include <cctype>

namespace tarvolupdate
{
namespace
{
bool allDigits (const std::string& s, size_t from, size_t count)
{
    // Reads without a bounds check: versionNumber verifies the lengths before it calls this.
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

std::int64_t digitsValue (const std::string& s, size_t from, size_t count)
{
    std::int64_t v = 0;
    for (size_t i = from; i < from + count; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool isBlank (char c) { return c == ' ' || c == '\n'; }

void dropTrailingBlanks (std::string& s)
{
    while (! s.empty() && isBlank (s.back()))
        s.pop_back();
}

std::string stripMarkup (const std::string& text)
{
    std::string out;
    out.reserve (text.size());
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, because std::isalpha is undefined for negative values and because UTF-8 bytes
        // from 0x80 up must pass the 0x20 test below.
        const auto c = (unsigned char) text[i];
        if (c == '\r')
        {
            // The CR of a CR LF pair is dropped and its LF kept; a lone CR becomes a line feed.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            out += '\n';
            continue;
        }
        if (c == '<')
        {
            if (i + 1 < text.size())
            {
                const auto next = (unsigned char) text[i + 1];
                // A tag starts where a letter, '!' or '/' follows, so "3 < 4" keeps its sign while
                // "a<b>c</b>" becomes "ac". A tag that is not closed swallows the text up to the
                // end.
                if (std::isalpha (next) || next == '!' || next == '/' || inTag)
                {
                    inTag = true;
                    continue;
                }
            }
            else if (inTag)
                continue;
            inTag = false;
            out += '<';
            continue;
        }
        if (inTag)
        {
            if (c == '>')
                inTag = false;
            continue;
        }
        if (c == '\t')
            out += ' ';
        else if (c >= 0x20 || c == '\n')
            out += (char) c;
    }
    return out;
}

std::string collapseBlanks (const std::string& text)
{
    std::string out;
    out.reserve (text.size());
    int lineFeeds = 0;
    for (const char c : text)
    {
        if (c == ' ')
        {
            // Leading blanks and repeats are skipped without resetting lineFeeds, so lines holding
            // only spaces count as empty.
            if (out.empty() || out.back() == ' ' || out.back() == '\n')
                continue;
            out += ' ';
        }
        else if (c == '\n')
        {
            while (! out.empty() && out.back() == ' ')
                out.pop_back();
            // At most two line feeds in a row survive, which is one empty line: "a  b \n\n\n\n c"
            // becomes "a b\n\nc".
            if (out.empty() || lineFeeds >= 2)
                continue;
            out += '\n';
            ++lineFeeds;
        }
        else
        {
            out += c;
            lineFeeds = 0;
        }
    }
    dropTrailingBlanks (out);
    return out;
}
} // namespace

std::int64_t versionNumber (const std::string& text)
{
    const auto first = text.find ('.');
    if (first == std::string::npos)
        return -1;
    const auto second = text.find ('.', first + 1);
    if (second == std::string::npos || text.find ('.', second + 1) != std::string::npos)
        return -1;
    const size_t buildLength = text.size() - second - 1;
    // With the dots fixed at 4 and 7, the offsets used below are valid, and nine build digits
    // cannot overflow.
    if (first != 4 || second - first - 1 != 2 || buildLength < 1 || buildLength > 9)
        return -1;
    if (! allDigits (text, 0, 4) || ! allDigits (text, 5, 2) || ! allDigits (text, second + 1, buildLength))
        return -1;
    // "2024.05.12" gives 202400000000 + 5000000 + 12 = 202405000012, which needs more than 32
    // bits.
    return digitsValue (text, 0, 4) * 100000000 + digitsValue (text, 5, 2) * 1000000
           + digitsValue (text, second + 1, buildLength);
}

std::string trimBody (const std::string& text, int maxBytes)
{
    auto out = collapseBlanks (stripMarkup (text));
    // A negative limit means no limit. The dots added below come on top of maxBytes.
    if (maxBytes < 0 || out.size() <= (size_t) maxBytes)
        return out;

    size_t n = (size_t) maxBytes;
    // Steps back to the start of a character, so the cut does not split a UTF-8 sequence; out[n]
    // exists because the text is longer than the limit.
    while (n > 0 && ((unsigned char) out[n] & 0xC0) == 0x80)
        --n;
    size_t cut = n;
    for (size_t i = n + 1; i-- > 0;)
        if (isBlank (out[i]))
        {
            // Cuts at the last blank if it lies past half the limit, else inside the word. "hello
            // world again" with a limit of 13 gives "hello world...", but with 10 the blank at 5
            // is too early and it gives "hello worl...".
            if (i > (size_t) (maxBytes / 2))
                cut = i;
            break;
        }
    out.resize (cut);
    dropTrailingBlanks (out);
    return out + "...";
}
} // namespace tarvolupdate

namespace
{
/** The length of the well-formed UTF-8 sequence at s[i], or 0. */
size_t utf8SequenceAt (const std::string& s, size_t i, size_t end)
{
    const auto b0 = (unsigned char) s[i];
    if (b0 < 0x80)
        return 1;
    size_t length = 0;
    // These bounds apply to the second byte alone; later bytes take the full range 0x80 to 0xBF.
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F; // no UTF-16 surrogates
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    }
    else
        return 0;
    if (i + length > end)
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const auto b = (unsigned char) s[i + k];
        const unsigned min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (b < min || b > max)
            return 0;
    }
    return length;
}
} // namespace

juce::String updateUtf8 (const std::string& text)
{
    // Text ends at the first NUL; without one, find returns npos and the size wins.
    const size_t end = std::min (text.size(), text.find ('\0'));
    if (end == 0)
        return {};
    bool wellFormed = true;
    for (size_t i = 0; i < end;)
    {
        const auto length = utf8SequenceAt (text, i, end);
        if (length == 0)
        {
            wellFormed = false;
            break;
        }
        i += length;
    }
    if (wellFormed)
        return juce::String::fromUTF8 (text.data(), (int) end);
    // One bad sequence makes the whole text be read byte by byte as Latin-1, so no byte is lost,
    // but a valid C3 A9 elsewhere in it shows as two characters. Each needs at most two bytes in
    // UTF-8, hence the doubled reserve.
    juce::String out;
    out.preallocateBytes (end * 2);
    for (size_t i = 0; i < end; ++i)
        out += juce::String::charToString ((juce::juce_wchar) (unsigned char) text[i]);
    return out;
}
