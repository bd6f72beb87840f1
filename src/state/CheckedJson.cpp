/*
 * Decides whether a JSON text may go to the JSON parser, and parses it only then.
 * readCheckedJsonFile bounds and decodes the file, parseCheckedJson asks jsonUnsafeReason, and
 * that runs a JsonScan over the text. The scan moves one index forward through the bytes: document
 * is the state machine, while string, number and literal read single values. A refusal stores its
 * reason and returns false through the callers; the two parsing functions reduce it to a void var,
 * so only jsonUnsafeReason tells why.
 */
#include "state/CheckedJson.h"
#include "platform/RegularFile.h"
#include "state/Utf8Text.h"

#include <cstring>
#include <vector>

namespace veskstate
{
namespace
{
bool isJsonSpace (unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit (unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit (unsigned char c) { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/** Reads one JSON value front to back with an explicit stack of the open
    arrays and objects, and stops at the first thing a parser must not meet. */
class JsonScan
{
public:
    // Keeps only a pointer, so the text must outlive the scan. An object is good for one scan, as
    // at, why and open are not reset.
    JsonScan (const char* t, size_t n) : text (reinterpret_cast<const unsigned char*> (t)), length (n) {}

    juce::String reason()
    {
        // Comes first so that the scan can work byte by byte: in well-formed UTF-8 a quote,
        // bracket or digit byte is never part of a longer character.
        if (! isWellFormedUtf8 (reinterpret_cast<const char*> (text), length))
            return "The text is not UTF-8";
        return document() ? juce::String() : why;
    }

private:
    const unsigned char* text;
    size_t length;
    size_t at = 0;
    juce::String why;
    std::vector<unsigned char> open; // '{' or '[' of each container not yet closed

    bool refuse (const char* reason)
    {
        why = juce::String ("The text is not JSON that is read: ") + reason;
        return false;
    }

    bool ended() const { return at >= length; }

    void skipSpace()
    {
        while (! ended() && isJsonSpace (text[at]))
            ++at;
    }

    bool literal (const char* word)
    {
        const auto n = std::strlen (word);
        // at is below length here, so the subtraction cannot wrap. What follows the word is left
        // to document: in [truex] the x is refused as a missing ','.
        if (length - at < n || std::memcmp (text + at, word, n) != 0)
            return refuse ("an unknown word");
        at += n;
        return true;
    }

    bool string()
    {
        ++at;
        while (! ended())
        {
            const auto c = text[at++];
            if (c == '"')
                return true;
            if (c < 0x20)
                return refuse ("a control character inside a string");
            if (c != '\\')
                continue;
            if (ended())
                break;
            // The test for e == 0 below is needed because strchr also finds the terminating zero
            // of its list.
            const auto e = text[at++];
            if (e == 'u')
            {
                for (int k = 0; k < 4; ++k, ++at)
                    if (ended() || ! isHexDigit (text[at]))
                        return refuse ("a \\u escape without four hex digits");
            }
            else if (std::strchr ("\"\\/bfnrt", (char) e) == nullptr || e == 0)
                return refuse ("an unknown escape in a string");
        }
        return refuse ("it ends inside a string");
    }

    /** -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? with the size limits. */
    bool number()
    {
        if (text[at] == '-')
            ++at;
        const auto intStart = at;
        while (! ended() && isDigit (text[at]))
            ++at;
        const auto intDigits = at - intStart;
        if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0'))
            return refuse ("a malformed number");
        // Eighteen digits stay below 10^18, while a signed 64-bit integer holds up to about 9.2 *
        // 10^18; nineteen might not fit.
        if (intDigits > 18)
            return refuse ("a number with more than 18 integer digits");

        // The decimal place of the first significant digit, to judge the magnitude.
        size_t firstNonZero = intStart;
        while (firstNonZero < at && text[firstNonZero] == '0')
            ++firstNonZero;
        // The power of ten of the first significant digit: 1234 gives 3.
        long long magnitude = firstNonZero < at ? (long long) (at - firstNonZero) - 1 : 0;
        bool allZero = firstNonZero == at;

        if (! ended() && text[at] == '.')
        {
            const auto fracStart = ++at;
            while (! ended() && isDigit (text[at]))
            {
                if (allZero && text[at] != '0')
                {
                    allZero = false;
                    // In 0.0025 the 2 stands two places after fracStart, so magnitude becomes -2 -
                    // 1 = -3.
                    magnitude = -(long long) (at - fracStart) - 1;
                }
                ++at;
            }
            if (at == fracStart)
                return refuse ("a number with no digits after its point");
        }

        if (! ended() && (text[at] == 'e' || text[at] == 'E'))
        {
            ++at;
            bool negative = false;
            if (! ended() && (text[at] == '+' || text[at] == '-'))
                negative = text[at++] == '-';
            const auto expStart = at;
            // Leading zeros do not count towards the nine digits, but they do move at, so 1e00
            // counts as having an exponent.
            while (! ended() && text[at] == '0')
                ++at;
            long long exponent = 0;
            int digits = 0;
            for (; ! ended() && isDigit (text[at]); ++at)
            {
                if (++digits > 9)
                    return refuse ("a number with an exponent of more than 9 digits");
                exponent = exponent * 10 + (text[at] - '0');
            }
            if (at == expStart)
                return refuse ("a number with no digits in its exponent");
            magnitude += negative ? -exponent : exponent;
        }
        // 12.5e307 comes to 1 + 307 = 308 and is refused, while 9.9e307 stays at 307 and passes.
        // Zero passes with any exponent of up to nine digits, and so do numbers however close to
        // zero.
        if (! allZero && magnitude >= 308)
            return refuse ("a number too large for a double");
        return true;
    }

    /** After a value: a ',' and the next member, or the end of a container. */
    bool document()
    {
        // What may come next. valueOrEnd and keyOrEnd hold only right after an opening bracket, so
        // [] passes but [1,] does not: after a ',' the state is value, and ']' starts none.
        enum class Want
        {
            value,
            valueOrEnd,
            keyOrEnd,
            key,
            separatorOrEnd
        } want = Want::value;

        for (;;)
        {
            skipSpace();
            // The text may end only after a complete outermost value, so an empty text is refused.
            if (ended())
                return want == Want::separatorOrEnd && open.empty() ? true : refuse ("it ends before its value does");
            const auto c = text[at];
            switch (want)
            {
                case Want::keyOrEnd:
                case Want::valueOrEnd:
                    if (c == (want == Want::keyOrEnd ? '}' : ']'))
                    {
                        ++at;
                        open.pop_back();
                        want = Want::separatorOrEnd;
                        continue;
                    }
                    // at stays where it is, so the same character is judged again as the start of
                    // a key or value.
                    want = want == Want::keyOrEnd ? Want::key : Want::value;
                    continue;

                case Want::key:
                    if (c != '"')
                        return refuse ("an object member without a name in quotes");
                    if (! string())
                        return false;
                    skipSpace();
                    if (ended() || text[at] != ':')
                        return refuse ("an object member without ':'");
                    ++at;
                    want = Want::value;
                    continue;

                case Want::separatorOrEnd:
                    // Neither parser reads past the end of the value.
                    if (open.empty())
                        return true;
                    if (c == ',')
                    {
                        ++at;
                        want = open.back() == '{' ? Want::key : Want::value;
                        continue;
                    }
                    if (c != (open.back() == '{' ? '}' : ']'))
                        return refuse ("a missing ',' or a wrong closing bracket");
                    // want stays separatorOrEnd, since the closed container is itself a finished
                    // value of the one around it. In {"a":[1]} the ']' leaves the '{' open, and
                    // the '}' then empties the stack.
                    ++at;
                    open.pop_back();
                    continue;

                case Want::value:
                    break;
            }

            if (c == '{' || c == '[')
            {
                // Tested before the push, so 64 containers may be open at once and the 65th is
                // refused.
                if (open.size() >= (size_t) maxJsonNesting)
                    return refuse ("nesting deeper than 64 levels");
                open.push_back (c);
                ++at;
                want = c == '{' ? Want::keyOrEnd : Want::valueOrEnd;
                continue;
            }
            bool read = false;
            if (c == '"')
                read = string();
            else if (c == '-' || isDigit (c))
                read = number();
            else if (c == 't')
                read = literal ("true");
            else if (c == 'f')
                read = literal ("false");
            else if (c == 'n')
                read = literal ("null");
            else
                return refuse ("a character that starts no value");
            if (! read)
                return false;
            want = Want::separatorOrEnd;
        }
    }
};
} // namespace

juce::String jsonUnsafeReason (const char* text, size_t length, size_t maxBytes)
{
    // The length is judged before any byte is read, so an oversized text costs no scan.
    if (length > maxBytes)
        return "The text is longer than " + juce::File::descriptionOfSizeInBytes ((juce::int64) maxBytes);
    if (text == nullptr)
        return "The text is empty";
    return JsonScan (text, length).reason();
}

juce::var parseCheckedJson (const juce::String& text, size_t maxBytes)
{
    if (jsonUnsafeReason (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxBytes).isNotEmpty())
        return {};
    juce::var parsed;
    // This parser takes only an object or an array at the top, so a text such as 12 passes the
    // check and still gives a void var.
    if (juce::JSON::parse (text, parsed).failed())
        return {};
    return parsed;
}

juce::var readCheckedJsonFile (const juce::File& file, size_t maxBytes)
{
    // Both tests come before the file is opened, since opening something like a pipe could block.
    if (! veskplatform::isRegularFile (file) || file.getSize() > (juce::int64) maxBytes)
        return {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    // Read at most one byte past the limit, in case the file grew since.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    // With the default limit up to 1048577 bytes are read, and that one extra byte shows that the
    // file is too long.
    if (bytes.getSize() > maxBytes)
        return {};
    const auto text = textFromUtf8 (bytes.getData(), bytes.getSize());
    return text.has_value() ? parseCheckedJson (*text, maxBytes) : juce::var();
}
} // namespace veskstate
