// The preset browser's desktop window: where it opens, its zoom, dragging by
// the top strip, the geometry it remembers beside the editor, and closing.
#include "ui/common/VeskCursors.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/VeskBorder.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/presets/BrowserRig.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** A one-step drag through the window's peer with the display's shared
    pointer (the tests that move it take turns), parked far away afterwards. */
void dragWindow (juce::Component& w, juce::Point<int> from, juce::Point<int> to)
{
    // A named juce::InterProcessLock is held across processes, so test binaries running in
    // parallel take turns as well. The scoped lock below lives to the end of the function, which
    // keeps the parking move at the end inside the same turn.
    juce::InterProcessLock pointer ("VeskTestsDisplayPointer");
    const juce::InterProcessLock::ScopedLockType turn (pointer);
    // The target is worked out from the window's position before the drag moves it. Code that
    // reads the live screen pointer during a drag, as juce::ComponentDragger does for desktop
    // windows, then finds the pointer already at the end point.
    juce::Desktop::setMousePosition (w.getScreenPosition() + to);
    PeerDriver (w).drag (from, to, 1);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    // getBottomRight() lies one past the last pixel, so one is taken off in both directions to
    // stay on the display.
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));
}
} // namespace

// Calls the static bounds calculation directly, with no window or settings file, so each row
// depends only on its four inputs: stored geometry, zoom, editor rectangle and displays.
TEST (BrowserWindow, OpeningBoundsComeFromTheEditorTheSettingsAndTheDisplay)
{
    const juce::Rectangle<int> editor (300, 200, 900, 700);
    const veskdisplays::List one { displayOf ({ 0, 0, 1920, 1080 }) };
    const veskdisplays::List small { displayOf ({ 0, 0, 1000, 600 }) };
    // A default StoredGeometry stands for empty settings. The other three fill in a size, a size
    // with an offset, and half an offset; the offset counts from the editor's top left corner, not
    // from the display's.
    veskdesktop::StoredGeometry none, sized, placed, onlyX;
    sized.w = 1000;
    sized.h = 600;
    placed = sized;
    placed.x = 30;
    placed.y = -20;
    onlyX.x = 30;
    // The default 900 × 700 is first raised to the minimum, 810 × 506 times the zoom, then centred
    // on the editor and fitted to the display. The narrow editor has its centre at x 550, so 810
    // wide starts at 550 - 405 = 145. At zoom 1.5 the size becomes 1215 × 759 around (750, 550),
    // giving 142.5 and 170.5, rounded to 143 and 171. With the editor at (1500, 700) the offset
    // asks for (1530, 680), pulled back to 1920 - 1000 = 920 and 1080 - 600 = 480.
    const struct
    {
        const char* what;
        veskdesktop::StoredGeometry stored;
        double zoom;
        juce::Rectangle<int> anchor;
        veskdisplays::List displays;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "empty settings: the editor's width by 700, centred", none, 1.0, editor, one, { 300, 200, 900, 700 } },
        { "no editor width: 900", none, 1.0, { 500, 400, 0, 0 }, {}, { 0, 0, 900, 700 } },
        { "narrow editor: the minimum width", none, 1.0, { 300, 200, 500, 300 }, one, { 145, 0, 810, 700 } },
        { "zoom 1.5 raises the minimum", none, 1.5, editor, one, { 143, 171, 1215, 759 } },
        { "a small display wins over the minimum", none, 1.5, { 0, 0, 900, 500 }, small, { 0, 0, 1000, 600 } },
        { "stored size and offset", placed, 1.0, editor, one, { 330, 180, 1000, 600 } },
        { "an offset needs both halves", onlyX, 1.0, editor, one, { 300, 200, 900, 700 } },
        { "an offset off the display is pulled back", placed, 1.0, { 1500, 700, 900, 700 }, one, { 920, 480, 1000, 600 } },
        { "no display: the offset is ignored", placed, 1.0, editor, {}, { 0, 0, 1000, 600 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VeskPresetBrowser::openingBounds (c.stored, c.zoom, c.anchor, c.displays), c.expected) << c.what;
}

// Checks the state a user without stored settings starts from, then the pixels. The bounds equal
// the first row of the case table above, so the rig's editor stands at (300, 200) and is 900 wide.
TEST (BrowserWindow, FirstOpenWithEmptySettingsShowsPresetsSortedByPackAtZoomOne)
{
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    EXPECT_TRUE (w.isOnDesktop() && w.isVisible() && w.isAlwaysOnTop());
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (300, 200, 900, 700));
    EXPECT_DOUBLE_EQ (w.zoom, 1.0);
    EXPECT_EQ (rig.content().view, VeskPresetBrowserContent::presetsView);
    EXPECT_FALSE (rig.content().showMap);
    EXPECT_TRUE (rig.content().presetTable.isVisible());
    EXPECT_FALSE (rig.content().sectionTable.isVisible() || rig.content().mapView.isVisible());
    EXPECT_EQ (rig.content().sortKey, 1);
    EXPECT_TRUE (rig.content().sortForwards);
    // At zoom 1 content and window share one coordinate system; at other zooms the content's own
    // size is the window's divided by the zoom.
    EXPECT_EQ (rig.content().getBounds(), w.getLocalBounds());
    EXPECT_TRUE (w.isFollowTimerRunning());
    EXPECT_FALSE (rig.settings().containsKey ("presetBrowserW")); // opening stores nothing

    // What the window looks like: the panel background and the acid frame.
    const auto image = renderComponent (w);
    writeSnapshot (image, "BrowserWindow", "firstOpen");
    EXPECT_EQ (image.getWidth(), 900);
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 41), vkBgPanel, 6)); // between the top bar and the lock row
    EXPECT_FALSE (coloursNear (image.getPixelAt (0, 41), vkBgPanel, 6));   // the frame
    // A second render must match pixel for pixel: painting may not depend on time or change what
    // the next paint draws.
    EXPECT_TRUE (identical (image, renderComponent (w)));
}

// Goes through rounding, the upper limit, the early return for an unchanged zoom, and the minimum
// size, which grows with the zoom.
TEST (BrowserWindow, SetZoomRoundsToTenthsClampsAndResizesInProportion)
{
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    const struct
    {
        // The zoom is rounded to one decimal, with 1.05 going up to 1.1, and 2.5 is cut to the
        // limit of 2.0.
        double requested, zoom;
    } cases[] = { { 0.64, 0.6 }, { 0.66, 0.7 }, { 2.5, 2.0 }, { 1.04, 1.0 }, { 1.05, 1.1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        w.setZoom (1.0);
        // No case rounds to 1.3, so the requested zoom is a real change each time. Without this
        // step 1.04 would round to the zoom already set and take the path that stores nothing.
        w.setZoom (1.3);
        w.setZoom (c.requested);
        EXPECT_DOUBLE_EQ (w.zoom, c.zoom);
        EXPECT_DOUBLE_EQ (rig.settings().getDouble ("presetBrowserZoom", 0.0), c.zoom);
        // The content is laid out in unscaled units and then magnified, so its width is the
        // window's width divided by the zoom actually used, not by the one requested.
        EXPECT_EQ (w.content.getWidth(), juce::roundToInt (w.getWidth() / c.zoom));
        EXPECT_EQ (w.content.zoomLabel.getText(), juce::String (juce::roundToInt (c.zoom * 100)) + "%");
    }

    // The current zoom again changes and stores nothing.
    w.setZoom (1.0);
    // 9.0 lies above the limit of 2.0, so setZoom() cannot have written it. If it is still there
    // afterwards, nothing was stored.
    rig.settings().setValue ("presetBrowserZoom", 9.0);
    const auto bounds = w.getBounds();
    // 1.02 rounds to 1.0, the zoom already set. The comparison is therefore made after rounding.
    w.setZoom (1.02);
    EXPECT_EQ (w.getBounds(), bounds);
    EXPECT_DOUBLE_EQ (rig.settings().getDouble ("presetBrowserZoom", 0.0), 9.0);

    // At 1.5 the window is never smaller than 1215 × 759.
    w.setBounds (w.getX(), w.getY(), 700, 400);
    // Scaling 700 × 400 by 1.5 gives 1050 × 600, below the minimum both ways, so both sides are
    // raised: 810 × 1.5 = 1215 and 506 × 1.5 = 759.
    w.setZoom (1.5);
    EXPECT_EQ (w.getWidth(), 1215);
    EXPECT_EQ (w.getHeight(), 759);
    // The constrainer has to follow the zoom too, or dragging an edge could shrink the window
    // below what setZoom() allows.
    EXPECT_EQ (w.resizeConstrainer.getMinimumWidth(), 1215);
    EXPECT_EQ (w.resizeConstrainer.getMinimumHeight(), 759);
    EXPECT_EQ (w.content.getWidth(), 810);
    // The settings hold window pixels, not the content's 810 unscaled units.
    EXPECT_EQ (rig.settings().getInt ("presetBrowserW", 0), 1215);
}

// The steps build on one another, so each expected zoom is the result of the whole sequence so
// far: 1.1, 1.2, 1.1, 1.0 and 1.0 again.
TEST (BrowserWindow, CtrlOrAltWheelZoomsByATenthAndAPlainWheelDoesNot)
{
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    PeerDriver peer (w);
    const juce::Point<int> over (450, 20); // the header, away from every scrolling list
    const struct
    {
        float delta;
        juce::ModifierKeys mods;
        double zoom;
    } steps[] = { { 0.3f, juce::ModifierKeys::ctrlModifier, 1.1 },
                  { 0.3f, juce::ModifierKeys::altModifier, 1.2 },
                  { 0.0f, juce::ModifierKeys::ctrlModifier, 1.1 }, // no vertical delta zooms out
                  { -0.3f, juce::ModifierKeys::altModifier, 1.0 },
                  { 0.3f, {}, 1.0 } };
    for (const auto& s : steps)
    {
        // One event changes the zoom by a tenth whatever its delta. The step with zero vertical
        // delta puts 0.2 in the last argument instead, so that a wheel event with some movement
        // still arrives.
        peer.wheel (over, s.delta, s.mods, s.delta == 0.0f ? 0.2f : 0.0f);
        EXPECT_DOUBLE_EQ (w.zoom, s.zoom) << s.delta;
    }
}

// Follows one offset through its life: set by a drag, stored, kept while the editor moves, and
// applied again on reopening.
TEST (BrowserWindow, TheTopStripDragsTheWindowAndTheOffsetFromTheEditorIsStored)
{
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    const auto start = w.getPosition();

    // Below the 44-pixel strip (on the lock row's background) nothing moves.
    dragWindow (w, { 5 + 600, 45 }, { 105 + 600, 95 });
    EXPECT_EQ (w.getPosition(), start);

    // Row 40 is inside the strip. The move is purely horizontal, so the stored offset must be
    // exactly (30, 0).
    dragWindow (w, { 600, 40 }, { 630, 40 });
    EXPECT_EQ (w.getPosition(), start + juce::Point<int> (30, 0));
    // The fallback of -1 tells a stored 0 from a missing key, which matters for the Y offset
    // below. X is 330 - 300 = 30, relative to the editor.
    EXPECT_EQ (rig.settings().getInt ("presetBrowserX", -1), 30);
    EXPECT_EQ (rig.settings().getInt ("presetBrowserY", -1), 0);
    // The drag stores the size together with the offset, although only the position changed.
    EXPECT_EQ (rig.settings().getInt ("presetBrowserW", -1), 900);
    EXPECT_EQ (rig.settings().getInt ("presetBrowserH", -1), 700);

    // The editor moves: the window keeps its offset; reopening finds it there.
    rig.anchor.getTopLevelComponent()->setTopLeftPosition (100, 100);
    // The follow step is called directly instead of waiting for its timer. The editor at (100,
    // 100) plus the offset (30, 0) gives (130, 100).
    w.followTick();
    EXPECT_EQ (w.getPosition(), juce::Point<int> (130, 100));
    w.close();
    // Moved while the browser is closed and not following, so the new place can only come from the
    // stored offset: 400 + 30 = 430. The reference w stays usable because closing does not destroy
    // the window.
    rig.anchor.getTopLevelComponent()->setTopLeftPosition (400, 150);
    rig.open();
    EXPECT_EQ (w.getPosition(), juce::Point<int> (430, 150));

    // The handle's width is simply larger than any window, so it needs no update on resizing; only
    // the height of 44 limits it.
    EXPECT_EQ (w.getDragHandleBounds(), juce::Rectangle<int> (0, 0, 1000000, 44));
    // The strip's lower edge is exclusive: row 43 still belongs to it and row 44 does not.
    EXPECT_EQ (rig.content().getBackgroundCursor ({ 10, 43 }), veskWindowDragCursor());
    EXPECT_EQ (rig.content().getBackgroundCursor ({ 10, 44 }), juce::MouseCursor (juce::MouseCursor::ParentCursor));
    w.setZoom (2.0); // the strip stays 44 window pixels high
    // The cursor is asked for in content units. At zoom 2 the 44 window pixels are 22 units, so 21
    // is inside and 23 outside.
    EXPECT_EQ (rig.content().getBackgroundCursor ({ 10, 21 }), veskWindowDragCursor());
    EXPECT_EQ (rig.content().getBackgroundCursor ({ 10, 23 }), juce::MouseCursor (juce::MouseCursor::ParentCursor));
}

// The order matters here: the audition is stopped first, and the owner hears of the closing after
// the geometry has been stored.
TEST (BrowserWindow, CloseStopsTheVariationHidesTheOverlayStoresAndReportsLast)
{
    BrowserRig rig;
    auto& w = *rig.browser;
    juce::StringArray calls;
    w.onMutateAuditionStop = [&] { calls.add ("stop"); };
    // Reads the setting at the moment of the callback. "closed 900" therefore proves that the
    // width was written before onClosed ran; 0 means that no width was stored.
    w.onClosed = [&] { calls.add ("closed " + juce::String (rig.settings().getInt ("presetBrowserW", 0))); };

    // Never shown: nothing to take off the desktop, nothing to store without a processor.
    w.close();
    EXPECT_EQ (calls, juce::StringArray ("closed 0"));

    calls.clear();
    rig.open();
    w.content.mutateOverlay.setVisible (true);
    // Puts the overlay by hand into the state of playing a variation, so that closing has
    // something to stop. The first close above had none and reported no "stop".
    w.content.mutateOverlay.auditionCell = 0;
    w.close();
    EXPECT_EQ (calls, juce::StringArray ({ "stop", "closed 900" }));
    EXPECT_FALSE (w.content.mutateOverlay.isVisible());
    EXPECT_FALSE (w.isOnDesktop() || w.isVisible());
    EXPECT_FALSE (w.isFollowTimerRunning());
    EXPECT_EQ (w.owner, nullptr);
    // The registry must not keep the closed window, or code that walks it would still treat the
    // window as one of those on top.
    for (auto& entry : VeskDialogs::alwaysOnTopRegistry())
        EXPECT_NE (entry.getComponent(), &w);
}

// Uses a bare window without rig or processor, as only the forwarding from content to window is of
// interest. The content's callbacks are in place from construction and look up the window's fields
// when called, so fields set later are still reached.
TEST (BrowserWindow, EveryRequestOfTheContentReachesTheEditorsCallback)
{
    VeskPresetBrowser w;
    auto& c = w.content;
    juce::StringArray seen;
    const PresetEntry entry;
    const vesksections::SectionPresetEntry section;
    // One element, so that "apply 1" below shows that the map itself arrived and not an empty one.
    const std::map<juce::String, float> variation { { "x", 1.0f } };

    // Unset fields do nothing.
    c.onLoadEntry (entry, true);
    c.onApplySection (section);
    // The one request that returns a value needs a fallback: without a callback it yields default
    // metadata.
    EXPECT_EQ (c.getLoadedMeta().name, VeskPresetMeta().name);

    w.onLoadEntry = [&] (const PresetEntry&, bool b) { seen.add (b ? "load browsing" : "load"); };
    w.onEditInfo = [&] (const PresetEntry&) { seen.add ("edit"); };
    w.onDeleteEntry = [&] (const PresetEntry&) { seen.add ("delete"); };
    w.onReanalyze = [&] (const PresetEntry&) { seen.add ("reanalyze"); };
    w.onFavoritesChanged = [&] { seen.add ("favourites"); };
    w.onPresetFileMoved = [&] (const juce::File&, const juce::File&) { seen.add ("moved"); };
    w.onMutateApply = [&] (const std::map<juce::String, float>& v) { seen.add ("apply " + juce::String (v.size())); };
    w.onMutateAudition = [&] (const std::map<juce::String, float>&) { seen.add ("audition"); };
    w.onMutateAuditionStop = [&] { seen.add ("stop"); };
    w.onMutateApplyAndSave = [&] (const std::map<juce::String, float>&) { seen.add ("save"); };
    w.getLoadedMeta = [] {
        VeskPresetMeta m;
        m.name = "Loaded";
        return m;
    };
    w.onApplySection = [&] (const vesksections::SectionPresetEntry&) { seen.add ("apply section"); };
    w.onAppendModulation = [&] (const vesksections::SectionPresetEntry&) { seen.add ("append"); };
    w.onEditSectionInfo = [&] (const vesksections::SectionPresetEntry&) { seen.add ("edit section"); };
    w.onDeleteSection = [&] (const vesksections::SectionPresetEntry&) { seen.add ("delete section"); };
    w.onSaveSectionFromCurrent = [&] { seen.add ("save section"); };
    w.onAuditionSection = [&] (const vesksections::SectionPresetEntry&) { seen.add ("audition section"); };
    w.onStopSectionAudition = [&] { seen.add ("stop section"); };

    // Sent with both values of the flag, as a fixed or dropped argument would give the same text
    // twice.
    c.onLoadEntry (entry, true);
    c.onLoadEntry (entry, false);
    c.onEditInfo (entry);
    c.onDeleteEntry (entry);
    c.onReanalyze (entry);
    c.onFavoritesChanged();
    c.onPresetFileMoved ({}, {});
    c.onMutateApply (variation);
    c.onMutateAudition (variation);
    c.onMutateAuditionStop();
    c.onMutateApplyAndSave (variation);
    c.onApplySection (section);
    c.onAppendModulation (section);
    c.onEditSectionInfo (section);
    c.onDeleteSection (section);
    c.onSaveSectionFromCurrent();
    c.onAuditionSection (section);
    c.onStopSectionAudition();
    // Comparing the whole list also catches a request wired to the wrong field, sent twice or
    // lost.
    EXPECT_EQ (seen, juce::StringArray ({ "load browsing", "load", "edit", "delete", "reanalyze", "favourites", "moved",
                                          "apply 1", "audition", "stop", "save", "apply section", "append",
                                          "edit section", "delete section", "save section", "audition section",
                                          "stop section" }));
    EXPECT_EQ (c.getLoadedMeta().name, "Loaded");
}

// Checks that rendering is repeatable at three zooms, then isolates the border by comparing
// renders made with and without a border colour.
TEST (BrowserWindow, PaintsAtEveryZoomAndFramesItselfInTheUsersBorderColour)
{
    BrowserRig rig;
    VeskLookAndFeel lnf;
    // The look and feel is declared after the rig and so destroyed before it. It must be detached
    // at the end of the test, since JUCE asserts when a LookAndFeel is deleted while still in use.
    rig.browser->setLookAndFeel (&lnf);
    rig.open();
    auto& w = *rig.browser;
    for (const double z : { 0.6, 1.0, 2.0 })
    {
        SCOPED_TRACE (z);
        w.setZoom (z);
        const auto image = renderComponent (w);
        writeSnapshot (image, "BrowserWindow", "zoom" + juce::String (juce::roundToInt (z * 100)));
        EXPECT_EQ (image.getWidth(), w.getWidth());
        EXPECT_EQ (image.getHeight(), w.getHeight());
        EXPECT_EQ (w.content.getWidth(), juce::roundToInt (w.getWidth() / z));
        EXPECT_TRUE (identical (image, renderComponent (w)));
    }

    w.setZoom (1.0);
    const auto plain = renderComponent (w);
    // Setting the property is enough: the next render picks the colour up without a call to the
    // window.
    rig.processor().getParameterState().state.setProperty ("uiBorderColor", 2, nullptr);
    const auto framed = renderComponent (w);
    writeSnapshot (framed, "BrowserWindow", "borderColour2");
    // The border is a translucent layer, 0x66 of 0xFF or 40 per cent, over what was painted
    // before. The expected pixel is therefore blended from the plain render; the tolerance of 4
    // absorbs rounding.
    const auto expected = plain.getPixelAt (0, 300).overlaidWith (veskborder::colour (2).withAlpha ((juce::uint8) 0x66));
    EXPECT_TRUE (coloursNear (framed.getPixelAt (0, 300), expected, 4));
    // Width - 2 is the inner of the two border columns on the right.
    EXPECT_TRUE (coloursNear (framed.getPixelAt (w.getWidth() - 2, 300), plain.getPixelAt (w.getWidth() - 2, 300)
                                                                             .overlaidWith (veskborder::colour (2).withAlpha ((juce::uint8) 0x66)), 4));
    EXPECT_EQ (framed.getPixelAt (2, 300), plain.getPixelAt (2, 300)); // two pixels wide, no more
    // With -1 the window is drawn exactly as before the property existed.
    rig.processor().getParameterState().state.setProperty ("uiBorderColor", -1, nullptr);
    EXPECT_TRUE (identical (plain, renderComponent (w)));
    w.close();
    rig.browser->setLookAndFeel (nullptr);
}

TEST (BrowserWindow, DraggingTheEdgeResizesDownToTheMinimumAndStoresTheSize)
{
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    // Two pixels inside the corner is where the resizing area takes the mouse.
    const juce::Point<int> corner (w.getWidth() - 2, w.getHeight() - 2);
    dragWindow (w, corner, corner + juce::Point<int> (60, 40));
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (300, 200, 960, 740));
    EXPECT_EQ (rig.settings().getInt ("presetBrowserW", 0), 960);
    EXPECT_EQ (rig.settings().getInt ("presetBrowserH", 0), 740);
    EXPECT_EQ (w.content.getBounds(), w.getLocalBounds());

    // Taken again because the window has grown to 960 × 740; the old corner would now lie well
    // inside it.
    const juce::Point<int> corner2 (w.getWidth() - 2, w.getHeight() - 2);
    // The drag asks for 460 × 240, so both sides stop at the minimum for zoom 1, 810 × 506.
    dragWindow (w, corner2, corner2 - juce::Point<int> (500, 500));
    EXPECT_EQ (w.getWidth(), 810);
    EXPECT_EQ (w.getHeight(), 506);
    // The width the window really got is stored, not the 460 the drag asked for.
    EXPECT_EQ (rig.settings().getInt ("presetBrowserW", 0), 810);
}

TEST (BrowserWindow, TheSkinClearsBothTablesBackgroundsAndGivesThemBackWhenItGoes)
{
    // The skin mode is global, so the destructor puts it to -1 even when the test ends early.
    // Being declared before the rig, it does so after the window has gone.
    struct ScopedSkinMode
    {
        ScopedSkinMode() { veskcarapace::globalSkinMode() = 0; }
        ~ScopedSkinMode() { veskcarapace::globalSkinMode() = -1; }
    } skinMode;
    BrowserRig rig;
    rig.open();
    auto& w = *rig.browser;
    // Reads both colours afresh on each call, so the same lambda serves before, during and after
    // the skin.
    const auto backgrounds = [&w] {
        return std::make_pair (w.content.presetTable.findColour (juce::ListBox::backgroundColourId),
                               w.content.sectionTable.findColour (juce::ListBox::backgroundColourId));
    };
    EXPECT_EQ (backgrounds(), std::make_pair (vkBgMid, vkBgMid));
    veskcarapace::globalSkinMode() = 1;
    // The open window notices a changed mode in its timer callback, which is run by hand to avoid
    // waiting for it.
    w.ticker.timerCallback();
    EXPECT_EQ (backgrounds(), std::make_pair (juce::Colours::transparentBlack, juce::Colours::transparentBlack));
    veskcarapace::globalSkinMode() = 0;
    w.ticker.timerCallback();
    EXPECT_EQ (backgrounds(), std::make_pair (vkBgMid, vkBgMid));
    w.close();
}
