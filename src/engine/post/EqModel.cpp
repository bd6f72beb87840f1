#include "engine/post/EqModel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace veskpost
{
namespace
{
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

/** Split at single spaces, without the trailing tokens made only of white space. */
std::vector<std::string> spaceTokens (const std::string& s)
{
    auto tokens = split (s, ' ');
    while (! tokens.empty() && trim (tokens.back()).empty())
        tokens.pop_back();
    return tokens;
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

/** A decimal number at the start of the field (sign, digits, point, exponent),
    0 when the field does not start with one. `finite` is false when the
    number overflows. */
double readNumber (const std::string& field, bool& finite)
{
    finite = true;
    size_t i = 0;
    while (i < field.size() && isBlank (field[i]))
        ++i;
    const size_t start = i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < field.size() && isDigit (field[i]))
        ++i, ++digits;
    if (i < field.size() && field[i] == '.')
    {
        ++i;
        while (i < field.size() && isDigit (field[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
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
    const std::string number = field.substr (start, i - start);
    const double v = std::strtod (number.c_str(), nullptr);
    finite = std::isfinite (v);
    return finite ? v : 0.0;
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
        v = std::min (v * 10 + (field[i] - '0'), (long long) 1 << 40);
        ++i;
    }
    return negative ? -v : v;
}

void parseNodes (const std::string& section, VeskEqModel& model)
{
    for (const auto& token : spaceTokens (trim (section.substr (1))))
    {
        const auto fields = split (token, ',');
        if (fields.size() < 5)
            continue;
        VeskEqNode node;
        node.type = 0;
        for (int t = 1; t < 6; ++t)
            if (fields[0] == typeNames[t])
                node.type = t;
        bool f1 = true, f2 = true, f3 = true;
        const double freq = readNumber (fields[1], f1);
        const double gain = readNumber (fields[2], f2);
        const double q = readNumber (fields[3], f3);
        // A node with an overflowing number is refused whole.
        if (! (f1 && f2 && f3))
            continue;
        node.freq = (float) juce::jlimit (10.0, 22000.0, freq);
        node.gain = (float) juce::jlimit (-24.0, 24.0, gain);
        node.q = (float) juce::jlimit (0.05, 20.0, q);
        node.enabled = readInteger (fields[4]) != 0;
        if ((int) model.nodes.size() < VeskEqModel::maxNodes)
            model.nodes.push_back (node);
    }
}

void parsePen (const std::string& section, VeskEqModel& model)
{
    const auto tokens = spaceTokens (trim (section.substr (1)));
    for (size_t k = 0; k < tokens.size() && k < model.pen.size(); ++k)
    {
        bool finite = true;
        const double v = readNumber (tokens[k], finite);
        model.pen[k] = (float) juce::jlimit (-24.0, 24.0, v);
    }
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
                const auto tokens = spaceTokens (section);
                if (tokens.size() >= 2)
                    model.mode = readInteger (tokens[1]) > 0 ? 1 : 0;
                break;
            }
            case 'N': parseNodes (section, model); break;
            case 'P': parsePen (section, model); break;
            default: break;
        }
    }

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

namespace
{
/** The skew that puts `centre` in the middle of start..end. */
double skewFor (double start, double end, double centre)
{
    return std::log (0.5) / std::log ((centre - start) / (end - start));
}
} // namespace

const juce::NormalisableRange<double>& veskEqFreqKnobRange()
{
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
