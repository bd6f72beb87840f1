// The editor window: its scale, its display cap and scrolling range, the
// input blocker and what hiding the editor closes.
#include "support/ui/ManualClock.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskPaths.h"
#include "ui/common/VeskBorder.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** A panel rig whose editor window is built on demand, on a display list of
    its own (one 1920 x 1080 display unless the test names others). */
struct EditorRig : PanelRig
{
    explicit EditorRig (veskdisplays::List list = { displayOf ({ 0, 0, 1920, 1080 }) }) : displays (std::move (list)) {}

    ~EditorRig()
    {
        window.reset();
        editor.reset();
        vkAlertScale() = 1.0f;
    }

    VeskAudioProcessorEditor& open()
    {
        editor = std::make_unique<VeskAudioProcessorEditor> (processor());
        return *editor;
    }

    void showOnDesktop() { window = std::make_unique<DesktopWindow> (*editor, juce::Point<int> (0, 0)); }

    ScopedDisplays displays;
    std::unique_ptr<VeskAudioProcessorEditor> editor;
    std::unique_ptr<DesktopWindow> window;
};

/** The stand-alone application's window as the framework builds it around
    the editor: a document window with its own title bar (minimise and close
    buttons) and a resizable border, sized to the editor it holds. */
struct StandaloneWindow : juce::DocumentWindow
{
    StandaloneWindow (juce::AudioProcessorEditor& editor, juce::Point<int> topLeft)
        : juce::DocumentWindow ("Vesk", juce::Colours::black, minimiseButton | closeButton)
    {
        setContentNonOwned (&editor, true);
        setResizable (editor.isResizable(), false);
        setTopLeftPosition (topLeft);
        setVisible (true);
    }

    ~StandaloneWindow() override { clearContentComponent(); }

    void closeButtonPressed() override {}
};

/** How often the text occurs in the trace file. */
int countInTrace (const juce::String& text)
{
    const auto all = VeskPaths::productDir().getChildFile ("vesk_diag.txt").loadFileAsString();
    int n = 0;
    for (int i = all.indexOf (text); i >= 0; i = all.indexOf (i + 1, text))
        ++n;
    return n;
}

/** The window's colour at a point of a fresh render. */
juce::Colour pixel (juce::Component& c, juce::Point<int> at)
{
    return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (at.x, at.y);
}

} // namespace

TEST (EditorWindow, OpensAtTheStoredScaleClampedToHalfAndDouble)
{
    struct Case
    {
        juce::var stored;
        int width;
    };
    const Case cases[] = { { 3.0, 1800 }, { 0.25, 450 }, { juce::var(), 900 }, { 1.5, 1350 } };
    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& state = rig.processor().getParameterState().state;
        if (! c.stored.isVoid())
            state.setProperty ("uiScale", c.stored, nullptr);
        auto& editor = rig.open();
        EXPECT_EQ (editor.getWidth(), c.width);
        const double z = c.width / 900.0;
        EXPECT_DOUBLE_EQ ((double) state.getProperty ("uiScale"), (double) (float) z);
        EXPECT_NEAR (rig.processor().settings().getDouble ("uiScale", 0.0), z, 1.0e-6);
        EXPECT_FLOAT_EQ (vkAlertScale(), (float) z);
        EXPECT_EQ (editor.panel().getTransform(), juce::AffineTransform::scale ((float) z));
        EXPECT_EQ (editor.bar().getBounds(), juce::Rectangle<int> (0, 0, 900, 52));
    }
}

TEST (EditorWindow, HeightFollowsTheWidthUnderTheDisplayCap)
{
    const veskdisplays::List one { displayOf ({ 0, 0, 1920, 1080 }, 1000) };
    const int cap = VeskWindowConstrainer::displayCapPx ({ 100, 100, 1350, 1800 }, 1.0, one);
    EXPECT_EQ (cap, 950);
    const auto fit = veskFitEditorWindow (1200, 1350, cap);
    EXPECT_EQ (fit.height, 950);
    EXPECT_EQ (fit.viewportDesignH, 633);
    EXPECT_EQ (fit.maxScrollY, 567);

    // No display: uncapped. A short panel never makes the window lower than 92 design pixels.
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ 0, 0, 900, 900 }, 1.0, {}), 100000);
    EXPECT_EQ (veskFitEditorWindow (1200, 1350, 100000).height, 1800);
    EXPECT_EQ (veskFitEditorWindow (1200, 1350, 100000).maxScrollY, 0);
    EXPECT_EQ (veskFitEditorWindow (40, 1800, 950).height, 184);

    // The display that shows most of the window caps it; equal overlaps go to the later one.
    const veskdisplays::List two { displayOf ({ 0, 0, 1920, 1080 }, 1040), displayOf ({ 1920, 0, 1280, 800 }, 760) };
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ 1900, 0, 900, 600 }, 1.0, two), 722);
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ 1820, 0, 200, 600 }, 1.0, two), 722);
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ 100, 0, 900, 600 }, 1.0, two), 988);
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ -5000, 0, 900, 600 }, 1.0, two), 988);
}

TEST (EditorWindow, TheStandaloneCapCountsTheWindowFrame)
{
    // A title bar of 26 and borders of 4: 34 px of frame in height.
    const juce::BorderSize<int> frame (30, 4, 4, 4);
    const struct
    {
        const char* what;
        veskdisplays::List displays;
        juce::Rectangle<int> editor;
        int pluginCap, standaloneCap;
    } cases[] = {
        { "1920 x 1080", { displayOf ({ 0, 0, 1920, 1080 }) }, { 104, 69, 1080, 900 }, 1026, 992 },
        { "1280 x 720 with a dock", { displayOf ({ 0, 0, 1280, 720 }, 690) }, { 40, 60, 900, 600 }, 656, 622 },
        // The frame counts in which display shows most of the window.
        { "two displays", { displayOf ({ 0, 0, 1920, 1080 }), displayOf ({ 0, 1080, 1920, 1200 }) },
          { 0, 730, 900, 700 }, 1140, 992 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VeskWindowConstrainer::displayCapPx (c.editor, 1.0, c.displays), c.pluginCap) << c.what;
        EXPECT_EQ (VeskWindowConstrainer::displayCapPx (c.editor, 1.0, c.displays, frame), c.standaloneCap) << c.what;
    }
    EXPECT_EQ (VeskWindowConstrainer::displayCapPx ({ 0, 0, 900, 900 }, 1.0, {}, frame), 100000);

    // A window is moved wholly into the user area of the display that shows most of it.
    const veskdisplays::List two { displayOf ({ 0, 0, 1920, 1080 }, 1040), displayOf ({ 1920, 0, 1280, 1024 }) };
    using P = juce::Point<int>;
    EXPECT_EQ (VeskWindowConstrainer::positionOnDisplay ({ 100, 39, 1088, 1026 }, two), P (100, 14));
    EXPECT_EQ (VeskWindowConstrainer::positionOnDisplay ({ 100, 10, 1088, 1026 }, two), P (100, 10));
    EXPECT_EQ (VeskWindowConstrainer::positionOnDisplay ({ 2600, 500, 908, 700 }, two), P (2292, 324));
    EXPECT_EQ (VeskWindowConstrainer::positionOnDisplay ({ 900, -50, 2000, 1200 }, two), P (0, 0));
    EXPECT_EQ (VeskWindowConstrainer::positionOnDisplay ({ 100, 900, 908, 700 }, {}), P (100, 900));
}

TEST (EditorWindow, WideningTheStandaloneKeepsTheWholeWindowOnItsDisplay)
{
    const struct
    {
        const char* what;
        veskdisplays::List displays;
        juce::Point<int> topLeft;
        int expectedY; // the window's top after the widening
    } cases[] = {
        { "1920 x 1080 at y 39", { displayOf ({ 0, 0, 1920, 1080 }) }, { 100, 39 }, 39 },
        { "1920 x 1080 lower down", { displayOf ({ 0, 0, 1920, 1080 }) }, { 100, 70 }, 1080 - 1026 },
        { "1280 x 720 with a dock", { displayOf ({ 0, 0, 1280, 720 }, 690) }, { 20, 30 }, 30 },
        { "a tall second display", { displayOf ({ 0, 0, 1920, 1080 }), displayOf ({ 1920, 0, 1440, 2560 }) },
          { 2000, 1400 }, 2560 - 1204 },
    };
    for (const auto& c : cases)
    {
        vesktest::ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
        EditorRig rig (c.displays);
        auto& editor = rig.open();
        StandaloneWindow window (editor, c.topLeft);
        const auto& display = *veskdisplays::holdingMost (c.displays, window.getScreenBounds());
        const int windowCap = (int) std::lround (display.userArea.getHeight() * 0.95);
        ASSERT_EQ (window.getHeight() - editor.getHeight(), 34) << c.what; // the frame the window adds

        // The user drags the resize corner 180 px to the right: zoom 1.2.
        const auto corner = window.getLocalPoint (&editor, editor.getLocalBounds().getBottomRight() - juce::Point<int> (9, 9));
        PeerDriver (window).drag (corner, corner + juce::Point<int> (180, 0));
        ASSERT_EQ (editor.getWidth(), 1080) << c.what;

        const int natH = (int) std::lround (editor.panel().totalHeight() * 1.2);
        EXPECT_EQ (editor.getHeight(), juce::jmin (natH, windowCap - 34)) << c.what;
        EXPECT_EQ (window.getHeight(), editor.getHeight() + 34) << c.what;
        EXPECT_LE (window.getHeight(), windowCap) << c.what;
        EXPECT_TRUE (display.userArea.contains (window.getScreenBounds()))
            << c.what << ": " << window.getScreenBounds().toString();
        EXPECT_EQ (window.getY(), c.expectedY) << c.what;
    }
}

TEST (EditorWindow, ATallPanelScrollsInsideTheCappedWindow)
{
    // The editor sits at (0, 0): on the one display, or on the second of two.
    const struct
    {
        const char* what;
        veskdisplays::List displays;
        int cap;
    } cases[] = {
        { "1920 x 1080", { displayOf ({ 0, 0, 1920, 1080 }) }, 1026 },
        { "1280 x 720 with a dock", { displayOf ({ 0, 0, 1280, 720 }, 690) }, 656 },
        { "two displays", { displayOf ({ -2560, 0, 2560, 1440 }), displayOf ({ 0, 0, 1920, 1080 }, 1040) }, 988 },
    };
    for (const auto& c : cases)
    {
        ManualClock clock;
        EditorRig rig (c.displays);
        rig.setAllCollapsed (false);
        auto& editor = rig.open();
        rig.showOnDesktop();
        auto& panel = editor.panel();
        const int natH = panel.totalHeight();
        ASSERT_GT (natH, c.cap) << c.what;

        EXPECT_EQ (editor.getHeight(), c.cap) << c.what;
        EXPECT_EQ (panel.maxScrollY, natH - c.cap) << c.what;
        EXPECT_TRUE (panel.scrollRangeSeen) << c.what;
        EXPECT_EQ (panel.lastScrollMs, clock.nowMs()) << c.what;

        // A wider window keeps the capped height; the range is stamped only the first time.
        clock.advance (5000);
        editor.setSize (1350, editor.getHeight());
        EXPECT_EQ (editor.getHeight(), c.cap) << c.what;
        EXPECT_EQ (panel.maxScrollY, natH - (int) std::lround (c.cap / 1.5)) << c.what;
        EXPECT_EQ (panel.lastScrollMs, clock.nowMs() - 5000) << c.what;

        // Collapsing sections pulls a scroll offset beyond the new range back.
        panel.scrollY = panel.maxScrollY;
        for (int section = 0; section < 10; ++section)
            panel.setSectionCollapsed (section, true);
        EXPECT_EQ (editor.getHeight(), (int) std::lround (panel.totalHeight() * 1.5)) << c.what;
        EXPECT_EQ (panel.maxScrollY, 0) << c.what;
        EXPECT_EQ (panel.scrollY, 0) << c.what;
    }
}

TEST (EditorWindow, EditorWindowsDimTheWholeEditorUntilTheNextTickAfterTheLastCloses)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& panel = editor.panel();
    auto& popouts = panel.popouts;
    auto& draw = VeskPanelPopouts::ensure (popouts.drawEditor, "drawEditor");
    auto& listen = VeskPanelPopouts::ensure (popouts.listenPanel, "listenPanel");
    auto& browser = VeskPanelPopouts::ensure (popouts.sampleBrowser, "sampleBrowser");
    auto& matrix = VeskPanelPopouts::ensure (popouts.modMatrix, "modMatrix");

    panel.openPopout (matrix);
    panel.followEditorWindowOpen();
    EXPECT_FALSE (editor.blocker().isVisible()); // the MOD MATRIX is no editor window

    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        { "curve editor", [&] { panel.openPopout (draw); } },
        { "LISTEN", [&] { panel.openPopout (listen); } },
        { "sample browser", [&] { panel.openPopout (browser); } },
    };
    for (const auto& [what, openIt] : opens)
    {
        openIt();
        panel.followEditorWindowOpen();
        EXPECT_TRUE (editor.blocker().isVisible()) << what;
        EXPECT_EQ (editor.blocker().getBounds(), editor.getLocalBounds()) << what;
        EXPECT_GT (editor.getIndexOfChildComponent (&editor.blocker()),
                   editor.getIndexOfChildComponent (&editor.bar()))
            << what;
    }
    draw.content.closeContent();
    listen.content.closeContent();
    panel.followEditorWindowOpen();
    EXPECT_TRUE (editor.blocker().isVisible()); // the browser is still open
    browser.content.closeContent();
    EXPECT_TRUE (editor.blocker().isVisible()); // until the next tick
    panel.followEditorWindowOpen();
    EXPECT_FALSE (editor.blocker().isVisible());
}

TEST (EditorWindow, HidingForceClosesTheEditorWindowsAsACancelAndKeepsTheMatrix)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto& panel = editor.panel();
    auto& popouts = panel.popouts;

    auto& draw = VeskPanelPopouts::ensure (popouts.drawEditor, "drawEditor");
    std::vector<float> handedTable;
    draw.content.cycle.assign (VeskDrawEditor::cycleLength, 0.25f);
    draw.content.onLiveTable = [&] (const float* t) { handedTable.assign (t, t + VeskDrawEditor::cycleLength); };

    auto& response = VeskPanelPopouts::ensure (popouts.responseEditor, "responseEditor");
    int reverts = 0;
    response.content.remapKind = response.content.responseKind = true;
    response.content.onRevert = [&] { ++reverts; };

    auto& listen = VeskPanelPopouts::ensure (popouts.listenPanel, "listenPanel");
    auto& xy = VeskPanelPopouts::ensure (popouts.xyPopout, "xyPopout");
    auto& matrix = VeskPanelPopouts::ensure (popouts.modMatrix, "modMatrix");
    int closes = 0;
    draw.onClosed = response.onClosed = listen.onClosed = xy.onClosed = [&] { ++closes; };
    for (auto open : std::initializer_list<std::function<void()>> {
             [&] { panel.openPopout (draw); }, [&] { panel.openPopout (response); },
             [&] { panel.openPopout (listen); }, [&] { panel.openPopout (xy); }, [&] { panel.openPopout (matrix); } })
        open();

    rig.showOnDesktop();
    editor.setVisible (false);

    EXPECT_EQ (closes, 4);
    EXPECT_EQ (handedTable, std::vector<float> (VeskDrawEditor::cycleLength, 0.25f));
    EXPECT_EQ (reverts, 1); // a forced close cancels: the response curve goes back to its state at open
    EXPECT_FALSE (draw.isOnDesktop());
    EXPECT_FALSE (listen.isOnDesktop());
    EXPECT_FALSE (xy.isOnDesktop());
    EXPECT_TRUE (matrix.isOnDesktop());
    EXPECT_TRUE (matrix.isVisible());
    ASSERT_NE (popouts.drawEditor, nullptr); // kept for the next opening

    // Showing the editor again reopens nothing.
    editor.setVisible (true);
    EXPECT_FALSE (draw.isOnDesktop());
}

TEST (EditorWindow, APopoutTakesTheKeysAndEscapeThroughItsWindowClosesItAndGivesThemBack)
{
    EditorRig rig;
    rig.setActiveSlots ({ 3 });
    rig.processor().getModEngine().slots[3].source = tarvol::SourceType::xy;
    auto& editor = rig.open();
    rig.showOnDesktop();
    editor.grabKeyboardFocus();
    ASSERT_TRUE (editor.hasKeyboardFocus (true));

    // The X/Y PADS pop-out, as its drawer button opens it.
    editor.panel().xyPopOutButton.onClick();
    auto& window = *editor.panel().popouts.xyPopout;
    ASSERT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.content.hasKeyboardFocus (false));

    // A pending MIDI-learn arm takes the first Escape; the second closes the window.
    rig.processor().midiLearnArm ("cutoff", 0);
    PeerDriver popout (window);
    popout.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (rig.processor().armedId.isEmpty());
    EXPECT_TRUE (window.isOnDesktop());
    popout.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_FALSE (window.content.isSyncRunning());
    EXPECT_TRUE (editor.hasKeyboardFocus (true));

    // Opened again, it has the keys again.
    editor.panel().xyPopOutButton.onClick();
    EXPECT_TRUE (window.content.hasKeyboardFocus (false));
    PeerDriver (window).keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window.isOnDesktop());
}

// The editor takes the keys a moment after it opens; a pop-out opened in that
// moment keeps them.
TEST (EditorWindow, APopoutTakesTheKeysEvenWhenItOpensAsTheEditorOpens)
{
    EditorRig rig;
    rig.setActiveSlots ({ 3 });
    rig.processor().getModEngine().slots[3].source = tarvol::SourceType::xy;
    auto& editor = rig.open();
    rig.showOnDesktop();
    const auto opened = juce::Time::getMillisecondCounter();
    editor.panel().xyPopOutButton.onClick();
    auto& window = *editor.panel().popouts.xyPopout;
    ASSERT_TRUE (settleFocusOn (window));
    // past the editor's own moment (60 ms), with room for a slow timer thread
    while (juce::Time::getMillisecondCounter() - opened < 250)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (window.content.hasKeyboardFocus (true));
    EXPECT_FALSE (editor.hasKeyboardFocus (true));
}

TEST (EditorWindow, ScrollingWritesNoNewScaleTrace)
{
    EditorRig rig;
    rig.setAllCollapsed (false);
    auto& editor = rig.open();
    auto& panel = editor.panel();
    ASSERT_GT (panel.maxScrollY, 100);
    const int before = countInTrace ("SCALE: applyScale");
    ASSERT_GE (before, 1);

    for (int offset : { 40, 80, 100 })
    {
        panel.scrollY = offset;
        editor.applyScale();
    }
    EXPECT_EQ (countInTrace ("SCALE: applyScale"), before);

    editor.setSize (1000, editor.getHeight()); // a new fit is traced
    EXPECT_EQ (countInTrace ("SCALE: applyScale"), before + 1);
}

TEST (EditorWindow, TheRingFollowsTheBorderIndex)
{
    EditorRig rig;
    rig.processor().getParameterState().state.setProperty ("uiScale", 2.0, nullptr);
    auto& editor = rig.open();
    ASSERT_EQ (editor.getWidth(), 1800);
    auto& state = rig.processor().getParameterState().state;
    const int y = editor.getHeight() / 2;

    state.setProperty ("uiBorderColor", -1, nullptr);
    const auto plainEdge = pixel (editor, { 1, y }), plainInside = pixel (editor, { 6, y });
    state.setProperty ("uiBorderColor", 6, nullptr);
    const auto aboveRange = pixel (editor, { 1, y });
    EXPECT_NE (aboveRange, plainEdge);
    state.setProperty ("uiBorderColor", 5, nullptr);
    EXPECT_EQ (pixel (editor, { 1, y }), aboveRange) << "an index above the last colour shows the last";

    state.setProperty ("uiBorderColor", 2, nullptr);
    const auto ring = veskborder::colour (2);
    for (int x : { 0, 3 })
    {
        const auto edge = pixel (editor, { x, y });
        EXPECT_NE (edge, plainEdge) << x;
        EXPECT_GT (edge.getBlue(), plainEdge.getBlue()) << x; // #2AD7FF over the dark panel
        EXPECT_LT (std::abs (edge.getRed() - (int) std::lround (plainEdge.getRed() * 0.6 + ring.getRed() * 0.4)), 4)
            << x;
    }
    EXPECT_EQ (pixel (editor, { 6, y }), plainInside); // 4 px wide at 1800
}
