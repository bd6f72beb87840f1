// Building and closing main panels: the processor switches that live only
// with a panel, the house look-and-feel registry and the shared face images
// when several panels of one process open and close.
#include "support/ui/UiFixture.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using vesktest::ui::PanelRig;
} // namespace

TEST (PanelTeardown, ClosingThePanelClearsTheEditorOnlySwitches)
{
    PanelRig rig;
    auto& p = rig.processor();
    EXPECT_FALSE (p.editorPresent.load());
    rig.build();
    EXPECT_TRUE (p.editorPresent.load());

    // The auditions and analyser taps the panel's controls switch on.
    for (auto* flag : { &p.reactiveSkin, &p.monoCheck, &p.limitDelta, &p.imageTapEnabled, &p.eqTapEnabled })
        flag->store (true);
    rig.panel->postEqDisplay.analyserLive = true;
    rig.panel.reset();

    EXPECT_FALSE (p.reactiveSkin.load());
    EXPECT_FALSE (p.monoCheck.load());
    EXPECT_FALSE (p.limitDelta.load());
    EXPECT_FALSE (p.imageTapEnabled.load());
    EXPECT_FALSE (p.eqTapEnabled.load());
    EXPECT_FALSE (p.editorPresent.load());
}

TEST (PanelTeardown, TheLastPanelReleasesTheSharedImagesAndMenusFollowTheNewestPanel)
{
    PanelRig first, second;
    const int before = veskLiveEditorCount;
    auto& older = first.build();
    auto& newer = second.build();
    EXPECT_EQ (veskLiveEditorCount, before + 2);
    EXPECT_TRUE (VeskLookAndFeel::winButton.isValid());
    EXPECT_EQ (VeskDialogs::houseLookAndFeel(), &newer.mainLookAndFeel);

    // Closing the newer panel keeps the older one's faces and menus.
    second.panel.reset();
    EXPECT_EQ (veskLiveEditorCount, before + 1);
    EXPECT_TRUE (VeskLookAndFeel::winButton.isValid());
    EXPECT_TRUE (VeskLookAndFeel::engineSlot.isValid());
    EXPECT_EQ (VeskDialogs::houseLookAndFeel(), &older.mainLookAndFeel);
    EXPECT_EQ (&older.getLookAndFeel(), &older.mainLookAndFeel);
    EXPECT_TRUE (first.processor().editorPresent.load());

    // Closing the last one releases them; a new panel decodes them again.
    first.panel.reset();
    if (before == 0)
    {
        EXPECT_FALSE (VeskLookAndFeel::winButton.isValid());
        first.build();
        EXPECT_TRUE (VeskLookAndFeel::winButton.isValid());
    }
}

TEST (PanelTeardown, TypeWatcherResyncsSelectorsLaterAndStopsWhenDetached)
{
    PanelRig rig;
    auto& panel = rig.build();
    auto& saturate = panel.fxModules[0];
    // Without its attachment the type box follows the parameter through the watcher alone.
    saturate.typeAtt.reset();
    saturate.typeCombo.setSelectedId (1, juce::dontSendNotification);
    panel.fxTypeWatcher.attach ({ "fxSat_type", "filttype" });
    // The panel's poll also brings the selectors up to date, so the watcher's
    // own resyncs are counted.
    int resyncs = 0;
    panel.fxTypeWatcher.onChange = [&resyncs, resync = panel.fxTypeWatcher.onChange]
    {
        ++resyncs;
        resync();
    };

    rig.setParam ("fxSat_type", 2.0f);
    EXPECT_EQ (saturate.typeCombo.getSelectedId(), 1);  // not inside the parameter callback
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (saturate.typeCombo.getSelectedId(), 3);
    EXPECT_EQ (resyncs, 1);

    panel.fxTypeWatcher.detach();
    EXPECT_TRUE (panel.fxTypeWatcher.ids.isEmpty());
    rig.setParam ("fxSat_type", 3.0f);
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (resyncs, 1);
}

TEST (PanelTeardown, SliderAttachmentNamesItsParameterUntilItGoes)
{
    PanelRig rig;
    auto& state = rig.processor().getParameterState();
    juce::Slider plain, retagged;
    {
        VeskEditorContent::SliderAtt first (state, "cutoff", plain);
        VeskEditorContent::SliderAtt second (state, "resonance", retagged);
        EXPECT_EQ (plain.getProperties()["midiParam"].toString(), "cutoff");
        retagged.getProperties().set ("midiParam", "f2_resonance");  // re-attached elsewhere meanwhile
    }
    EXPECT_FALSE (plain.getProperties().contains ("midiParam"));
    EXPECT_EQ (retagged.getProperties()["midiParam"].toString(), "f2_resonance");
}
