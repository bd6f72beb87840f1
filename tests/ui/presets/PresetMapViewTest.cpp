// The timbre map: where dots land in both axis modes, the background field,
// the axis captions, picking and dot colours, painted from an injected layout;
// and the map reached from the browser's MAP tab, where a click selects the
// preset and a double click loads it.
#include "state/PresetVocabulary.h"
#include "support/ui/ManualClock.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/FingerprintSchema.h"
#include "ui/presets/GlyphDocs.h"
#include "ui/presets/PresetFingerprint.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/VeskPresetMapView.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using MapPoint = VeskPresetMapView::MapPoint;

// Builds a point without reading a preset; the path only identifies it. The fx amount copies the
// brightness, so the fields for these two descriptors are strongest at the same points.
MapPoint pointAt (const juce::String& name, juce::Point<float> pca, float brightness, float weight,
                  const juce::String& type = {})
{
    MapPoint p;
    p.file = juce::File ("/presets/" + name + ".xml");
    p.name = name;
    p.type = type;
    p.pca = pca;
    p.brightness = brightness;
    p.weight = weight;
    p.fxAmount = brightness;
    return p;
}

/** A map view of 400 × 334: a plot of 372 × 272 at (14, 14). */
struct MapRig
{
    // The plot leaves 14 pixels on each side, and below it another 14 plus the 34 of the legend
    // band: 400 - 28 = 372 and 334 - 62 = 272.
    MapRig() { view.setSize (400, 334); }

    void show (std::vector<MapPoint> points, std::vector<float> axisX = {}, std::vector<float> axisY = {})
    {
        view.setPoints (std::move (points), std::move (axisX), std::move (axisY));
    }

    // Combo ids are the mode plus one, because JUCE keeps id 0 for "nothing selected". The
    // synchronous notification runs the view's handler before the call returns, so a test can read
    // the result on its next line.
    void setAxis (VeskPresetMapView::AxisMode mode) { view.axisCombo.setSelectedId (mode + 1, juce::sendNotificationSync); }
    void setField (VeskPresetMapView::FieldMode mode) { view.fieldCombo.setSelectedId (mode + 1, juce::sendNotificationSync); }

    VeskPresetMapView view;
};

// Scans every pixel for the highest opacity, from 0 to 1; an image without pixels gives 0.
float maxAlpha (const juce::Image& image)
{
    float top = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            top = std::max (top, image.getPixelAt (x, y).getFloatAlpha());
    return top;
}
} // namespace

TEST (PresetMapView, PositionsFillThePlotInBothAxisModes)
{
    MapRig rig;
    const auto plot = rig.view.plotBounds();
    ASSERT_EQ (plot, juce::Rectangle<int> (14, 14, 372, 272));

    for (const auto mode : { VeskPresetMapView::pca, VeskPresetMapView::semantic })
    {
        rig.setAxis (mode);
        // A single point has no spread on either axis. It must still get a finite position, and
        // takes the low end of both: x 14 and y 14 + 272 = 286.
        rig.show ({ pointAt ("Only", { 3.0f, -2.0f }, 0.7f, 0.2f) });
        EXPECT_EQ (rig.view.points[0].screen, juce::Point<float> (14.0f, 14.0f + 272.0f)) << "bottom-left, mode " << mode;
    }

    // SEMANTIC: brighter to the right, heavier lower; PCA follows the layout's own axes.
    const std::vector<MapPoint> three { pointAt ("Dark Heavy", { 1.0f, 1.0f }, 0.1f, 0.9f),
                                        pointAt ("Bright Light", { -1.0f, -1.0f }, 0.9f, 0.1f),
                                        pointAt ("Middle", { 0.0f, 0.0f }, 0.5f, 0.5f) };
    rig.setAxis (VeskPresetMapView::semantic);
    rig.show (three);
    // A reference, not a copy: after the axis mode changes below, the same name shows the new
    // positions.
    const auto& s = rig.view.points;
    EXPECT_EQ (s[0].screen, juce::Point<float> (14.0f, 286.0f)) << "dark and heavy sit bottom-left";
    EXPECT_EQ (s[1].screen, juce::Point<float> (386.0f, 14.0f));
    // The centroid is the mean of the dots on screen: (14 + 386 + 200) / 3 = 200 across and (286 +
    // 14 + 150) / 3 = 150 down.
    EXPECT_NEAR (rig.view.centroid.x, 200.0f, 1.0e-3f);
    EXPECT_NEAR (rig.view.centroid.y, 150.0f, 1.0e-3f);
    rig.setAxis (VeskPresetMapView::pca);
    EXPECT_EQ (s[0].screen, juce::Point<float> (386.0f, 14.0f)) << "the largest PCA y lands on top";
    EXPECT_EQ (s[1].screen, juce::Point<float> (14.0f, 286.0f));

    // A view too small for a plot keeps the positions it had.
    rig.view.setSize (28, 400);
    // A width of 28 is used up by the two margins of 14, leaving a plot of width 0.
    EXPECT_EQ (s[0].screen, juce::Point<float> (386.0f, 14.0f));
}

TEST (PresetMapView, TheFieldIsFaintAndAbsentInModeNone)
{
    MapRig rig;
    // A is lowest in both PCA coordinates and also dark and heavy, B the opposite. Either axis
    // mode therefore puts A bottom-left and B top-right, and the corner cells read below fit both.
    rig.show ({ pointAt ("A", { 0.0f, 0.0f }, 0.1f, 0.9f), pointAt ("B", { 1.0f, 1.0f }, 0.9f, 0.1f) });
    for (const auto mode : { VeskPresetMapView::brightness, VeskPresetMapView::weight, VeskPresetMapView::fxAmount })
    {
        rig.setField (mode);
        ASSERT_TRUE (rig.view.heatImage.isValid()) << mode;
        // The field is a coarse grid with one pixel per cell, 24 across and 16 down, whatever the
        // size of the plot.
        EXPECT_EQ (rig.view.heatImage.getWidth(), 24);
        EXPECT_EQ (rig.view.heatImage.getHeight(), 16);
        EXPECT_NEAR (maxAlpha (rig.view.heatImage), 0.12f, 0.01f) << "at most 12 % opaque";
        // Cell (0, 15) lies at the heavy, dark point, cell (23, 0) at the light, bright one.
        const auto heavyDark = rig.view.heatImage.getPixelAt (0, 15).getAlpha();
        const auto lightBright = rig.view.heatImage.getPixelAt (23, 0).getAlpha();
        // Only weight is higher at A. Brightness peaks at B, and so does the fx amount, which
        // pointAt copies from it.
        EXPECT_EQ (heavyDark > lightBright, mode == VeskPresetMapView::weight)
            << "the field is strongest where the descriptor is highest, mode " << mode;
    }
    rig.setField (VeskPresetMapView::none);
    EXPECT_FALSE (rig.view.heatImage.isValid());
    // Clears the points while the field is off, then turns it on, so the image would have to be
    // built from an empty list.
    rig.show ({});
    rig.setField (VeskPresetMapView::brightness);
    EXPECT_FALSE (rig.view.heatImage.isValid()) << "no presets, no field";
}

TEST (PresetMapView, CaptionsNameTheStrongestTraitsOfEachAxisEnd)
{
    MapRig rig;
    const auto dims = veskfp::veskFingerprintWeights().size();
    const auto& labels = veskfp::veskFingerprintDimLabels();
    ASSERT_GE (labels.size(), 4u);
    // One loading per fingerprint dimension and axis. The sign picks the end a trait names and the
    // size its rank: on x, dimension 0 goes to the low end, dimensions 1 and 2 to the high end.
    std::vector<float> x (dims, 0.0f), y (dims, 0.0f);
    x[0] = -0.9f;
    x[1] = 0.8f;
    x[2] = 0.7f;
    y[3] = 0.5f;
    rig.show ({ pointAt ("A", { 0.0f, 0.0f }, 0.5f, 0.5f) }, x, y);
    EXPECT_EQ (rig.view.xLowCaption, labels[0].toUpperCase());
    // Two labels share a caption only if they fit in 24 characters including the comma and space;
    // otherwise the stronger one stands alone. Computing this here keeps the test valid when
    // labels are reworded.
    const auto both = labels[1] + ", " + labels[2];
    EXPECT_EQ (rig.view.xHighCaption, (both.length() <= 24 ? both : labels[1]).toUpperCase());
    EXPECT_EQ (rig.view.yHighCaption, labels[3].toUpperCase());
    EXPECT_EQ (rig.view.yLowCaption, "") << "the three largest of y are zero or positive";

    // A first label longer than 24 characters is still shown whole; loadings of the wrong length show none.
    rig.show ({ pointAt ("A", { 0.0f, 0.0f }, 0.5f, 0.5f) }, std::vector<float> (dims - 1, 1.0f), y);
    EXPECT_EQ (rig.view.xHighCaption, "");
    // In this mode the captions are fixed words, so the unusable x loadings set above no longer
    // matter.
    rig.setAxis (VeskPresetMapView::semantic);
    const juce::String captions[] = { rig.view.xLowCaption, rig.view.xHighCaption, rig.view.yLowCaption,
                                      rig.view.yHighCaption };
    EXPECT_EQ (juce::StringArray (captions, 4), juce::StringArray ("DARKER", "BRIGHTER", "HEAVIER", "LIGHTER"));
}

TEST (PresetMapView, PickingTakesTheNearestWithinEightPixelsAndTheEarlierOnATie)
{
    MapRig rig;
    // Screen x 14, 200 and 386 along the middle row.
    rig.show ({ pointAt ("Left", { 0.0f, 0.0f }, 0, 0), pointAt ("Mid A", { 1.0f, 0.0f }, 0, 0),
                pointAt ("Mid B", { 1.0f, 0.0f }, 0, 0), pointAt ("Right", { 2.0f, 0.0f }, 0, 0) });
    // All four points share one y, so any of them gives the row to probe, and the distances below
    // are purely horizontal.
    const float row = rig.view.points[0].screen.y;
    // The radius excludes its limit: 21.9 is 7.9 from the left dot and picks it, 22.0 is exactly 8
    // away and picks nothing. At 203 both middle dots are 3 away, and index 1 wins over 2.
    const struct
    {
        float x;
        int picked;
    } cases[] = { { 14.0f, 0 }, { 21.9f, 0 }, { 22.0f, -1 }, { 200.0f, 1 }, { 203.0f, 1 }, { 380.0f, 3 }, { 100.0f, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (rig.view.pickAt ({ c.x, row }), c.picked) << c.x;
}

TEST (PresetMapView, DotColoursFollowTheTypeList)
{
    const int n = kPresetTypes.size();
    // The hues below divide by 10, so a change in the number of types stops the test here instead
    // of failing on every colour.
    ASSERT_EQ (n, 10);
    for (int k = 0; k < n; ++k)
    {
        // Hues are spread evenly over the list: index 3 has hue 0.3. Reordering the types would
        // recolour the dots.
        const auto expected = juce::Colour::fromHSV ((float) k / 10.0f, 0.62f, 0.92f, 1.0f);
        EXPECT_EQ (VeskPresetMapView::typeColour (kPresetTypes[k]), expected) << kPresetTypes[k];
        EXPECT_EQ (VeskPresetMapView::typeColour (kPresetTypes[k].toLowerCase()), expected) << "any case";
    }
    for (const auto* unknown : { "", "Didgeridoo", "(none)" })
        EXPECT_EQ (VeskPresetMapView::typeColour (unknown), juce::Colour (0xFF808080)) << unknown;
}

TEST (PresetMapView, SnapshotShowsDotsInTheirColoursCaptionsAndLegend)
{
    MapRig rig;
    rig.setField (VeskPresetMapView::none); // probes read the dots against plain black
    rig.setAxis (VeskPresetMapView::semantic);
    // Brightness and weight both span 0 to 1, so positions follow directly: the bass at (14, 286),
    // the lead at the right edge with y near 14 + 0.3 * 272 = 95.6, "Lost" in the middle at (200,
    // 150) and "Top" above it at y 14.
    rig.show ({ pointAt ("Low Bass", { 0, 0 }, 0.0f, 1.0f, kPresetTypes[0]),
                pointAt ("High Lead", { 0, 0 }, 1.0f, 0.3f, kPresetTypes[3]),
                pointAt ("Lost", { 0, 0 }, 0.5f, 0.5f, "Nothing"), pointAt ("Top", { 0, 0 }, 0.5f, 0.0f) });
    const auto image = renderComponent (rig.view);
    writeSnapshot (image, "PresetMapView", "semantic-three-dots");

    const auto probe = [&] (int index) {
        // Beside the centre, clear of the grid line and the cross the middle dot sits on.
        const auto at = rig.view.points[(size_t) index].screen.toInt() + juce::Point<int> (1, 1);
        return image.getPixelAt (at.x, at.y);
    };
    // Dots are painted 65 % opaque, so the expected pixel is the type colour blended over black,
    // not the colour itself.
    const auto dotColour = [] (juce::Colour c) { return juce::Colours::black.overlaidWith (c.withAlpha (0.65f)); };
    EXPECT_TRUE (coloursNear (probe (0), dotColour (VeskPresetMapView::typeColour (kPresetTypes[0])), 6));
    EXPECT_TRUE (coloursNear (probe (1), dotColour (VeskPresetMapView::typeColour (kPresetTypes[3])), 6));
    EXPECT_TRUE (coloursNear (probe (2), dotColour (juce::Colour (0xFF808080)), 6));

    // Each caption's ink starts in its box beside its arrow.
    const auto font = rig.view.fontOf (8.0f);
    const auto plot = rig.view.plotBounds();
    // Both lie 6 pixels inside the plot's edges: 272 + 8 = 280 against a bottom of 286, and 372 +
    // 8 = 380 against a right edge of 386.
    const int B = plot.getHeight() + 8, R = plot.getWidth() + 8;
    const auto inkOf = [&] (juce::Rectangle<int> box) { return countInk (image, box, juce::Colours::black, 24); };
    EXPECT_GT (inkOf ({ 33, 20, (int) veskTextWidth (font, "LIGHTER") + 2, 11 }), 0);
    // Two captions are stacked in the bottom-left corner, HEAVIER one 11-pixel line above DARKER.
    EXPECT_GT (inkOf ({ 33, B - 22, (int) veskTextWidth (font, "HEAVIER") + 2, 11 }), 0);
    EXPECT_GT (inkOf ({ 33, B - 11, (int) veskTextWidth (font, "DARKER") + 2, 11 }), 0);
    // This caption is aligned to the right, so its box is found by going back from R by the text
    // width and the 13 pixels beside it.
    const int tw = (int) veskTextWidth (font, "BRIGHTER");
    EXPECT_GT (inkOf ({ R - 13 - tw, B - 11, tw + 2, 11 }), 0);
    EXPECT_GT (inkOf ({ 16, 16, 8, 10 }), 0) << "the up arrow";

    // The legend's first dot in the first type's colour.
    const int band = 34, legendY = rig.view.getHeight() - band + 3;
    EXPECT_TRUE (coloursNear (image.getPixelAt (7, legendY + 6), VeskPresetMapView::typeColour (kPresetTypes[0]), 40));
    // Painting the unchanged view again must give the same pixels, so a paint may not alter what
    // the next one draws.
    EXPECT_TRUE (identical (image, renderComponent (rig.view)));

    rig.show ({});
    const auto empty = renderComponent (rig.view);
    writeSnapshot (empty, "PresetMapView", "empty");
    EXPECT_GT (countInk (empty, plot.withSizeKeepingCentre (160, 20), juce::Colours::black, 24), 0)
        << "No presets to map.";
}

namespace
{
/** The browser on a library of three presets with the MAP view shown, once the worker's layout arrived. */
struct MapInBrowser
{
    MapInBrowser()
    {
        // Three sounds apart: dark, bright and in between, so the layout spreads them.
        write ("Glass Keys", "Keys", 0.9f, 0.2f);
        write ("Low Saw", "Bass", 0.1f, 0.9f);
        write ("Wide Pad", "Pad", 0.5f, 0.5f);
        rig.content().attach (&rig.processor()); // as the editor's opener does: the glyph worker
        rig.open();
        // Marks browse loads in the record. The later search compares whole strings, so "Wide Pad
        // (browse)" would not pass for a real load.
        rig.browser->onLoadEntry = [this] (const PresetEntry& e, bool browsing) {
            loads.add (e.meta.name + (browsing ? " (browse)" : ""));
        };
        // Comes last, as the click needs the opened window and the presets already written.
        peer.click (rig.centreInWindow (rig.content().mapViewButton));
    }

    // Writes a preset with just two parameters and its metadata, creating the User folder when
    // needed.
    static void write (const juce::String& name, const juce::String& type, float cutoff, float position)
    {
        VeskPresetMeta meta;
        meta.name = name;
        meta.type = type;
        juce::XmlElement xml ("VESK");
        for (const auto& [id, normalised] : { std::pair<const char*, float> { "cutoff", cutoff }, { "position", position } })
        {
            auto* p = vesktest::glyph::params().getParameter (id);
            auto* e = xml.createNewChildElement ("PARAM");
            e->setAttribute ("id", id);
            // PARAM elements hold plain values, so the normalised argument goes through the
            // parameter's own range first.
            e->setAttribute ("value", p->convertFrom0to1 (normalised));
        }
        // The parent element takes over the released pointer and deletes it with its other
        // children.
        xml.addChildElement (meta.toXml().release());
        auto f = VeskPaths::presetsDir().getChildFile ("User/" + name + ".xml");
        f.getParentDirectory().createDirectory();
        xml.writeTo (f);
    }

    bool waitForLayout()
    {
        // The layout is delivered through the message loop, so the wait has to keep messages
        // running; it gives up after 60 seconds.
        return vesktest::TestHost::pumpMessagesUntil ([this] { return map().points.size() == 3; }, 60000);
    }

    VeskPresetMapView& map() { return rig.content().mapView; }
    // Converts a dot's position in the map to window coordinates for the peer. A name without a
    // dot gives (0, 0), and the checks after the click then have to catch it.
    juce::Point<int> dotInWindow (const juce::String& name)
    {
        for (const auto& p : map().points)
            if (p.name == name)
                return rig.inWindow (map(), p.screen.roundToInt());
        return {};
    }

    // The order of these members matters: the clock is in place before the browser is built, and
    // the peer driver needs the finished browser. Destruction runs the other way round.
    ManualClock clock;
    BrowserRig rig;
    PeerDriver peer { *rig.browser };
    juce::StringArray loads;
};
} // namespace

TEST (PresetMapInBrowser, TheMapTabLaysOutTheListAndADotSelectsOrLoadsItsPreset)
{
    MapInBrowser m;
    auto& c = m.rig.content();
    ASSERT_TRUE (m.map().isShowing());
    ASSERT_TRUE (m.waitForLayout());
    EXPECT_EQ (m.map().points[0].type.isNotEmpty(), true) << "types come from the library";

    m.peer.click (m.dotInWindow ("Low Saw"));
    // Rules out a row of -1 or one past the end before it is used as an index.
    ASSERT_TRUE (juce::isPositiveAndBelow (c.selectedPresetRow, (int) c.filteredPresets.size()));
    EXPECT_EQ (c.filteredPresets[(size_t) c.selectedPresetRow].meta.name, "Low Saw");
    EXPECT_EQ (m.map().selectedFile.getFileName(), "Low Saw.xml") << "the selected dot is marked";

    m.peer.doubleClick (m.dotInWindow ("Wide Pad"));
    EXPECT_TRUE (m.loads.contains ("Wide Pad")) << m.loads.joinIntoString (", ");
    // The double click must also make the preset current, both in the browser and in the map's own
    // marker.
    EXPECT_EQ (c.currentFile.getFileName(), "Wide Pad.xml");
    EXPECT_EQ (m.map().currentFile.getFileName(), "Wide Pad.xml");

    // A search that hides two presets brings a new layout once the filters rest.
    c.searchBox.setText ("Glass", juce::sendNotificationSync);
    // Waits only for the list to shrink to one row; the map still has its three dots at this
    // point.
    ASSERT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return c.filteredPresets.size() == 1; }, 10000));
    // The timer is run by hand while the manual clock stands still, so no resting time has passed
    // and the old layout must remain. After advancing 200 ms, the same call may ask for the new
    // one.
    c.timerCallback();
    EXPECT_EQ (m.map().points.size(), 3u) << "no request before the filters rest 200 ms";
    m.clock.advance (200);
    c.timerCallback();
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return m.map().points.size() == 1; }, 60000));
}
