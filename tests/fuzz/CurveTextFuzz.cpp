// Curve texts arrive inside presets and host state: any bytes must either be
// refused without touching what the caller had, or give a finite, in-range
// shape and table.

#include "engine/modulation/CurveText.h"
#include "state/Utf8Text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Aborts in every build, whereas assert disappears under NDEBUG; the fuzzer records the abort as a
// crash.
void expect (bool condition)
{
    if (! condition)
        std::abort();
}

bool inUnit (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; }

// Makes a string of any input instead of rejecting it. Well-formed UTF-8 is taken as it is;
// otherwise the top bit of every byte is cleared, so 0xC3 becomes 0x43, the letter C.
juce::String textOf (const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);
    if (veskstate::isWellFormedUtf8 (chars, size))
        return juce::String::fromUTF8 (chars, (int) size);

    juce::String ascii;
    for (size_t i = 0; i < size; ++i)
        ascii += (juce::juce_wchar) (data[i] & 0x7f);
    return ascii;
}

// What an accepted model must satisfy: one bend and one type for each segment between neighbouring
// nodes, and end nodes at exactly x 0 and 1. Node order is checked only when sorted is set, and
// lowestY is -1 for drawn cycles.
void checkModel (const VeskMsegModel& m, bool sorted, float lowestY = 0.0f)
{
    // Must come first: on an empty list front() is undefined and size() - 1 wraps around.
    expect (m.nodes.size() >= 2);
    expect (m.bends.size() == m.nodes.size() - 1 && m.types.size() == m.nodes.size() - 1);
    expect (m.nodes.front().x == 0.0f && m.nodes.back().x == 1.0f);
    for (size_t i = 0; i < m.nodes.size(); ++i)
    {
        expect (inUnit (m.nodes[i].x) && std::isfinite (m.nodes[i].y) && m.nodes[i].y >= lowestY && m.nodes[i].y <= 1.0f);
        if (sorted && i > 0)
            expect (m.nodes[i - 1].x <= m.nodes[i].x);
    }
    for (float b : m.bends)
        expect (std::isfinite (b) && b >= -1.0f && b <= 1.0f);
    for (int t : m.types)
        expect (t >= 0 && t <= 4);
    expect (inUnit (m.loopStart) && inUnit (m.loopEnd) && m.loopStart <= m.loopEnd);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;

    const auto text = textOf (data, size);

    for (const bool mseg : { false, true })
    {
        // What the caller had before: a refused text must leave it as it was.
        VeskMsegModel model;
        model.nodes = { { 0.0f, 0.25f }, { 1.0f, 0.75f } };
        model.bends = { 0.5f };
        model.types = { 3 };
        model.loopStart = 0.125f;
        model.loopEnd = 0.5f;

        juce::String error;
        if (veskcurvetext::parse (text, mseg, model, error))
        {
            expect (error.isEmpty());
            checkModel (model, mseg);
            // Steps of 1/64 are exact in float, so the last point is precisely x = 1, the end of
            // the last segment.
            for (int i = 0; i <= 64; ++i)
                expect (inUnit (veskcurvetext::evaluate (model, (float) i / 64.0f)));
        }
        else
        {
            expect (error.isNotEmpty());
            expect (model.nodes.size() == 2 && model.nodes[1].y == 0.75f && model.bends[0] == 0.5f
                    && model.types[0] == 3 && model.loopStart == 0.125f && model.loopEnd == 0.5f);
        }
    }

    // The drawn-cycle reading (values -1..1), and what the writer makes of it
    // reads back to the same text.
    {
        VeskMsegModel model;
        juce::String error;
        if (veskcurvetext::parse (text, false, model, error, -1.0f))
        {
            checkModel (model, false, -1.0f);
            const auto written = veskcurvetext::nodeText (model);
            VeskMsegModel again;
            expect (veskcurvetext::parse (written, false, again, error, -1.0f));
            // Texts are compared, not models, so rounding by the writer is accepted as long as a
            // second pass gives the same digits.
            expect (veskcurvetext::nodeText (again) == written);
        }
    }

    std::array<float, 32> harmonics;
    // -7 is outside the valid range and marks untouched slots: success must fill all 32, refusal
    // must change none.
    harmonics.fill (-7.0f);
    if (veskcurvetext::parseHarmonics (text, harmonics.data(), (int) harmonics.size()))
        for (float h : harmonics)
            expect (inUnit (h));
    else
        for (float h : harmonics)
            expect (h == -7.0f);

    for (const int length : { 2, 64, 512 })
    {
        // The same marker at three lengths: a table is either written completely or left alone.
        std::vector<float> table ((size_t) length, -7.0f);
        if (veskRasterizeNodeModel (text, table.data(), length))
        {
            for (float v : table)
                expect (inUnit (v));
        }
        else
        {
            for (float v : table)
                expect (v == -7.0f);
        }
    }

    // No result is checked here, so table and loop points must be valid for any text. The starting
    // values -7 and -1 fail the checks below if something is left unwritten.
    std::vector<float> mseg (2048, -7.0f);
    float loopStart = -1.0f, loopEnd = -1.0f;
    veskRasterizeMsegString (text, mseg.data(), 2048, loopStart, loopEnd);
    for (float v : mseg)
        expect (inUnit (v));
    expect (inUnit (loopStart) && inUnit (loopEnd) && loopStart <= loopEnd);
    return 0;
}
