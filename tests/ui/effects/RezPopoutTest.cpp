// The RERE8R analyser window: its stored view settings, the waterfall ring
// and its scrolling, FREEZE, the read-outs and the side-chain texts.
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
    explicit AnalyserRig (std::initializer_list<std::pair<const char*, int>> stored = {})
    {
        for (const auto& [key, value] : stored)
            processor().settings().setValue (key, value);
        open();
        panel().rezDisplay.popoutTriangle.onClick();
    }
    ~AnalyserRig()
    {
        if (panel().popouts.rezPopout != nullptr)
            panel().popouts.rezPopout->forceClose();
    }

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
        const int bin = veskrez::RezPopout::binOf (hz);
        for (int b = juce::jmax (0, bin - 4); b <= juce::jmin (1023, bin + 4); ++b)
            p.fineOut[(size_t) b] = 0.0f;
        return p;
    }
};
} // namespace

TEST (RezAnalyser, OpensWithTheStoredViewAndItsItemsStoreTheirChanges)
{
    {
        AnalyserRig rig;
        auto& a = rig.analyser();
        ASSERT_TRUE (rig.window().isOnDesktop());
        EXPECT_EQ (rig.window().getWidth(), 760);
        EXPECT_EQ (rig.window().getHeight(), 440);
        EXPECT_TRUE (a.showIn && a.showOut && a.showWaterfall);
        EXPECT_FALSE (a.peakHold || a.frozen);
        EXPECT_EQ (a.rangePreset, 0);
        EXPECT_EQ (a.dbRangeIndex, 1);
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
    const auto clickItem = [&] (juce::Component& item) { driver.click (rig.window().getLocalArea (&item, item.getLocalBounds()).getCentre()); };
    auto& settings = rig.processor().settings();
    clickItem (a.waterfallItem);
    EXPECT_TRUE (a.showWaterfall);
    EXPECT_FALSE (a.waterfallArea.isEmpty());
    EXPECT_EQ (settings.getInt ("rezPopWf", -1), 1);
    clickItem (a.rangeItems[1]);
    EXPECT_EQ (settings.getInt ("rezPopRange", -1), 1);
    clickItem (a.freezeItem);
    EXPECT_TRUE (a.frozen);
    EXPECT_EQ (a.freezeItem.style, 1);
    clickItem (a.peakItem);
    EXPECT_EQ (a.peakHoldLine[100], -200.0f);
    EXPECT_EQ (settings.getInt ("rezPopPeak", -1), 0);

    // The close button hides it, as Escape does.
    driver.click (rig.window().getLocalArea (&a.closeButton, a.closeButton.getLocalBounds()).getCentre());
    EXPECT_FALSE (rig.window().isOnDesktop());
    rig.panel().openRezPopout();
    EXPECT_FALSE (a.frozen) << "FREEZE is never kept";
    EXPECT_FALSE (a.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (a.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.window().isOnDesktop());
}

TEST (RezAnalyser, TheWaterfallScrollsOneRowPerPictureFromARingAllocatedOnce)
{
    AnalyserRig rig;
    auto& a = rig.analyser();
    ASSERT_TRUE (a.waterfallImage.isValid());
    ASSERT_EQ (a.history.size(), (size_t) (256 * 1024));
    const auto* ring = a.history.data();

    const float peakHz = 1000.0f;
    const int column = (int) std::lround (a.waterfallArea.getWidth() * std::log (peakHz / 20.0f) / std::log (1000.0f));
    const auto brightness = [&] (int row) { return a.waterfallImage.getPixelAt (column, row).getBrightness(); };

    auto picture = AnalyserRig::pictureWithPeak (peakHz);
    a.takePicture (&picture);
    EXPECT_EQ (a.historyCount, 1);
    EXPECT_GT (brightness (0), 0.8f) << "the newest row is on top";
    EXPECT_LT (brightness (1), 0.1f);
    EXPECT_LT (a.waterfallImage.getPixelAt (column / 3, 0).getBrightness(), 0.1f) << "quiet bins stay dark";

    auto quiet = AnalyserRig::pictureWithPeak (peakHz, -80.0f);
    quiet.fineOut.fill (-80.0f);
    a.takePicture (&quiet);
    EXPECT_EQ (a.historyCount, 2);
    EXPECT_LT (brightness (0), 0.1f);
    EXPECT_GT (brightness (1), 0.8f) << "older rows move down one pixel per picture";

    // FREEZE holds the picture and the ring.
    a.frozen = true;
    a.takePicture (&picture);
    a.takePicture (nullptr);
    EXPECT_EQ (a.historyCount, 2);
    EXPECT_GT (brightness (1), 0.8f);
    a.frozen = false;

    // A range change re-maps the kept rows; the ring is never reallocated.
    for (int i = 0; i < 300; ++i)
        a.takePicture (&picture);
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
    for (const auto& c : { Case { 999.6f, "1000 Hz" }, Case { 1000.0f, "1.00 kHz" }, Case { 99.96f, "100.0 Hz" },
                           Case { 55.0f, "55.0 Hz" }, Case { 1250.0f, "1.25 kHz" }, Case { 440.4f, "440 Hz" } })
        EXPECT_EQ (veskrez::RezPopout::formatHz (c.hz), c.text) << c.hz;

    AnalyserRig rig;
    EXPECT_TRUE (rig.analyser().readoutText (440.0f).startsWith ("440 Hz   A4 +0 ct   IN "));
    EXPECT_TRUE (rig.analyser().readoutText (10.0f).endsWith ("IN --   OUT -- dB")) << "off the grid there is no level";
}

TEST (RezAnalyser, TheSidechainLineNamesTheTrackedPitchOrState)
{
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
    EXPECT_EQ (a.sidechainText (0), "NO NOTES   VOICED");
    a.status.scVoices[0] = { 440.0f, 0.5f };
    a.status.scVoices[2] = { 220.0f, 1.0f };
    EXPECT_EQ (a.sidechainText (0), "A3 100%   A4 50%   VOICED");
    EXPECT_EQ (a.sidechainText (2), "A3   A4");
}

TEST (RezAnalyser, SnapshotsInBothSkins)
{
    for (const int skin : { 0, 1 })
    {
        veskcarapace::globalSkinMode() = skin;
        AnalyserRig rig ({ { "rezPopPeak", 1 } });
        auto& a = rig.analyser();
        auto picture = AnalyserRig::pictureWithPeak (440.0f, -50.0f);
        picture.pitchCount = 1;
        picture.pitchHz[0] = 440.0f;
        picture.partialCount = 6;
        for (int k = 0; k < 6; ++k)
            picture.partialWeight[(size_t) k] = 1.0f / (float) (k + 1);
        for (int i = 0; i < 40; ++i)
            a.takePicture (&picture);
        PeerDriver driver (rig.window());
        driver.hover (rig.window().getLocalPoint (&a, a.plotArea.getCentre()));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (a.hoverX, a.plotArea.getCentreX()) << "the mouse line and read-out follow the pointer";
        const auto image = renderComponent (rig.window());
        writeSnapshot (image, "RezAnalyser", skin == 1 ? "analyser-skinned" : "analyser-plain");
        const auto spectrum = rig.window().getLocalArea (&a, a.spectrumArea);
        EXPECT_GT (countNear (image, spectrum, juce::Colour (0xFFBA438D), 40), 100) << "the output line in the accent";
    }
    veskcarapace::globalSkinMode() = -1;
}
