/*
 * Checks both directions between a parameter's value and its text: what a knob shows, and what
 * typed text sets. One test sweeps the float parameters over their travel and asks that the shown
 * text reads back; the tables then fix single examples by parameter id. Plain values pass through
 * the parameter's own conversions, so snapping and clamping are part of the result, except where
 * the reader functions are called directly. The last test takes note names and envelope times
 * without a processor.
 */
#include "processor/params/CurveParam.h"
#include "processor/params/NoteNames.h"
#include "processor/params/ParamText.h"
#include "processor/params/LayoutFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// A value's own text reads back to the same value, for every float parameter
// over a grid of positions: either the value read back shows the same text, or
// it lies within a hundredth of the knob's travel (a text near a switch of
// notation, such as "1.0 kHz" reading back as "1000 Hz").
TEST (ParamText, EveryFloatTextReadsBackToItsValue)
{
    vesktest::LayoutProcessor processor;
    int floats = 0;

    for (auto* base : processor.getParameters())
    {
        auto* p = dynamic_cast<veskcurve::Param*> (base);
        if (p == nullptr)
            continue;
        ++floats;

        for (int i = 0; i <= 400; ++i)
        {
            const float position = (float) i / 400.0f;
            const auto text = p->getText (position, 0);
            const float back = p->getValueForText (text);
            // Position after the range has applied its step. The text describes this value, so the
            // reading is compared with it and not with the raw position.
            const float shown = p->convertTo0to1 (p->convertFrom0to1 (position));

            // Text is rounded, so a differing position is accepted when it shows the same text.
            // Only a changed text has to pass the distance check.
            if (p->getText (back, 0) != text)
            {
                EXPECT_NEAR (back, shown, 0.01f) << p->getParameterID() << " at " << position << " shows " << text
                                                 << ", which reads back as " << p->getText (back, 0);
            }
        }
    }

    // The cast above skips other classes silently; the count makes a parameter that changed class
    // show up as a failure.
    EXPECT_EQ (floats, 503);
}

TEST (ParamText, WholeNumberTextsReadBack)
{
    vesktest::LayoutProcessor processor;

    for (const char* id : { "keytrack_anchor", "f2_keytrack_anchor", "play_triggeroctave" })
    {
        auto& p = processor.param (id);
        const auto& range = p.getNormalisableRange();
        // Steps of 1 between small whole numbers are exact in float, so the end value is reached
        // and the reading can be compared without a tolerance.
        for (float v = range.start; v <= range.end; v += 1.0f)
        {
            const auto text = p.getText (p.convertTo0to1 (v), 0);
            EXPECT_EQ (p.convertFrom0to1 (p.getValueForText (text)), v) << id << " " << text;
        }
    }
}

namespace
{
struct TextCase
{
    const char* id;
    // Value in the parameter's own range, not the host's 0..1 position. For cutoff that range is
    // itself 0..1, and only the text is in hertz.
    float plain;
    const char* text;
};

struct ReadCase
{
    const char* id;
    const char* typed;
    float plain;
};
} // namespace

// What each kind of parameter shows for a value.
TEST (ParamText, ValueToTextExamples)
{
    // Several knobs hold a position that the text maps to a frequency: cutoff 0.5 shows 20 *
    // 1000^0.5 = 632.456 Hz, play_rate 0.3 shows 0.05 * 4000^0.3 = 0.60 Hz, and fm_fixed 0.75
    // shows 10^(4 * 0.75) = 1000 Hz as 1.00 kHz. The unit is picked before rounding, which is why
    // aattack 0.9996 shows 1000 ms and not 1.00 s. Some range ends show words: fxRez_decay 20.5 is
    // INF, and fxRez_gate is OFF up to -79.5 while -79.4 shows its level.
    const TextCase cases[] = {
        { "bright", 0.5f, "0.50" },               { "fxSat_bias", -0.001f, "-0.00" },     { "fxSat_bias", 1.0f, "1.00" },
        { "cycle", 3.0f, "3" },                   { "glidetime", 0.08f, "80 ms" },        { "glidetime", 2.0f, "2.00 s" },
        { "unidetune", 15.0f, "15.0 ct" },        { "cutoff", 0.0f, "20 Hz" },            { "cutoff", 0.5f, "632.456 Hz" },
        { "f2_cutoff", 1.0f, "20000 Hz" },        { "keytrack", 0.5f, "50" },             { "keytrack", 0.125f, "12" },
        { "hb_pos1", 0.0f, "1" },                 { "hb_pos3", 1.0f, "64" },              { "aattack", 0.9996f, "1000 ms" },
        { "aattack", 30.0f, "30.0 s" },           { "fdecay", 2.5f, "2.50 s" },           { "gain", 0.0f, "0.0 dB" },
        { "gain", 3.0f, "+3.0 dB" },              { "fxSat_output", 0.5f, "+0.5 dB" },    { "postComp_in", -6.0f, "-6.0 dB" },
        { "pitch", 0.0f, "+0.0 st" },             { "fxRez_shift", 12.0f, "+12.00 st" },  { "fxRez_shift", 0.0f, "0.00 st" },
        { "fxChorus_rate", 9.99f, "9.99 Hz" },    { "fxChorus_rate", 12.5f, "12.5 Hz" },  { "fxChorus_rate", 20.0f, "20.0 Hz" },
        { "fxReverb_lowcut", 80.0f, "80 Hz" },    { "body_f1", 500.0f, "500 Hz" },        { "fxGrind_ratio", 1.5f, "x1.50" },
        { "fxGrind_bits", 12.0f, "12.0 bit" },    { "fxGrind_downsample", 4.0f, "4.0x" }, { "fxGrind_srate", 1000.0f, "1000 Hz" },
        { "fxGrind_srate", 1000.5f, "1.0 kHz" },  { "fxGrind_srate", 20000.0f, "20.0 kHz" },
        { "fxReverb_predelay", 20.0f, "20 ms" },  { "fxRez_root", 48.0f, "C3" },          { "fxRez_root", 48.25f, "C3 +25c" },
        { "fxRez_root", 47.8f, "C3 -20c" },       { "fxRez_root", 47.75f, "C3 -25c" },    { "fxRez_decay", 20.5f, "INF" },
        { "fxRez_decay", 20.0f, "20.0 s" },       { "fxRez_decay", 0.5f, "500 ms" },      { "fxRez_decay", 2.0f, "2.00 s" },
        { "fxRez_strum", 0.0f, "0 ms" },          { "fxRez_gate", -80.0f, "OFF" },        { "fxRez_gate", -79.5f, "OFF" },
        { "fxRez_gate", -79.4f, "-79.4 dB" },     { "fxRez_gaterel", 0.15f, "150 ms" },   { "fxRez_duckrel", 1.5f, "1.50 s" },
        { "fxRez_scglide", 0.0f, "OFF" },         { "fxRez_scglide", 0.06f, "60 ms" },    { "play_rate", 0.0f, "0.05 Hz" },
        { "play_rate", 0.3f, "0.60 Hz" },         { "play_rate", 1.0f, "200.00 Hz" },     { "play_gate", 0.01f, "1%" },
        { "play_gate", 2.0f, "200%" },            { "postImg_width", 0.0f, "0%" },        { "postImg_width", 2.0f, "200%" },
        { "postLim_release", 99.9f, "99.9 ms" },  { "postLim_release", 100.0f, "100 ms" }, { "postLim_release", 1000.0f, "1000 ms" },
        { "fm_fine", 0.0f, "+0 ct" },             { "fm_fine", -0.3f, "0 ct" },           { "fm_fine", 12.5f, "+12 ct" },
        { "fm_fine", -12.0f, "-12 ct" },          { "fm_fixed", 0.0f, "OFF" },            { "fm_fixed", 0.001f, "1.0 Hz" },
        { "fm_fixed", 0.75f, "1.00 kHz" },        { "fm_fixed", 1.0f, "10.00 kHz" },      { "filtreso_gain", 0.0f, "0.0 dB" },
        { "lfo1_rate", 0.3f, "0.60 Hz" },         { "lfo1_atk", 0.001f, "1 ms" },         { "lfo1_atk", 12.5f, "12.5 s" },
        { "lfo1_dec", 2.0f, "2.00 s" },           { "lfo1_hold", 0.0f, "0 ms" },          { "lfo10_ffreq", 1000.0f, "1000 Hz" },
        { "lfo1_fgain", 1.0f, "1.00x" },          { "lfo12_playsmooth", 0.0f, "0 ms" },
    };

    vesktest::LayoutProcessor processor;
    for (const auto& c : cases)
    {
        auto& p = processor.param (c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.plain), 0), c.text) << c.id << " at " << c.plain;
    }

    auto& anchor = processor.param ("keytrack_anchor");
    EXPECT_EQ (anchor.getText (anchor.convertTo0to1 (60.0f), 0), "C4");
    auto& octave = processor.param ("play_triggeroctave");
    // -1 is a real setting of this knob, shown as a word and not as a number.
    EXPECT_EQ (octave.getText (octave.convertTo0to1 (-1.0f), 0), "OFF");
    EXPECT_EQ (octave.getText (octave.convertTo0to1 (3.0f), 0), "3");
}

// The readers before the parameter snaps their result to its step.
TEST (ParamText, ReadersBeforeSnapping)
{
    // log10(632 / 20) / 3 = 0.4999; the parameter then snaps it to 0.5, as the table in the next
    // test expects.
    EXPECT_NEAR (veskparams::cutoffFromText ("632"), 0.4999f, 1.0e-4f);
    EXPECT_NEAR (veskparams::cutoffFromText ("2 kHz"), 2.0f / 3.0f, 1.0e-6f);
    // A bare 0.02 is taken as milliseconds and gives 0.00002 s, which the parameter later raises
    // to 0.05. A bare 3 sets 3 seconds in the next test, so the unit assumed here depends on the
    // number.
    EXPECT_NEAR (veskparams::decayFromText ("0.02"), 0.00002f, 1.0e-9f);
    EXPECT_NEAR (veskparams::fixedFreqFromText ("2k"), std::log10 (2000.0f) / 4.0f, 1.0e-6f);
    // Cents are hundredths of a note: 48 - 0.20 = 47.8.
    EXPECT_NEAR (veskparams::rootNoteFromText ("C3 -20c"), 47.8f, 1.0e-5f);
    EXPECT_EQ (veskparams::triggerOctaveFromText ("-4"), -1);
}

// What typed text sets, as a plain value after the parameter's own snapping and clamping.
TEST (ParamText, TextToValueExamples)
{
    // The unit assumed for a bare number differs by knob: aattack 250 is 250 ms and gives 0.25,
    // fxRez_strum 0.2 is 0.2 s. postLim_release holds milliseconds, so 0.5 s gives 500. Numbers
    // outside a range end at its limit: aattack 0.5 means 0.0005 s and is raised to 0.001. Cutoff
    // 1000 gives log10(1000 / 20) / 3 = 0.5663 and is snapped to 0.566. Text without a finite
    // number, such as nan or abc, sets bright to 0, while fxRez_decay knows inf as a word and goes
    // to 20.5.
    const ReadCase cases[] = {
        { "glidetime", "500", 0.5f },            { "glidetime", "250 ms", 0.25f },       { "glidetime", "1.5 s", 1.5f },
        { "aattack", "250", 0.25f },             { "aattack", "2 s", 2.0f },             { "aattack", "2 sec", 2.0f },
        { "aattack", "0.5", 0.001f },            { "fxDelay_time", "500", 0.5f },        { "fxDelay_time", "9 s", 5.0f },
        { "cutoff", "632", 0.5f },           { "cutoff", "1000", 0.566f },         { "cutoff", "10", 0.0f },
        { "cutoff", "20k", 1.0f },               { "cutoff", "1k", 0.566f },               { "keytrack", "150", 1.0f },
        { "keytrack", "50", 0.5f },              { "hb_pos1", "33", 0.5079f },          { "hb_pos2", "64", 1.0f },
        { "gain", "20", 12.0f },                 { "postLim_ceiling", "-20", -12.0f },   { "filtreso_gain", "-30", -24.0f },
        { "fxSat_feedback", "1", 0.9f },         { "fm_fine", "150", 100.0f },           { "fm_fine", "+12 ct", 12.0f },
        { "fm_fixed", "off", 0.0f },             { "fm_fixed", "OFF", 0.0f },            { "fm_fixed", "1 kHz", 0.75f },
        { "fm_fixed", "2k", 0.825f },          { "fm_fixed", "0.5", 0.0f },            { "fxRez_decay", "inf", 20.5f },
        { "fxRez_decay", "INF", 20.5f },         { "fxRez_decay", "300 ms", 0.3f },      { "fxRez_decay", "3", 3.0f },
        { "fxRez_decay", "4", 4.0f },            { "fxRez_decay", "0.02", 0.05f },       { "fxRez_root", "C3", 48.0f },
        { "fxRez_root", "C3 +25c", 48.25f },     { "fxRez_root", "C3 -20c", 47.8f },     { "fxRez_root", "C4", 60.0f },
        { "fxRez_root", "C#4", 61.0f },          { "fxRez_root", "D#3", 51.0f },         { "fxRez_root", "C4 +12c", 60.12f },
        { "fxRez_root", "A-1", 12.0f },          { "fxRez_root", "61.5", 61.5f },        { "fxRez_root", "60", 60.0f },
        { "fxRez_root", "C", 12.0f },            { "fxRez_scglide", "100", 0.1f },       { "fxRez_scglide", "OFF", 0.0f },
        { "play_rate", "200", 1.0f },            { "play_rate", "500", 1.0f },           { "play_rate", "0.05", 0.0f },
        { "play_rate", "0", 0.0f },              { "lfo4_rate", "2 Hz", 0.445f },      { "lfo1_atk", "2", 0.002f },
        { "lfo1_atk", "2s", 2.0f },              { "lfo1_atk", "2 S", 2.0f },            { "lfo1_atk", "2 ms", 0.002f },
        { "postLim_release", "0.5 s", 500.0f },  { "postLim_release", "80 ms", 80.0f },  { "postImg_bassmono", "off", 0.0f },
        { "bright", "nan", 0.0f },               { "bright", "inf", 0.0f },              { "bright", "abc", 0.0f },
        // A "k" after the number means kilohertz on every frequency knob; without it the number is Hz.
        { "cutoff", "1.5 kHz", 0.625f },          { "cutoff", " 2K ", 0.667f },            { "f2_cutoff", "1.5 kHz", 0.625f },
        { "fxReverb_highcut", "12k", 12000.0f },  { "fxReverb_lowcut", "1.5 kHz", 1500.0f }, { "fxReverb_lowcut", "150", 150.0f },
        { "body_f1", "2k", 2000.0f },             { "body_f2", "2.5 khz", 2500.0f },       { "postComp_xlo", "0.1k", 100.0f },
        { "fxGrind_srate", "20k", 20000.0f },     { "fxGrind_srate", "1.5 kHz", 1500.0f }, { "postImg_bassmono", "0.2k", 200.0f },
        { "fxChorus_rate", "0.01k", 10.0f },      { "fxChorus_rate", "2 Hz", 2.0f },       { "lfo1_ffreq", "2.5k", 2500.0f },
        { "play_rate", "0.1k", 0.916f },          { "fm_fixed", "1.5 kHz", 0.794f },       { "fxSmear_density", "0.1k", 100.0f },
        // Texts of their own that the parameters read back.
        { "postImg_width", "100%", 1.0f },       { "postImg_space", "50%", 0.5f },       { "play_gate", "50%", 0.5f },
        { "postLim_link", "100%", 1.0f },        { "fxGrind_srate", "20.0 kHz", 20000.0f }, { "fxGrind_srate", "500 Hz", 500.0f },
        { "fxRez_gate", "OFF", -80.0f },         { "fxRez_gate", "-12.5 dB", -12.5f },   { "fxGrind_ratio", "x1.50", 1.5f },
        { "postComp_time", "x2.00", 2.0f },      { "fxRez_strum", "250 ms", 0.25f },     { "fxRez_strum", "0.2", 0.2f },
    };

    vesktest::LayoutProcessor processor;
    for (const auto& c : cases)
    {
        auto& p = processor.param (c.id);
        const float plain = p.convertFrom0to1 (p.getValueForText (c.typed));
        // Relative for large values, with a floor for small ones: 20000 may be off by 2, 0.5 by
        // 0.0001. The floor is narrow enough to tell a snapped 0.566 from the unsnapped 0.5663.
        const float tolerance = std::max (1.0e-4f, std::abs (c.plain) * 1.0e-4f);
        EXPECT_NEAR (plain, c.plain, tolerance) << c.id << " typed " << c.typed;
    }

    auto& anchor = processor.param ("keytrack_anchor");
    EXPECT_EQ (anchor.convertFrom0to1 (anchor.getValueForText ("A4")), 69.0f);
    // Text that is neither a note nor a number sets 60 here, the note C4.
    EXPECT_EQ (anchor.convertFrom0to1 (anchor.getValueForText ("hello")), 60.0f);
    auto& octave = processor.param ("play_triggeroctave");
    // 12 and -5 are held at the knob's limits, 10 and -1; the lower limit doubles as off.
    for (const auto& [typed, value] : std::initializer_list<std::pair<const char*, float>> {
             { "off", -1.0f }, { "OFF", -1.0f }, { "12", 10.0f }, { "-5", -1.0f }, { "4", 4.0f } })
        EXPECT_EQ (octave.convertFrom0to1 (octave.getValueForText (typed)), value) << typed;
}

TEST (ParamText, NoteNamesAndTimes)
{
    // Octaves start at -1, so the octave is note / 12 - 1: 61 gives 5 - 1 = 4 with remainder 1,
    // hence C#4. Notes outside 0..127 take the name of the nearest end.
    const std::pair<int, const char*> names[] = { { -5, "C-1" }, { 0, "C-1" },  { 11, "B-1" }, { 12, "C0" },
                                                  { 60, "C4" },  { 61, "C#4" }, { 127, "G9" }, { 200, "G9" } };
    for (const auto& [note, name] : names)
        EXPECT_EQ (veskMidiNoteName (note), name) << note;

    // -1 means the text is no note, so a readable note below the range has to be clamped: B-2
    // works out as 11 + 12 * (-2 + 1) = -1, which would look like a failure, and gives 0. Outer
    // spaces and letter case are ignored, but a space inside, a flat, E# or a name without an
    // octave is refused.
    const std::pair<const char*, int> parsed[] = {
        { "c4", 60 },  { " C4 ", 60 }, { "C#4", 61 }, { "A#9", 127 }, { "C-1", 0 },  { "B-2", 0 },   { "64", 64 },
        { "-3", 0 },   { "200", 127 }, { "C 4", -1 }, { "Db4", -1 },  { "E#4", -1 }, { "H2", -1 },   { "C", -1 },
        { "", -1 },    { "   ", -1 },  { "G9", 127 }, { "a4", 69 },
    };
    for (const auto& [text, note] : parsed)
        EXPECT_EQ (veskMidiFromNoteName (text), note) << '"' << text << '"';

    // Whole milliseconds under 1 s, two decimals under 10 s, one decimal from there on. The form
    // is chosen before rounding: 9.999 still belongs to the two-decimal group and shows 10.00 s,
    // not 10.0 s.
    const std::pair<float, const char*> times[] = { { 0.0004f, "0 ms" },  { 0.2f, "200 ms" },  { 0.9996f, "1000 ms" },
                                                    { 1.0f, "1.00 s" },   { 1.5f, "1.50 s" },  { 9.999f, "10.00 s" },
                                                    { 10.0f, "10.0 s" },  { 12.0f, "12.0 s" } };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ (tarvol::envTimeText (seconds), text) << seconds;
}
