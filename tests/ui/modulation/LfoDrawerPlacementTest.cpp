// Where the MOD drawer puts the shown slot's widgets for each source, how
// tall it gets, where its graph and IN B meter sit, and which knobs it offers
// to modulation. The drawer is 868 px wide at the panel's design width.
#include "../editor/EditorOnDesktop.h"
#include "DrawerRig.h"
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/LfoModuleWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using vesktest::ui::DrawerRig;
using vesktest::ui::Settings;

namespace
{
using Module = VeskEditorContent::LfoModuleUI;
using Rect = juce::Rectangle<int>;

/** The drawer's widgets by a short name: the shown module's and the shared ones. */
juce::Component& named (VeskEditorContent& panel, Module& m, const juce::String& name)
{
    // The map holds pointers into the given panel and module, so it is built afresh on each call
    // instead of being kept as a static. The last two names belong to the panel, the others to the
    // module.
    const std::map<juce::String, juce::Component*> widgets {
        { "title", &m.title },          { "source", &m.sourceCombo },      { "assign", &m.assignButton },
        { "chain", &m.chainButton },    { "polarity", &m.polarityButton }, { "flip", &m.flipButton },
        { "depth", &m.depthKnob },      { "rate", &m.rateKnob },           { "syncCaption", &m.syncCaption },
        { "S", &m.syncButton },         { "num", &m.syncNumSlider },       { "slash", &m.syncSlashLabel },
        { "den", &m.syncDenSlider },    { "shape", &m.shapeCombo },        { "retrig", &m.retrigButton },
        { "mode", &m.envModeCombo },    { "trigger", &m.triggerCombo },    { "atk", &m.atkKnob },
        { "hold", &m.holdKnob },        { "dec", &m.decKnob },             { "sus", &m.susKnob },
        { "rel", &m.relKnob },          { "carry", &m.carryKnob },         { "value", &m.contextCombo },
        { "cc", &m.ccSlider },          { "steps", &m.stepsSlider },       { "rotate", &m.rotateSlider },
        { "dir", &m.dirCombo },         { "randomType", &m.randomTypeCombo }, { "stepLock", &m.randomLockButton },
        { "stepEdit", &m.stepEditButton }, { "glide", &m.glideKnob },      { "grid", &m.stepGrid },
        { "length", &m.lengthSlider },  { "lock", &m.pachLockKnob },       { "scatter", &m.scatterKnob },
        { "tilt", &m.tiltKnob },        { "gridKnob", &m.gridKnob },       { "voicing", &m.voicingCombo },
        { "msegEdit", &m.msegEditButton }, { "output", &m.outputCombo },   { "smooth", &m.playSmoothKnob },
        { "macro", &m.macroKnob },      { "detect", &m.detectCombo },      { "band", &m.bandCombo },
        { "tap", &m.tapCombo },         { "ms", &m.msCombo },              { "fatk", &m.followAtkKnob },
        { "fatkCaption", &m.followAtkLabel }, { "frel", &m.followRelKnob }, { "fgain", &m.followGainKnob },
        { "inB", &m.inputBCombo },      { "inBCaption", &m.inputBLabel },  { "inBSlot", &m.inputBSlotCombo },
        { "inBContext", &m.inputBContextCombo }, { "func", &m.funcCombo }, { "out", &m.outModeCombo },
        { "thresh", &m.threshKnob },    { "width", &m.widthKnob },         { "slew", &m.slewKnob },
        { "prob", &m.probKnob },        { "everyN", &m.everyNSlider },     { "everyNCaption", &m.everyNLabel },
        { "proc1", &m.proc1Combo },     { "proc2", &m.proc2Combo },        { "amt1", &m.proc1AmtKnob },
        { "amt1Caption", &m.proc1AmtLabel }, { "amt2", &m.proc2AmtKnob },
        { "pad", &panel.xyPad },        { "macros", &panel.macrosPopOutButton },
    };
    // at() throws on a name missing from the map, so a mistyped name in a case fails its test
    // instead of being skipped.
    return *widgets.at (name);
}

// One row of the placement table: the settings to load and the layout they must give. A row names
// only the widgets it cares about, so an unlisted widget may be shown or hidden without failing
// it.
struct PlaceCase
{
    const char* name;
    // Rows run one after another on a shared rig, so loading must also drop what earlier rows set.
    // The row with only Func 1, for instance, expects no meter although the row before it on the
    // same rig chose an IN B.
    Settings settings; // of MOD 3, shown in the drawer
    bool chainOpen;
    std::vector<std::pair<const char*, Rect>> placed;
    std::optional<Rect> graph, meter; // none: hidden
    int height;
};

// The second field is the play direction: 0 gives the STEP FORWARD row and 3 the STEP RANDOM row,
// so stepsText (3) is "8;3;0;0;1;0;0". The other fields stay the same.
juce::String stepsText (int direction) { return "8;" + juce::String (direction) + ";0;0;1;0;0"; }

// A knob in a column of its own: only x varies, since the knobs of the upper row share their top
// edge and size. It spans y 35 to 117.
const Rect knob (int x) { return { x, 35, 58, 82 }; }
// The same knob box moved down 44 px, for columns whose top holds a combo or a number box. It
// starts at y 79, clear of a combo that ends at y 56.
const Rect lowKnob (int x) { return { x, 79, 58, 82 }; }
// The default width of 84 suits most combos; the context list passes 110 and the step direction
// 88.
const Rect combo (int x, int w = 84) { return { x, 34, w, 22 }; }
// The graph is 164 px wide. At x 688 it ends at 852; at x 662 it ends at 826, which leaves a 4 px
// gap before the 22 px meter at 830.
const Rect graphAt (int x) { return { x, 23, 164, 104 }; }

// Heights come in three steps: 191 for the first band alone, 302 with the FUNC and PROC band (111
// more), and 346 when that band also has a condition row (44 more). X/Y takes 302 even with the
// band closed. Where the meter shows, the columns give up 26 px on the right, so the step grid
// shrinks from 844 to 818. These numbers hold only for a drawer 868 px wide.
const PlaceCase placeCases[] = {
    { "LFO", {}, false,
      { { "title", { 4, 8, 852, 7 } }, { "source", { 8, 34, 84, 22 } }, { "assign", { 8, 61, 84, 22 } },
        { "chain", { 8, 88, 84, 22 } }, { "polarity", { 8, 155, 40, 22 } }, { "flip", { 52, 155, 40, 22 } },
        { "depth", knob (156) }, { "rate", knob (224) }, { "syncCaption", { 346, 22, 130, 7 } },
        { "S", { 346, 34, 24, 24 } }, { "num", { 380, 34, 38, 24 } }, { "slash", { 418, 34, 20, 24 } },
        { "den", { 438, 34, 38, 24 } }, { "shape", combo (540) }, { "retrig", { 540, 61, 84, 22 } } },
      graphAt (688), std::nullopt, 191 },
    { "ENV", { { "Source", 1 } }, false,
      { { "depth", knob (115) }, { "atk", knob (196) }, { "hold", knob (277) }, { "dec", knob (358) },
        { "sus", knob (439) }, { "rel", knob (520) }, { "carry", knob (601) }, { "mode", { 728, 147, 84, 22 } } },
      graphAt (688), std::nullopt, 191 },
    { "CONTEXT VELOCITY", { { "Source", 2 }, { "CtxSel", 0 } }, false,
      { { "depth", knob (184) }, { "value", combo (334, 110) }, { "carry", knob (536) } }, graphAt (688),
      std::nullopt, 191 },
    { "CONTEXT CC", { { "Source", 2 }, { "CtxSel", 20 } }, false,
      { { "depth", knob (234) }, { "value", combo (434, 110) }, { "cc", { 434, 68, 64, 22 } } }, graphAt (688),
      std::nullopt, 191 },
    { "STEP FORWARD", { { "Source", 3 }, { "Steps", stepsText (0) } }, false,
      { { "depth", knob (124) }, { "rate", knob (192) }, { "S", { 282, 34, 24, 24 } }, { "steps", { 444, 34, 64, 24 } },
        { "stepEdit", { 444, 60, 64, 22 } }, { "dir", combo (540, 88) }, { "glide", knob (660) },
        { "rotate", { 750, 34, 64, 24 } }, { "grid", { 8, 127, 844, 48 } } },
      std::nullopt, std::nullopt, 191 },
    { "STEP RANDOM", { { "Source", 3 }, { "Steps", stepsText (3) } }, false,
      { { "randomType", { 540, 60, 88, 22 } }, { "stepLock", { 540, 86, 88, 22 } } }, std::nullopt, std::nullopt,
      191 },
    { "MACRO", { { "Source", 4 } }, false,
      { { "depth", knob (252) }, { "macro", knob (470) }, { "macros", { 530, 31, 20, 20 } } }, graphAt (688),
      std::nullopt, 191 },
    { "FOLLOW", { { "Source", 5 } }, false,
      { { "depth", knob (125) }, { "detect", combo (216) }, { "band", combo (333) }, { "tap", combo (450) },
        { "ms", combo (567) }, { "fatkCaption", { 213, 66, 58, 7 } }, { "fatk", lowKnob (213) },
        { "frel", lowKnob (301) }, { "fgain", lowKnob (389) } },
      graphAt (688), std::nullopt, 191 },
    { "PACHINKO", { { "Source", 6 }, { "Pachinko", "8:0" } }, false,
      { { "depth", knob (102) }, { "rate", knob (170) }, { "lock", lowKnob (256) }, { "scatter", lowKnob (342) },
        { "tilt", lowKnob (428) }, { "gridKnob", lowKnob (514) }, { "glide", lowKnob (600) },
        { "S", { 256, 34, 24, 24 } }, { "den", { 348, 34, 38, 24 } }, { "length", { 428, 34, 64, 24 } },
        { "voicing", combo (514) } },
      graphAt (688), std::nullopt, 191 },
    { "X/Y, band closed", { { "Source", 7 } }, false,
      { { "title", { 4, 8, 852, 7 } }, { "source", { 8, 34, 84, 22 } }, { "pad", { 340, 60, 180, 180 } } },
      std::nullopt, std::nullopt, 302 },
    { "MSEG", { { "Source", 8 } }, false,
      { { "depth", knob (106) }, { "rate", knob (174) }, { "S", { 246, 34, 24, 24 } }, { "mode", combo (390) },
        { "retrig", { 390, 61, 84, 22 } }, { "trigger", combo (488) }, { "voicing", combo (586) },
        { "msegEdit", { 586, 61, 84, 22 } } },
      graphAt (688), std::nullopt, 191 },
    { "PLAY NOTE", { { "Source", 9 } }, false,
      { { "depth", knob (154) }, { "output", combo (274) }, { "voicing", combo (420) }, { "carry", knob (566) } },
      graphAt (688), std::nullopt, 191 },
    { "PLAY STEP", { { "Source", 9 }, { "PlayStepDomain", 1 } }, false, { { "smooth", knob (566) } }, graphAt (688),
      std::nullopt, 191 },
    { "LFO, band with a context IN B, ABOVE in TRIGGER mode and two processors",
      { { "InputBType", 2 }, { "InputBCtx", 0 }, { "Func", 1 }, { "CondOutMode", 1 }, { "Proc1", 1 }, { "Proc2", 4 } },
      true,
      { { "depth", knob (126) }, { "S", { 286, 34, 24, 24 } }, { "shape", combo (450) }, { "carry", knob (568) },
        { "inBCaption", { 41, 197, 84, 7 } }, { "inB", { 41, 209, 84, 22 } }, { "inBContext", { 158, 209, 110, 22 } },
        { "func", { 301, 209, 84, 22 } }, { "proc1", { 467, 209, 84, 22 } }, { "proc2", { 576, 209, 84, 22 } },
        { "amt1Caption", { 685, 197, 58, 7 } }, { "amt1", { 685, 210, 58, 82 } }, { "amt2", { 768, 210, 58, 82 } },
        { "out", { 12, 253, 84, 22 } }, { "thresh", { 100, 254, 58, 82 } }, { "width", { 162, 254, 58, 82 } },
        { "slew", { 224, 254, 58, 82 } }, { "prob", { 286, 254, 58, 82 } }, { "everyNCaption", { 348, 241, 84, 7 } },
        { "everyN", { 348, 253, 84, 22 } } },
      graphAt (662), Rect { 830, 23, 22, 104 }, 346 },
    { "LFO, band with a slot IN B, OUTSIDE in GATE mode",
      { { "InputBType", 1 }, { "Func", 4 }, { "CondOutMode", 0 } }, true,
      { { "depth", knob (149) }, { "S", { 332, 34, 24, 24 } }, { "shape", combo (519) },
        { "inBSlot", { 158, 209, 110, 22 } }, { "out", { 41, 253, 84, 22 } }, { "thresh", { 162, 254, 58, 82 } },
        { "width", { 247, 254, 58, 82 } }, { "slew", { 332, 254, 58, 82 } } },
      graphAt (662), Rect { 830, 23, 22, 104 }, 346 },
    { "LFO, band with a slot IN B and ADD: no condition row", { { "InputBType", 1 }, { "Func", 5 } }, true,
      { { "func", { 301, 209, 84, 22 } } }, graphAt (662), Rect { 830, 23, 22, 104 }, 302 },
    { "LFO, band with ABOVE but no IN B: no meter, no reserve", { { "Func", 1 } }, true,
      { { "shape", combo (540) }, { "proc1", { 467, 209, 84, 22 } } }, graphAt (688), std::nullopt, 302 },
    { "STEP with a meter: lower, the columns end before it",
      { { "Source", 3 }, { "InputBType", 1 }, { "Func", 5 } }, false,
      { { "grid", { 8, 127, 818, 48 } } }, std::nullopt, Rect { 830, 71, 22, 104 }, 191 },
};

/** The drawer knobs that modulation reaches, in the order the drawer registers them. */
const char* const knobKeys[] = { "rate", "depth", "atk", "hold", "dec", "sus", "rel", "glide", "macro", "thresh",
                                 "width", "gslew", "prob", "p1amt", "p2amt", "fatk", "frel", "fgain", "ffreq",
                                 "lock", "scatter", "tilt", "grid", "carry" };

// Collects what the drawer shows for the module: the module's own widgets and the four components
// the panel shares between slots. isVisible() reads a component's own flag and ignores its
// parents, so this also works for a panel that is not on the desktop.
std::vector<juce::Component*> shownWidgets (VeskEditorContent& panel, Module& m)
{
    std::vector<juce::Component*> shown;
    for (auto* w : vesklfo::widgetsOf (m))
        if (w->isVisible())
            shown.push_back (w);
    // The casts give the braced list one element type, as these members have different classes.
    for (juce::Component* w : { (juce::Component*) &panel.modDisplay, (juce::Component*) &panel.inputBMeter,
                                (juce::Component*) &panel.xyPad, (juce::Component*) &panel.macrosPopOutButton })
        if (w->isVisible())
            shown.push_back (w);
    return shown;
}

/** Nothing shown overlaps, and every caption sits just over a control that starts where it starts. */
void expectTidy (VeskEditorContent& panel, Module& m)
{
    // Bounds are relative to a component's parent, so they can be compared directly only because
    // these widgets are laid out in the same drawer.
    const auto shown = shownWidgets (panel, m);
    // b starts after a, so a pair is compared once and no widget with itself. Touching edges do
    // not count as an overlap: the slash label starts at x 418, exactly where the numerator box
    // (380 + 38) ends.
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE (shown[a]->getBounds().intersects (shown[b]->getBounds()))
                << shown[a]->getBounds().toString() << " overlaps " << shown[b]->getBounds().toString();
    for (auto* w : shown)
    {
        // Labels are taken for captions, apart from two: the title runs across the top of the
        // drawer, and the slash stands between the division boxes rather than over a control.
        auto* caption = dynamic_cast<juce::Label*> (w);
        if (caption == nullptr || caption == &m.title || caption == &m.syncSlashLabel)
            continue;
        // The control must share the caption's left edge and start 5 or 6 px below it. The sync
        // caption ends at 29 and its S button starts at 34, a gap of 5; the follower's attack
        // caption ends at 73 and its knob starts at 79, a gap of 6. Another label does not count
        // as the control.
        const bool over = std::any_of (shown.begin(), shown.end(), [caption] (juce::Component* c) {
            const int gap = c->getY() - caption->getBottom();
            return dynamic_cast<juce::Label*> (c) == nullptr && c->getX() == caption->getX() && gap >= 5 && gap <= 6;
        });
        EXPECT_TRUE (over) << "caption \"" << caption->getText() << "\" at " << caption->getBounds().toString();
    }
}
} // namespace

// Runs the table row by row: widget bounds first, then the graph and meter, then the height as the
// drawer, the overlay and the panel see it, and last a repeated layout.
TEST (LfoDrawerPlacement, EachSourcePlacesItsColumnsGraphAndMeterAndSizesTheDrawer)
{
    // The flag says whether the FUNC and PROC band is open. It is given at construction, so one
    // rig serves each state and a row picks the rig it needs.
    DrawerRig closed (false), open (true);
    for (const auto& c : placeCases)
    {
        SCOPED_TRACE (c.name);
        auto& rig = c.chainOpen ? open : closed;
        rig.load (c.settings);
        auto& panel = *rig.panel;
        auto& m = rig.shownModule();
        // Every expected x assumes this width, so another width stops the test here instead of
        // failing on widget after widget.
        ASSERT_EQ (panel.modDrawer.getWidth(), 868);

        for (const auto& [name, bounds] : c.placed)
        {
            auto& w = named (panel, m, name);
            EXPECT_TRUE (w.isVisible()) << name;
            EXPECT_EQ (w.getBounds(), bounds) << name;
        }
        // This is checked in both directions: a row without a graph also demands that the graph is
        // hidden.
        EXPECT_EQ (panel.modDisplay.isVisible(), c.graph.has_value());
        if (c.graph)
        {
            EXPECT_EQ (panel.modDisplay.getBounds(), *c.graph);
            // Slot indices start at 0, so 2 is MOD 3. The graph is one component shared by the
            // slots and has to be pointed at the shown slot's index, source and colour.
            EXPECT_EQ (panel.modDisplay.slot, 2);
            EXPECT_EQ (panel.modDisplay.viewKind, (int) rig.processor().getModEngine().slots[2].source.get());
            EXPECT_EQ (panel.modDisplay.accentColour, panel.slotColour[2]);
        }
        // For an X/Y source the row checks neither the meter nor the overlaps. Its drawer height
        // is compared only after the panel has been resized below.
        if (rig.processor().getModEngine().slots[2].source != tarvol::SourceType::xy)
        {
            EXPECT_EQ (panel.inputBMeter.isVisible(), c.meter.has_value());
            if (c.meter)
                EXPECT_EQ (panel.inputBMeter.getBounds(), *c.meter);
            expectTidy (panel, m);
        }

        // The drawer, its overlay and the panel's height agree.
        if (rig.processor().getModEngine().slots[2].source != tarvol::SourceType::xy)
            EXPECT_EQ (panel.modDrawer.getHeight(), c.height);
        // The overlay starts at the drawer's origin, so widget bounds can serve as overlay
        // coordinates without conversion. Its height is expected to be right for X/Y as well,
        // before the resize.
        EXPECT_EQ (panel.drawerOverlay.getBounds(), Rect (0, 0, 860, c.height));
        // Resizing the panel to the height it asks for must leave the drawer at the row's height;
        // otherwise the two would disagree about how much room the drawer needs.
        panel.setSize (panel.getWidth(), panel.totalHeight());
        EXPECT_EQ (panel.modDrawer.getHeight(), c.height);

        // A second pass changes nothing.
        std::vector<Rect> before;
        for (auto* w : vesklfo::widgetsOf (m))
            before.push_back (w->getBounds());
        // The count catches a layout pass that adds its targets to the old ones instead of
        // replacing them.
        const auto targetsBefore = panel.drawerOverlay.targets.size();
        panel.layoutLfoDrawer();
        const auto widgets = vesklfo::widgetsOf (m);
        // Widgets are matched by position, which relies on widgetsOf giving the same order on both
        // calls.
        for (size_t k = 0; k < widgets.size(); ++k)
            EXPECT_EQ (widgets[k]->getBounds(), before[k]) << "widget " << k;
        EXPECT_EQ (panel.drawerOverlay.targets.size(), targetsBefore);
    }
}

// Builds the expected list from the sliders themselves, by their midiParam property and
// visibility, and compares it with what the overlay holds. The extra bars of clocked and X/Y
// sources are checked and removed first, so that only knobs remain.
TEST (LfoDrawerPlacement, TheShownKnobsAreTheDrawerOverlaysTargetsInOrderOverTheirDials)
{
    DrawerRig closed (false), open (true);
    for (const auto& c : placeCases)
    {
        SCOPED_TRACE (c.name);
        auto& rig = c.chainOpen ? open : closed;
        rig.load (c.settings);
        auto& panel = *rig.panel;
        auto& m = rig.shownModule();
        const auto& source = rig.processor().getModEngine().slots[2].source;

        std::vector<std::pair<int, juce::Slider*>> expected;
        // Looping over the keys on the outside puts the expected list in registration order,
        // whatever order widgetsOf uses. A key whose knob is hidden adds nothing, such as "atk"
        // for an LFO.
        for (auto* key : knobKeys)
        {
            // Parameter names count slots from 1, so slot index 2 has the prefix "lfo3_".
            const auto id = "lfo3_" + juce::String (key);
            for (auto* w : vesklfo::widgetsOf (m))
                if (auto* s = dynamic_cast<juce::Slider*> (w);
                    s != nullptr && s->isVisible() && s->getProperties()["midiParam"] == id)
                    expected.emplace_back (vesktargets::modTargetIndex (id), s);
        }
        // This is a copy, so removing entries below leaves the overlay untouched.
        auto targets = panel.drawerOverlay.targets;
        // Clocked sources carry their sync multiplier as a bar over the division boxes.
        const bool clocked = source == tarvol::SourceType::lfo || source == tarvol::SourceType::step
                             || source == tarvol::SourceType::pachinko || source == tarvol::SourceType::mseg;
        if (clocked)
        {
            // The list must not be empty here, because front() on an empty vector is undefined.
            ASSERT_FALSE (targets.empty());
            const auto bar = targets.front();
            EXPECT_EQ (bar.target, vesktargets::modTargetIndex ("lfo3_syncmult"));
            EXPECT_TRUE (bar.bar);
            const auto boxes = m.syncNumSlider.getBounds().getUnion (m.syncDenSlider.getBounds());
            EXPECT_EQ (bar.area, boxes);
            // For the plain LFO the boxes join to x 380, y 34, 96 by 24. The bar is then x 384, y
            // 28, 88 by 8: inset 4 px at both ends and lying across the top edge of the boxes.
            EXPECT_EQ (bar.bounds, Rect (boxes.getX() + 4, boxes.getY() - 6, boxes.getWidth() - 8, 8));
            targets.erase (targets.begin());
        }
        // An X/Y pad's axis sliders carry the shown slot's axes (slot index 2: "mod3").
        if (source == tarvol::SourceType::xy)
        {
            // Both entries are indexed below, so a different count ends the test first.
            ASSERT_EQ (targets.size(), 2u);
            const struct
            {
                const char* id;
                juce::Slider* slider;
                bool vertical;
            } axes[] = { { "mod3_padx", &panel.xAxisSlider, false }, { "mod3_pady", &panel.yAxisSlider, true } };
            for (size_t k = 0; k < 2; ++k)
            {
                EXPECT_EQ (targets[k].target, vesktargets::modTargetIndex (axes[k].id));
                EXPECT_TRUE (targets[k].bar);
                EXPECT_EQ (targets[k].vertical, axes[k].vertical);
                EXPECT_EQ (targets[k].area, axes[k].slider->getBounds());
                // The axis sliders belong to the panel, not to a module, so their parameter name
                // has to change with the shown slot.
                EXPECT_EQ (axes[k].slider->getProperties()["midiParam"].toString(), axes[k].id);
            }
            // With the list emptied, the size check below also proves that an X/Y source shows
            // none of the listed knobs.
            targets.clear();
        }
        ASSERT_EQ (targets.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ (targets[k].target, expected[k].first) << k;
            // The target is tested for lying inside the slider, not for equality, because it
            // covers the dial and not the whole 58 by 82 box.
            EXPECT_TRUE (expected[k].second->getBounds().contains (targets[k].bounds)) << k;
        }
    }
}

TEST (LfoDrawerPlacement, AllTwentyFourKnobsOfASlotReachTheDrawerOverlay)
{
    // No single source shows every knob: over the sources, each of the 24 is offered somewhere.
    DrawerRig rig (true);
    // A set, because knobs such as depth are offered by several sources; a key's count below is
    // then 0 or 1.
    std::set<int> offered;
    // The first entry is the LFO with a condition in trigger mode and two processors, which brings
    // out the threshold, width, slew, probability and both amount knobs. They appear only with the
    // second band open, hence the rig's true.
    const Settings sources[] = {
        { { "InputBType", 2 }, { "InputBCtx", 0 }, { "Func", 1 }, { "CondOutMode", 1 }, { "Proc1", 1 }, { "Proc2", 4 } },
        { { "Source", 1 } }, { { "Source", 3 } }, { { "Source", 4 } },
        { { "Source", 5 }, { "FollowerBand", 4 } }, { { "Source", 6 } },
    };
    for (const auto& s : sources)
    {
        // Loading replaces the overlay's targets, so they are gathered before the next source is
        // loaded.
        rig.load (s);
        for (const auto& t : rig.panel->drawerOverlay.targets)
            offered.insert (t.target);
    }
    for (auto* key : knobKeys)
        EXPECT_EQ (offered.count (vesktargets::modTargetIndex ("lfo3_" + juce::String (key))), 1u) << key;
}

// The class is a string in the widget's winSkin property, and a failure prints the width it was
// chosen for. Here 84 px combos and buttons are "modcombo", the 88 px direction list is "dir" and
// the 64 px steps box is "steps".
TEST (LfoDrawerPlacement, SkinClassesFollowTheWidths)
{
    DrawerRig rig ({ { "Source", 3 }, { "Steps", stepsText (3) } }, false);
    auto& m = rig.shownModule();
    const std::pair<juce::Component*, const char*> expected[] = {
        { &m.syncNumSlider, "square" }, { &m.syncDenSlider, "square" }, { &m.stepsSlider, "steps" },
        { &m.sourceCombo, "modcombo" }, { &m.dirCombo, "dir" },         { &m.syncButton, "square" },
        { &m.assignButton, "modcombo" },
    };
    // The small boxes share one class despite their different widths: the division boxes are 38 px
    // wide and the S button 24, and both are "square".
    for (const auto& [widget, skin] : expected)
        EXPECT_EQ (widget->getProperties()["winSkin"].toString(), juce::String (skin)) << widget->getWidth();

    // Loading another source lays out widgets that were hidden before, and they get their class
    // then: the context list at 110 px is "wide".
    rig.load ({ { "Source", 2 } });
    EXPECT_EQ (m.contextCombo.getProperties()["winSkin"].toString(), "wide");
    rig.load ({});
    EXPECT_EQ (m.polarityButton.getProperties()["winSkin"].toString(), "polarity");
    // A module never shown has no size and no class.
    EXPECT_EQ (rig.panel->lfoModules[7].dirCombo.getWidth(), 0);
    EXPECT_FALSE (rig.panel->lfoModules[7].dirCombo.getProperties().contains ("winSkin"));
}

// Covers four combinations. The button is disabled only for EnvMode 0 with trigger 1; a loop or
// trigger 0 enables it. With a curve per voice the button is hidden and the trigger list is
// disabled.
TEST (LfoDrawerPlacement, MsegRetrigAndTriggerFollowTheCurvesVoicingModeAndTrigger)
{
    DrawerRig rig (false);
    auto& m = rig.shownModule();
    rig.load ({ { "Source", 8 }, { "EnvMode", 2 }, { "MsegTrigger", 1 } });
    EXPECT_TRUE (m.retrigButton.isVisible());
    EXPECT_TRUE (m.retrigButton.isEnabled()); // a loop can always restart
    rig.load ({ { "Source", 8 }, { "EnvMode", 0 }, { "MsegTrigger", 1 } });
    EXPECT_FALSE (m.retrigButton.isEnabled()); // KEYS restart it already
    rig.load ({ { "Source", 8 }, { "EnvMode", 0 }, { "MsegTrigger", 0 } });
    EXPECT_TRUE (m.retrigButton.isEnabled());
    rig.load ({ { "Source", 8 }, { "MsegPerVoice", 1 } });
    EXPECT_FALSE (m.retrigButton.isVisible());
    EXPECT_FALSE (m.triggerCombo.isEnabled());
}

TEST (LfoDrawerPlacement, ARightClickOnADivisionBoxPassesThroughTheDrawerOverlay)
{
    DrawerRig rig ({}, false);
    auto& panel = *rig.panel;
    auto& m = rig.shownModule();
    // Calling an empty std::function throws, so the callback has to be set before it is tried.
    ASSERT_TRUE (panel.drawerOverlay.passThroughAt);
    // For the plain LFO the numerator box is x 380, y 34, 38 by 24, so the point asked about is
    // 399, 46.
    EXPECT_TRUE (panel.drawerOverlay.passThroughAt (m.syncNumSlider.getBounds().getCentre().toFloat()));
    EXPECT_TRUE (panel.drawerOverlay.passThroughAt (m.syncDenSlider.getBounds().getCentre().toFloat()));
    // The depth knob is a modulation target itself, so the overlay keeps the click there.
    EXPECT_FALSE (panel.drawerOverlay.passThroughAt (m.depthKnob.getBounds().getCentre().toFloat()));
    rig.load ({ { "Source", 1 } }); // no division boxes on an envelope
    EXPECT_FALSE (panel.drawerOverlay.passThroughAt (m.syncNumSlider.getBounds().getCentre().toFloat()));
}

// Runs the whole path in a real editor window: mouse clicks, the popup menu, the parameter change
// and the new layout. It works on MOD 1, slot index 0, not on the MOD 3 of the other tests.
TEST (LfoDrawerPlacementWindow, PickingASourceAndOpeningFuncProcReLaysOutTheDrawer)
{
    vesktest::ui::EditorOnDesktop rig;
    // The slot is made active and the Modulation section expanded before open(), so the editor
    // comes up with them in place.
    rig.processor().setLfoActive (0, true, nullptr);
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Modulation), false,
                                                           nullptr);
    auto& panel = rig.open();
    panel.setFocusedLfo (0);
    panel.layoutLfoDrawer();
    auto& m = panel.lfoModules[0];
    // Clicks are given in panel coordinates while a widget's bounds are relative to its parent.
    // The conversion happens at each call, so a widget that has moved since the last click is
    // still hit.
    const auto inPanel = [&panel] (juce::Component& c) { return panel.getLocalArea (c.getParentComponent(), c.getBounds()); };
    // Unlike isVisible(), isShowing() also needs the parents to be visible and on screen, without
    // which the click below would not land.
    ASSERT_TRUE (m.sourceCombo.isShowing());
    EXPECT_TRUE (m.shapeCombo.isVisible());
    // Clearing the history leaves only steps made by the clicks below, so the undo description can
    // be checked.
    rig.undo().clearUndoHistory();

    // SOURCE: ENV from the list.
    {
        // The script has to exist before the click so that it catches the menu. Messages are
        // drained twice: once for the menu to open and once for the choice to take effect.
        vesktest::ui::DialogScript script;
        rig.driver->click (rig.centre (inPanel (m.sourceCombo)));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        ASSERT_EQ (script.menus.size(), 1u);
        ASSERT_TRUE (script.choosePath ("ENV"));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
    EXPECT_EQ (rig.processor().getModEngine().slots[0].source, tarvol::SourceType::env);
    EXPECT_FALSE (m.shapeCombo.isVisible());
    EXPECT_TRUE (m.atkKnob.isShowing());
    // The same places as in the table's ENV row, here reached by clicking instead of loading
    // settings.
    EXPECT_EQ (m.atkKnob.getBounds(), Rect (196, 35, 58, 82));
    EXPECT_EQ (m.envModeCombo.getBounds(), Rect (728, 147, 84, 22));
    expectTidy (panel, m);

    // FUNC + PROC opens the second band under it; the panel grows with the drawer.
    const int closedHeight = panel.getHeight();
    rig.driver->click (rig.centre (inPanel (m.chainButton)));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (m.chainButton.getToggleState());
    EXPECT_EQ (panel.modDrawer.getHeight(), 302);
    // The panel grows by exactly what the drawer gained: 302 - 191 = 111.
    EXPECT_EQ (panel.getHeight(), closedHeight + 111);
    EXPECT_TRUE (m.inputBCombo.isShowing());
    EXPECT_EQ (m.inputBCombo.getBounds(), Rect (41, 209, 84, 22));
    EXPECT_EQ (m.proc1Combo.getBounds(), Rect (467, 209, 84, 22));
    expectTidy (panel, m);

    // The source pick is one step that undo takes back, and the drawer follows.
    EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 1 Source");
    // The source pick is still the newest undo step although the band was opened after it, so
    // opening the band leaves no step of its own. Undo therefore restores the LFO and leaves the
    // band open for the next click to close.
    panel.undoOrRedo (false); // the undo arrow's action
    EXPECT_EQ (rig.processor().getModEngine().slots[0].source, tarvol::SourceType::lfo);
    EXPECT_TRUE (m.shapeCombo.isVisible());
    EXPECT_FALSE (m.atkKnob.isVisible());

    rig.driver->click (rig.centre (inPanel (m.chainButton)));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (panel.modDrawer.getHeight(), 191);
    EXPECT_EQ (panel.getHeight(), closedHeight);
    EXPECT_FALSE (m.inputBCombo.isVisible());
}

// Writes an image per source and requires a second rendering to match it pixel for pixel, so the
// drawing may not depend on time or on the previous paint.
TEST (LfoDrawerPlacementSnapshot, TheDrawerOfSeveralSourcesRendersStably)
{
    const std::pair<const char*, Settings> shots[] = {
        { "lfo", {} },
        { "env", { { "Source", 1 } } },
        { "step-random", { { "Source", 3 }, { "Steps", stepsText (3) } } },
        { "follow-tuned", { { "Source", 5 }, { "FollowerBand", 4 } } },
        { "pachinko", { { "Source", 6 } } },
        { "lfo-func-proc", { { "InputBType", 2 }, { "InputBCtx", 0 }, { "Func", 1 }, { "CondOutMode", 1 },
                             { "Proc1", 1 }, { "Proc2", 4 } } },
    };
    DrawerRig closed (false), open (true);
    for (const auto& [name, settings] : shots)
    {
        SCOPED_TRACE (name);
        // Wrapped in juce::String to compare the text; comparing two char pointers would compare
        // addresses.
        auto& rig = juce::String (name) == "lfo-func-proc" ? open : closed;
        rig.load (settings);
        auto& panel = *rig.panel;
        const auto area = panel.modDrawer.getBounds();
        // At scale 1 an image pixel is one layout unit, so the image must measure exactly as much
        // as the drawer.
        const auto image = panel.createComponentSnapshot (area, true, 1.0f);
        vesktest::ui::writeSnapshot (image, "LfoDrawerPlacement", name);
        EXPECT_EQ (image.getBounds(), Rect (0, 0, 868, panel.modDrawer.getHeight()));
        EXPECT_TRUE (vesktest::ui::identical (image, panel.createComponentSnapshot (area, true, 1.0f)));

        // The DEPTH knob draws inside its column, over the drawer's face.
        auto& depth = rig.shownModule().depthKnob;
        // Samples the drawer's background just outside the knob. The image starts at the drawer's
        // origin, so the knob's bounds index it directly: for a knob at x 156 this is the pixel at
        // 154, 121.
        const auto face = image.getPixelAt (depth.getX() - 2, depth.getBottom() + 4);
        EXPECT_GT (vesktest::ui::countInk (image, depth.getBounds(), face), 100);
    }
}

// Previewing a slot changes which module the drawer shows but not whose modulation the overlay
// draws. That stays with the focused slot until assign mode names another.
TEST (LfoDrawerPlacement, TheOverlayDrawsTheFocusedOrAssignedSlotWhileAnotherIsPreviewed)
{
    DrawerRig rig ({}, false);
    auto& panel = *rig.panel;
    auto& overlay = panel.drawerOverlay;
    panel.previewSlot = 5; // the pointer rests on MOD 6's dot
    // Setting previewSlot is a plain assignment, so the layout is run by hand to bring MOD 6's
    // module into the drawer.
    panel.layoutLfoDrawer();
    EXPECT_TRUE (panel.lfoModules[5].depthKnob.isVisible());
    EXPECT_EQ (overlay.currentSlot(), 2);
    EXPECT_EQ (overlay.currentColour, panel.slotColour[2]);
    // -1 means that no slot is being assigned.
    EXPECT_EQ (overlay.assignSlot, -1);

    // The preview of MOD 6 is still set here, so the assigned slot wins over both the focus and
    // the preview. No layout call follows, so toggling has to update the overlay's slot and colour
    // itself.
    panel.toggleAssignMode (7);
    EXPECT_EQ (overlay.currentSlot(), 7);
    EXPECT_EQ (overlay.assignSlot, 7);
    EXPECT_EQ (overlay.currentColour, panel.slotColour[7]);
}
