// The pop-out window template on the Xvfb desktop: geometry kept in a
// temporary settings file, wheel zoom, following the editor, closing.
#include "support/ui/PeerDriver.h"
#include "ui/common/AlwaysOnTop.h"
#include "ui/common/PopoutRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** A content whose whole area is its title strip. */
struct StripContent : VeskPlainPopoutContent
{
    void mouseDown (const juce::MouseEvent& e) override { onDragHandleDown (e); }
    void mouseDrag (const juce::MouseEvent& e) override { onDragHandleDrag (e); }
    void mouseUp (const juce::MouseEvent& e) override { onDragHandleUp (e); }
};

using Window = VeskDesktopContentWindow<StripContent>;

/** The rig with windows of the strip content, opened as an opener does:
    the window, then its content shown. */
struct WindowRig : PopoutRig
{
    static std::unique_ptr<Window> make (const char* name) { return PopoutRig::make<StripContent> (name); }

    void open (Window& w)
    {
        w.openWindow (&processor(), anchor.getScreenBounds(), &anchor);
        w.content.setVisible (true);
    }
};

/** A one-step drag of a desktop window through its peer. A dragged window
    follows the pointer itself, so the pointer is put where the drag ends.
    The pointer is the display's own, shared by every test running at once
    on it: the tests that move it take turns, and park it in the screen's
    far corner, away from every test window, when they are done. */
void dragWindow (juce::Component& w, juce::Point<int> from, juce::Point<int> to)
{
    juce::InterProcessLock pointer ("VeskTestsDisplayPointer");
    const juce::InterProcessLock::ScopedLockType turn (pointer);
    juce::Desktop::setMousePosition (w.getScreenPosition() + to);
    PeerDriver (w).drag (from, to, 1);
    // Left over a window, the pointer would hover whatever control another
    // test's window puts there, and that control would repaint on its own.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
}

bool registered (juce::Component& w)
{
    for (auto& entry : VeskDialogs::alwaysOnTopRegistry())
        if (entry.getComponent() == &w)
            return true;
    return false;
}
} // namespace

TEST (PopoutWindow, FirstOpenIsCentredAndADragIsRememberedAsTheOffsetFromTheEditor)
{
    WindowRig rig;
    auto w = rig.make ("modMatrix");
    int closed = 0;
    w->onClosed = [&] { ++closed; };

    EXPECT_FALSE (w->isOnDesktop());
    rig.open (*w);
    EXPECT_EQ (w->getBounds(), juce::Rectangle<int> (200, 200, 1100, 700)); // centred on the editor
    EXPECT_TRUE (w->isOnDesktop());
    EXPECT_TRUE (w->isVisible());
    EXPECT_TRUE (w->isAlwaysOnTop());
    EXPECT_TRUE (registered (*w));
    EXPECT_TRUE (w->isFollowTimerRunning());
    EXPECT_FALSE (rig.settings().containsKey ("modMatrixX")); // opening stores nothing

    dragWindow (*w, { 40, 10 }, { 140, 60 });
    EXPECT_EQ (w->getPosition(), juce::Point<int> (300, 250));
    EXPECT_EQ (rig.settings().getInt ("modMatrixX", -1), 0);
    EXPECT_EQ (rig.settings().getInt ("modMatrixY", -1), 50);
    ASSERT_TRUE (rig.settings().saveNow());
    const auto file = GlobalUiSettings::readFile (GlobalUiSettings::settingsFile());
    EXPECT_EQ (file["modMatrixY"], "50");
    EXPECT_EQ (file["modMatrixW"], "1100");
    EXPECT_EQ (file["modMatrixH"], "700");

    // The editor moves: the window keeps its offset, and following stores nothing.
    rig.anchor.setTopLeftPosition (400, 260);
    w->followTick();
    EXPECT_EQ (w->getPosition(), juce::Point<int> (400, 310));
    EXPECT_EQ (rig.settings().getInt ("modMatrixX", -1), 0);

    // While a drag is held the follow timer leaves the window alone.
    w->dragging = true;
    rig.anchor.setTopLeftPosition (420, 260);
    w->followTick();
    EXPECT_EQ (w->getPosition(), juce::Point<int> (400, 310));
    w->dragging = false;
    rig.anchor.setTopLeftPosition (400, 260);

    w->content.closeContent();
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (w->isOnDesktop());
    EXPECT_FALSE (w->isFollowTimerRunning());
    EXPECT_FALSE (registered (*w));
    w->forceClose(); // already closed: nothing happens
    EXPECT_EQ (closed, 1);

    rig.anchor.setTopLeftPosition (500, 100);
    rig.open (*w);
    EXPECT_EQ (w->getPosition(), juce::Point<int> (500, 150)); // the editor's position plus the stored offset
    w->forceClose();
    EXPECT_EQ (closed, 2);
    EXPECT_FALSE (w->content.isVisible());
}

TEST (PopoutWindow, StoredSizesAreCutToTheDisplayAndRaisedToTheMinimum)
{
    const juce::Rectangle<int> area (0, 0, 1920, 1080); // the rig's display
    struct Case
    {
        const char* name;
        double zoom;
        int w, h;
        juce::Point<int> expected;
    };
    const Case cases[] = {
        { "modMatrix", 1.0, 5000, 4000, { area.getWidth(), area.getHeight() } },
        { "modMatrix", 1.0, 100, 100, { 640, 400 } },
        { "modMatrix", 1.5, 100, 100, { 960, 600 } },
        { "modMatrix", 7.0, 0, 0, { juce::jmin (2200, area.getWidth()), juce::jmin (1400, area.getHeight()) } },
        { "modMatrix", 0.1, 0, 0, { 660, 420 } },
        { "patternWindow", 1.0, 0, 0, { 1040, juce::jmin (1206, area.getHeight()) } },
    };
    for (const auto& c : cases)
    {
        WindowRig rig;
        const juce::String name (c.name);
        rig.settings().setValue (name + "Zoom", c.zoom);
        if (c.w > 0)
        {
            rig.settings().setValue (name + "W", c.w);
            rig.settings().setValue (name + "H", c.h);
        }
        auto w = rig.make (c.name);
        rig.open (*w);
        EXPECT_EQ (juce::Point<int> (w->getWidth(), w->getHeight()), c.expected) << c.name << " " << c.w;
        EXPECT_TRUE (area.contains (w->getBounds())) << c.name;
    }
}

TEST (PopoutWindow, ModifierWheelZoomsInTenthsWithinTheRangeKeepingTheTopLeft)
{
    WindowRig rig;
    auto w = rig.make ("modMatrix");
    rig.open (*w);
    PeerDriver driver (*w);
    const auto topLeft = w->getPosition();
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    driver.wheel ({ 100, 100 }, 0.25f); // no modifier: no zoom
    EXPECT_DOUBLE_EQ (w->zoom, 1.0);
    EXPECT_FALSE (rig.settings().containsKey ("modMatrixZoom"));

    driver.wheel ({ 100, 100 }, 0.25f, ctrl);
    EXPECT_DOUBLE_EQ (w->zoom, 1.1);
    EXPECT_EQ (w->getBounds(), juce::Rectangle<int> (topLeft.x, topLeft.y, 1210, 770));
    EXPECT_DOUBLE_EQ (rig.settings().getDouble ("modMatrixZoom", 0.0), 1.1);
    EXPECT_EQ (rig.settings().getInt ("modMatrixW", 0), 1210);

    driver.wheel ({ 100, 100 }, -0.25f, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    driver.wheel ({ 100, 100 }, -0.25f, ctrl);
    EXPECT_DOUBLE_EQ (w->zoom, 0.9);
    EXPECT_EQ (w->getBounds(), juce::Rectangle<int> (topLeft.x, topLeft.y, 990, 630));

    for (int i = 0; i < 8; ++i)
        driver.wheel ({ 50, 50 }, -0.25f, ctrl);
    EXPECT_DOUBLE_EQ (w->zoom, 0.6);
    EXPECT_EQ (w->getWidth(), 660);

    for (int i = 0; i < 20; ++i)
        driver.wheel ({ 50, 50 }, 0.25f, ctrl);
    EXPECT_DOUBLE_EQ (w->zoom, 2.0);
    EXPECT_EQ (w->getPosition(), topLeft);
    const auto atTop = w->getBounds();
    rig.settings().setValue ("modMatrixW", 1); // a step past 2.0 writes nothing
    driver.wheel ({ 50, 50 }, 0.25f, ctrl);
    EXPECT_EQ (w->getBounds(), atTop);
    EXPECT_EQ (rig.settings().getInt ("modMatrixW", 0), 1);
}

TEST (PopoutWindow, ListenWindowKeepsItsProportionAndNeverGoesBelowZoom03)
{
    struct Case
    {
        int areaW, areaH;
        double storedZoom, expectedZoom;
    };
    const Case cases[] = {
        { 1920, 1080, 1.0, 1.0 },
        { 1920, 1080, 2.0, 1080.0 / 605.0 },
        { 300, 300, 1.0, 300.0 / 605.0 },
        { 100, 100, 1.0, 0.3 },
    };
    for (const auto& c : cases)
    {
        WindowRig rig;
        const juce::Rectangle<int> area (0, 0, c.areaW, c.areaH);
        rig.settings().setValue ("listenPanelZoom", c.storedZoom);
        auto listen = PopoutRig::make<VeskPlainPopoutContent> ("listenPanel");
        auto& w = *listen;
        {
            ScopedDisplays small ({ displayOf (area) });
            w.openWindow (&rig.processor(), rig.anchor.getScreenBounds(), &rig.anchor);
        }
        const int width = (int) std::lround (460 * c.expectedZoom);
        EXPECT_EQ (width, w.getWidth()) << c.areaW;
        EXPECT_EQ (w.getHeight(), (int) std::lround (605 * c.expectedZoom)) << c.areaW;
        EXPECT_NEAR (w.zoom, juce::jmax (0.3, width / 460.0), 1.0e-9) << c.areaW; // the zoom follows the width
        EXPECT_EQ (w.content.getWidth(), 460);
        EXPECT_EQ (w.content.getHeight(), 605);
    }

    // A border drag keeps 460 : 605 and stores the zoom it gives.
    WindowRig rig;
    auto listen = PopoutRig::make<VeskPlainPopoutContent> ("listenPanel");
    auto& w = *listen;
    w.openWindow (&rig.processor(), rig.anchor.getScreenBounds(), &rig.anchor);
    PeerDriver (w).drag ({ 457, 602 }, { 549, 602 }, 1);
    EXPECT_EQ (w.getWidth(), 552);
    EXPECT_NEAR (w.getHeight(), 552 * 605.0 / 460.0, 1.0);
    EXPECT_NEAR (w.zoom, 1.2, 1.0e-9);
    EXPECT_NEAR (rig.settings().getDouble ("listenPanelZoom", 0.0), 1.2, 1.0e-9);
    EXPECT_EQ (rig.settings().getInt ("listenPanelW", 0), 552);
}

TEST (PopoutWindow, TheWindowTableNamesEveryPopoutWithItsSizes)
{
    struct Row
    {
        const char* name;
        int dw, dh, mw, mh;
    };
    const Row rows[] = {
        { "drawEditor", 760, 476, 640, 420 },     { "msegEditor", 760, 476, 640, 420 },
        { "remapEditor", 760, 508, 640, 452 },    { "responseEditor", 760, 476, 640, 420 },
        { "eqEditor", 760, 476, 720, 460 },       { "modMatrix", 1100, 700, 640, 400 },
        { "patternWindow", 1040, 1206, 860, 608 }, { "sequenceEditor", 960, 480, 860, 330 },
        { "rezPopout", 760, 440, 560, 340 },      { "sampleBrowser", 760, 560, 720, 480 },
        { "xyPopout", 340, 370, 200, 100 },       { "macroPopout", 460, 280, 140, 100 },
        { "listenPanel", 460, 605, 276, 363 },
    };
    const auto& table = veskPopoutWindows();
    ASSERT_EQ (table.size(), std::size (rows));
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ (table[i].name, rows[i].name);
        EXPECT_EQ (table[i].defaultWidth, rows[i].dw) << rows[i].name;
        EXPECT_EQ (table[i].defaultHeight, rows[i].dh) << rows[i].name;
        EXPECT_EQ (table[i].minWidth, rows[i].mw) << rows[i].name;
        EXPECT_EQ (table[i].minHeight, rows[i].mh) << rows[i].name;
        const auto expected = i >= 12 ? VeskWindowSizing::fixedAspect
                                      : (i >= 10 ? VeskWindowSizing::paneFitting : VeskWindowSizing::standard);
        EXPECT_EQ (table[i].sizing, expected) << rows[i].name;
    }

    // Each window keeps its own geometry, though two show the same content.
    WindowRig rig;
    auto mseg = rig.make ("msegEditor");
    auto draw = rig.make ("drawEditor");
    rig.open (*mseg);
    dragWindow (*mseg, { 40, 10 }, { 90, 30 });
    rig.open (*draw);
    EXPECT_EQ (draw->getBounds(), juce::Rectangle<int> (300 + 450 - 380, 200 + 350 - 238, 760, 476));
    EXPECT_FALSE (rig.settings().containsKey ("drawEditorX"));
}

TEST (PopoutWindow, OpeningTakesTheKeysAndEscapeClosesItAndGivesThemBack)
{
    // A content that takes no keys of its own: the window itself has to close on Escape.
    WindowRig rig;
    rig.anchor.setWantsKeyboardFocus (true);
    rig.anchor.grabKeyboardFocus();
    ASSERT_TRUE (rig.anchor.hasKeyboardFocus (false));
    auto w = rig.make ("drawEditor");
    int closed = 0;
    w->onClosed = [&] { ++closed; };

    rig.open (*w);
    EXPECT_TRUE (w->hasKeyboardFocus (true));
    EXPECT_FALSE (rig.anchor.hasKeyboardFocus (true));

    // Keys with a modifier and other keys leave it open.
    PeerDriver driver (*w);
    driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    driver.keyPress (juce::KeyPress ('a', {}, 'a'));
    EXPECT_TRUE (w->isOnDesktop());

    driver.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (w->isOnDesktop());
    EXPECT_FALSE (w->content.isVisible());
    EXPECT_TRUE (rig.anchor.hasKeyboardFocus (false));

    // Reopened, it takes the keys again though its content was hidden by the close.
    rig.open (*w);
    EXPECT_TRUE (w->hasKeyboardFocus (true));
    PeerDriver (*w).keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closed, 2);
    EXPECT_TRUE (rig.anchor.hasKeyboardFocus (false));
}
