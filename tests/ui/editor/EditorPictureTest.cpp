// The whole editor as a new user first sees it, top bar and panel, in each
// skin: it opens inside a full HD screen's work area and both its parts are
// drawn. The pictures it writes (<build>/ui-snapshots/EditorPicture/) are
// the ones the README shows.
#include "support/ui/ScopedSkinMode.h"
#include "support/ui/Snapshot.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/PanelRig.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace vesktest::ui;

/** Distinct colours in a region, counted on a coarse grid: a region drawn
    with controls and text has many, an empty or flat one a few. */
int coloursIn (const juce::Image& image, juce::Rectangle<int> region)
{
    std::set<juce::uint32> seen;
    for (int y = region.getY(); y < region.getBottom(); y += 2)
        for (int x = region.getX(); x < region.getRight(); x += 2)
            seen.insert (image.getPixelAt (x, y).getARGB() & 0xF0F0F0F0u);
    return (int) seen.size();
}

/** The carapace field's first frame, rendered as its thread would and taken up by the panel's poll. */
void showFirstSkinFrame (VeskEditorContent& panel)
{
    ASSERT_NE (panel.fieldRef, nullptr);
    auto& field = panel.fieldRef->get();
    ASSERT_TRUE (field.precompute ([] { return false; }));
    for (int round = 1; round <= 10 && ! field.hasFrame; ++round)
    {
        panel.timerCallback();
        FieldDrivenByTest::frame (field, 33.0 * round);
    }
    ASSERT_TRUE (field.hasFrame);
    panel.timerCallback();
}
} // namespace

TEST (EditorPicture, TheWholeEditorOpensInsideTheWorkAreaWithItsTopBarAndPanelDrawnInEachSkin)
{
    const auto display = displayOf ({ 0, 0, 1920, 1080 }, 1040);
    for (int skin : { 0, 1 })
    {
        const juce::String name = skin == 1 ? "carapace" : "plain";
        SCOPED_TRACE (name);
        ScopedDisplays displays ({ display });
        ScopedSkinMode skinMode (skin);
        FieldDrivenByTest fieldDriver;
        PanelRig rig;
        VeskAudioProcessorEditor editor (rig.processor());
        DesktopWindow window (editor, { 0, 0 });
        ASSERT_TRUE (drainMessages());
        if (skin == 1)
            showFirstSkinFrame (editor.panel());

        const auto bounds = editor.getScreenBounds();
        EXPECT_TRUE (display.userArea.contains (bounds)) << bounds.toString();
        const auto image = renderComponent (editor);
        writeSnapshot (image, "EditorPicture", name);

        const auto bar = editor.bar().getBoundsInParent().getIntersection (image.getBounds());
        const auto panel = editor.getLocalArea (&editor.panel(), editor.panel().getLocalBounds())
                               .getIntersection (image.getBounds());
        ASSERT_FALSE (bar.isEmpty());
        ASSERT_FALSE (panel.isEmpty());
        EXPECT_GT (coloursIn (image, bar), 12) << "the top bar looks empty";
        EXPECT_GT (coloursIn (image, panel), 40) << "the panel looks empty";
    }
}
