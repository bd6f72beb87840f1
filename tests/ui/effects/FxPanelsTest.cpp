// The FX BAR and FX DETAIL panels driven in the editor window: the bar
// follows the rack order, the detail shows the focused module's controls for
// its type, and the buttons whose clicks do more than move a parameter.
#include "FxWindow.h"
#include "support/ui/Snapshot.h"
#include "ui/editor/PanelInk.h"

#include <gtest/gtest.h>

using vesktest::ui::FxWindow;

namespace
{
using namespace vesktest::ui::fx;

/** No two shown widgets of a panel area overlap, except a caption over its own row. */
void expectNoOverlaps (const std::vector<juce::Component*>& shown)
{
    // Compares each pair once, so an empty or one-element list passes. Rectangles that only share
    // an edge do not intersect in JUCE, so widgets may stand flush.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
}
} // namespace

TEST (FxBar, MainKnobsFollowTheRackOrderAndAnEmptySlotLeavesItsColumnEmpty)
{
    FxWindow rig;
    auto& panel = rig.panel();
    const auto bar = panel.fxBarRect;
    // Half of a seventh of the bar: the centre of the first of seven equal columns. It agrees with
    // the fixed 98 px step below for a bar of about 686 px (686 / 7 = 98, 686 / 14 = 49), so the
    // two must change together.
    const int firstCentre = bar.getX() + bar.getWidth() / 14;
    const auto expectColumns = [&] (const std::array<int, 7>& order) {
        for (int position = 0; position < 7; ++position)
        {
            // Modules are numbered 0 to 6, so 7 stands for an empty slot and has to be skipped
            // before it is used as an index.
            if (order[(size_t) position] == 7)
                continue;
            auto& module = panel.fxModules[(size_t) order[(size_t) position]];
            SCOPED_TRACE (module.displayName);
            // A failed ASSERT leaves only this lambda: the later positions go unchecked, but the
            // test carries on after the call.
            ASSERT_TRUE (module.mainKnob.isVisible());
            EXPECT_EQ (module.mainKnob.getBounds().getCentreX(), firstCentre + 98 * position);
            EXPECT_EQ (module.mainKnob.getWidth(), 58);
            EXPECT_EQ (module.mainKnob.getHeight(), 76);
            // The caption is a 14 px strip moved up by 16, which leaves a 2 px gap: for a knob at
            // y = 40 it spans 24 to 38. labelAbove() accepts gaps of up to 4 px.
            EXPECT_EQ (module.mainCaption.getBounds(), module.mainKnob.getBounds().withHeight (14).translated (0, -16));
        }
    };
    // This is rack order, not enum order: rere8r has the highest number but stands third.
    expectColumns ({ saturate, grind, rere8r, chorus, delay, reverb, smear });
    EXPECT_EQ (panel.fxModules[grind].mainCaption.getText(), "GRIND");

    // DELAY dragged by its dot onto the first position.
    rig.driver->drag (rig.centre (panel.fxDotRect[delay]), rig.centre (panel.fxDotRect[saturate]));
    // The drag inserts and does not swap: the four modules that stood before DELAY each move one
    // column right, while REVERB and SMEAR keep theirs.
    expectColumns ({ delay, saturate, grind, rere8r, chorus, reverb, smear });

    // FX MIX stands right of the last column, clear of it.
    ASSERT_TRUE (panel.fxMixKnob.isVisible());
    EXPECT_EQ (panel.fxMixKnob.getProperties()["midiParam"].toString(), "fxmix");
    EXPECT_GT (panel.fxMixKnob.getX(), panel.fxModules[smear].mainKnob.getRight());
    EXPECT_LE (panel.fxMixKnob.getRight(), bar.getRight());

    // An empty rack slot (no user gesture makes one; a state can hold it).
    panel.processor.getFxRack().slotOrder = { delay, saturate, grind, rere8r, chorus, reverb, 7 };
    // The order was written straight into the rack without a gesture, so the layout is run by hand
    // before any bounds are read.
    panel.layoutFxDotBar();
    expectColumns ({ delay, saturate, grind, rere8r, chorus, reverb, 7 });
    EXPECT_FALSE (panel.fxModules[smear].mainKnob.isVisible());
    EXPECT_TRUE (panel.fxDotRect[smear].isEmpty());
    // The centre of position 6 less half a column gives the left edge of the seventh column.
    const juce::Rectangle<int> lastColumn (firstCentre + 98 * 6 - 49, bar.getY(), 98, bar.getHeight());
    // Children at least one column wide are left out, since they can span several columns without
    // belonging to this one.
    for (auto* child : panel.getChildren())
        if (child->isVisible() && child->getWidth() < 98)
            EXPECT_FALSE (lastColumn.intersects (child->getBounds())) << child->getBounds().toString();
}

TEST (FxBar, CollapsingEffectsHidesTheBarKnobs)
{
    FxWindow rig;
    auto& panel = rig.panel();
    const auto header = panel.sectionHeaderRect[Effects];
    rig.driver->click (rig.at ({ header.getX() + 6, header.getCentreY() }));
    // Fatal, because the checks below mean nothing if the click missed the header and the section
    // is still open.
    ASSERT_TRUE (panel.sectionCollapsed[Effects]);
    for (auto& module : panel.fxModules)
        EXPECT_FALSE (module.mainKnob.isVisible() || module.mainCaption.isVisible()) << module.displayName;
    EXPECT_FALSE (panel.fxMixKnob.isVisible());
    EXPECT_TRUE (rig.detailShown().empty());
}

TEST (FxDetail, ShowsTheFocusedModulesControlsForItsType)
{
    struct Row
    {
        int module;
        const char* typeId;
        float type;
        // Knobs are listed left to right, as knobCaptions() sorts them by x. Combos follow the
        // panel's child order. Buttons may be in any order, since both sides are sorted before
        // comparing.
        juce::StringArray knobs, combos, buttons;
    };
    // All rows run in one window, so their order matters: CHORUS goes from type 2 to type 0 and
    // thereby shows that STAGES disappears again, and GRIND swaps one set of extra knobs for
    // another.
    const Row rows[] = {
        { saturate, "fxSat_type", 1, { "BIAS", "TONE", "OUTPUT", "FEEDBACK", "MIX" }, { "TYPE" },
          { "LIMIT", "MONO", "OFF", "WIDEN" } },
        { grind, "fxGrind_type", 0, { "SYMM", "RATIO", "INDEX", "FEEDBACK", "TONE", "OUTPUT", "MIX", "FOLDS" },
          { "TYPE", "SHAPE" }, { "LIMIT", "MONO" } },
        { grind, "fxGrind_type", 3, { "SYMM", "FEEDBACK", "TONE", "OUTPUT", "MIX", "BITS", "DECIMATE" }, { "TYPE" },
          { "LIMIT", "MONO" } },
        { grind, "fxGrind_type", 4, { "SYMM", "FEEDBACK", "TONE", "OUTPUT", "MIX", "RATE" }, { "TYPE" },
          { "LIMIT", "MONO" } },
        { chorus, "fxChorus_type", 2, { "RATE", "DEPTH", "CENTER", "FEEDBACK", "SPREAD" }, { "TYPE", "STAGES" },
          { "LIMIT", "MONO", "S" } },
        { chorus, "fxChorus_type", 0, { "RATE", "DEPTH", "CENTER", "FEEDBACK", "SPREAD" }, { "TYPE" },
          { "LIMIT", "MONO", "S" } },
        { delay, "fxDelay_type", 0, { "TIME", "TAPS", "SPREAD", "TAPER", "FEEDBACK", "TONE", "WIDTH" }, { "TYPE" },
          { "KEY", "LIMIT", "MONO", "S" } },
        { delay, "fxDelay_type", 2, { "TIME", "TAPS", "SPREAD", "TAPER", "FEEDBACK", "TONE", "WIDTH", "CHARACTER" },
          { "TYPE" }, { "KEY", "LIMIT", "MONO", "S" } },
        { reverb, "fxReverb_type", 1, { "SIZE", "PREDELAY", "DAMP", "LOW CUT", "HIGH CUT", "WIDTH" }, { "TYPE" },
          { "LIMIT" } },
        { reverb, "fxReverb_type", 2, { "SIZE", "PREDELAY", "DAMP", "LOW CUT", "HIGH CUT", "WIDTH", "SHIMMER" },
          { "TYPE" }, { "LIMIT" } },
        { smear, nullptr, 0, { "SIZE", "DENSITY", "FEEDBACK", "TONE", "OUTPUT", "MIX" }, {}, { "LIMIT", "S" } },
    };
    FxWindow rig;
    auto& panel = rig.panel();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (panel.fxModules[(size_t) row.module].displayName + " type " + juce::String (row.type));
        // The ASSERTs inside focus() and hostSets() return from those helpers only, so after a
        // failed focus this row still runs its comparisons and can report further mismatches.
        rig.focus (row.module);
        if (row.typeId != nullptr)
            rig.hostSets (row.typeId, row.type);
        // Joining the lists makes a failure print both in full. A knob without a label above it
        // appears as "?".
        EXPECT_EQ (rig.knobCaptions().joinIntoString (","), row.knobs.joinIntoString (","));
        EXPECT_EQ (rig.comboCaptions().joinIntoString (","), row.combos.joinIntoString (","));
        auto buttons = row.buttons;
        buttons.sort (false);
        EXPECT_EQ (rig.buttonTexts().joinIntoString (","), buttons.joinIntoString (","));
        const auto shown = rig.detailShown();
        // Stricter than the filter in detailShown(), which takes any widget that starts at or
        // below the area's top and touches it: one sticking out at a side or the bottom is caught
        // here.
        for (auto* c : shown)
            EXPECT_TRUE (panel.fxDetailRect.contains (c->getBounds())) << c->getBounds().toString();
        // Every caption fits the width of its text.
        for (auto* c : shown)
            if (auto* label = dynamic_cast<juce::Label*> (c); label != nullptr && label->getText() != "/")
                EXPECT_LE (veskink::textWidth (veskink::caption(), label->getText()), label->getWidth()) << label->getText();
    }
}

TEST (FxDetail, SnapshotsShowCaptionsOverTheirKnobsWithoutOverlaps)
{
    FxWindow rig;
    auto& panel = rig.panel();
    for (const auto& [module, name] : { std::pair { (int) saturate, "saturate" }, { (int) grind, "grind_foldback" },
                                        { (int) delay, "delay_tape" } })
    {
        rig.focus (module);
        if (module == delay)
            rig.hostSets ("fxDelay_type", 2);
        // Collected after the type is set, because the type decides which widgets are visible.
        const auto shown = rig.detailShown();
        expectNoOverlaps (shown);
        const auto image = vesktest::ui::renderComponent (panel);
        vesktest::ui::writeSnapshot (image.getClippedImage (panel.fxBarRect.getUnion (panel.fxDetailRect)), "FxPanels",
                                     juce::String ("fx_") + name);
        // Each knob shows its dial (ink inside the knob against the panel around
        // it) under its caption, whose lettering is painted centred over the dial.
        int knobs = 0;
        // Only sliders 58 px wide are examined, so smaller ones need neither a dial nor a caption
        // here.
        for (auto* c : shown)
            if (auto* knob = dynamic_cast<juce::Slider*> (c); knob != nullptr && knob->getWidth() == 58)
            {
                ++knobs;
                // The reference colour comes from just inside the knob's corner, which a round
                // dial does not reach.
                const auto background = image.getPixelAt (knob->getX() + 1, knob->getY() + 1);
                EXPECT_GT (vesktest::ui::countInk (image, knob->getBounds().reduced (8, 4), background), 40);
                auto* caption = rig.labelAbove (*knob);
                // The caption is dereferenced next, so a missing one ends the whole test,
                // including the modules still to come.
                ASSERT_NE (caption, nullptr) << knob->getBounds().toString();
                SCOPED_TRACE (caption->getText());
                EXPECT_TRUE (caption->getText().isNotEmpty());
                const auto ink = vesktest::ui::inkBounds (image, caption->getBounds(),
                                                          image.getPixelAt (caption->getX(), caption->getY()), 40);
                ASSERT_FALSE (ink.isEmpty()) << "the caption is painted";
                EXPECT_NEAR (ink.getCentreX(), knob->getBounds().getCentreX(), 3)
                    << ink.toString() << " in " << caption->getBounds().toString();
                // Works out at 3 px per character: FEEDBACK has 8 letters and needs at least 24 px
                // of ink.
                EXPECT_GE (ink.getWidth(), 6 * caption->getText().length() / 2) << "the whole word, not a clipped part";
            }
        // Without this count the loop would pass silently if no slider matched the width.
        EXPECT_GE (knobs, 4);
    }
}

TEST (FxDetail, OversamplingCyclesOffTwoFourOffThroughClicks)
{
    FxWindow rig;
    auto& panel = rig.panel();
    rig.focus (saturate);
    auto& button = panel.fxModules[saturate].oversamplingButton;
    ASSERT_TRUE (button.isShowing());
    EXPECT_EQ (button.getButtonText(), "OFF");
    // The pointer refers to the parameter's live atomic value, so one lookup serves all the clicks
    // below.
    auto* os = rig.processor().getParameterState().getRawParameterValue ("fxSat_os");
    // The number is the stored choice index, not the factor: 4X is 2. Three clicks from OFF also
    // prove the wrap back to 0.
    for (const auto& [text, choice] : { std::pair { "2X", 1 }, { "4X", 2 }, { "OFF", 0 } })
    {
        rig.driver->click (rig.centre (button.getBounds()));
        EXPECT_EQ ((int) os->load(), choice);
        EXPECT_EQ (button.getButtonText(), text);
        EXPECT_EQ (button.getToggleState(), choice > 0);
    }
    // A host change shows at the next poll.
    rig.setParam ("fxSat_os", 2.0f);
    // The button text is compared only after this tick, since the poll is what carries a host
    // change to it.
    rig.tick();
    EXPECT_EQ (button.getButtonText(), "4X");
}

TEST (FxDetail, PolyTextFollowsItsParameterAndHoverOnMonoWarnsOfCpu)
{
    FxWindow rig;
    auto& panel = rig.panel();
    rig.focus (grind);
    auto& poly = panel.fxModules[grind].polyButton;
    ASSERT_TRUE (poly.isShowing());
    EXPECT_EQ (poly.getButtonText(), "MONO");
    rig.setParam ("fxGrind_poly", 1.0f);
    // No tick comes between, unlike in the oversampling test: the text must be right as soon as
    // setParam() returns.
    EXPECT_EQ (poly.getButtonText(), "POLY");
    rig.setParam ("fxGrind_poly", 0.0f);
    EXPECT_EQ (poly.getButtonText(), "MONO");

    // The note is drawn in white at the pointer: count the pixels that turn
    // white when the pointer moves onto the button, reading MONO and then POLY.
    const auto pointer = poly.getBounds().getCentre();
    // Reaches from 24 px left of the pointer to 96 px right of it, and from 12 px above to 16 px
    // below, so it also covers part of the button itself.
    const auto note = juce::Rectangle<int> (pointer.x - 24, pointer.y - 12, 120, 28);
    const auto newWhite = [&] (const char* snapshot) {
        // Each call first parks the pointer 90 px below the button, so the second measurement does
        // not start from the hover left by the first. Both images are taken with the same
        // parameter value.
        rig.driver->hover (rig.at (pointer.translated (0, 90)));
        const auto away = vesktest::ui::renderComponent (panel);
        rig.driver->hover (rig.at (pointer));
        const auto hovered = vesktest::ui::renderComponent (panel);
        vesktest::ui::writeSnapshot (hovered.getClippedImage (panel.fxDetailRect), "FxPanels", snapshot);
        const auto white = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
        int n = 0;
        // A pixel counts only if it is white now and was not before, which cancels lettering that
        // is white in both images.
        for (int y = note.getY(); y < note.getBottom(); ++y)
            for (int x = note.getX(); x < note.getRight(); ++x)
                n += white (hovered.getPixelAt (x, y)) && ! white (away.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT (newWhite ("grind_mono_hover"), 40);
    rig.setParam ("fxGrind_poly", 1.0f);
    // Exactly zero: with POLY set, moving onto the button may not turn a single pixel in the box
    // white, so a white hover highlight would fail here too.
    EXPECT_EQ (newWhite ("grind_poly_hover"), 0);
}
