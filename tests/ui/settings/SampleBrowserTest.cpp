// The sample and wavetable browser through the real window: opened from the
// SAMPLE menu and the IMPORT button, a file chosen in its list auditions
// through the processor, LOAD imports, CANCEL closes and stops the audition;
// the EXPORT button writes the wavetable WAV byte for byte; the layout and
// the picture strip follow the window's size.
#include "ui/editor/HeaderRig.h"
#include "engine/wavetable/WavImport.h"
#include "support/Measure.h"
#include "support/TempFolder.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/settings/FolderMemory.h"
#include "ui/settings/VeskSampleBrowser.h"
#include "ui/settings/WavetableExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace
{
using namespace vesktest::ui;
using Browser = VeskSampleBrowser;


/** A 32-bit float WAV of a sine: `seconds` long at -6 dBFS, or (frames > 0)
    that many single cycles of 2048 announced in a "clm " chunk. */
juce::MemoryBlock sineWav (double seconds, int channels = 1)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, (unsigned) channels, 32, {}, 0));
    juce::AudioBuffer<float> audio (channels, (int) (seconds * 44100.0));
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 44100.0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();
    return bytes;
}

/** The editor on the desktop with the browser opened the way a user opens it. */
struct BrowserRig
{
    HeaderOnDesktop rig;
    DialogScript script;
    VeskEditorContent* panel = nullptr;
    VeskDesktopContentWindow<Browser>* window = nullptr;
    std::unique_ptr<PeerDriver> driver;
    juce::File folder;

    BrowserRig()
    {
        folder = rig.home.folder().getChildFile ("sounds");
        folder.createDirectory();
        panel = &rig.openHeader();
    }

    juce::File addFile (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = folder.getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }

    bool attach()
    {
        window = panel->popouts.sampleBrowser.get();
        if (! veskPopoutShowing (panel->popouts.sampleBrowser))
            return false;
        driver = std::make_unique<PeerDriver> (*window);
        return true;
    }

    /** SAMPLE, FILE... */
    bool openSamples()
    {
        VeskFolderMemory::rememberBrowseDir ("sampleDir", folder.getChildFile ("x.wav"));
        rig.click (panel->sampleButton);
        return script.choosePath ("FILE...") && drainMessages() && attach();
    }

    /** IMPORT */
    bool openWavetables()
    {
        VeskFolderMemory::rememberBrowseDir ("importDir", folder.getChildFile ("x.wav"));
        rig.click (panel->importButton);
        return attach();
    }

    Browser& browser() { return window->content; }
    juce::ListBox& list() { return *dynamic_cast<juce::ListBox*> (browser().fileBrowser->getDisplayComponent()); }

    juce::DirectoryContentsList& contents()
    {
        return dynamic_cast<juce::DirectoryContentsDisplayComponent&> (list()).directoryContentsList;
    }

    /** Whether the folder scan has listed `count` rows and finished. The window rescans
        whenever it gets the focus back, which the other tests' windows on the same display
        can take from it at any moment, so a count seen mid-scan is not yet the list's. */
    bool waitForRows (int count)
    {
        // The scan posts its last change message a moment after it ends, so the
        // count stands only once it is seen across another round of messages.
        for (int i = 0, seen = 0; i < 2000; ++i)
        {
            drainMessages(); // the list box takes the new rows from its change message
            seen = ! contents().isStillLoading() && list().getModel()->getNumRows() == count ? seen + 1 : 0;
            if (seen == 2)
                return true;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return false;
    }

    /** Clicks, through the window, the row that shows the file (again on the fresh list
        should a rescan empty it under the clicks). */
    bool clickFile (const juce::String& name)
    {
        auto& l = list();
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            for (int i = 0; i < 2000 && contents().isStillLoading(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            drainMessages();
            for (int row = 0; row < l.getModel()->getNumRows(); ++row)
            {
                l.scrollToEnsureRowIsOnscreen (row);
                driver->click (window->getLocalPoint (&l, l.getRowPosition (row, true).getCentre()));
                if (browser().selectedFile.getFileName() == name)
                    return true;
            }
        }
        return false;
    }

    void click (juce::Component& c) { driver->click (driver->centreOf (c)); }

    /** Renders blocks until the audition is heard (bounded); the peak of what was heard. */
    float listen (int blocks)
    {
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            for (int spin = 0; spin < 100000 && rig.processor().isPreviewPlaying()
                               && ! rig.processor().previewDecodedToEnd() && rig.processor().previewFramesAhead() < 256;
                 ++spin)
                std::this_thread::yield();
            peak = juce::jmax (peak, vesktest::measure::peak (rig.host.render (1).audio));
        }
        return peak;
    }
};
} // namespace

TEST (SampleBrowser, AFileChosenInTheListAuditionsAndCancelStopsIt)
{
    BrowserRig r;
    r.addFile ("sine.wav", sineWav (2.0));
    r.addFile ("notes.txt", juce::MemoryBlock ("text", 4));
    ASSERT_TRUE (r.openSamples());
    auto& b = r.browser();
    EXPECT_EQ (b.caption, "LOAD SAMPLE");
    EXPECT_FALSE (b.fullWaveformToggle.isVisible());
    EXPECT_FALSE (b.playButton.isEnabled());
    EXPECT_FALSE (b.loadButton.isEnabled());
    ASSERT_TRUE (r.waitForRows (1)); // the text file is filtered out

    ASSERT_TRUE (r.clickFile ("sine.wav"));
    EXPECT_TRUE (b.playButton.isEnabled());
    EXPECT_TRUE (b.loadButton.isEnabled());
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying()); // AUTO PREVIEW is off

    // The picture: the waveform, once the thumbnail has read the file.
    for (int i = 0; i < 2000 && ! b.thumbnail.isFullyLoaded(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    const auto picture = renderComponent (b);
    writeSnapshot (picture, "SampleBrowser", "sample-waveform");
    EXPECT_GT (countNear (picture, b.waveArea, vkBgDark.interpolatedWith (vkAcid, 0.9f), 12), 50);

    r.click (b.playButton);
    EXPECT_TRUE (r.rig.processor().isPreviewPlaying());
    EXPECT_EQ (b.playButton.getButtonText(), "STOP");
    EXPECT_NEAR (r.listen (60), 0.45f, 0.01f);

    // STOP, then PLAY again, then CANCEL: the window goes and the audition with it.
    r.click (b.playButton);
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());
    EXPECT_EQ (b.playButton.getButtonText(), "PLAY");
    r.click (b.playButton);
    EXPECT_TRUE (r.rig.processor().isPreviewPlaying());
    r.click (b.cancelButton);
    EXPECT_FALSE (veskPopoutShowing (r.panel->popouts.sampleBrowser));
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());
    EXPECT_EQ (r.listen (4), 0.0f);
}

TEST (SampleBrowserKeys, ReturnLoadsOnlyAFileAndEscapeCloses)
{
    BrowserRig r;
    r.addFile ("sine.wav", sineWav (0.5));
    r.folder.getChildFile ("inner").createDirectory();
    ASSERT_TRUE (r.openSamples());
    auto& b = r.browser();
    ASSERT_TRUE (r.waitForRows (2));

    // Nothing chosen: Return is not used, and Return with Ctrl passes on as well.
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (r.clickFile ("sine.wav"));
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));

    // Escape through the window closes it and stops the audition.
    r.click (b.playButton);
    EXPECT_TRUE (r.rig.processor().isPreviewPlaying());
    b.grabKeyboardFocus();
    r.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (veskPopoutShowing (r.panel->popouts.sampleBrowser));
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());

    // Return through the window loads the chosen file as a patch and closes.
    ASSERT_TRUE (r.openSamples());
    ASSERT_TRUE (r.waitForRows (2));
    ASSERT_TRUE (r.clickFile ("sine.wav"));
    b.grabKeyboardFocus();
    r.driver->keyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (veskPopoutShowing (r.panel->popouts.sampleBrowser));
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("sampleDir"), r.folder);
}

// Coming back to the window rescans its folder so that files added meanwhile show;
// the file chosen before stays chosen and is not auditioned again, and one taken
// away meanwhile is chosen no longer.
TEST (SampleBrowserKeys, TheChosenFileOutlivesTheRescanOnComingBackToTheWindow)
{
    BrowserRig r;
    r.addFile ("a.wav", sineWav (0.5));
    const auto chosen = r.addFile ("b.wav", sineWav (0.5));
    ASSERT_TRUE (r.openSamples());
    auto& b = r.browser();
    r.click (b.autoPreviewToggle);
    ASSERT_TRUE (r.waitForRows (2));
    ASSERT_TRUE (r.clickFile ("b.wav"));
    ASSERT_TRUE (r.rig.processor().isPreviewPlaying());
    r.click (b.playButton);
    ASSERT_FALSE (r.rig.processor().isPreviewPlaying());

    // Away to the editor's window and back, with files added or taken away meanwhile.
    const auto awayAndBack = [&] (const std::function<void()>& meanwhile) {
        EXPECT_TRUE (settleFocusOn (*r.rig.editor));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the browser's poll sees it left
        meanwhile();
        EXPECT_TRUE (settleFocusOn (b));
    };

    awayAndBack ([&] { r.addFile ("a2.wav", sineWav (0.5)); }); // listed above the chosen file
    ASSERT_TRUE (r.waitForRows (3));
    EXPECT_EQ (b.selectedFile, chosen);
    EXPECT_EQ (b.fileBrowser->getHighlightedFile(), chosen);
    EXPECT_TRUE (b.loadButton.isEnabled());
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());

    awayAndBack ([&] { EXPECT_TRUE (chosen.deleteFile()); });
    ASSERT_TRUE (r.waitForRows (2));
    EXPECT_EQ (b.selectedFile, juce::File());
    EXPECT_EQ (b.fileBrowser->getHighlightedFile(), juce::File());
    EXPECT_FALSE (b.loadButton.isEnabled());
    EXPECT_FALSE (b.playButton.isEnabled());
}

TEST (SampleBrowser, AutoPreviewIsRememberedAndSelectingPlays)
{
    BrowserRig r;
    r.addFile ("a.wav", sineWav (1.0));
    r.addFile ("b.wav", sineWav (1.0, 2));
    ASSERT_TRUE (r.openSamples());
    auto& b = r.browser();
    r.click (b.autoPreviewToggle);
    EXPECT_EQ (r.rig.processor().settings().getInt ("autoPreview", 0), 1);
    ASSERT_TRUE (r.waitForRows (2));
    ASSERT_TRUE (r.clickFile ("b.wav"));
    EXPECT_TRUE (r.rig.processor().isPreviewPlaying());
    EXPECT_NEAR (r.listen (20), 0.45f, 0.01f);
    r.click (b.cancelButton);

    // Reopened, the toggle reads the setting back.
    ASSERT_TRUE (r.openSamples());
    EXPECT_TRUE (b.autoPreviewToggle.getToggleState());
    EXPECT_EQ (b.selectedFile, juce::File());
    r.click (b.cancelButton);
}

TEST (SampleBrowser, ImportOpensTheWavetableModeAndLoadImportsByTheChosenKind)
{
    BrowserRig r;
    // Four single cycles announced as 2048 each.
    std::vector<std::vector<float>> cycles (4, std::vector<float> (2048));
    for (size_t f = 0; f < cycles.size(); ++f)
        for (size_t i = 0; i < 2048; ++i)
            cycles[f][i] = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * (double) ((f + 1) * i) / 2048.0);
    ASSERT_TRUE (veskWriteWavetableWav (r.folder.getChildFile ("Four Cycles.wav"), cycles));
    r.addFile ("song.mp3", juce::MemoryBlock ("ID3", 3)); // not listed in this mode

    ASSERT_TRUE (r.openWavetables());
    auto& b = r.browser();
    EXPECT_EQ (b.caption, "IMPORT WAVETABLE");
    EXPECT_TRUE (b.fullWaveformToggle.getToggleState());
    EXPECT_FALSE (b.resynthesizeToggle.getToggleState());
    ASSERT_TRUE (r.waitForRows (1));
    ASSERT_TRUE (r.clickFile ("Four Cycles.wav"));
    EXPECT_EQ (b.frames.size(), 4u);

    // PLAY auditions the morph: peak 0.5, mixed at 0.9.
    r.click (b.playButton);
    EXPECT_NEAR (r.listen (40), 0.45f, 0.01f);

    // FULL WAVEFORM: LOAD imports the literal table, hides REFINE and opens no undo step of its own.
    const int stepsBefore = r.rig.undoSteps();
    r.click (b.loadButton);
    EXPECT_FALSE (veskPopoutShowing (r.panel->popouts.sampleBrowser));
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());
    EXPECT_FALSE (r.panel->refineButton.isVisible());
    EXPECT_EQ (r.rig.processor().getParameterState().getRawParameterValue ("shape")->load(), 6.0f); // WAVE

    // RESYNTHESIZE: an estimate, one undo step named after the file, and REFINE shows.
    // Opened in the same mode again, the window and its list stay the same objects.
    const auto* listBefore = b.fileBrowser.get();
    ASSERT_TRUE (r.openWavetables());
    EXPECT_EQ (r.panel->popouts.sampleBrowser.get(), r.window);
    EXPECT_EQ (b.fileBrowser.get(), listBefore);
    r.click (b.resynthesizeToggle);
    EXPECT_EQ (r.rig.processor().settings().getInt ("wtFullTable", 1), 0);
    ASSERT_TRUE (r.waitForRows (1));
    ASSERT_TRUE (r.clickFile ("Four Cycles.wav"));
    r.click (b.loadButton);
    r.rig.flushParameters();
    EXPECT_GT (r.rig.undoSteps(), stepsBefore);
    EXPECT_EQ (r.rig.undo().getUndoDescription(), "Import Wavetable: Four Cycles");
    EXPECT_TRUE (r.panel->refineButton.isVisible());
    EXPECT_TRUE (r.rig.processor().refineSource.refineAvailable);
}

TEST (SampleBrowser, AFileThatIsNoWavetableFailsToImportAndLeavesThePatch)
{
    BrowserRig r;
    r.addFile ("broken.wav", juce::MemoryBlock ("RIFF....WAVE", 12));
    ASSERT_TRUE (r.openWavetables());
    auto& b = r.browser();
    ASSERT_TRUE (r.waitForRows (1));
    ASSERT_TRUE (r.clickFile ("broken.wav"));
    EXPECT_TRUE (b.frames.empty());
    r.click (b.playButton); // a wavetable with no frames: the audition stops silently
    EXPECT_FALSE (r.rig.processor().isPreviewPlaying());
    const float shape = r.rig.processor().getParameterState().getRawParameterValue ("shape")->load();
    r.click (b.loadButton);
    ASSERT_TRUE (r.script.alertOpen());
    EXPECT_EQ (r.script.alerts.back().title, "IMPORT FAILED");
    EXPECT_EQ (r.script.alerts.back().message, "Could not read that file as a wavetable WAV.");
    EXPECT_EQ (r.rig.processor().getParameterState().getRawParameterValue ("shape")->load(), shape);
    r.script.pressButton (0);
}

TEST (SampleBrowser, SampleMenuOffersStopListeningOnlyWhileListening)
{
    BrowserRig r;
    r.rig.click (r.panel->sampleButton);
    ASSERT_TRUE (r.script.menuOpen());
    juce::StringArray items;
    for (const auto& item : r.script.menus.back())
        items.add (item.separator ? "-" : juce::String (item.id) + " " + item.text + (item.enabled ? "" : " (off)"));
    EXPECT_EQ (items.joinIntoString ("|"), "1 FILE...|2 INPUT...|3 STOP LISTENING (off)|-|4 CANCEL");
    EXPECT_FALSE (r.script.choosePath ("STOP LISTENING"));
    ASSERT_TRUE (r.script.choosePath ("CANCEL"));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (r.panel->popouts.sampleBrowser, nullptr);
}

TEST (SampleBrowser, ExportWritesTheWavetableByteForByte)
{
    BrowserRig r;
    r.rig.setParam ("shape", 5.0f); // SINE
    auto& generator = r.rig.processor().getTableGenerator();
    for (int i = 0; i < 4000 && generator.doneCounter.load() < generator.requestCounter.load(); ++i)
        r.rig.host.render (1);

    // A name no file may carry as it is.
    r.panel->currentPresetMeta.name = "A/B Bass";
    r.rig.click (r.panel->exportButton);
    ASSERT_TRUE (r.script.chooserOpen());
    EXPECT_EQ (r.script.choosers.back().title, "Export Wavetable (WAV)");
    EXPECT_EQ (r.script.choosers.back().initial.getFileName(), juce::File::createLegalFileName ("A/B Bass") + ".wav");
    ASSERT_TRUE (r.script.chooseFile (r.folder.getChildFile ("table.txt")));
    ASSERT_TRUE (drainMessages());

    const auto file = r.folder.getChildFile ("table.wav");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (r.folder.getChildFile ("table.txt").exists());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_EQ (bytes.getSize(), 524374u);
    const auto* d = static_cast<const char*> (bytes.getData());
    const auto u32 = [d] (int at) { return (juce::uint32) juce::ByteOrder::littleEndianInt (d + at); };
    const auto u16 = [d] (int at) { return (int) juce::ByteOrder::littleEndianShort (d + at); };
    const auto tag = [d] (int at) { return juce::String (d + at, 4); };
    EXPECT_EQ (tag (0), "RIFF");
    EXPECT_EQ (u32 (4), 524366u);
    EXPECT_EQ (tag (8), "WAVE");
    EXPECT_EQ (tag (12), "fmt ");
    EXPECT_EQ (u32 (16), 16u);
    EXPECT_EQ (u16 (20), 3);
    EXPECT_EQ (u16 (22), 1);
    EXPECT_EQ (u32 (24), 44100u);
    EXPECT_EQ (u32 (28), 176400u);
    EXPECT_EQ (u16 (32), 4);
    EXPECT_EQ (u16 (34), 32);
    EXPECT_EQ (tag (36), "clm ");
    EXPECT_EQ (u32 (40), 33u);
    EXPECT_EQ (juce::String (d + 44, 33), "<!>2048 20000000 wavetable (Vesk)");
    EXPECT_EQ (d[77], 0);
    EXPECT_EQ (tag (78), "data");
    EXPECT_EQ (u32 (82), 524288u);

    // Frame 0 of a sine patch is one whole period: bin 1 carries the energy.
    std::vector<float> frame0 (2048);
    std::memcpy (frame0.data(), d + 86, 2048 * sizeof (float));
    double re1 = 0.0, im1 = 0.0, re2 = 0.0, im2 = 0.0;
    for (int i = 0; i < 2048; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * i / 2048.0;
        re1 += frame0[(size_t) i] * std::cos (w);
        im1 += frame0[(size_t) i] * std::sin (w);
        re2 += frame0[(size_t) i] * std::cos (2.0 * w);
        im2 += frame0[(size_t) i] * std::sin (2.0 * w);
    }
    EXPECT_GT (std::hypot (re1, im1), 10.0 * std::hypot (re2, im2));

    // Read back through its "clm " chunk: 64 frames of 2048.
    VeskWavImport::Frames back;
    EXPECT_EQ (VeskWavImport::parseFrames (file, back), 64);
    EXPECT_EQ (back.front().size(), 2048u);

    // A cancelled chooser writes nothing and leaves the export folder as it was.
    r.rig.click (r.panel->exportButton);
    ASSERT_TRUE (r.script.cancelChooser());
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("exportDir"), r.folder);
}

TEST (SampleBrowserLayout, RowsFollowTheWindowSize)
{
    Browser b;
    const struct
    {
        int w, h;
        Browser::Mode mode;
        juce::Rectangle<int> strip, list, play, load, cancel, autoPreview, full;
    } cases[] = {
        { 760, 560, Browser::sampleMode, { 14, 382, 732, 120 }, { 14, 46, 732, 326 }, { 460, 512, 90, 34 },
          { 558, 512, 90, 34 }, { 656, 512, 90, 34 }, { 14, 512, 150, 34 }, {} },
        { 760, 560, Browser::wavetableMode, { 14, 322, 732, 180 }, { 14, 46, 732, 266 }, { 460, 512, 90, 34 },
          { 558, 512, 90, 34 }, { 656, 512, 90, 34 }, { 14, 512, 150, 34 }, { 172, 512, 130, 34 } },
        // A list area of 217 leaves no room for the smallest strip; 218 gives it 48.
        { 760, 321, Browser::sampleMode, {}, { 14, 46, 732, 217 }, {}, {}, {}, {}, {} },
        { 760, 322, Browser::sampleMode, { 14, 216, 732, 48 }, { 14, 46, 732, 160 }, {}, {}, {}, {}, {} },
        { 20, 20, Browser::sampleMode, {}, { 14, 14, 0, 0 }, { 14, 14, 0, 0 }, { 14, 14, 0, 0 }, { 14, 14, 0, 0 },
          { 14, 14, 0, 0 }, {} },
    };
    for (const auto& c : cases)
    {
        b.open (juce::File(), c.mode);
        b.setSize (c.w, c.h);
        const auto what = juce::String (c.w) + "x" + juce::String (c.h) + " mode " + juce::String ((int) c.mode);
        EXPECT_EQ (b.waveArea, c.strip) << what;
        EXPECT_EQ (b.fileBrowser->getBounds(), c.list) << what;
        if (! c.play.isEmpty() || c.w < 28)
        {
            EXPECT_EQ (b.playButton.getBounds(), c.play) << what;
            EXPECT_EQ (b.loadButton.getBounds(), c.load) << what;
            EXPECT_EQ (b.cancelButton.getBounds(), c.cancel) << what;
            EXPECT_EQ (b.autoPreviewToggle.getBounds(), c.autoPreview) << what;
        }
        if (c.mode == Browser::wavetableMode)
            EXPECT_EQ (b.fullWaveformToggle.getBounds(), c.full) << what;
    }
}

TEST (SampleBrowserLayout, PictureTextsAndFrameOrder)
{
    EXPECT_EQ (veskSampleDurationText (0.5), "500 ms");
    EXPECT_EQ (veskSampleDurationText (2.0), "2.000 s");
    EXPECT_EQ (veskSampleDurationText (0.0125), "12.5 ms");

    const auto order400 = veskStackedFrameOrder (400);
    ASSERT_EQ (order400.size(), 40u);
    EXPECT_EQ (order400.front(), 390);
    EXPECT_EQ (order400[1], 380);
    EXPECT_EQ (order400.back(), 0);
    const auto order64 = veskStackedFrameOrder (64);
    ASSERT_EQ (order64.size(), 64u);
    EXPECT_EQ (order64.front(), 63);
    EXPECT_EQ (veskStackedFrameOrder (1), std::vector<int> { 0 });
    EXPECT_TRUE (veskStackedFrameOrder (0).empty());
}

TEST (SampleBrowserLayout, TheStripDrawsFramesInTheirColoursAndSnapshots)
{
    Browser b;
    const vesktest::TempFolder folder;
    b.open (folder.folder(), Browser::wavetableMode);
    b.setSize (760, 560);
    const auto empty = renderComponent (b);
    writeSnapshot (empty, "SampleBrowser", "wavetable-empty");
    EXPECT_EQ (countNear (empty, b.waveArea, vkViolet, 12), 0);

    // One frame sits at the front in violet; many run back to acid.
    b.frames.assign (1, std::vector<float> (2048));
    for (size_t i = 0; i < 2048; ++i)
        b.frames[0][i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / 2048.0);
    b.repaint();
    const auto one = renderComponent (b);
    writeSnapshot (one, "SampleBrowser", "wavetable-one-frame");
    EXPECT_GT (countNear (one, b.waveArea, vkBgDark.interpolatedWith (vkViolet, 0.9f), 12), 20);

    b.frames.assign (64, b.frames[0]);
    const auto many = renderComponent (b);
    writeSnapshot (many, "SampleBrowser", "wavetable-64-frames");
    EXPECT_FALSE (identical (one, many));
}
