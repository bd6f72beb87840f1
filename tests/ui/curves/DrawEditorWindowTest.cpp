/*
 * Checks the editor as a component: which controls a kind shows, their captions and tooltips, the
 * layout in pixels, and the painted image. Most tests create a bare editor, choose its kind
 * through setKind, and give it a size when layout or painting matters. Fields are often set
 * directly, and then syncButtons has to run before captions and enabled states follow. Images are
 * rendered off screen, so no window is opened.
 */
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/curves/VeskDrawEditor.h"

#include <gtest/gtest.h>

namespace
{
// The order matters: the value is used as an index into the shown flags of the visibility table.
enum Kind { draw, mseg, eq, resp, remap };

// The response curve is a special case of the remap kind, so it sets both flags. The flags must be
// in place before the two calls that derive visibility and captions from them. A test that needs
// the new layout calls resized or setSize afterwards.
void setKind (VeskDrawEditor& e, Kind kind)
{
    e.msegKind = kind == mseg;
    e.eqKind = kind == eq;
    e.remapKind = kind == resp || kind == remap;
    e.responseKind = kind == resp;
    e.applyRemapVisibility();
    e.syncButtons();
}

juce::Rectangle<int> boundsOf (const juce::Component& c) { return c.getBounds(); }
} // namespace

// One editor goes through the five kinds in turn, so a switch must hide what the previous kind
// showed as well as show its own controls.
TEST (DrawEditorWindow, EachKindShowsItsControls)
{
    VeskDrawEditor e;
    struct Row
    {
        const char* what;
        // A reference into the editor above, which therefore has to outlive the table.
        juce::Component& control;
        std::array<bool, 5> shown; // DRAW, MSEG, EQ, RESP, REMAP
    };
    const std::vector<Row> rows = {
        { "mode", e.modeButton, { true, true, true, true, true } },
        { "clear", e.clearButton, { true, true, true, true, true } },
        { "ok", e.okButton, { true, true, true, true, true } },
        { "smooth", e.smoothButton, { true, false, true, false, false } },
        { "seed", e.seedButton, { true, false, false, false, false } },
        { "live", e.liveButton, { true, false, false, false, false } },
        { "bl", e.bandLimitButton, { true, false, false, false, false } },
        { "simplify", e.simplifyButton, { true, true, false, true, true } },
        { "auto", e.autoSimplifyToggle, { true, true, false, true, true } },
        { "mod through curve", e.modThroughCurveButton, { false, false, false, true, false } },
        { "value view", e.remapValueButton, { false, false, false, false, true } },
        { "rate", e.rateSlider, { false, false, false, false, true } },
        { "slash", e.syncSlashLabel, { false, false, false, false, true } },
    };
    for (const Kind kind : { draw, mseg, eq, resp, remap })
    {
        // Raised before each switch to see who lowers it: MSEG, response and remap start with the
        // pen tool off, while draw and EQ leave the flag alone.
        e.penTool = true;
        setKind (e, kind);
        for (const auto& row : rows)
            EXPECT_EQ (row.control.isVisible(), row.shown[(size_t) kind]) << row.what << " in kind " << (int) kind;
        EXPECT_EQ (e.penTool, kind == draw || kind == eq) << (int) kind; // pen tool kinds start with NODES
    }
}

// Captions are compared in full, tooltips by their opening words, so the rest of a tooltip can
// change without breaking the test.
TEST (DrawEditorWindow, CaptionsAndTooltipsAUserReads)
{
    VeskDrawEditor e;
    setKind (e, draw);
    struct Row
    {
        juce::Button& button;
        juce::String caption, tooltipStart;
    };
    // In the split button's caption the digit 2 stands in a literal of its own, because a hex
    // escape would otherwise take it as one more hex digit.
    const std::vector<Row> rows = {
        { e.modeButton, "NODES", "Switch NODES (place/drag control points" },
        { e.smoothButton, "SMOOTH", "Smooth the curve - a moving-average pass" },
        { e.gridButton, "GRID 8", "Cycle the background grid density." },
        { e.splitGridButton, juce::String (juce::CharPointer_UTF8 ("\xc3\x97" "2")), "Split each grid step in half" },
        { e.snapButton, "SNAP", "Snap nodes / pen positions to the grid." },
        { e.brushButton, "BRUSH", "Pick a paint brush (SINE/TRI/SAW/RAMP/SQUARE/PULSE, or OFF)." },
        { e.bandLimitButton, "BL", "Band-limit preview (what the synth plays)" },
        { e.liveButton, "LIVE", "Live audition: hear edits while playing" },
        { e.seedButton, "SEED", "Generate a starting waveform from a preset (menu)." },
        { e.presetsButton, "PRESETS", "Load a built-in or saved curve preset" },
        { e.mirrorButton, "MIRROR", "Mirror the curve about its center point." },
        { e.invertButton, "INVERT", "Invert the curve vertically" },
        { e.reverseButton, "REVERSE", "Reverse the curve in time" },
        { e.normButton, "NORM", "Normalize the curve to full amplitude." },
        { e.specButton, "SPEC", "Spectral tools (tilt, odd/even harmonics)" },
        { e.simplifyButton, "SIMPLIFY", "Removes extra nodes while keeping the shape. Right-click for strength." },
        { e.autoSimplifyToggle, "AUTO", "Simplify automatically after each brush or pen stroke." },
        { e.clearButton, "CLEAR", "Clear to a flat line (in harmonic mode, zero all partials)." },
        { e.okButton, "OK", "Apply this drawn cycle to the SHAPE slot and close." },
        { e.cancelButton, "CANCEL", "Discard changes and close (reverts any live-auditioned edits)." },
        { e.remapBothButton, "BOTH", "BOTH: the routing uses the VALUE curve AND the TIME curve together" },
        { e.retrigButton, "RETRIG OFF", "RETRIG (click to cycle)." },
        { e.timeSourceButton, "SOURCE: CLOCK", "TIME SOURCE. CLOCK: the curve runs on SYNC / RATE / RETRIG." },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (row.button.getButtonText(), row.caption);
        EXPECT_TRUE (row.button.getTooltip().startsWith (row.tooltipStart)) << row.caption;
    }
    EXPECT_TRUE (e.liveButton.getToggleState());
    EXPECT_TRUE (e.livePreview);
    // SNAP keeps its state between clicks, whereas OK is a plain push button.
    EXPECT_TRUE (e.snapButton.getClickingTogglesState());
    EXPECT_FALSE (e.okButton.getClickingTogglesState());
    // Short times show two decimals and longer ones one. Reading a text back takes the number and
    // ignores the words after it.
    EXPECT_EQ (e.rateSlider.getTextFromValue (2.5), "2.50 s");
    EXPECT_EQ (e.rateSlider.getTextFromValue (12.0), "12.0 s");
    EXPECT_NEAR (e.rateSlider.getValueFromText ("7.5 seconds"), 7.5, 1.0e-6);
    // The slider is skewed: half of its length stands for 2 seconds, which leaves more travel for
    // short times.
    EXPECT_NEAR (e.rateSlider.proportionOfLengthToValue (0.5), 2.0, 1.0e-6);
}

// The widths come from 760 less a margin of 14 on either side, which is 732. Downwards, the title
// ends at 34, the first row runs from 38 to 64, the second from 70 to 96, and the curve starts at
// 102 after a gap of 6.
TEST (DrawEditorWindow, LayoutAtTheDefaultSize)
{
    VeskDrawEditor e;
    setKind (e, draw);
    e.setSize (760, 476);
    EXPECT_EQ (e.titleArea, juce::Rectangle<int> (14, 10, 732, 24));
    EXPECT_EQ (boundsOf (e.modeButton), juce::Rectangle<int> (14, 38, 74, 26));
    EXPECT_EQ (boundsOf (e.gridButton), juce::Rectangle<int> (174, 38, 86, 26));
    EXPECT_EQ (boundsOf (e.liveButton), juce::Rectangle<int> (544, 38, 48, 26));
    EXPECT_EQ (boundsOf (e.seedButton), juce::Rectangle<int> (14, 70, 64, 26));
    EXPECT_EQ (boundsOf (e.autoSimplifyToggle), juce::Rectangle<int> (622, 70, 62, 26));
    EXPECT_EQ (boundsOf (e.cancelButton), juce::Rectangle<int> (656, 423, 90, 34));
    // Placed from the right: 656 less a gap of 8 and a width of 90 gives 558.
    EXPECT_EQ (boundsOf (e.okButton), juce::Rectangle<int> (558, 423, 90, 34));
    EXPECT_EQ (boundsOf (e.clearButton), juce::Rectangle<int> (14, 423, 90, 34));
    EXPECT_EQ (e.curveArea, juce::Rectangle<int> (14, 102, 732, 313));
    EXPECT_TRUE (e.loopStrip.isEmpty());
    EXPECT_TRUE (e.timeStrip.isEmpty());
    EXPECT_EQ (e.curveWidth, 732);
    // The raster holds one value per pixel column of the curve area.
    EXPECT_EQ (e.penCurve.size(), 732u);

    // The MSEG kind has its loop strip above the curve and its time strip below.
    setKind (e, mseg);
    // The size has not changed, so the layout has to be asked for directly.
    e.resized();
    // The strips take their room from the curve: 102 + 14 + 2 puts its top at 118, and its height
    // of 277 ends at 395, where the time strip begins.
    EXPECT_EQ (e.loopStrip, juce::Rectangle<int> (14, 102, 732, 14));
    EXPECT_EQ (e.timeStrip, juce::Rectangle<int> (14, 395, 732, 18));
    EXPECT_EQ (e.curveArea, juce::Rectangle<int> (14, 118, 732, 277));

    // A group with every control hidden still takes its row and gap.
    setKind (e, draw);
    // This loop and the two lines after it hide the second toolbar row entirely. The curve must
    // still start at 102, so that it doesn't jump when controls come and go.
    for (auto* c : { &e.seedButton, &e.presetsButton, &e.mirrorButton, &e.invertButton, &e.reverseButton, &e.normButton,
                     &e.specButton })
        c->setVisible (false);
    e.simplifyButton.setVisible (false);
    e.autoSimplifyToggle.setVisible (false);
    e.resized();
    EXPECT_EQ (e.curveArea.getY(), 102);
}

// A width of 20 is less than the two margins, so the title's width would be -8 and is held at 0.
// The controls keep their own widths and wrap one below the other, 26 pixels apart.
TEST (DrawEditorWindow, ANarrowWindowStacksTheControlsAndKeepsTwoColumns)
{
    VeskDrawEditor e;
    setKind (e, draw);
    e.setSize (20, 476);
    EXPECT_EQ (e.titleArea.getWidth(), 0);
    EXPECT_EQ (boundsOf (e.modeButton), juce::Rectangle<int> (14, 38, 74, 26));
    EXPECT_EQ (boundsOf (e.smoothButton), juce::Rectangle<int> (14, 64, 74, 26));
    EXPECT_EQ (boundsOf (e.gridButton), juce::Rectangle<int> (14, 90, 86, 26));
    // Two is the least number of columns the raster keeps, so a curve still has a first and a last
    // value.
    EXPECT_EQ (e.penCurve.size(), 2u);

    // Controls keep their height when the rows run out of room.
    e.setSize (760, 60);
    EXPECT_EQ (e.modeButton.getHeight(), 26);
    // The fixed rows already use more than the 60 pixels, and the height left for the curve stops
    // at 0 instead of going negative.
    EXPECT_EQ (e.curveArea.getHeight(), 0);
}

// The model fields are changed behind the buttons' back, so every check follows a call that syncs
// them.
TEST (DrawEditorWindow, ToolbarCaptionsFollowTheModel)
{
    VeskDrawEditor e;
    e.setSize (760, 476);
    setKind (e, draw);

    e.gridDivisions = 0;
    e.syncButtons();
    EXPECT_EQ (e.gridButton.getButtonText(), "GRID OFF");
    EXPECT_FALSE (e.splitGridButton.isEnabled());
    e.gridDivisions = 24;
    e.splitGrid = true;
    e.syncButtons();
    // The caption multiplies the two settings, 24 divisions split in half giving 48. With the grid
    // off there is nothing to split, hence the disabled button above.
    EXPECT_EQ (e.gridButton.getButtonText(), "GRID 48");
    EXPECT_TRUE (e.splitGridButton.isEnabled());

    struct ModeRow
    {
        Kind kind;
        int mode;
        bool pen;
        const char* caption;
    };
    // Draw and EQ take their caption from mode, where 0, 1 and 2 read NODES, PEN and HARM. MSEG
    // and response take it from the pen tool flag.
    for (const auto& r : std::vector<ModeRow> { { draw, 0, false, "NODES" }, { draw, 1, false, "PEN" }, { draw, 2, false, "HARM" },
                                                 { eq, 1, false, "PEN" }, { mseg, 0, true, "PEN" }, { resp, 0, false, "NODES" } })
    {
        e.mode = r.mode;
        setKind (e, r.kind);
        // Set after setKind, which would lower the flag again for MSEG, and followed by another
        // sync to bring the button up to date.
        e.penTool = r.pen;
        e.syncButtons();
        EXPECT_EQ (e.modeButton.getButtonText(), r.caption) << (int) r.kind << " " << r.mode;
        // The button is lit whenever the editor is in something other than NODES, whichever of the
        // two fields says so.
        EXPECT_EQ (e.modeButton.getToggleState(), r.pen || (r.kind != mseg && r.kind != resp && r.mode != 0));
    }
    // The last row left the editor in the response kind, which this tooltip depends on.
    EXPECT_TRUE (e.titleTooltip.getTooltip().startsWith ("RESPONSE CURVE - X is how far the knob is turned"));

    // In the EQ kind the grid shows its dB step, and leaving PEN drops a brush.
    e.mode = VeskDrawEditor::penMode;
    setKind (e, eq);
    e.eqGridDb = 3;
    // A brush needs PEN mode. The sync keeps it here, and resets it to 0 once the mode goes back
    // to NODES below.
    e.brush = 3;
    e.syncButtons();
    EXPECT_EQ (e.gridButton.getButtonText(), "GRID 3 dB");
    EXPECT_EQ (e.brushButton.getButtonText(), "BRUSH: SAW");
    EXPECT_TRUE (e.smoothButton.isEnabled());
    e.mode = VeskDrawEditor::nodesMode;
    e.syncButtons();
    EXPECT_EQ (e.brush, 0);
    EXPECT_EQ (e.brushButton.getButtonText(), "BRUSH");
    EXPECT_FALSE (e.brushButton.isEnabled());
    EXPECT_FALSE (e.simplifyButton.isEnabled());

    // A title wider than its strip gives a tooltip strip exactly as wide.
    e.title = juce::String::repeatedString ("VERY LONG TITLE ", 20);
    e.updateTitleTooltip();
    EXPECT_EQ (e.titleTooltip.getBounds(), e.titleArea);
}

// Without callbacks a setting is kept inside the editor; with them, reads and writes go to the
// owner instead.
TEST (DrawEditorWindow, SettingsStayInTheEditorWithoutCallbacksAndSimplifyRightClickOnlyAsks)
{
    VeskDrawEditor e;
    EXPECT_EQ (e.userGet ("simplifyStrength", 1), 1);
    e.userSet ("simplifyStrength", 2);
    EXPECT_EQ (e.userGet ("simplifyStrength", 1), 2);

    std::map<juce::String, int> stored;
    // The count test keeps a lookup from inserting a zero for an unknown key, which would hide the
    // default.
    e.userGetInt = [&] (const juce::String& key, int d) { return stored.count (key) ? stored[key] : d; };
    e.userSetInt = [&] (const juce::String& key, int v) { stored[key] = v; };
    // The 2 stored in the editor above no longer counts: the owner's map is still empty, so the
    // default comes back.
    EXPECT_EQ (e.userGet ("simplifyStrength", 1), 1);
    setKind (e, draw);
    e.setSize (760, 476);
    e.autoSimplifyToggle.triggerClick();
    // triggerClick only posts the click, so the messages have to run before its effect can be
    // read.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (stored["simplifyAuto"], 1);

    int asked = 0, clicked = 0;
    // Replaces the button's own action with a counter, so an ordinary click would be noticed
    // without simplifying anything.
    e.simplifyButton.onClick = [&] { ++clicked; };
    const auto at = e.simplifyButton.getLocalBounds().getCentre().toFloat();
    // The press goes straight to the button's mouse handler, so no window is needed.
    e.simplifyButton.mouseDown (vesktest::ui::rightPressAt (e.simplifyButton, at));
    EXPECT_EQ (clicked, 0); // no handler: nothing
    e.simplifyButton.onRightClick = [&] { ++asked; };
    e.simplifyButton.mouseDown (vesktest::ui::rightPressAt (e.simplifyButton, at));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (clicked, 0);
    // The right press must not start the button's normal press either, or the release could count
    // as a click.
    EXPECT_FALSE (e.simplifyButton.isDown()); // no press was taken
}

TEST (DrawEditorWindow, PaintsTheTitleAndTheCurveInTheAccent)
{
    VeskDrawEditor e;
    setKind (e, draw);
    e.title = "DRAW WAVE";
    e.accent = vkViolet;
    e.setSize (760, 476);
    // A line from the top left to the bottom right of the bipolar range passes through 0 at half
    // the width, the centre of the curve area.
    e.nodes = { { 0, 1 }, { 1, -1 } };
    e.bends = { 0.0f };
    e.segTypes = { 1 };
    e.rasterize();

    const auto image = vesktest::ui::renderComponent (e);
    vesktest::ui::writeSnapshot (image, "DrawEditorWindow", "draw_wave_ramp");
    EXPECT_EQ (image.getWidth(), 760);
    // Painting a second time must give the same pixels, so it may not depend on state that
    // painting itself changes.
    EXPECT_TRUE (vesktest::ui::identical (image, vesktest::ui::renderComponent (e)));

    // The falling line crosses the middle of the curve area in the accent.
    const auto centre = e.curveArea.getCentre();
    bool accentNear = false;
    // Looks at seven pixels in one column and allows a colour distance of 40, since rounding and
    // smoothing of the stroke can shift the line or blend its colour.
    for (int dy = -3; dy <= 3; ++dy)
        accentNear = accentNear || vesktest::ui::coloursNear (image.getPixelAt (centre.x, centre.y + dy), vkViolet, 40);
    EXPECT_TRUE (accentNear);
    EXPECT_GT (vesktest::ui::countInk (image, e.titleArea.withWidth (120), vkBgDark), 20);
}

// A new editor for each kind avoids leftovers from the one before. The image must scale with the
// zoom, 760 pixels becoming 456 at 0.6 and 1520 at 2.
TEST (DrawEditorWindow, EveryKindPaintsAtEachZoom)
{
    const std::vector<std::pair<Kind, const char*>> kinds = {
        { draw, "draw" }, { mseg, "mseg" }, { eq, "eq" }, { resp, "response" }, { remap, "remap" }
    };
    for (const auto& [kind, name] : kinds)
    {
        VeskDrawEditor e;
        setKind (e, kind);
        e.title = juce::String (name).toUpperCase();
        e.setSize (760, 476);
        if (kind == mseg)
            e.resetMseg();
        for (const float zoom : { 0.6f, 1.0f, 2.0f })
        {
            const auto image = vesktest::ui::renderComponent (e, zoom);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (760 * zoom)) << name;
            // One snapshot per kind, at the natural size.
            if (zoom == 1.0f)
                vesktest::ui::writeSnapshot (image, "DrawEditorWindow", juce::String ("kind_") + name);
        }
        // Rendering at other zooms leaves the layout as it was, and OK stays in the same place
        // whatever the kind.
        EXPECT_EQ (e.okButton.getBounds(), juce::Rectangle<int> (558, 423, 90, 34)) << name;
    }
}
