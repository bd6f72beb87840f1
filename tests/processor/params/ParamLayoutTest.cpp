/*
 * Builds the parameter layout through LayoutProcessor and compares it with expected data. A golden
 * table, read from a tab-separated file, covers id, class, name, default text and automation at
 * the listed host positions. What that table lacks is checked by id: range limits, steps and
 * skews, the off zone of the bass-mono knob, and the entries of choice lists. An intended layout
 * change therefore needs the matching rows, counts and cases changed too.
 */
#include "processor/params/CurveParam.h"
#include "processor/params/ParameterSections.h"
#include "processor/params/LayoutFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
struct GoldenRow
{
    // Counts from 1, so it is lowered by one before it indexes the processor's list.
    int position;
    std::string id, cls, name, defaultText, automatable;
};

// Splits each kept line at tabs into six fields in a fixed order; a field missing at the end stays
// empty, while a position that does not start with a number makes std::stoi throw. A file that
// cannot be opened yields no rows, which the caller's size check reports.
std::vector<GoldenRow> loadGolden()
{
    std::ifstream in (std::string (VESK_TEST_DATA_DIR) + "/processor/params/golden_params.tsv");
    std::vector<GoldenRow> rows;
    std::string line;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        GoldenRow r;
        std::string position;
        std::getline (fields, position, '\t');
        std::getline (fields, r.id, '\t');
        std::getline (fields, r.cls, '\t');
        std::getline (fields, r.name, '\t');
        std::getline (fields, r.defaultText, '\t');
        std::getline (fields, r.automatable, '\t');
        r.position = std::stoi (position);
        rows.push_back (r);
    }
    return rows;
}

// Tries casts in turn. Only veskcurve::Param counts as Float, so a plain juce::AudioParameterFloat
// would come back as "other" and fail against a Float row.
std::string classOf (const juce::RangedAudioParameter& p)
{
    if (dynamic_cast<const veskcurve::Param*> (&p) != nullptr)
        return "Float";
    if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
        return "Choice";
    if (dynamic_cast<const juce::AudioParameterInt*> (&p) != nullptr)
        return "Int";
    if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
        return "Bool";
    return "other";
}
} // namespace

// Every host parameter in host order, against the table written from the layout's description.
TEST (ParamLayout, MatchesGoldenTable)
{
    const auto golden = loadGolden();
    // Both sizes are asserted before the loop, so a short table cannot pass by checking fewer
    // rows.
    ASSERT_EQ (golden.size(), 726u);

    vesktest::LayoutProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 726);

    for (const auto& row : golden)
    {
        SCOPED_TRACE ("position " + std::to_string (row.position) + " " + row.id);
        // Row 1 reads index 0 and row 726 index 725. juce::Array gives a null pointer for an index
        // outside the list, so a wrong position stops at the assertion below.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[row.position - 1]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID().toStdString(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (classOf (*p), row.cls);
        EXPECT_EQ (p->getName (100).toStdString(), row.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0).toStdString(), row.defaultText);
        EXPECT_EQ (p->isAutomatable(), row.automatable == "yes");
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
    }
}

TEST (ParamLayout, BuildingTwiceGivesEqualLists)
{
    const auto a = veskparams::buildParameterList();
    const auto b = veskparams::buildParameterList();
    // The sizes must match first, because the loop indexes b by the length of a.
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i]->getParameterID(), b[i]->getParameterID());
        EXPECT_EQ (a[i]->getDefaultValue(), b[i]->getDefaultValue());
    }
}

// Ranges the golden table cannot show: skews set by their centre, the stepped
// choices and the mapped bass-mono range.
TEST (ParamLayout, RangesOfNonLinearAndSteppedKnobs)
{
    vesktest::LayoutProcessor processor;

    struct Case
    {
        const char* id;
        float start, end, step, skew;
    };
    // A skew set by its centre is log(0.5) / log((centre - start) / (end - start)). For
    // fxGrind_ratio a centre of 1 gives log(0.5) / log(0.75 / 7.75) = 0.2968, so half the knob's
    // travel stands at 1 instead of 4.125.
    const Case cases[] = {
        { "fxGrind_ratio", 0.25f, 8.0f, 0.0f, 0.2968034f },     { "fxSmear_density", 2.0f, 150.0f, 0.0f, 0.2849804f },
        { "fxRez_decay", 0.05f, 20.5f, 0.0f, 0.2619189f },      { "fxRez_gaterel", 0.005f, 2.0f, 0.0f, 0.2643919f },
        { "fxRez_duckrel", 0.02f, 4.0f, 0.0f, 0.2950987f },     { "fxRez_scglide", 0.0f, 0.5f, 0.001f, 0.4306765f },
        { "postComp_time", 0.1f, 10.0f, 0.0f, 0.289065f },      { "postComp_xlo", 40.0f, 400.0f, 0.0f, 0.351124f },
        { "postComp_xhi", 1000.0f, 8000.0f, 0.0f, 0.449966f },  { "postLim_release", 1.0f, 1000.0f, 0.1f, 0.299851f },
        { "glidetime", 0.001f, 2.0f, 0.0f, 0.35f },             { "aattack", 0.001f, 30.0f, 0.0f, 0.16f },
        { "fxDelay_time", 0.001f, 5.0f, 0.0f, 0.3f },           { "body_q", 1.0f, 20.0f, 0.01f, 0.5f },
        { "lfo7_ffreq", 20.0f, 20000.0f, 0.0f, 0.25f },         { "lfo12_playsmooth", 0.0f, 500.0f, 0.0f, 0.5f },
        { "lfo3_hold", 0.0f, 30.0f, 0.0f, 0.16f },              { "lfo1_carry", 0.0f, 2.0f, 0.0f, 0.3f },
        { "hb_pos2", 0.0f, 1.0f, 0.0001f, 1.0f },               { "fxSat_feedback", 0.0f, 0.9f, 0.001f, 1.0f },
        { "play_gate", 0.01f, 2.0f, 0.001f, 1.0f },             { "gain", -60.0f, 12.0f, 0.1f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& r = processor.param (c.id).getNormalisableRange();
        EXPECT_FLOAT_EQ (r.start, c.start);
        EXPECT_FLOAT_EQ (r.end, c.end);
        EXPECT_FLOAT_EQ (r.interval, c.step);
        EXPECT_NEAR (r.skew, c.skew, 2.0e-6f);
        EXPECT_FALSE (r.symmetricSkew);
    }

    // Bass mono: the first 5 % of the travel is off, then 40..500 Hz.
    auto& bass = processor.param ("postImg_bassmono");
    const auto& range = bass.getNormalisableRange();
    EXPECT_EQ (range.skew, 0.5f);
    EXPECT_EQ (bass.getText (0.0f, 0), "OFF");
    EXPECT_EQ (bass.getText (0.05f, 0), "OFF");
    EXPECT_EQ (bass.getText (1.0f, 0), "500 Hz");
    // The range jumps at 0.05: there the knob is still off, and a millionth further on it already
    // stands at 40 Hz. Typing 30, a frequency under that lower end, goes to position 0 and not to
    // 40.
    EXPECT_NEAR (range.convertFrom0to1 (0.05f + 1.0e-6f), 40.0f, 0.001f);
    EXPECT_EQ (bass.getValueForText ("30"), 0.0f);
    EXPECT_EQ (bass.getValueForText ("Off"), 0.0f);
    EXPECT_NEAR (range.convertFrom0to1 (bass.getValueForText ("120")), 120.0f, 0.01f);

    // Stepped choices spread their indices evenly over 0..1.
    EXPECT_EQ (processor.param ("fxSat_os").convertTo0to1 (1.0f), 0.5f);
}

TEST (ParamLayout, ChoiceLists)
{
    vesktest::LayoutProcessor processor;

    struct Case
    {
        const char* id;
        int count;
        const char* last;
    };
    const Case cases[] = {
        { "shape", 8, "DRAW" },           { "fm_ratio", 19, "x16" },          { "filttype", 10, "RESO" },
        { "f2_filtreso_material", 15, "SCATTER" }, { "fxRez_scale", 14, "WHOLE TONE" },
        { "play_order", 15, "PATTERN" },  { "play_scale", 15, "WHOLE TONE" }, { "play_rangeshape", 18, "RND ONCE" },
        { "play_key", 12, "B" },          { "lfo9_shape", 10, "Rossler" },    { "fxRez_chord", 8, "OCT" },
        { "play_launchquant", 7, "2 BARS" }, { "gainpos", 2, "AFTER LIMIT" },
    };
    // Count and last entry notice an entry added or dropped, but not two swapped in the middle;
    // fm_ratio alone is compared entry by entry, below.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&processor.param (c.id));
        ASSERT_NE (choice, nullptr);
        EXPECT_EQ (choice->choices.size(), c.count);
        EXPECT_EQ (choice->choices[c.count - 1], c.last);
    }

    // The loop above has already asserted that fm_ratio is a choice parameter, so this cast cannot
    // give null here.
    auto* ratios = dynamic_cast<juce::AudioParameterChoice*> (&processor.param ("fm_ratio"));
    EXPECT_EQ (ratios->choices.joinIntoString (" "),
               "x0.25 x0.5 x1 x1.5 x2 x3 x4 x5 x6 x7 x8 x9 x10 x11 x12 x13 x14 x15 x16");
}
