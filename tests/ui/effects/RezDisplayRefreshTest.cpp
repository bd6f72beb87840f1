/*
 * Checks how the resonator display holds and drops its spectra, and how the editor's tick feeds
 * it. The first test calls takePicture and tickWithoutPicture by hand on a bare display; each call
 * is one tick, and the levels carry over from one check to the next. The other two open an editor,
 * focus FX module 6 and call rig.tick(), then read either the resonator's request value or the
 * texts on the display. Reordering calls in the first test changes its expected numbers.
 */
#include "support/ui/Snapshot.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/effects/ResonatorDisplay.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
veskfx::RezModule::Picture ringingPicture (float inDb, float outDb)
{
    // Fills both spectra evenly, so whichever index a test reads stands for the whole spectrum. A
    // default Picture serves as the silent one further down.
    veskfx::RezModule::Picture p;
    p.coarseCount = veskfx::RezModule::coarsePoints;
    p.coarseIn.fill (inDb);
    p.coarseOut.fill (outDb);
    p.pitchCount = 1;
    p.pitchHz[0] = 440.0f;
    p.partialCount = 1;
    p.partialWeight[0] = 1.0f;
    return p;
}
} // namespace

TEST (RezDisplayHolds, TheSpectraRiseAtOnceAndFallTwoAndAHalfDecibelsATickToMinusNinety)
{
    juce::ScopedJuceInitialiser_GUI gui;
    veskrez::Display display;

    // Each picture sets a point to the larger of the fresh level and the old level less 2.5. From
    // 0 dB the input becomes max (-20, -2.5) = -2.5. The output's -95 lies below the -90 floor, so
    // it never stops the output from falling here.
    display.takePicture (ringingPicture (-20.0f, -95.0f));
    EXPECT_FLOAT_EQ (display.inSpectrum[10], -2.5f) << "from 0 dB the first picture only lets it fall";
    EXPECT_FLOAT_EQ (display.outSpectrum[10], -2.5f);
    EXPECT_TRUE (display.snapLive);

    // Eight ticks of falling meet the input level of -20 dB; the next picture holds it there.
    for (int tick = 0; tick < 7; ++tick)
        display.takePicture (ringingPicture (-20.0f, -95.0f));
    EXPECT_FLOAT_EQ (display.inSpectrum[10], -20.0f);
    display.takePicture (ringingPicture (-20.0f, -95.0f));
    EXPECT_FLOAT_EQ (display.inSpectrum[10], -20.0f) << "a held level at the fresh value stays";
    // This is the ninth picture: 9 * 2.5 = 22.5 dB down from 0.
    EXPECT_FLOAT_EQ (display.outSpectrum[10], -22.5f) << "the output above its fresh level keeps falling";
    display.takePicture (ringingPicture (-3.0f, -95.0f));
    EXPECT_FLOAT_EQ (display.inSpectrum[10], -3.0f) << "a higher level shows at once";

    // The rows start from -3 dB in and -25 dB out, hence the 22 dB between them. At tick 7 the
    // input is -3 - 17.5 = -20.5, and the same tick drops the live flag and the note while the
    // spectra go on falling. Tick 35 would reach -90.5 and is held at -90.
    const struct
    {
        int tick;
        float in;
        bool live;
        int notes;
    } rows[] = { { 1, -5.5f, true, 1 }, { 6, -18.0f, true, 1 }, { 7, -20.5f, false, 0 }, { 35, -90.0f, false, 0 } };
    // The count runs on across the rows, so each row adds only the ticks since the one before, and
    // the rows must stay in ascending order.
    int tick = 0;
    for (const auto& r : rows)
    {
        while (tick < r.tick)
        {
            display.tickWithoutPicture();
            ++tick;
        }
        EXPECT_FLOAT_EQ (display.inSpectrum[100], r.in) << r.tick;
        EXPECT_EQ (display.snapLive, r.live) << r.tick;
        EXPECT_EQ (display.snap.pitchCount, r.notes) << r.tick;
        EXPECT_FLOAT_EQ (display.outSpectrum[100], std::max (-90.0f, r.in - 22.0f)) << r.tick;
    }
    EXPECT_FALSE (display.tickWithoutPicture()) << "nothing left to fall: no repaint";

    // The input jumps from -90 to -10 at once, so one fall ends at -12.5. The silent picture
    // clears the note and the live flag immediately, without the seven ticks that missing pictures
    // take.
    display.takePicture (ringingPicture (-10.0f, -10.0f));
    veskfx::RezModule::Picture silent;
    display.takePicture (silent);
    EXPECT_FLOAT_EQ (display.inSpectrum[0], -12.5f) << "a picture without signal only lets the spectra fall";
    EXPECT_EQ (display.snap.pitchCount, 0);
    EXPECT_FALSE (display.snapLive);
}

TEST (RezDisplayRefresh, NothingIsAskedOfTheResonatorWhileItsPageIsHidden)
{
    EditorOnDesktop rig;
    // Set before open(), so the section of module 6 is expanded and its display can be showing
    // once the module is focused.
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (6),
                                                         false, nullptr);
    auto& panel = rig.open();
    auto& rez = rig.processor().getFxRack().rezModule;
    // The request is zeroed first, so the value returned comes from this one tick and not from an
    // earlier one.
    const auto askedAfterTick = [&] {
        rez.request.store (0);
        rig.tick();
        return rez.request.load();
    };

    panel.setFocusedFx (0);
    EXPECT_EQ (askedAfterTick(), 0) << "another module is focused";
    panel.setFocusedFx (6);
    ASSERT_TRUE (panel.rezDisplay.isShowing());
    EXPECT_EQ (askedAfterTick(), 1) << "the page display asks for a picture";
    panel.rezDisplay.setVisible (false); // as when the FX DETAIL area has no room
    EXPECT_EQ (askedAfterTick(), 0);
}

TEST (RezDisplayRefresh, TheDisplayTextsFollowModeSizeRangeScaleAndSideChainSettings)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (6), false, nullptr);
    auto& panel = rig.open();
    panel.setFocusedFx (6);
    auto& d = panel.rezDisplay;
    ASSERT_TRUE (d.isShowing());
    const juce::String dot = juce::String (" ") + juce::String::charToString (0x00B7) + " ";

    // The range text shows in mode 3, and the scale text in mode 4 with snap 2. The last row has
    // snap 1, which hides the scale item although its text still reads MINOR: hidden items are
    // kept up to date too. The foot text is filled in mode 4, where voices 0 reads MONO and 1
    // reads POLY 2, and LA is added only when look is 1.
    const struct
    {
        float mode, size, range, scale, snap, voices, scRange, look;
        bool rangeShown, scaleShown;
        const char* rangeText;
        const char* scaleText;
        juce::String foot;
    } rows[] = {
        { 2, 0, 2, 1, 0, 0, 0, 0, false, false, "RANGE 2", "MAJOR", "" },
        { 3, 2, 3, 1, 0, 0, 0, 0, true, false, "RANGE 3", "MAJOR", "" },
        { 4, 1, 3, 2, 2, 1, 1, 1, false, true, "RANGE 3", "MINOR", "POLY 2" + dot + "LOW" + dot + "LA" },
        { 4, 1, 3, 2, 1, 0, 3, 0, false, false, "RANGE 3", "MINOR", "MONO" + dot + "HIGH" },
    };
    for (const auto& r : rows)
    {
        rig.setParam ("fxRez_mode", r.mode);
        rig.setParam ("fxRez_size", r.size);
        rig.setParam ("fxRez_range", r.range);
        rig.setParam ("fxRez_scale", r.scale);
        rig.setParam ("fxRez_snap", r.snap);
        rig.setParam ("fxRez_scvoices", r.voices);
        rig.setParam ("fxRez_scrange", r.scRange);
        rig.setParam ("fxRez_sclook", r.look);
        // The texts follow on the editor's tick, so it has to come after all the settings and
        // before the checks.
        rig.tick();
        // Style 1 marks the chosen size and 2 the others; size 0 gives 1, 2, 2.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (d.sizeItems[(size_t) k].style, k == (int) r.size ? 1 : 2) << r.mode << " size " << k;
        EXPECT_EQ (d.rangeItem.isVisible(), r.rangeShown) << r.mode;
        EXPECT_EQ (d.rangeItem.text, r.rangeText);
        EXPECT_EQ (d.scaleItem.isVisible(), r.scaleShown) << r.mode;
        EXPECT_EQ (d.scaleItem.text, r.scaleText);
        EXPECT_EQ (d.footText, r.foot) << r.mode;
    }
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (d), "RezDisplay", "sidechainTexts");
}
