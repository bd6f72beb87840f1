/*
 * Turns curve texts into shape models and back, and samples the shapes into tables. parse splits
 * the text after the N at the bars into nodes, bends, types and, in the MSEG form, a loop;
 * evaluate picks the segment under a position and segmentValue shapes it. evaluate reads a bend
 * and a type for the segment without a check, so a model needs both lists one shorter than its
 * nodes, as parse leaves them.
 */
#include "engine/modulation/CurveText.h"
#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>

namespace veskcurvetext
{
namespace
{
juce::StringArray tokensOf (const juce::String& part)
{
    juce::StringArray pieces;
    pieces.addTokens (part, " ", "");
    juce::StringArray tokens;
    for (const auto& p : pieces)
        if (p.trim().isNotEmpty())
            tokens.add (p);
    return tokens;
}
} // namespace

bool parse (const juce::String& text, bool msegForm, VeskMsegModel& model, juce::String& error, float lowestY)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
    {
        error = "The curve text is empty.";
        return false;
    }
    if (! trimmed.startsWithChar ('N'))
    {
        error = "A curve text must begin with N.";
        return false;
    }

    juce::StringArray parts;
    parts.addTokens (trimmed.substring (1), "|", "");
    // A part left out of the text reads as empty, so bends, types and the loop may be missing.
    const auto part = [&parts] (int i) { return i < parts.size() ? parts[i].trim() : juce::String(); };

    VeskMsegModel read;
    for (const auto& token : tokensOf (part (0)))
    {
        const int comma = token.indexOfChar (',');
        if (comma < 0)
            continue;
        read.nodes.push_back ({ std::clamp (veskparams::finiteNumber (token.substring (0, comma)), 0.0f, 1.0f),
                                std::clamp (veskparams::finiteNumber (token.substring (comma + 1)), lowestY, 1.0f) });
    }
    if (read.nodes.size() < 2)
    {
        error = "A curve text needs at least two nodes.";
        return false;
    }

    for (const auto& token : tokensOf (part (1)))
        read.bends.push_back (std::clamp (veskparams::finiteNumber (token), -1.0f, 1.0f));
    for (const auto& token : tokensOf (part (2)))
    {
        const int type = token.getIntValue();
        // 0 and below become curve, 4 and above sCurve, so 7 is stored as 4.
        read.types.push_back (type < 1 ? 0 : (type > 3 ? 4 : type));
    }

    // Three nodes make two segments: a third bend or type is dropped, and a missing one becomes 0,
    // which is no bend and the curve type.
    const size_t segments = read.nodes.size() - 1;
    read.bends.resize (segments, 0.0f);
    read.types.resize (segments, 0);

    if (msegForm)
        std::sort (read.nodes.begin(), read.nodes.end(),
                   [] (const VeskMsegNode& a, const VeskMsegNode& b) { return a.x < b.x; });

    // The ends are pinned after the sort, so nodes at 0.2, 0.5 and 0.9 become 0, 0.5 and 1.
    read.nodes.front().x = 0.0f;
    read.nodes.back().x = 1.0f;

    if (msegForm)
    {
        const auto loop = part (3);
        const auto loopTokens = tokensOf (loop.substring (1));
        if (loop.startsWithChar ('L') && loopTokens.size() >= 2)
        {
            const float a = std::clamp (veskparams::finiteNumber (loopTokens[0]), 0.0f, 1.0f);
            const float b = std::clamp (veskparams::finiteNumber (loopTokens[1]), 0.0f, 1.0f);
            // The points may come in either order: L 0.8 0.2 loops from 0.2 to 0.8.
            read.loopStart = std::min (a, b);
            read.loopEnd = std::max (a, b);
        }
    }

    model = std::move (read);
    return true;
}

float evaluate (const VeskMsegModel& m, float t) noexcept
{
    const int n = (int) m.nodes.size();
    if (n < 2)
        return 0.0f;

    // A t past every node's x keeps the last segment. At a shared x the segment that ends there
    // wins, so with nodes at 0, 0.5, 0.5 and 1 a t of 0.5 reads the first segment and the jump
    // shows just after it.
    int k = n - 2;
    for (int i = 0; i <= n - 2; ++i)
        if (t <= m.nodes[(size_t) i + 1].x)
        {
            k = i;
            break;
        }

    const auto& a = m.nodes[(size_t) k];
    const auto& b = m.nodes[(size_t) k + 1];
    // A zero-width segment has nothing to divide by and gives its first node's value.
    const float u = a.x < b.x ? std::clamp ((t - a.x) / (b.x - a.x), 0.0f, 1.0f) : 0.0f;
    return std::clamp (segmentValue (m.types[(size_t) k], a.y, b.y, m.bends[(size_t) k], u), 0.0f, 1.0f);
}

float segmentValue (int type, float y0, float y1, float bend, float u) noexcept
{
    switch (type)
    {
        case line: return y0 + (y1 - y0) * u;
        case hold: return y0;
        case exponential:
        {
            // The bend sets the power, from 1 at no bend to 5 at full bend. At u = 0.5 a bend of
            // 0.5 gives power 3 and w = 0.125; a bend of -0.5 mirrors it to 0.875.
            const float e = 1.0f + 4.0f * std::abs (bend);
            const float w = bend >= 0.0f ? std::pow (u, e) : 1.0f - std::pow (1.0f - u, e);
            return y0 + (y1 - y0) * w;
        }
        case sCurve: return y0 + (y1 - y0) * u * u * u * (u * (6.0f * u - 15.0f) + 10.0f);
        default:
        {
            // A quadratic Bezier whose control value is the middle of the ends plus the bend, so
            // the midpoint moves by half the bend: 0 to 1 with bend 0.5 passes through 0.75. It
            // can leave 0..1, which evaluate clamps.
            const float c = (y0 + y1) * 0.5f + bend;
            return (1.0f - u) * (1.0f - u) * y0 + 2.0f * (1.0f - u) * u * c + u * u * y1;
        }
    }
}

juce::String nodeText (const VeskMsegModel& model)
{
    const auto number = [] (float v) { return veskparams::fixedText (v, 4); };
    juce::String text ("N");
    for (const auto& node : model.nodes)
        text << " " << number (node.x) << "," << number (node.y);
    text << " |";
    for (float bend : model.bends)
        text << " " << number (bend);
    text << " |";
    for (int type : model.types)
        text << " " << juce::String (type);
    return text;
}

bool parseHarmonics (const juce::String& text, float* amplitudes, int count)
{
    const auto trimmed = text.trim();
    if (! trimmed.startsWithChar ('H'))
        return false;
    const auto tokens = tokensOf (trimmed.substring (1));
    for (int k = 0; k < count; ++k)
        amplitudes[k] = k < tokens.size() ? std::clamp (veskparams::finiteNumber (tokens[k]), 0.0f, 1.0f) : 0.0f;
    return true;
}
} // namespace veskcurvetext

bool veskParseMsegModel (const juce::String& text, VeskMsegModel& model)
{
    juce::String error;
    return veskcurvetext::parse (text, true, model, error);
}

juce::String veskSerializeMsegModel (const VeskMsegModel& model)
{
    auto text = veskcurvetext::nodeText (model);
    text << " | L " << veskparams::fixedText (model.loopStart, 4) << " " << veskparams::fixedText (model.loopEnd, 4);
    return text;
}

void veskRasterizeMsegString (const juce::String& text, float* table, int, float& loopStart, float& loopEnd)
{
    constexpr int points = 2048;
    VeskMsegModel model;
    // Two nodes at 0 joined by a line give the flat table and a loop over the whole shape.
    if (! veskParseMsegModel (text, model))
        model = { { { 0.0f, 0.0f }, { 1.0f, 0.0f } }, { 0.0f }, { veskcurvetext::line }, 0.0f, 1.0f };

    if (table != nullptr)
        for (int i = 0; i < points; ++i)
            table[i] = veskcurvetext::evaluate (model, (float) i / (float) (points - 1));

    loopStart = model.loopStart;
    loopEnd = model.loopEnd;
}

bool veskRasterizeNodeModel (const juce::String& text, float* table, int length)
{
    VeskMsegModel model;
    juce::String error;
    // A length of 1 would divide by zero below, so it is refused before the text is read.
    if (length < 2 || table == nullptr || ! veskcurvetext::parse (text, false, model, error))
        return false;

    for (int i = 0; i < length; ++i)
        table[i] = veskcurvetext::evaluate (model, (float) i / (float) (length - 1));
    return true;
}
