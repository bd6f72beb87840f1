/*
 * Turns the one-line text form of an EQ into a VeskEqModel and back, and bends a copy of a model
 * by live modulation. The text is cut at '|' into sections, whose first letter picks the reader: E
 * for the mode, N for nodes, P for pen points. Unreadable input is not reported; it is skipped or
 * replaced by defaults and range limits. The knob ranges supply the curves through which
 * modulation moves a value.
 */
#include "engine/post/EqModel.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace veskpost
{
namespace
{
// The index is the type number in VeskEqNode, so the order must stay in step with computeCoeffs.
// Text holds the names, and an unknown name reads as PEAK.
constexpr const char* typeNames[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };

bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trim (const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && isBlank (s[a]))
        ++a;
    while (b > a && isBlank (s[b - 1]))
        --b;
    return s.substr (a, b - a);
}

/** Splits at every occurrence of the separator (empty pieces kept). */
std::vector<std::string> split (const std::string& s, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const auto at = s.find (separator, start);
        pieces.push_back (s.substr (start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

/** Split at blanks, empty pieces dropped. */
std::vector<std::string> blankTokens (const std::string& s)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && isBlank (s[i]))
            ++i;
        const size_t start = i;
        while (i < s.size() && ! isBlank (s[i]))
            ++i;
        if (i > start)
            tokens.push_back (s.substr (start, i - start));
    }
    return tokens;
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// Ignores case by lowering the text alone, so word must be lower case. at must not exceed the
// length of s, or the unsigned subtraction wraps.
bool startsWithWord (const std::string& s, size_t at, const char* word) noexcept
{
    const size_t n = std::strlen (word);
    if (s.size() - at < n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower ((unsigned char) s[at + k]) != word[k])
            return false;
    return true;
}

/** A decimal number at the start of the field (sign, digits, point, exponent);
    0 when the field does not start with one. Returns nothing when the field
    names or overflows to a value that is not finite ("nan", "inf", "1e999"),
    so that the caller can use the field's default. */
std::optional<double> readNumber (const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && isBlank (field[i]))
        ++i;
    const size_t start = i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    if (startsWithWord (field, i, "nan") || startsWithWord (field, i, "inf"))
        return std::nullopt;
    size_t digits = 0;
    while (i < field.size() && isDigit (field[i]))
        ++i, ++digits;
    if (i < field.size() && field[i] == '.')
    {
        ++i;
        while (i < field.size() && isDigit (field[i]))
            ++i, ++digits;
    }
    // A field without digits counts as the number 0, which readField then limits: a frequency of
    // "abc" becomes 10 Hz, while "nan" takes the fallback of 1000 Hz.
    if (digits == 0)
        return 0.0;
    // The exponent is taken only when a digit follows, so "2e" and "2e+" both read as 2.
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E'))
    {
        size_t j = i + 1;
        if (j < field.size() && (field[j] == '+' || field[j] == '-'))
            ++j;
        if (j < field.size() && isDigit (field[j]))
        {
            while (j < field.size() && isDigit (field[j]))
                ++j;
            i = j;
        }
    }
    // Passing only the scanned characters keeps strtod from accepting further forms: "0x10" stops
    // at the x and reads 0.
    const std::string number = field.substr (start, i - start);
    const double v = std::strtod (number.c_str(), nullptr);
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}

/** A field read as a number and limited to lo..hi; a non-finite one gives `fallback`. */
float readField (const std::string& field, double lo, double hi, float fallback)
{
    const auto v = readNumber (field);
    return v.has_value() ? (float) juce::jlimit (lo, hi, *v) : fallback;
}

/** Leading decimal digits with an optional sign; anything else reads 0. */
long long readInteger (const std::string& field)
{
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    long long v = 0;
    while (i < field.size() && isDigit (field[i]))
    {
        // The cap of 2^40 at each digit keeps a long run of digits from overflowing.
        v = std::min (v * 10 + (field[i] - '0'), (long long) 1 << 40);
        ++i;
    }
    return negative ? -v : v;
}

// Reads tokens such as "HP,80,0,0.7,1" after the section letter. A token with fewer than five
// fields is skipped, extra fields are ignored, and nodes past maxNodes are dropped. Nodes are
// appended, so a second N section adds to the first.
void parseNodes (const std::string& section, VeskEqModel& model)
{
    const VeskEqNode fresh;
    for (const auto& token : blankTokens (section.substr (1)))
    {
        const auto fields = split (token, ',');
        if (fields.size() < 5)
            continue;
        VeskEqNode node;
        node.type = 0;
        for (int t = 1; t < 6; ++t)
            if (fields[0] == typeNames[t])
                node.type = t;
        node.freq = readField (fields[1], 10.0, 22000.0, fresh.freq);
        node.gain = readField (fields[2], -24.0, 24.0, fresh.gain);
        node.q = readField (fields[3], 0.05, (double) VeskEqModel::maxQ, fresh.q);
        node.enabled = readInteger (fields[4]) != 0;
        if ((int) model.nodes.size() < VeskEqModel::maxNodes)
            model.nodes.push_back (node);
    }
}

// Fills the points in order. Surplus tokens are ignored, and points without a token keep their
// earlier value, which veskParseEqModel starts at 0 dB.
void parsePen (const std::string& section, VeskEqModel& model)
{
    const auto tokens = blankTokens (section.substr (1));
    for (size_t k = 0; k < tokens.size() && k < model.pen.size(); ++k)
        model.pen[k] = readField (tokens[k], -24.0, 24.0, 0.0f);
}

juce::String fixed4 (float v) { return juce::String ((double) v, 4); }
} // namespace

std::vector<VeskEqNode> VeskEqModel::defaultNodes()
{
    return { { 1, 120.0f, 0.0f, 0.7f, true },
             { 0, 400.0f, 0.0f, 1.0f, true },
             { 0, 3000.0f, 0.0f, 1.0f, true },
             { 2, 8000.0f, 0.0f, 0.7f, true } };
}

void veskParseEqModel (const juce::String& text, VeskEqModel& model)
{
    // Cleared first because the section readers write only what the text contains.
    model.mode = 0;
    model.nodes.clear();
    model.pen.fill (0.0f);

    const auto whole = trim (text.toStdString());
    if (whole.empty())
    {
        model.nodes = VeskEqModel::defaultNodes();
        return;
    }

    for (const auto& raw : split (whole, '|'))
    {
        const auto section = trim (raw);
        if (section.empty())
            continue;
        switch (section[0])
        {
            case 'E':
            {
                // The mode number needs a blank before it: "E 1" selects the pen, while "E1" is a
                // single token and leaves the mode at 0.
                const auto tokens = blankTokens (section);
                if (tokens.size() >= 2)
                    model.mode = readInteger (tokens[1]) > 0 ? 1 : 0;
                break;
            }
            case 'N': parseNodes (section, model); break;
            case 'P': parsePen (section, model); break;
            default: break;
        }
    }

    // Pen mode may keep an empty node list; in node mode, text such as "E 0" gets the default
    // nodes.
    if (model.nodes.empty() && model.mode == 0)
        model.nodes = VeskEqModel::defaultNodes();
}

juce::String veskSerializeEqModel (const VeskEqModel& model)
{
    juce::String text = "E " + juce::String (model.mode);
    if (! model.nodes.empty())
    {
        text << " | N";
        for (const auto& n : model.nodes)
            text << " " << (n.type >= 1 && n.type <= 5 ? typeNames[n.type] : typeNames[0]) << "," << fixed4 (n.freq)
                 << "," << fixed4 (n.gain) << "," << fixed4 (n.q) << "," << (n.enabled ? "1" : "0");
    }
    // A flat pen is left out of the text, which reads back as flat because parsing starts from
    // zeros.
    bool drawn = false;
    for (float p : model.pen)
        drawn = drawn || std::abs (p) > 0.000001f;
    if (drawn)
    {
        text << " | P";
        for (float p : model.pen)
            text << " " << fixed4 (p);
    }
    return text;
}

VeskEqLiveResult veskEqLiveModel (const VeskEqModel& model, const std::function<float (int node, int field)>& offsetOf)
{
    VeskEqLiveResult result;
    result.model = model;
    if (! offsetOf)
        return result;

    const int moved = std::min ((int) result.model.nodes.size(), VeskEqLiveResult::modulatedNodes);
    for (int i = 0; i < moved; ++i)
    {
        auto& node = result.model.nodes[(size_t) i];
        // Both arrays are indexed by field, so their order must match the field numbers offsetOf
        // expects.
        float* values[] = { &node.freq, &node.gain, &node.q };
        const juce::NormalisableRange<double>* ranges[] = { &veskEqFreqKnobRange(), &veskEqGainKnobRange(), &veskEqQKnobRange() };
        for (int field = 0; field < 3; ++field)
        {
            const float offset = offsetOf (i, field);
            // The negated test also skips a NaN offset, which a plain "<=" would let through.
            if (! (std::abs (offset) > 0.0001f))
                continue;
            // Mapped by hand rather than through the range so that the value is not snapped to its step.
            const auto& r = *ranges[field];
            // Converts to knob position, adds the offset and converts back. A gain of 0 dB sits at
            // 0.5; an offset of 0.25 gives 0.75, and -24 + 48 * 0.75 = 12 dB. The first limit
            // covers stored values outside the knob: a node at 10 Hz starts from position 0, which
            // is 20 Hz.
            double proportion = juce::jlimit (0.0, 1.0, ((double) *values[field] - r.start) / (r.end - r.start));
            if (r.skew != 1.0)
                proportion = std::pow (proportion, r.skew);
            proportion = juce::jlimit (0.0, 1.0, proportion + (double) offset);
            if (r.skew != 1.0 && proportion > 0.0)
                proportion = std::pow (proportion, 1.0 / r.skew);
            *values[field] = (float) (r.start + (r.end - r.start) * proportion);
            result.nodeModulated[(size_t) i] = true;
            result.anyModulated = true;
        }
    }
    return result;
}

namespace
{
/** The skew that puts `centre` in the middle of start..end. */
double skewFor (double start, double end, double centre)
{
    // Solves p ^ skew = 0.5, where p is the centre's linear proportion. For 1000 Hz in 20..20000,
    // p is about 0.049 and the skew about 0.23. centre must lie strictly between the ends.
    return std::log (0.5) / std::log ((centre - start) / (end - start));
}
} // namespace

const juce::NormalisableRange<double>& veskEqFreqKnobRange()
{
    // Built on first use and kept for the whole run, so callers can hold the reference or its
    // address.
    static const juce::NormalisableRange<double> r (20.0, 20000.0, 0.01, skewFor (20.0, 20000.0, 1000.0));
    return r;
}

const juce::NormalisableRange<double>& veskEqGainKnobRange()
{
    static const juce::NormalisableRange<double> r (-24.0, 24.0, 0.01, 1.0);
    return r;
}

const juce::NormalisableRange<double>& veskEqQKnobRange()
{
    static const juce::NormalisableRange<double> r (0.05, 20.0, 0.01, skewFor (0.05, 20.0, 1.0));
    return r;
}
} // namespace veskpost
