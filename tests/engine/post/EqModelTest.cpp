/*
 * Checks the EQ model's text form and the modulation laid over it. veskParseEqModel reads sections
 * split by bars: E for the mode, N for nodes and P for the pen curve; veskSerializeEqModel writes
 * them back with four decimals. The reader table feeds short, odd or out-of-range texts through
 * parsed, which starts from a model full of other values, so a default passes only if the reader
 * wrote it. The last tests move a copy of the model through veskEqLiveModel and check the knob
 * ranges that scale those moves.
 */
#include "engine/post/EqModel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veskpost;

namespace
{
VeskEqModel parsed (const juce::String& text)
{
    VeskEqModel m;
    m.mode = 1;
    m.nodes.push_back ({ 3, 77.0f, 1.0f, 2.0f, false }); // whatever was there is replaced
    // Zero is the pen's default, so 5 in every point shows up any point the reader leaves
    // untouched.
    m.pen.fill (5.0f);
    veskParseEqModel (text, m);
    return m;
}

bool sameNode (const VeskEqNode& a, const VeskEqNode& b)
{
    // Compares the floats exactly. That suits defaults, clamped limits and numbers such as 29.5
    // that a float holds without rounding; rounded values are checked with a tolerance instead.
    return a.type == b.type && a.freq == b.freq && a.gain == b.gain && a.q == b.q && a.enabled == b.enabled;
}

bool isDefault (const VeskEqModel& m)
{
    // All three parts must match: node mode, the default nodes in order and a flat pen curve. The
    // reader table uses this to show that a text had no lasting effect.
    const auto d = VeskEqModel::defaultNodes();
    if (m.mode != 0 || m.nodes.size() != d.size())
        return false;
    for (size_t i = 0; i < d.size(); ++i)
        if (! sameNode (m.nodes[i], d[i]))
            return false;
    for (float p : m.pen)
        if (p != 0.0f)
            return false;
    return true;
}

juce::String nodesText (int count)
{
    juce::String text = "E 0 | N";
    // Node i gets frequency 100 + i, so a node's frequency tells its place in the text.
    for (int i = 0; i < count; ++i)
        text << " PEAK," << (100 + i) << ",0,1,1";
    return text;
}

juce::String penText (int count)
{
    juce::String text = "E 1 | P";
    // The values cycle through 0 to 6, which keeps them inside the pen's limits and makes a shift
    // by one point visible.
    for (int i = 0; i < count; ++i)
        text << " " << (i % 7);
    return text;
}
} // namespace

TEST (EqModel, TheDefaultModelWritesItsOneLine)
{
    VeskEqModel m;
    m.nodes = VeskEqModel::defaultNodes();
    EXPECT_EQ (veskSerializeEqModel (m), "E 0 | N LOWSHELF,120.0000,0.0000,0.7000,1 PEAK,400.0000,0.0000,1.0000,1 "
                                         "PEAK,3000.0000,0.0000,1.0000,1 HIGHSHELF,8000.0000,0.0000,0.7000,1");
    EXPECT_TRUE (isDefault (parsed (veskSerializeEqModel (m))));

    VeskEqModel none;
    EXPECT_EQ (veskSerializeEqModel (none), "E 0") << "no node: the mode alone, which reads back as the default nodes";
}

TEST (EqModel, ReaderTable)
{
    // Supplies the per-field defaults that a non-finite number must fall back to, so the table
    // does not repeat their values.
    const VeskEqNode fresh;
    struct Case
    {
        juce::String text;
        std::function<void (const VeskEqModel&)> check;
    };
    const Case cases[] = {
        { "", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { " \t ", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { "E 0", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { "E 0 | N", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { "X 1 | Q 2 |  | ", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { "E 1", [] (auto& m) {
              // Any mode above 1 also reads as 1 and a negative one as 0. The default nodes are
              // filled in for node mode alone, so an empty list survives here.
              EXPECT_EQ (m.mode, 1);
              EXPECT_TRUE (m.nodes.empty()) << "pen mode keeps an empty node list";
              for (float p : m.pen)
                  EXPECT_EQ (p, 0.0f);
          } },
        { "E1", [] (auto& m) { EXPECT_TRUE (isDefault (m)) << "the letter with its digit is one piece: node mode stays"; } },
        { "E 5", [] (auto& m) { EXPECT_EQ (m.mode, 1); } },
        { "E  1", [] (auto& m) { EXPECT_EQ (m.mode, 1) << "empty pieces are dropped"; } },
        { "E -1", [] (auto& m) { EXPECT_TRUE (isDefault (m)); } },
        { "E 1 | E 0", [] (auto& m) { EXPECT_TRUE (isDefault (m)) << "a later E overrides"; } },
        { "E 0 | N peak,1000,3,1,1 notch,500,0,1,1", [] (auto& m) {
              ASSERT_EQ (m.nodes.size(), 2u);
              // Type numbers in this table: 0 PEAK, 2 HIGHSHELF, 3 LP, 4 HP, 5 NOTCH; LOWSHELF is
              // 1.
              EXPECT_EQ (m.nodes[0].type, 0) << "type names are case-sensitive; others are PEAK";
              EXPECT_EQ (m.nodes[1].type, 0);
          } },
        { "E 0 | N LOWSHELF,1000,3,1", [] (auto& m) { EXPECT_TRUE (isDefault (m)) << "a four-field piece adds no node"; } },
        { "E 0 | N HP,5,30,0.01,1", [] (auto& m) {
              ASSERT_EQ (m.nodes.size(), 1u);
              // Each number is clamped to its own limits: 5 Hz rises to 10, 30 dB drops to 24 and
              // a Q of 0.01 rises to 0.05.
              EXPECT_TRUE (sameNode (m.nodes[0], { 4, 10.0f, 24.0f, 0.05f, true }));
          } },
        { "E 0 | N LP,99999,-99,500,0 NOTCH,2e3,1.5e1,29.5,7,x,y", [] (auto& m) {
              ASSERT_EQ (m.nodes.size(), 2u);
              EXPECT_TRUE (sameNode (m.nodes[0], { 3, 22000.0f, -24.0f, 30.0f, false })) << "Q is capped at 30";
              // Exponents are read, so 2e3 is 2000, and the enabled field counts 7 as on.
              EXPECT_TRUE (sameNode (m.nodes[1], { 5, 2000.0f, 15.0f, 29.5f, true })) << "fields after the fifth are ignored";
          } },
        { "E 0 | N PEAK,nan,NaN,-nan,1 HIGHSHELF,1e999,-inf,INF,1", [&] (auto& m) {
              ASSERT_EQ (m.nodes.size(), 2u);
              for (const auto& n : m.nodes)
              {
                  EXPECT_EQ (n.freq, fresh.freq) << "a non-finite field reads as the field's default";
                  EXPECT_EQ (n.gain, fresh.gain);
                  EXPECT_EQ (n.q, fresh.q);
              }
              EXPECT_EQ (m.nodes[1].type, 2);
          } },
        { "E 0 | N PEAK,abc,x3,,1", [] (auto& m) {
              ASSERT_EQ (m.nodes.size(), 1u);
              // Between commas an empty field keeps its place, unlike an empty piece between
              // spaces. Here it is the Q: it reads as 0 and is then clamped to 0.05, just as the
              // frequency goes from 0 to 10.
              EXPECT_TRUE (sameNode (m.nodes[0], { 0, 10.0f, 0.0f, 0.05f, true })) << "a field that is no number reads as 0";
          } },
        { nodesText (17), [] (auto& m) {
              // The list stops at 16 nodes, so the seventeenth, at 116 Hz, is dropped and the last
              // one kept is 115 Hz.
              ASSERT_EQ (m.nodes.size(), 16u);
              EXPECT_EQ (m.nodes[15].freq, 115.0f);
          } },
        { "E 0 | N PEAK,100,0,1,1 | N HP,200,0,1,1", [] (auto& m) { EXPECT_EQ (m.nodes.size(), 2u) << "N sections append"; } },
        { penText (300), [] (auto& m) {
              EXPECT_EQ (m.pen[0], 0.0f);
              EXPECT_EQ (m.pen[6], 6.0f);
              // Point 255 is the last of 256 and holds 255 % 7 = 3; the other 44 values in the
              // text are ignored.
              EXPECT_EQ (m.pen[255], (float) (255 % 7));
          } },
        { penText (10), [] (auto& m) {
              EXPECT_EQ (m.pen[9], 2.0f);
              // Points past the end of a short list are 0, not the 5 they held before.
              EXPECT_EQ (m.pen[10], 0.0f);
          } },
        { "E 1 | P 1  2 3", [] (auto& m) {
              EXPECT_EQ (m.pen[1], 2.0f) << "empty pieces are dropped";
              EXPECT_EQ (m.pen[2], 3.0f);
          } },
        { "E 1 | P 4 4 4 | P 5", [] (auto& m) {
              EXPECT_EQ (m.pen[0], 5.0f) << "a later P writes from index 0 again";
              EXPECT_EQ (m.pen[1], 4.0f);
          } },
        { "E 1 | P nan 1e400 -30 inf", [] (auto& m) {
              // A non-finite point becomes 0 but still takes up its index, so -30 lands on point
              // 2, where it is clamped to -24.
              EXPECT_EQ (m.pen[0], 0.0f);
              EXPECT_EQ (m.pen[1], 0.0f);
              EXPECT_EQ (m.pen[2], -24.0f);
              EXPECT_EQ (m.pen[3], 0.0f);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (("'" + c.text + "'").toStdString());
        c.check (parsed (c.text));
    }
}

TEST (EqModel, WriteThenReadGivesTheModelBackAtFourDecimals)
{
    VeskEqModel m;
    m.mode = 1;
    // The third node has an unknown type number and more decimals than the text keeps, to show
    // what changes on the first write.
    m.nodes = { { 1, 120.0f, 0.0f, 0.7f, true }, { 4, 10.0f, -24.0f, 30.0f, true }, { 7, 1234.56789f, 2.25f, 3.3333f, false } };
    for (size_t i = 0; i < m.pen.size(); ++i)
        m.pen[i] = std::sin ((float) i * 0.1f) * 12.0f;

    const auto text = veskSerializeEqModel (m);
    EXPECT_TRUE (text.startsWith ("E 1 | N LOWSHELF,120.0000,0.0000,0.7000,1 HP,10.0000,-24.0000,30.0000,1 PEAK,1234.5679,"));
    // The type names and section letters are upper case, so a lower-case e could come only from an
    // exponent.
    EXPECT_FALSE (text.contains ("e")) << "fixed-point numbers, no exponent";

    const auto back = parsed (text);
    EXPECT_EQ (back.mode, 1);
    ASSERT_EQ (back.nodes.size(), 3u);
    EXPECT_TRUE (sameNode (back.nodes[1], m.nodes[1]));
    EXPECT_EQ (back.nodes[2].type, 0) << "an unknown type is written and read as PEAK";
    EXPECT_NEAR (back.nodes[2].freq, 1234.5679f, 1e-3f);
    EXPECT_NEAR (back.nodes[2].q, 3.3333f, 1e-4f);
    EXPECT_FALSE (back.nodes[2].enabled);
    for (size_t i = 0; i < m.pen.size(); ++i)
        EXPECT_NEAR (back.pen[i], m.pen[i], 1e-4f) << i;
    // The first write rounds the numbers and replaces the unknown type; after that, reading and
    // writing must change nothing, or a saved model would drift with each save.
    EXPECT_EQ (veskSerializeEqModel (back), text) << "what was read writes the same line again";
}

TEST (EqModel, PenIsWrittenOnlyWhenSomePointIsOffZero)
{
    VeskEqModel m;
    m.nodes = VeskEqModel::defaultNodes();
    // A millionth in either direction still counts as zero, so the sign must not matter to the
    // check.
    m.pen.fill (0.000001f);
    m.pen[3] = -0.000001f;
    EXPECT_FALSE (veskSerializeEqModel (m).contains ("| P"));

    m.pen.fill (0.0f);
    // One point at 0.00001 is enough to write the whole curve of 256 points, though at four
    // decimals even that point prints as 0.0000.
    m.pen[17] = 0.00001f;
    const auto text = veskSerializeEqModel (m);
    // The nodes follow "| N", so a PEAK node cannot match this search; it finds the pen section.
    const auto pen = text.fromFirstOccurrenceOf ("| P", false, false);
    juce::StringArray values;
    values.addTokens (pen, " ", "");
    values.removeEmptyStrings();
    ASSERT_EQ (values.size(), 256);
    for (const auto& v : values)
        EXPECT_EQ (v, "0.0000");
    for (float p : parsed (text).pen)
        EXPECT_EQ (p, 0.0f);
}

TEST (EqModel, LiveModelMovesTheFirstEightNodesInsideTheirKnobRanges)
{
    VeskEqModel m;
    // Ten nodes, two more than modulation reaches, so the limit of eight shows on nodes 8 and 9.
    for (int i = 0; i < 10; ++i)
        m.nodes.push_back ({ 0, 1000.0f, 3.0f, 1.0f, true });
    // 10 Hz is allowed by the reader but lies below the frequency knob's bottom of 20 Hz.
    m.nodes[1].freq = 10.0f;

    const auto unmoved = veskEqLiveModel (m, {});
    EXPECT_FALSE (unmoved.anyModulated);
    EXPECT_EQ (veskSerializeEqModel (unmoved.model), veskSerializeEqModel (m));

    // The offsets are fractions of knob travel, with field 0 the frequency, 1 the gain and 2 the
    // Q. Gain 3 dB sits at (3 + 24) / 48 = 0.5625; less 0.25 that is 0.3125, or -9 dB.
    const auto live = veskEqLiveModel (m, [] (int node, int field) {
        if (node == 0)
            return field == 0 ? 0.1f : field == 1 ? -0.25f : 2.0f;
        if (node == 1 && field == 0)
            return 0.0002f;
        if (node == 2)
            return 0.0001f; // at the threshold: no move
        return 0.3f;        // reaches nodes 3..7 only
    });
    EXPECT_TRUE (live.anyModulated);
    EXPECT_NEAR (live.model.nodes[0].freq, veskEqFreqKnobRange().convertFrom0to1 (0.6), 0.01);
    EXPECT_NEAR (live.model.nodes[0].gain, -9.0f, 1e-4f);
    EXPECT_EQ (live.model.nodes[0].q, 20.0f) << "clamped to the knob's top";
    EXPECT_GE (live.model.nodes[1].freq, 20.0f) << "a moved field lands inside its knob range";
    EXPECT_LT (live.model.nodes[1].freq, 20.1f);
    EXPECT_TRUE (sameNode (live.model.nodes[2], m.nodes[2]));
    EXPECT_FALSE (live.nodeModulated[2]);
    for (int i : { 0, 1, 3, 7 })
        EXPECT_TRUE (live.nodeModulated[(size_t) i]) << i;
    for (int i : { 8, 9 })
        EXPECT_TRUE (sameNode (live.model.nodes[(size_t) i], m.nodes[(size_t) i])) << i;

    const float q = veskEqLiveModel (m, [] (int node, int field) { return node == 0 && field == 2 ? 0.013f : 0.0f; })
                        .model.nodes[0].q;
    EXPECT_NE (q, (float) veskEqQKnobRange().snapToLegalValue (q)) << "a moved value is not snapped to the knob's step";
}

TEST (EqModel, BandKnobRangesCentreWhereTheKnobsDo)
{
    EXPECT_NEAR (veskEqFreqKnobRange().convertFrom0to1 (0.5), 1000.0, 0.5);
    EXPECT_NEAR (veskEqQKnobRange().convertFrom0to1 (0.5), 1.0, 0.01);
    // The skew puts 1000 Hz at half travel on a range of 20 to 20000: ln 0.5 / ln (980 / 19980) =
    // 0.2299. The gain range is linear, so 0.875 gives -24 + 0.875 * 48 = 18.
    EXPECT_NEAR (veskEqFreqKnobRange().skew, 0.2299, 1e-4);
    EXPECT_NEAR (veskEqQKnobRange().skew, 0.2277, 1e-4);
    EXPECT_EQ (veskEqGainKnobRange().convertFrom0to1 (0.875), 18.0);
}
