#include "engine/post/EqModel.h"

#include <gtest/gtest.h>

using namespace veskpost;

namespace
{
VeskEqModel parsed (const juce::String& text)
{
    VeskEqModel m;
    m.nodes.push_back ({ 3, 77.0f, 1.0f, 2.0f, false }); // whatever was there is replaced
    veskParseEqModel (text, m);
    return m;
}

bool isDefault (const VeskEqModel& m)
{
    const auto d = VeskEqModel::defaultNodes();
    if (m.mode != 0 || m.nodes.size() != d.size())
        return false;
    for (size_t i = 0; i < d.size(); ++i)
        if (m.nodes[i].type != d[i].type || m.nodes[i].freq != d[i].freq || m.nodes[i].q != d[i].q)
            return false;
    return true;
}
} // namespace

TEST (EqModel, TextsThatGiveTheDefaultNodes)
{
    for (const char* text : { "", "   ", "E 0", "E1", "E 0 | N LOWSHELF,1000,3,1", "X 1 | Q 2", "E 0 | N" })
        EXPECT_TRUE (isDefault (parsed (text))) << "'" << text << "'";
}

TEST (EqModel, ParsingClampsNamesAndLimits)
{
    const auto pen = parsed ("E 1");
    EXPECT_EQ (pen.mode, 1);
    EXPECT_TRUE (pen.nodes.empty());

    const auto one = parsed ("E 0 | N PEAK,1000,30,0.01,1");
    ASSERT_EQ (one.nodes.size(), 1u);
    EXPECT_EQ (one.nodes[0].gain, 24.0f);
    EXPECT_EQ (one.nodes[0].q, 0.05f);

    const auto lower = parsed ("E 0 | N peak,1000,3,1,1 HP,5,-99,500,0 NOTCH,99999,1.5e1,2,7");
    ASSERT_EQ (lower.nodes.size(), 3u);
    EXPECT_EQ (lower.nodes[0].type, 0);
    EXPECT_EQ (lower.nodes[1].type, 4);
    EXPECT_EQ (lower.nodes[1].freq, 10.0f);
    EXPECT_EQ (lower.nodes[1].gain, -24.0f);
    EXPECT_EQ (lower.nodes[1].q, 20.0f) << "Q is capped to its knob's range";
    EXPECT_FALSE (lower.nodes[1].enabled);
    EXPECT_EQ (lower.nodes[2].freq, 22000.0f);
    EXPECT_EQ (lower.nodes[2].gain, 15.0f);
    EXPECT_TRUE (lower.nodes[2].enabled);

    juce::String twenty = "E 0 | N";
    for (int i = 0; i < 20; ++i)
        twenty << " PEAK," << (100 + i) << ",0,1,1";
    const auto many = parsed (twenty);
    ASSERT_EQ (many.nodes.size(), 16u);
    EXPECT_EQ (many.nodes[15].freq, 115.0f);

    const auto shifted = parsed ("E 1 | P 1  2 3");
    EXPECT_EQ (shifted.pen[0], 1.0f);
    EXPECT_EQ (shifted.pen[1], 0.0f);
    EXPECT_EQ (shifted.pen[2], 2.0f);
    EXPECT_EQ (shifted.pen[3], 3.0f);
}

TEST (EqModel, NonFiniteNumbersAreRefused)
{
    const auto m = parsed ("E 0 | N PEAK,1e999,3,1,1 PEAK,500,nan,1,1 HP,200,0,inf,1 | P 1e400 -30 5");
    ASSERT_EQ (m.nodes.size(), 2u) << "the overflowing node is dropped";
    EXPECT_EQ (m.nodes[0].freq, 500.0f);
    EXPECT_EQ (m.nodes[0].gain, 0.0f) << "text that is no number reads as 0";
    EXPECT_EQ (m.nodes[1].q, 0.05f);
    EXPECT_EQ (m.pen[0], 0.0f);
    EXPECT_EQ (m.pen[1], -24.0f);
    EXPECT_EQ (m.pen[2], 5.0f);
}

TEST (EqModel, TextRoundTripsToFourDecimals)
{
    VeskEqModel m;
    m.mode = 1;
    m.nodes = { { 1, 120.0f, 0.0f, 0.7f, true }, { 0, 400.0f, -3.5f, 1.0f, true }, { 7, 1234.56789f, 2.25f, 3.3333f, false } };
    for (size_t i = 0; i < m.pen.size(); ++i)
        m.pen[i] = std::sin ((float) i * 0.1f) * 12.0f;

    const auto text = veskSerializeEqModel (m);
    EXPECT_TRUE (text.startsWith ("E 1 | N LOWSHELF,120.0000,0.0000,0.7000,1 PEAK,400.0000,-3.5000,1.0000,1 PEAK,"));

    VeskEqModel back;
    veskParseEqModel (text, back);
    EXPECT_EQ (back.mode, 1);
    ASSERT_EQ (back.nodes.size(), 3u);
    EXPECT_EQ (back.nodes[2].type, 0) << "an unknown type is written and read as PEAK";
    EXPECT_NEAR (back.nodes[2].freq, 1234.5679f, 1e-3f);
    EXPECT_NEAR (back.nodes[2].q, 3.3333f, 1e-4f);
    EXPECT_FALSE (back.nodes[2].enabled);
    for (size_t i = 0; i < m.pen.size(); ++i)
        EXPECT_NEAR (back.pen[i], m.pen[i], 1e-4f) << i;

    VeskEqModel flat;
    flat.nodes = VeskEqModel::defaultNodes();
    flat.pen.fill (0.0000005f);
    EXPECT_FALSE (veskSerializeEqModel (flat).contains ("| P"));
}

TEST (EqModel, BandKnobRangesCentreWhereTheKnobsDo)
{
    EXPECT_NEAR (veskEqFreqKnobRange().convertFrom0to1 (0.5), 1000.0, 0.5);
    EXPECT_NEAR (veskEqQKnobRange().convertFrom0to1 (0.5), 1.0, 0.01);
    EXPECT_NEAR (veskEqFreqKnobRange().skew, 0.2299, 1e-4);
    EXPECT_NEAR (veskEqQKnobRange().skew, 0.2277, 1e-4);
    EXPECT_EQ (veskEqGainKnobRange().convertFrom0to1 (0.875), 18.0);
}
