// The RERE8R analyser window: its stored view settings, the waterfall ring
// and its scrolling, FREEZE, the read-outs, the partial marks and note labels,
// the status line and the side-chain read-out.
#include "support/ProcessorDrive.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/editor/PluginEditor.h"
#include "ui/effects/RezPopout.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The editor on the desktop and the analyser opened from the RERE8R display's triangle. */
struct AnalyserRig : EditorOnDesktop
{
    // The stored values must be in the settings before the editor opens and the triangle creates
    // the analyser, because the tests expect the view to start from them.
    explicit AnalyserRig (std::initializer_list<std::pair<const char*, int>> stored = {})
    {
        for (const auto& [key, value] : stored)
            processor().settings().setValue (key, value);
        open();
        panel().rezDisplay.popoutTriangle.onClick();
    }
    // Runs before the EditorOnDesktop base is destroyed, so the analyser window is closed while
    // the panel that holds it still exists.
    ~AnalyserRig()
    {
        if (panel().popouts.rezPopout != nullptr)
            panel().popouts.rezPopout->forceClose();
    }

    // Dereferences the popout without a check, so it may only be called once the triangle click in
    // the constructor has created the window.
    VeskDesktopContentWindow<veskrez::RezPopout>& window() { return *panel().popouts.rezPopout; }
    veskrez::RezPopout& analyser() { return window().content; }

    /** A picture with the output at `db` in every bin and at 0 dB around one frequency. */
    static veskfx::RezModule::Picture pictureWithPeak (float hz, float db = -80.0f)
    {
        veskfx::RezModule::Picture p;
        p.coarseCount = veskfx::RezModule::coarsePoints;
        p.fineCount = veskfx::RezModule::finePoints;
        p.fineIn.fill (db);
        p.fineOut.fill (db);
        // The peak covers the bin of `hz` and four on each side, nine in all, cut off at the ends
        // of the 1024-bin grid. A peak at bin 2 would fill bins 0 to 6.
        const int bin = veskrez::RezPopout::binOf (hz);
        for (int b = juce::jmax (0, bin - 4); b <= juce::jmin (1023, bin + 4); ++b)
            p.fineOut[(size_t) b] = 0.0f;
        return p;
    }

    /** A picture of notes with one partial each, the output at each note's level (dB) around it. */
    static veskfx::RezModule::Picture pictureOfNotes (std::initializer_list<std::pair<float, float>> notesAndLevels,
                                                      float amp = 0.0f)
    {
        // Borrowed for its point counts and the -90 dB input. The 30 Hz peak that comes with it is
        // wiped by the fill on the next line.
        auto p = pictureWithPeak (30.0f, -90.0f);
        p.fineOut.fill (-90.0f);
        // One partial of weight 1 puts a single mark at each note's own frequency, so the number
        // of marks equals the number of notes.
        p.partialCount = 1;
        p.partialWeight[0] = 1.0f;
        for (const auto& [hz, db] : notesAndLevels)
        {
            p.pitchHz[(size_t) p.pitchCount] = hz;
            // The count moves on only here, after the frequency has used the same index, so both
            // values of a note land in one slot.
            p.pitchAmp[(size_t) p.pitchCount++] = amp;
            const int bin = veskrez::RezPopout::binOf (hz);
            // Three bins per note. Where notes share bins the later one overwrites the earlier, so
            // close neighbours need equal levels to read as intended.
            for (int b = juce::jmax (0, bin - 1); b <= juce::jmin (1023, bin + 1); ++b)
                p.fineOut[(size_t) b] = db;
        }
        return p;
    }
};

// Adds nothing between the segments, so the spaces in the expected status lines have to come from
// the segments' own text.
juce::String joined (const std::vector<veskrez::RezPopout::Seg>& segs)
{
    juce::String text;
    for (const auto& seg : segs)
        text << seg.text;
    return text;
}
} // namespace

TEST (RezAnalyser, OpensWithTheStoredViewAndItsItemsStoreTheirChanges)
{
    {
        // This rig lives in its own block so that its editor and window are gone before the second
        // rig opens with other settings.
        AnalyserRig rig;
        auto& a = rig.analyser();
        ASSERT_TRUE (rig.window().isOnDesktop());
        EXPECT_EQ (rig.window().getWidth(), 760);
        EXPECT_EQ (rig.window().getHeight(), 440);
        EXPECT_TRUE (a.showIn && a.showOut && a.showWaterfall);
        EXPECT_FALSE (a.peakHold || a.frozen);
        EXPECT_EQ (a.rangePreset, 0);
        EXPECT_EQ (a.dbRangeIndex, 1);
        // Style 1 marks the chosen item of a group: here the second level range, matching
        // dbRangeIndex 1.
        EXPECT_EQ (a.dbItems[1].style, 1);
    }
    AnalyserRig rig ({ { "rezPopIn", 0 }, { "rezPopWf", 0 }, { "rezPopPeak", 1 }, { "rezPopRange", 7 }, { "rezPopDb", 0 } });
    auto& a = rig.analyser();
    EXPECT_FALSE (a.showIn);
    EXPECT_FALSE (a.showWaterfall);
    EXPECT_TRUE (a.waterfallArea.isEmpty());
    EXPECT_TRUE (a.peakHold);
    EXPECT_EQ (a.rangePreset, 3) << "clamped";
    EXPECT_EQ (a.rangeItems[3].style, 1);

    // Clicks on the items, through the window.
    PeerDriver driver (rig.window());
    // The driver works in window coordinates, so the item's centre is converted first. It is
    // worked out anew for each click and so follows layout changes, such as the waterfall
    // appearing.
    const auto clickItem = [&] (juce::Component& item) { driver.click (rig.window().getLocalArea (&item, item.getLocalBounds()).getCentre()); };
    auto& settings = rig.processor().settings();
    clickItem (a.waterfallItem);
    EXPECT_TRUE (a.showWaterfall);
    EXPECT_FALSE (a.waterfallArea.isEmpty());
    // The default of -1 is returned when nothing was stored, so it cannot be mistaken for a stored
    // 0 or 1.
    EXPECT_EQ (settings.getInt ("rezPopWf", -1), 1);
    clickItem (a.rangeItems[1]);
    EXPECT_EQ (settings.getInt ("rezPopRange", -1), 1);
    clickItem (a.freezeItem);
    EXPECT_TRUE (a.frozen);
    EXPECT_EQ (a.freezeItem.style, 1);
    clickItem (a.peakItem);
    // Peak hold began switched on from the stored 1, so this click turns it off: the held line
    // reads -200 dB and 0 is stored.
    EXPECT_EQ (a.peakHoldLine[100], -200.0f);
    EXPECT_EQ (settings.getInt ("rezPopPeak", -1), 0);

    // The close button hides it, as Escape does.
    driver.click (rig.window().getLocalArea (&a.closeButton, a.closeButton.getLocalBounds()).getCentre());
    EXPECT_FALSE (rig.window().isOnDesktop());
    // Closing must hide the window and keep its content alive, as `a` still refers to the same
    // analyser after it is opened again.
    rig.panel().openRezPopout();
    EXPECT_FALSE (a.frozen) << "FREEZE is never kept";
    // Escape closes only without modifiers. With shift the key is reported as not handled and the
    // window stays, which leaves it open for the plain Escape that follows.
    EXPECT_FALSE (a.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (a.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.window().isOnDesktop());
}

TEST (RezAnalyser, TheWaterfallScrollsOneRowPerPictureFromARingAllocatedOnce)
{
    AnalyserRig rig;
    auto& a = rig.analyser();
    ASSERT_TRUE (a.waterfallImage.isValid());
    // The ring holds 256 rows of 1024 bins. Its address is kept below to show that neither
    // wrapping nor a range change moves it.
    ASSERT_EQ (a.history.size(), (size_t) (256 * 1024));
    const auto* ring = a.history.data();

    const float peakHz = 1000.0f;
    // The axis is logarithmic from 20 Hz to 20 kHz, a ratio of 1000. For 1000 Hz that gives ln 50
    // / ln 1000, about 0.566 of the width.
    const int column = (int) std::lround (a.waterfallArea.getWidth() * std::log (peakHz / 20.0f) / std::log (1000.0f));
    const auto brightness = [&] (int row) { return a.waterfallImage.getPixelAt (column, row).getBrightness(); };

    auto picture = AnalyserRig::pictureWithPeak (peakHz);
    a.takePicture (&picture);
    EXPECT_EQ (a.historyCount, 1);
    EXPECT_GT (brightness (0), 0.8f) << "the newest row is on top";
    EXPECT_LT (brightness (1), 0.1f);
    // A third of the way to the peak's column is about 74 Hz, far outside the nine raised bins.
    EXPECT_LT (a.waterfallImage.getPixelAt (column / 3, 0).getBrightness(), 0.1f) << "quiet bins stay dark";

    auto quiet = AnalyserRig::pictureWithPeak (peakHz, -80.0f);
    // Flattens the peak that pictureWithPeak() adds, so this row is dark at the peak's column too
    // and differs from the row before it.
    quiet.fineOut.fill (-80.0f);
    a.takePicture (&quiet);
    EXPECT_EQ (a.historyCount, 2);
    EXPECT_LT (brightness (0), 0.1f);
    EXPECT_GT (brightness (1), 0.8f) << "older rows move down one pixel per picture";

    // FREEZE holds the picture and the ring.
    a.frozen = true;
    a.takePicture (&picture);
    a.takePicture (nullptr);
    // Neither a new picture nor a missing one adds a row while frozen, so the count stays at the
    // two rows taken before.
    EXPECT_EQ (a.historyCount, 2);
    EXPECT_GT (brightness (1), 0.8f);
    a.frozen = false;

    // A range change re-maps the kept rows; the ring is never reallocated.
    for (int i = 0; i < 300; ++i)
        a.takePicture (&picture);
    // 302 pictures have been taken by now, 2 before and 300 in the loop, but the count stops at
    // the ring's 256 rows.
    EXPECT_EQ (a.historyCount, 256);
    EXPECT_EQ (a.history.data(), ring);
    a.rangeItems[2].onClick();
    EXPECT_TRUE (a.waterfallImage.isValid());
    EXPECT_EQ (a.history.data(), ring);
}

TEST (RezAnalyser, FrequenciesAndTheReadoutReadAsMusiciansExpect)
{
    struct Case
    {
        float hz;
        const char* text;
    };
    // The unit and decimals are chosen before rounding: 999.6 is below 1000, so it prints as 1000
    // Hz and not 1.00 kHz, and 99.96 is below 100, so it keeps its one decimal and prints as 100.0
    // Hz.
    for (const auto& c : { Case { 999.6f, "1000 Hz" }, Case { 1000.0f, "1.00 kHz" }, Case { 99.96f, "100.0 Hz" },
                           Case { 55.0f, "55.0 Hz" }, Case { 1250.0f, "1.25 kHz" }, Case { 440.4f, "440 Hz" } })
        EXPECT_EQ (veskrez::RezPopout::formatHz (c.hz), c.text) << c.hz;

    AnalyserRig rig;
    EXPECT_TRUE (rig.analyser().readoutText (440.0f).startsWith ("440 Hz   A4 +0 ct   IN "));
    EXPECT_TRUE (rig.analyser().readoutText (10.0f).endsWith ("IN --   OUT -- dB")) << "off the grid there is no level";
}

TEST (RezAnalyser, TheSidechainLineNamesTheTrackedPitchOrState)
{
    // The text depends only on `status`, so a bare analyser without an editor or window is enough.
    // The argument picks the form, from 0, the longest, to 2, the shortest.
    veskrez::RezPopout a;
    EXPECT_EQ (a.sidechainText (0), "") << "outside SIDECHAIN mode";
    a.status.mode = 4;
    EXPECT_EQ (a.sidechainText (1), "NO SIDECHAIN");
    a.status.scState = 1;
    EXPECT_EQ (a.sidechainText (2), "LISTENING");
    a.status.scState = 3;
    a.status.scHz = 440.0f;
    EXPECT_EQ (a.sidechainText (0), "A4 +0 ct   440 Hz   VOICED");
    EXPECT_EQ (a.sidechainText (1), "A4 +0 ct   VOICED");
    EXPECT_EQ (a.sidechainText (2), "A4 +0 ct");
    a.status.scVoiceCount = 2;
    // A voice count above one switches from the single pitch to the voice list. scHz is still 440
    // but no longer shown, and an empty list reads as no notes.
    EXPECT_EQ (a.sidechainText (0), "NO NOTES   VOICED");
    a.status.scVoices[0] = { 440.0f, 0.5f };
    // Slot 1 is left empty on purpose. Gaps are skipped, slots beyond the voice count are still
    // looked at, and the notes are listed by rising pitch, so A3 from slot 2 comes before A4 from
    // slot 0.
    a.status.scVoices[2] = { 220.0f, 1.0f };
    EXPECT_EQ (a.sidechainText (0), "A3 100%   A4 50%   VOICED");
    EXPECT_EQ (a.sidechainText (2), "A3   A4");
}

TEST (RezAnalyser, PartialsAboveTheFloorGetDotsAndTheirLevelsWhereThereIsRoom)
{
    AnalyserRig rig; // 90 dB level range: the floor is -90 dB
    auto& a = rig.analyser();
    // 1600 Hz and 1600.2 Hz fall on one pixel: one dot each, one label.
    auto picture = AnalyserRig::pictureOfNotes (
        { { 200.0f, -85.0f }, { 400.0f, -83.0f }, { 800.0f, -3.0f }, { 1600.0f, -30.0f }, { 1600.2f, -30.0f } });
    a.takePicture (&picture);
    struct Case
    {
        float hz;
        bool dot;
        juce::String label;
    };
    const Case cases[] = {
        { 200.0f, false, "" },    // 5 dB above the floor
        { 400.0f, true, "-83" },  // 7 dB above it
        { 800.0f, true, "" },     // too close to the top of the spectrum for a label
        { 1600.0f, true, "-30" },
        { 1600.2f, true, "" },    // its neighbour on the same pixel took the label
    };
    // All five partials have marks, but partialDots() drops those too near the floor: 200 Hz at
    // -85 dB is out and 400 Hz at -83 dB is in.
    const auto dots = a.partialDots (a.partialMarks());
    ASSERT_EQ (a.partialMarks().size(), 5u);
    // Steps through the dots alone, moving on only for cases that expect one, so the cases have to
    // be listed in the order the dots come out.
    size_t next = 0;
    for (const auto& c : cases)
    {
        if (! c.dot)
            continue;
        ASSERT_LT (next, dots.size());
        const auto& dot = dots[next++];
        // A dot sits at the centre of its pixel column, hence the floor plus 0.5. The tolerance
        // lets it be one column off.
        EXPECT_NEAR (dot.x, std::floor (a.plotArea.getX() + a.plotArea.getWidth() * std::log (c.hz / 20.0f) / std::log (1000.0f)) + 0.5f, 1.01f) << c.hz;
        EXPECT_EQ (dot.label, c.label) << c.hz;
    }
    EXPECT_EQ (next, dots.size()) << "no dot for a partial near the floor";

    const auto image = renderComponent (rig.window());
    const auto spectrum = rig.window().getLocalArea (&a, a.spectrumArea);
    EXPECT_GT (countNear (image, spectrum, juce::Colour (0xFFD389B7), 30), 8) << "the dots are painted";

    // When pictures stop coming the marks go after a few ticks.
    for (int i = 0; i < 8; ++i)
        a.takePicture (nullptr);
    EXPECT_TRUE (a.partialMarks().empty());
}

TEST (RezAnalyser, NoteLabelsNameEachNoteWithItsLevelInUpToThreeRows)
{
    AnalyserRig rig;
    auto& a = rig.analyser();
    // The notes are given out of order, while the labels come back by rising frequency: 20.5, 440,
    // 441, 442 and 19500 Hz. 443 Hz is the last of the crowd and is left out.
    auto picture = AnalyserRig::pictureOfNotes ({ { 443.0f, -20.0f }, { 19500.0f, -20.0f }, { 440.0f, -20.0f },
                                                  { 441.0f, -20.0f }, { 442.0f, -20.0f }, { 20.5f, -20.0f } },
                                                0.8f);
    // Index 2 is the entry order above, not the sorted order. With no amplitude the label loses
    // its percentage and reads just A4.
    picture.pitchAmp[2] = 0.0f; // 440 Hz: no level
    a.takePicture (&picture);
    const auto labels = a.noteLabels();
    ASSERT_EQ (labels.size(), 5u) << "the fourth note crowded at A4 finds no free row";
    const float left = (float) a.spectrumArea.getX(), right = (float) a.spectrumArea.getRight();
    EXPECT_FLOAT_EQ (labels[0].left, left) << "a note at the left edge is pinned to it";
    EXPECT_EQ (labels[1].text, "A4");
    EXPECT_EQ (labels[2].text, "A4 80%");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (labels[(size_t) k + 1].row, k) << "crowded labels step down a row each";
    EXPECT_FLOAT_EQ (labels[4].left + labels[4].width, right) << "a note at the right edge is pinned to it";
    // Rows are used only where labels collide. Nothing is near 19500 Hz, so its label returns to
    // the top row.
    EXPECT_EQ (labels[4].row, 0);
}

TEST (RezAnalyser, TheStatusLineFollowsTheResonatorsSettingsAndTheScaleShowsAsBands)
{
    AnalyserRig rig;
    auto& a = rig.analyser();
    auto& processor = rig.processor();
    // Note 50 is pitch class 2, as 50 mod 12 is 2. That is why each mask with notes below contains
    // bit 2.
    vesktest::setPlain (processor, "fxRez_root", 50.0f); // D3
    vesktest::setPlain (processor, "fxRez_size", 2.0f);
    vesktest::setPlain (processor, "fxRez_decay", 3.0f);
    vesktest::setPlain (processor, "fxRez_chord", 6.0f); // MIN7
    vesktest::setPlain (processor, "fxRez_scale", 1.0f); // MAJOR
    vesktest::setPlain (processor, "fxRez_range", 3.0f);
    struct Case
    {
        int mode, snap;
        const char* detail;
        int mask;
    };
    // Bit n stands for pitch class n, with C as 0. D MIN7 is D, F, A and C, so classes 2, 5, 9 and
    // 0 give 4 + 32 + 512 + 1 = 549.
    const auto bits = [] (std::initializer_list<int> classes) {
        int mask = 0;
        for (int c : classes)
            mask |= 1 << c;
        return mask;
    };
    // SCALE has to stay last: the checks after the loop and the rendered bands use the state this
    // case leaves behind.
    const Case cases[] = {
        { 0, 0, "", 0 },
        { 1, 0, "D3", bits ({ 2 }) },
        { 2, 0, "D3 MIN7", bits ({ 2, 5, 9, 0 }) },
        { 4, 1, "SNAP SEMI", 0 },
        { 4, 2, "SNAP SCALE D3 MAJOR", bits ({ 2, 4, 6, 7, 9, 11, 1 }) },
        { 3, 0, "D3 MAJOR   RANGE 3", bits ({ 2, 4, 6, 7, 9, 11, 1 }) },
    };
    for (const auto& c : cases)
    {
        vesktest::setPlain (processor, "fxRez_mode", (float) c.mode);
        vesktest::setPlain (processor, "fxRez_snap", (float) c.snap);
        // The parameters reach `status` on the editor's tick, so without it the checks would see
        // the previous case.
        rig.tick();
        EXPECT_EQ (a.status.detailText, c.detail) << c.mode;
        EXPECT_EQ (a.status.pitchClassMask, c.mask) << c.mode;
        EXPECT_EQ (a.status.rootPitchClass, 2);
    }
    EXPECT_EQ (a.status.sizeText, "4096");
    EXPECT_EQ (a.status.decayText, "3.00 s");
    EXPECT_TRUE (joined (a.statusSegs()).startsWith ("MODE SCALE   D3 MAJOR   RANGE 3   PITCHES "));
    EXPECT_TRUE (joined (a.statusSegs()).endsWith ("   SIZE 4096   DECAY 3.00 s"));

    // The scale's notes are banded across the spectrum, the root brighter than the others.
    const auto image = renderComponent (a);
    const int y = a.spectrumArea.getY() + a.spectrumArea.getHeight() / 12;
    // Turns a note number into a pixel column of the plot. Note 62 is 293.7 Hz, which lies at
    // ln(14.68) / ln(1000), about 0.389 of the width.
    const auto shade = [&] (double midiNote) {
        const double hz = 440.0 * std::pow (2.0, (midiNote - 69.0) / 12.0);
        const int x = (int) std::floor (a.plotArea.getX() + a.plotArea.getWidth() * std::log (hz / 20.0) / std::log (1000.0));
        return image.getPixelAt (x, y).getBrightness();
    };
    EXPECT_GT (shade (62), shade (64)) << "D, the root, over E";
    EXPECT_GT (shade (64), shade (63)) << "E, in the scale, over D#";

    vesktest::setPlain (processor, "fxRez_mode", 0.0f);
    rig.tick();
    EXPECT_TRUE (joined (a.statusSegs()).startsWith ("MODE KEYS   PITCHES ")) << "no detail, no extra spaces";
}

TEST (RezAnalyser, TheSidechainMeterAndPitchTraceGiveWayAsTheWindowNarrows)
{
    veskrez::RezPopout a;
    a.status.mode = 4;
    a.status.scState = 3;
    a.status.scHz = 440.0f;
    a.status.scConfidence = 0.7f;
    for (int i = 0; i < 4; ++i)
        a.pushPitchTrail (std::log2 (440.0f) + 0.01f * (float) i, true);
    a.setSize (760, 440);
    EXPECT_TRUE (a.sidechainLayout().meter);
    // A fifth entry is needed before a trace appears; it then has four segments, one between each
    // pair of neighbouring entries.
    EXPECT_FALSE (a.sidechainLayout().trace) << "four entries make no trace";
    a.pushPitchTrail (std::log2 (440.0f), false);
    ASSERT_TRUE (a.sidechainLayout().trace);
    EXPECT_FLOAT_EQ (a.sidechainLayout().meterLevel, 0.7f);
    const auto segments = a.pitchTraceSegments (0.0f, 0.0f);
    ASSERT_EQ (segments.size(), 4u);
    EXPECT_FLOAT_EQ (segments.back().line.getEndX(), 84.0f) << "the newest entry at the trace's right end";
    // The last segment runs from a voiced entry to the unvoiced one just pushed, and counts as
    // unvoiced.
    EXPECT_FALSE (segments.back().voiced);
    // The entries span only 0.03 octave, so the trace keeps its smallest range of one octave, 10
    // pixels, centred at y = 7. The first entry is 0.015 octave below the middle and so lies 0.15
    // pixel lower.
    EXPECT_NEAR (segments.front().line.getStartY(), 7.0f + 0.015f * 10.0f, 0.01f) << "at least an octave over its height";

    // As the window narrows the trace goes first, then the meter, then the shorter texts, then all.
    int traceGone = 0, meterGone = 0, textGone = 0;
    juce::StringArray texts;
    for (int width = 760; width >= 200; width -= 4)
    {
        a.setSize (width, 440);
        const auto layout = a.sidechainLayout();
        texts.addIfNotAlreadyThere (layout.text);
        // Keeps the width at which the part first went missing and resets to 0 should it come
        // back. If it shows at 500 but not at 496 or 492, the result stays 496, so a larger number
        // means it gave way earlier.
        traceGone = layout.trace ? 0 : traceGone == 0 ? width : traceGone;
        meterGone = layout.meter ? 0 : meterGone == 0 ? width : meterGone;
        textGone = layout.text.isNotEmpty() ? 0 : textGone == 0 ? width : textGone;
    }
    EXPECT_GT (traceGone, meterGone);
    EXPECT_GT (meterGone, textGone);
    EXPECT_GT (textGone, 0);
    EXPECT_EQ (texts[0], a.sidechainText (0));
    EXPECT_TRUE (texts.contains (a.sidechainText (1)) && texts.contains (a.sidechainText (2)));

    // Several voices: the meter shows the mean confidence of the notes it hears.
    a.status.scVoiceCount = 2;
    // In voice mode the single pitch's confidence of 0.7 no longer counts, and with no voice heard
    // the level is 0.
    EXPECT_FLOAT_EQ (a.sidechainMeterLevel(), 0.0f);
    a.status.scVoices = { { { 440.0f, 0.5f }, { 0.5f, 0.9f }, { 220.0f, 1.0f }, { 0.0f, 0.0f } } };
    // Only 440 and 220 Hz count as notes, giving (0.5 + 1.0) / 2 = 0.75. Including the 0.5 Hz
    // entry would give 0.8.
    EXPECT_FLOAT_EQ (a.sidechainMeterLevel(), 0.75f);
}

TEST (RezAnalyser, SnapshotsInBothSkins)
{
    for (const int skin : { 0, 1 })
    {
        // The skin mode is global, so it is set before the rig builds the editor that is drawn
        // with it.
        veskcarapace::globalSkinMode() = skin;
        AnalyserRig rig ({ { "rezPopPeak", 1 } });
        auto& a = rig.analyser();
        vesktest::setPlain (rig.processor(), "fxRez_mode", 3.0f); // SCALE: bands and a detail in the status line
        auto picture = AnalyserRig::pictureWithPeak (440.0f, -50.0f);
        picture.pitchCount = 2;
        picture.pitchHz[0] = 440.0f;
        picture.pitchAmp[0] = 0.8f;
        picture.pitchHz[1] = 146.83f;
        picture.pitchAmp[1] = 0.4f;
        picture.partialCount = 6;
        for (int k = 0; k < 6; ++k)
            picture.partialWeight[(size_t) k] = 1.0f / (float) (k + 1);
        rig.tick();
        for (int i = 0; i < 40; ++i)
            a.takePicture (&picture);
        PeerDriver driver (rig.window());
        driver.hover (rig.window().getLocalPoint (&a, a.plotArea.getCentre()));
        // The pointer move arrives through the message queue, so hoverX is read only after the
        // queue has been drained.
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (a.hoverX, a.plotArea.getCentreX()) << "the mouse line and read-out follow the pointer";
        const auto image = renderComponent (rig.window());
        writeSnapshot (image, "RezAnalyser", skin == 1 ? "analyser-skinned" : "analyser-plain");
        const auto spectrum = rig.window().getLocalArea (&a, a.spectrumArea);
        EXPECT_GT (countNear (image, spectrum, juce::Colour (0xFFBA438D), 40), 100) << "the output line in the accent";

        // A voiced side-chain pitch: its read-out, confidence meter and a gliding trace at the right of the status line.
        auto status = a.status;
        // Edits a copy and hands it over with setStatus(). No tick may come between this and the
        // rendering, as it would refill the status from the parameters, which still say SCALE.
        status.mode = 4;
        status.modeText = "SIDECHAIN";
        status.detailText = "SNAP SEMI";
        status.scState = 3;
        status.scHz = 440.0f;
        status.scConfidence = 0.8f;
        // Sixty entries swing 0.3 octave either side of A4. The last five of every twenty are
        // unvoiced, so the snapshot shows both kinds of segment.
        for (int i = 0; i < 60; ++i)
            a.pushPitchTrail (std::log2 (440.0f) + 0.3f * std::sin ((float) i * 0.15f), i % 20 < 15);
        a.setStatus (status);
        const auto sidechain = renderComponent (rig.window());
        writeSnapshot (sidechain, "RezAnalyser", skin == 1 ? "analyser-sidechain-skinned" : "analyser-sidechain-plain");
        const auto layout = a.sidechainLayout();
        ASSERT_TRUE (layout.trace);
        // The meter's box is 34 by 5 pixels and ends 8 pixels left of layout.x. It is rebuilt from
        // fixed offsets, so moving the meter means changing them here too.
        const auto meter = rig.window().getLocalArea (&a, juce::Rectangle<int> (layout.x - 42, a.getHeight() - 12, 34, 5));
        EXPECT_GT (countNear (sidechain, meter, juce::Colour (0xFFBA438D), 60), 20) << "the meter fills in the accent";
    }
    veskcarapace::globalSkinMode() = -1;
}
