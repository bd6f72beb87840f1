// Which controls the main panel registers on its modulation overlay, in which
// order and where, and what re-registering one area does to the rest.
#include "EditorOnDesktop.h"
#include "processor/params/ModTargets.h"
#include "support/ui/UiFixture.h"
#include "support/ui/DialogScript.h"
#include "support/ui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;
using vesktest::ui::PanelRig;
using vesktest::ui::RepaintRecorder;

namespace
{
// A name missing from the table gives a negative index, which is reported with the name and still
// returned. The check is an EXPECT because gtest's ASSERT macros only work in functions that
// return void.
int indexOf (const juce::String& id)
{
    const int t = vesktargets::modTargetIndex (id);
    EXPECT_GE (t, 0) << id;
    return t;
}

std::vector<int> indicesOf (const std::vector<VeskModOverlay::Tgt>& targets)
{
    std::vector<int> v;
    for (const auto& t : targets)
        v.push_back (t.target);
    return v;
}

std::vector<int> indicesWhere (const VeskModOverlay& overlay, const std::function<bool (int)>& keep)
{
    std::vector<int> v;
    for (const auto& t : overlay.targets)
        if (keep (t.target))
            v.push_back (t.target);
    return v;
}

/** The slider the panel bound to a parameter, found by the id it carries; a
    shown one before a hidden one where two controls edit the same parameter. */
juce::Slider* sliderFor (juce::Component& root, const juce::String& id)
{
    // Remembers the first hidden match while the search goes on, since a visible one may come
    // later in the tree.
    juce::Slider* hidden = nullptr;
    // Held in a std::function because the lambda calls itself. It looks at each child before going
    // down into it and returns only a visible slider; a hidden match is noted on the side and
    // reads as nothing found.
    std::function<juce::Slider* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Slider* {
        for (auto* child : c.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child);
                slider != nullptr && slider->getProperties()["midiParam"].toString() == id)
            {
                // isVisible() is the slider's own flag, so a slider inside a hidden parent still
                // counts as shown, as it does for the panel's registration.
                if (slider->isVisible())
                    return slider;
                if (hidden == nullptr)
                    hidden = slider;
            }
            if (auto* found = search (*child))
                return found;
        }
        return nullptr;
    };
    auto* shown = search (root);
    return shown != nullptr ? shown : hidden;
}

/** What a full pass registers, in its order, as the user would find it: each
    knob that is bound to its id and not hidden, and the bars that the current
    panel shows. */
struct ExpectedPass
{
    VeskEditorContent& panel;
    // targets is the whole expected order; placed holds just the dials, with the slider each
    // belongs to, for the geometry check. The methods only append, so each comparison needs a
    // fresh struct.
    std::vector<int> targets;
    std::vector<std::pair<int, juce::Slider*>> placed;

    // A slider that is missing or hidden adds nothing, so the expected list follows the panel's
    // present state without a separate list for every page.
    void dial (const juce::String& id)
    {
        if (auto* slider = sliderFor (panel, id); slider != nullptr && slider->isVisible())
        {
            targets.push_back (indexOf (id));
            placed.push_back ({ targets.back(), slider });
        }
    }
    void dials (std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            dial (id);
    }
    void bar (const char* id, bool shown)
    {
        if (shown)
            targets.push_back (indexOf (id));
    }
    // A slider that takes a bar rather than a dial: it is found like a knob but kept out of
    // placed, because the dial geometry does not apply to it.
    void line (const char* id)
    {
        auto* slider = sliderFor (panel, id);
        bar (id, slider != nullptr && slider->isVisible());
    }
};

// Fills e in the order of the full pass and returns a copy of its targets; e.placed stays behind
// for checkDialsSitOnTheirKnobs(). Order matters throughout, as the lists are compared element by
// element.
std::vector<int> expectedFullPass (VeskEditorContent& panel, ExpectedPass& e)
{
    const bool filter2 = panel.processor.rootMirrors().filter2Active.load();
    for (const char* id : { "bright", "soft", "full", "jag", "warp", "stretch", "drive", "formant" })
    {
        e.dial (id);
        e.dial (juce::String (id) + "_b");
    }
    e.dials ({ "pw", "pw_b", "crush", "crush_b", "cycle", "cycle_b", "weight", "weight_b" });
    e.line ("shapeinf");
    e.line ("shapeinf_b");
    e.dials ({ "air", "air_b", "mesh", "mesh_b" });
    // The popup serves both engines with one control, so at most one of the two ids is expected,
    // and none while it is closed.
    e.bar (panel.airColorPopup.forEngineB ? "aircolor_b" : "aircolor", panel.airColorPopup.isOpen);
    e.dials ({ "pan", "pan_b", "position", "curve", "morphblur", "posspread", "glide", "detail", "random", "engmode",
               "glidetime", "pitch", "gain", "fm_amount", "fm_fine", "fm_fixed", "fm_feedback", "fm_phase", "fm_clean" });

    // Stands outside the collapse test: FILTER 2's power bar stays registered when the section is
    // closed.
    e.bar ("f2_on", filter2);
    if (! panel.sectionCollapsed[Filter])
    {
        // The prefix picks the page. With FILTER 2 on and page 1 shown, cutoff becomes f2_cutoff;
        // in any other case the plain ids of filter 1 are used. The RESO knobs fall out in dial()
        // when they are hidden.
        const juce::String p = filter2 && panel.filterPage == 1 ? "f2_" : "";
        for (const char* id : { "cutoff", "resonance", "filtenv", "keytrack", "fattack", "fdecay", "fsustain", "frelease",
                                "filtreso_inharm", "filtreso_damp", "filtreso_pos", "filtreso_excite", "filtreso_spread",
                                "filtreso_mix", "filtreso_gain" })
            e.dial (p + id);
    }

    e.dials ({ "aattack", "adecay", "asustain", "arelease", "unidetune", "uniwidth", "uniblend", "body_mix", "body_q",
               "body_f1", "body_g1", "body_f2", "body_g2", "body_f3", "body_g3", "hb_amt", "hb_width", "hb_pos1",
               "hb_gain1", "hb_pos2", "hb_gain2", "hb_pos3", "hb_gain3" });

    e.dials ({ "play_rate", "play_swing", "play_gate", "play_velocity", "play_lock", "play_chance", "play_transpose",
               "play_shift", "play_range", "play_octaves" });
    // The play knobs above depend on their own visibility, while these bars also need the section
    // open; the slot and mute bars need nothing else.
    const bool play = ! panel.sectionCollapsed[Play];
    e.bar ("play_order", play && panel.playOrderCombos[0].isVisible());
    e.bar ("play_slot", play);
    e.bar ("play_syncmult", play && panel.playSyncNumerator.isVisible());
    e.bar ("play_mute", play);

    // Each module's main knob, then those of its detail knobs FX DETAIL shows.
    static const std::vector<std::vector<const char*>> fxKnobs = {
        { "fxSat_drive", "fxSat_bias", "fxSat_tone", "fxSat_output", "fxSat_feedback", "fxSat_mix" },
        { "fxGrind_grind", "fxGrind_symmetry", "fxGrind_ratio", "fxGrind_index", "fxGrind_feedback", "fxGrind_tone",
          "fxGrind_output", "fxGrind_mix", "fxGrind_folds", "fxGrind_bits", "fxGrind_downsample", "fxGrind_srate" },
        { "fxChorus_mix", "fxChorus_rate", "fxChorus_depth", "fxChorus_center", "fxChorus_feedback", "fxChorus_spread" },
        { "fxDelay_mix", "fxDelay_time", "fxDelay_taps", "fxDelay_spread", "fxDelay_taper", "fxDelay_feedback",
          "fxDelay_tone", "fxDelay_width", "fxDelay_character" },
        { "fxReverb_mix", "fxReverb_size", "fxReverb_predelay", "fxReverb_damp", "fxReverb_lowcut", "fxReverb_highcut",
          "fxReverb_width", "fxReverb_shimmer" },
        { "fxSmear_smear", "fxSmear_size", "fxSmear_density", "fxSmear_feedback", "fxSmear_tone", "fxSmear_output",
          "fxSmear_mix" },
        { "fxRez_mix" },
    };
    // The lists name the candidate knobs, and dial() drops those hidden at the moment. The power
    // bars follow after the knobs of all modules, not after each module.
    for (const auto& ids : fxKnobs)
        for (const char* id : ids)
            e.dial (id);
    for (const char* id : { "fxSat_on", "fxGrind_on", "fxChorus_on", "fxDelay_on", "fxReverb_on", "fxSmear_on", "fxRez_on" })
        e.bar (id, ! panel.sectionCollapsed[Effects]);
    e.dials ({ "postComp_depth", "postComp_time", "postComp_in", "postComp_out", "postComp_low", "postComp_mid",
               "postComp_high", "postComp_mix", "postComp_xlo", "postComp_xhi", "postEq_out", "postImg_width",
               "postImg_bassmono", "postImg_space", "postLim_drive", "postLim_ceiling", "postLim_release", "postLim_link" });
    return e.targets;
}

// e must come from a finished expectedFullPass() on the same layout. ASSERT_NE leaves this
// function at the first target it cannot find, before the iterator is used.
void checkDialsSitOnTheirKnobs (VeskEditorContent& panel, const ExpectedPass& e)
{
    for (const auto& [target, slider] : e.placed)
    {
        const auto it = std::find_if (panel.mainOverlay.targets.begin(), panel.mainOverlay.targets.end(),
                                      [t = target] (const VeskModOverlay::Tgt& r) { return r.target == t; });
        ASSERT_NE (it, panel.mainOverlay.targets.end());
        // Slider bounds are relative to the parent, so the comparison relies on the knob's parent
        // and the overlay having the same origin.
        const auto knob = slider->getBounds();
        SCOPED_TRACE (kAllTargetsVec[(size_t) target].id);
        EXPECT_FALSE (it->bar);
        EXPECT_TRUE (it->area.isEmpty());
        EXPECT_EQ (it->bounds.getWidth(), it->bounds.getHeight());
        EXPECT_TRUE (knob.contains (it->bounds)) << it->bounds.toString() << " on " << knob.toString();
        EXPECT_EQ (it->bounds.getCentreX(), knob.getCentreX());
        // The value text sits below the dial, inside the knob.
        EXPECT_TRUE (knob.contains (it->label)) << it->label.toString();
        EXPECT_GE (it->label.getY(), it->bounds.getBottom());
    }
}

// Called before build() so the panel comes up with these settings; with FILTER closed, for one,
// its knobs would not be registered.
void expandEverything (PanelRig& rig)
{
    rig.setAllCollapsed (false);
    rig.processor().getParameterState().state.setProperty ("showBodyAlways", 1, nullptr);
}

// Tells the filter area's targets from the rest, for either filter. The eight common controls go
// by name; the RESO controls and FILTER 2's power bar (512) go by table index, and the table row
// test below pins the ends of those ranges.
bool isFilterTarget (int t)
{
    for (const char* id : { "cutoff", "resonance", "filtenv", "keytrack", "fattack", "fdecay", "fsustain", "frelease" })
        if (t == vesktargets::modTargetIndex (id) || t == vesktargets::modTargetIndex ("f2_" + juce::String (id)))
            return true;
    return (t >= 549 && t <= 560) || t == 512 || t == 566 || t == 567;
}

// The power bars are not contiguous: 506 to 511 belong to six modules, the seventh sits at 564,
// and 512 right after the six is FILTER 2's and must stay out.
bool isFxTarget (int t)
{
    return (t >= 358 && t <= 403) || (t >= 527 && t <= 548) || (t >= 561 && t <= 565) || (t >= 506 && t <= 511);
}
} // namespace

TEST (ModTargetRegistration, TheTableRowsTheAreaPassesNameAreTheirControls)
{
    // The area passes remove and register by index; each index must be the control it stands for.
    const std::pair<const char*, int> rows[] = {
        { "fxSat_on", 506 },       { "fxSmear_on", 511 },      { "f2_on", 512 },          { "engmode", 513 },
        { "fxRez_on", 564 },       { "fxRez_sccut", 565 },     { "fxChorus_syncmult", 561 }, { "fxSmear_syncmult", 563 },
        { "filtreso_inharm", 549 }, { "f2_filtreso_mix", 560 }, { "filtreso_gain", 566 },  { "f2_filtreso_gain", 567 },
        { "play_slot", 498 },      { "play_mute", 499 },       { "play_syncmult", 526 },  { "postEq_b0_freq", 440 },
        { "postEq_b7_q", 463 },    { "postComp_depth", 429 },  { "postImg_width", 475 },  { "postLim_link", 483 },
    };
    for (const auto& [id, index] : rows)
        EXPECT_EQ (vesktargets::modTargetIndex (id), index) << id;
    EXPECT_TRUE (VeskAudioProcessor::targetIsPost (vesktargets::modTargetIndex ("postEq_out")));
    EXPECT_TRUE (VeskAudioProcessor::targetIsPostImg (vesktargets::modTargetIndex ("postImg_space")));
    EXPECT_TRUE (VeskAudioProcessor::targetIsPostLim (vesktargets::modTargetIndex ("postLim_drive")));
    EXPECT_FALSE (VeskAudioProcessor::targetIsPost (vesktargets::modTargetIndex ("pan")));
}

TEST (ModTargetRegistration, FullPassRegistersEveryShownControlInItsFixedOrder)
{
    PanelRig rig;
    expandEverything (rig);
    auto& panel = rig.build();

    // Filter 1 only.
    {
        ExpectedPass e { panel };
        EXPECT_EQ (indicesOf (panel.mainOverlay.targets), expectedFullPass (panel, e));
        // The expected list is built from what is visible, so a panel showing nothing would match
        // an empty pass; the lower bound rules that out.
        EXPECT_GT (e.placed.size(), 70u);
        checkDialsSitOnTheirKnobs (panel, e);
    }

    // FILTER 2 added (its page shows) as a RESO filter, and the AIR COLOR popup open for engine B.
    panel.addFilter2Ui();
    // timerCallback() is run by hand, so the panel takes up the new filter type without waiting
    // for its timer; the assert after it confirms that the RESO knobs are out.
    rig.setParam ("f2_filttype", 9.0f);
    panel.timerCallback();
    ASSERT_TRUE (panel.filterPanels[1].resoGainKnob.isVisible());
    ASSERT_TRUE (panel.openAirColor (1, juce::Time (1000)));
    panel.resized();
    {
        ExpectedPass e { panel };
        const auto expected = expectedFullPass (panel, e);
        EXPECT_EQ (indicesOf (panel.mainOverlay.targets), expected);
        checkDialsSitOnTheirKnobs (panel, e);
        // Both lists would also agree if the RESO gain were absent from both, so its presence is
        // asked for separately.
        EXPECT_NE (std::find (expected.begin(), expected.end(), indexOf ("f2_filtreso_gain")), expected.end());
    }

    // FILTER 2's power bar: 56 px beside the routing label, on the dot's line.
    const auto bar = std::find_if (panel.mainOverlay.targets.begin(), panel.mainOverlay.targets.end(),
                                   [] (const VeskModOverlay::Tgt& t) { return t.target == 512; });
    ASSERT_NE (bar, panel.mainOverlay.targets.end());
    const auto label = panel.filterRouteRect, dot = panel.filterDotRect[1];
    // With a label ending at x = 200 and a dot centred on y = 100, the bar starts at 212, 96 and
    // runs down to 104, so the dot's centre line halves it.
    EXPECT_EQ (bar->bounds, juce::Rectangle<int> (label.getRight() + 12, dot.getCentreY() - 4, 56, 8));
    EXPECT_TRUE (bar->bar);
    // Entries 0 to 6 of powerBarRect belong to the FX modules, which puts FILTER 2 at 7.
    EXPECT_EQ (panel.powerBarRect[7], bar->bounds);
}

TEST (ModTargetRegistration, AreaPassesReplaceOnlyTheirOwnTargetsAndRunTwiceLeaveOneCopy)
{
    PanelRig rig;
    expandEverything (rig);
    auto& panel = rig.build();
    panel.addFilter2Ui();
    ASSERT_TRUE (panel.openAirColor (0, juce::Time (1000)));
    panel.resized();
    const auto full = panel.mainOverlay.targets;

    const int airA = indexOf ("aircolor"), airB = indexOf ("aircolor_b");
    std::vector<int> playKnobs;
    for (const char* id : { "play_rate", "play_swing", "play_gate", "play_velocity", "play_lock", "play_chance",
                            "play_shift", "play_transpose", "play_range", "play_octaves", "play_order" })
        playKnobs.push_back (indexOf (id));
    const auto isPost = [] (int t) {
        return VeskAudioProcessor::targetIsPost (t) || VeskAudioProcessor::targetIsPostImg (t)
               || VeskAudioProcessor::targetIsPostLim (t);
    };
    struct Pass
    {
        const char* name;
        std::function<void()> run;
        std::function<bool (int)> owns;
    };
    const Pass passes[] = {
        { "filter", [&] { panel.registerFilterModTargets(); }, isFilterTarget },
        { "FX", [&] { panel.registerFxModTargets(); }, isFxTarget },
        { "POST", [&] { panel.registerPostModTargets(); }, isPost },
        { "PLAY knobs", [&] { panel.replacePlayKnobModTargets(); },
          [&] (int t) { return std::find (playKnobs.begin(), playKnobs.end(), t) != playKnobs.end(); } },
        { "AIR COLOR", [&] { panel.registerAirColorPopupTarget(); }, [=] (int t) { return t == airA || t == airB; } },
    };
    for (const auto& pass : passes)
    {
        SCOPED_TRACE (pass.name);
        // Starts each case from the same full list, whatever order the previous pass left behind.
        panel.resized();
        ASSERT_EQ (indicesOf (panel.mainOverlay.targets), indicesOf (full));
        // Own targets and the others are compared apart: replaced ones may move to the end of the
        // list, so only the order within each group has to hold.
        const auto others = indicesWhere (panel.mainOverlay, [&] (int t) { return ! pass.owns (t); });
        auto own = indicesWhere (panel.mainOverlay, pass.owns);

        // A pass that added without removing would leave three copies of its targets after two
        // runs on top of the full pass; exactly one must remain.
        pass.run();
        pass.run();
        EXPECT_EQ (indicesWhere (panel.mainOverlay, [&] (int t) { return ! pass.owns (t); }), others);
        EXPECT_EQ (indicesWhere (panel.mainOverlay, pass.owns), own);
    }
    // The passes that have targets here did have some to replace.
    EXPECT_FALSE (indicesWhere (panel.mainOverlay, isFilterTarget).empty());
    EXPECT_FALSE (indicesWhere (panel.mainOverlay, isFxTarget).empty());
}

TEST (ModTargetRegistration, FilterTargetsFollowTheShownPageAndTheCollapsedSection)
{
    // Through the window: the FILTER header's click collapses and opens the section.
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Filter), false, nullptr);
    auto& panel = rig.open();
    const auto filterTargets = [&panel] { return indicesWhere (panel.mainOverlay, isFilterTarget); };
    // Clicks 6 px in from the header's left edge, halfway down. The rectangle is read on each
    // call, because the layout may have moved since the last click.
    const auto clickFilterHeader = [&] {
        const auto header = panel.sectionHeaderRect[Filter];
        rig.driver->click (rig.at ({ header.getX() + 6, header.getCentreY() }));
    };

    const std::vector<int> page1 { indexOf ("cutoff"), indexOf ("resonance"), indexOf ("filtenv"), indexOf ("keytrack"),
                                   indexOf ("fattack"), indexOf ("fdecay"), indexOf ("fsustain"), indexOf ("frelease") };
    EXPECT_EQ (filterTargets(), page1);

    // Collapsed with filter 1 only: no filter target at all.
    clickFilterHeader();
    ASSERT_TRUE (panel.sectionCollapsed[Filter]);
    EXPECT_TRUE (filterTargets().empty());
    clickFilterHeader();
    ASSERT_FALSE (panel.sectionCollapsed[Filter]);

    // FILTER 2 added: its power bar first, then its own page, all "f2_" ids.
    panel.addFilter2Ui();
    // 512 leads because the filter pass registers the power bar ahead of the page's knobs.
    std::vector<int> page2 { 512 };
    for (const char* id : { "cutoff", "resonance", "filtenv", "keytrack", "fattack", "fdecay", "fsustain", "frelease" })
        page2.push_back (indexOf ("f2_" + juce::String (id)));
    EXPECT_EQ (filterTargets(), page2);

    // A preview of FILTER 1 registers its page for the time it shows, as the poll applies it.
    panel.filterPagePreview = 0;
    // Visibility first, registration second: hidden knobs are skipped when registering, so the
    // other order would register the page shown before.
    panel.applyFilterPanelVisibility();
    panel.registerFilterModTargets();
    auto previewed = page1;
    previewed.insert (previewed.begin(), 512);
    EXPECT_EQ (filterTargets(), previewed);
    panel.filterPagePreview = -1;
    panel.applyFilterPanelVisibility();
    panel.registerFilterModTargets();

    // Collapsed with FILTER 2 on: only its power bar is left.
    clickFilterHeader();
    ASSERT_TRUE (panel.sectionCollapsed[Filter]);
    EXPECT_EQ (filterTargets(), std::vector<int> { 512 });
}

TEST (ModTargetRegistration, AnUnchangedPassRepaintsNothing)
{
    EditorOnDesktop rig;
    for (int section : { Filter, Effects })
        rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (section), false, nullptr);
    auto& panel = rig.open();
    panel.addFilter2Ui();
    auto* recorder = &RepaintRecorder::installOn (panel.mainOverlay);
    for (const auto& pass : { std::function<void()> ([&] { panel.registerFilterModTargets(); }),
                              std::function<void()> ([&] { panel.registerFxModTargets(); }),
                              std::function<void()> ([&] { panel.registerPostModTargets(); }) })
    {
        recorder->clear();
        // The pass removes its targets and adds them again at the same bounds. That must come out
        // as no change, or the overlay would repaint on every re-registration.
        pass();
        EXPECT_TRUE (recorder->areas.empty());
        EXPECT_FALSE (recorder->all);
    }
}

TEST (ModTargetRegistration, ARetargetedBarRepaintsOnlyAroundWhereItWasAndIs)
{
    VeskModOverlay overlay;
    overlay.setSize (900, 600);
    overlay.setVisible (true);
    auto* recorder = &RepaintRecorder::installOn (overlay);
    const juce::Rectangle<int> before (253, 191, 56, 8), after (266, 191, 56, 8), edge (20, 10, 40, 8);
    overlay.addTarget (512, before, true, false, {}, {});
    // A second bar that is never touched; its own surroundings must not turn up among the
    // repaints.
    overlay.addTarget (499, edge, true, false, edge.expanded (3), {});

    const auto retarget = [&] (juce::Rectangle<int> bounds) {
        recorder->clear();
        // The scope spans the removal and the adding and ends with the lambda, so the overlay can
        // treat old and new bounds as one change before the recorder is read.
        VeskModOverlay::RetargetScope scope (overlay);
        overlay.removeTargets ([] (int t) { return t == 512; });
        overlay.addTarget (512, bounds, true, false, {}, {});
    };

    retarget (before);
    EXPECT_TRUE (recorder->areas.empty());
    EXPECT_FALSE (recorder->all);

    retarget (after);
    // Growing by 56 px on each side turns (253, 191, 56, 8) into (197, 135, 168, 120). That lies
    // inside 900 x 600, as does the other bar's zone, so the intersection cuts nothing off here.
    const auto clip = [&overlay] (juce::Rectangle<int> r) { return r.expanded (56).getIntersection (overlay.getLocalBounds()); };
    EXPECT_EQ (recorder->areas, (std::vector<juce::Rectangle<int>> { clip (before), clip (after) }));
    EXPECT_FALSE (recorder->all);
    EXPECT_EQ ((std::vector<int> { overlay.targets[0].target, overlay.targets[1].target }), (std::vector<int> { 499, 512 }));
}

TEST (ModTargetRegistration, OnlyVisibleTargetControlsRegister)
{
    VeskModOverlay overlay;
    juce::Component parent;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow), bar;
    parent.addAndMakeVisible (knob);
    parent.addAndMakeVisible (bar);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 52, 18);
    knob.setBounds (100, 40, 58, 76);
    bar.setBounds (20, 200, 120, 16);

    // Parameters that are no targets, and a name that is nothing at all, are passed by.
    for (const char* id : { "fxDelay_taps", "fxSmear_size", "fxRez_partials", "univoices", "nonsense" })
    {
        VeskEditorContent::registerModTarget (overlay, knob, id);
        VeskEditorContent::registerModLineTarget (overlay, bar, id);
    }
    EXPECT_TRUE (overlay.targets.empty());

    // The parent being hidden does not matter; the control's own flag does.
    VeskEditorContent::registerModTarget (overlay, knob, "cutoff");
    VeskEditorContent::registerModLineTarget (overlay, bar, "shapeinf");
    ASSERT_EQ (overlay.targets.size(), 2u);
    const auto& dial = overlay.targets[0];
    EXPECT_EQ (dial.target, indexOf ("cutoff"));
    EXPECT_FALSE (dial.bar);
    EXPECT_EQ (dial.bounds, juce::Rectangle<int> (100, 40, 58, 58));  // 76 less the 18 px text box
    // The look and feel gives the text box relative to the slider; adding the slider's position
    // moves it into the parent's coordinates, which the overlay uses here.
    EXPECT_EQ (dial.label, knob.getLookAndFeel().getSliderLayout (knob).textBoxBounds + knob.getPosition());
    const auto& line = overlay.targets[1];
    EXPECT_TRUE (line.bar);
    EXPECT_FALSE (line.vertical);
    // From the bar at (20, 200, 120, 16): 11 px come off each end, giving x = 31 and width 98, and
    // the strip starts 6 px above the top edge, overlapping the bar by 2 px.
    EXPECT_EQ (line.bounds, juce::Rectangle<int> (31, 194, 98, 8));
    EXPECT_EQ (line.area, bar.getBounds());
    EXPECT_TRUE (line.label.isEmpty());

    // Parent and knob are hidden, the bar is not. Only the bar may come back, which shows that the
    // control's own flag decides.
    parent.setVisible (false);
    knob.setVisible (false);
    overlay.clearTargets();
    VeskEditorContent::registerModTarget (overlay, knob, "cutoff");
    VeskEditorContent::registerModLineTarget (overlay, bar, "shapeinf");
    EXPECT_EQ (indicesOf (overlay.targets), std::vector<int> { indexOf ("shapeinf") });

    // Removal keeps the rest in order.
    overlay.clearTargets();
    for (int t : { 5, 9, 5, 7, 1 })
        overlay.addTarget (t, {}, false, false, {}, {});
    overlay.removeTargets ([] (int t) { return t == 5 || t == 1; });
    EXPECT_EQ (indicesOf (overlay.targets), (std::vector<int> { 9, 7 }));
}

TEST (ModTargetRegistration, FxPowerBarsSitAboveTheModuleNamesAndFollowAReorder)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("fxCollapsed", false, nullptr);
    auto& panel = rig.open();
    // Collects the bars in registration order. 564 has to be named apart, as the seventh module's
    // index lies outside 506 to 511.
    const auto powerBars = [&panel] {
        std::vector<VeskModOverlay::Tgt> bars;
        for (const auto& t : panel.mainOverlay.targets)
            if ((t.target >= 506 && t.target <= 511) || t.target == 564)
                bars.push_back (t);
        return bars;
    };
    const auto checkBars = [&] {
        const auto bars = powerBars();
        // An ASSERT inside a lambda ends the lambda only, which is enough to keep the loop from
        // indexing past a short list.
        ASSERT_EQ (bars.size(), 7u);
        for (size_t m = 0; m < 7; ++m)
        {
            SCOPED_TRACE (m);
            const auto& bar = bars[m];
            EXPECT_EQ (bar.target, m < 6 ? 506 + (int) m : 564);
            const auto name = panel.fxNameRect[m];
            // A short name still gets 40 px: a 30 px name starting at x = 100 has its centre at
            // 115, so the bar runs from 95 to 135. It starts 6 px above the name and reaches 2 px
            // into it.
            const int w = juce::jmax (40, name.getWidth());
            EXPECT_EQ (bar.bounds, juce::Rectangle<int> (name.getCentreX() - w / 2, name.getY() - 6, w, 8));
            EXPECT_TRUE (bar.bar);
            // The second zone is the name past its on/off dot, which keeps its own click.
            EXPECT_EQ (bar.area.getX(), panel.fxDotRect[m].getRight() + 3);
            EXPECT_EQ (bar.area.getRight(), name.getRight());
            EXPECT_EQ (panel.powerBarRect[m], bar.bounds);
        }
    };
    checkBars();
    const auto othersBefore = indicesWhere (panel.mainOverlay, [] (int t) { return ! isFxTarget (t); });

    // DELAY dragged to the first rack position: its bar moves with its name, the rest stays.
    const int delay = 3, saturate = 0;
    // Bars are indexed by module, not by rack position, so the same index finds DELAY before and
    // after the drag.
    const auto delayBar = powerBars()[(size_t) delay].bounds;
    rig.driver->drag (rig.at (panel.fxDotRect[delay].getCentre()), rig.at (panel.fxDotRect[saturate].getCentre()));
    ASSERT_EQ (rig.undo().getUndoDescription(), "Reorder DELAY");
    checkBars();
    EXPECT_LT (powerBars()[(size_t) delay].bounds.getX(), delayBar.getX());
    // The reorder may register the FX targets anew, but no target outside that area may be lost,
    // added or moved in order.
    EXPECT_EQ (indicesWhere (panel.mainOverlay, [] (int t) { return ! isFxTarget (t); }), othersBefore);
}

TEST (ModTargetRegistration, ControlsWithTheirOwnMenusKeepTheirPopupClicksUnderTheOverlay)
{
    EditorOnDesktop rig;
    for (int section : { Play, Effects })
        rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (section), false, nullptr);
    auto& panel = rig.open();
    auto& overlay = panel.mainOverlay;
    ASSERT_TRUE (overlay.passThroughAt != nullptr);

    // The PLAY strip is an assign zone, yet a right click on a slot cell
    // opens that slot's own menu and no ASSIGN TO menu.
    DialogScript script;
    rig.driver->rightClick (rig.centre (panel.playSlotRect[3]));
    ASSERT_TRUE (script.menuOpen());
    // A second entry in script.menus would mean that the overlay had answered the same click too.
    ASSERT_EQ (script.menus.size(), 1u);
    EXPECT_EQ (script.menus.back().front().text, "CAPTURE CURRENT");
    ASSERT_TRUE (script.chooseId (1));
    ASSERT_TRUE (vesktest::ui::drainMessages());

    const auto passes = [&overlay] (juce::Point<int> p) { return overlay.passThroughAt (p.toFloat()); };
    const auto mute = panel.sectionDotRect[Play];
    EXPECT_TRUE (passes (mute.getCentre()));
    // The pass-through zone is the dot grown by 3 px: the corner 3 px out still passes, 4 px out
    // belongs to the overlay.
    EXPECT_TRUE (passes (mute.getTopLeft() - juce::Point<int> (3, 3)));
    EXPECT_FALSE (passes (mute.getTopLeft() - juce::Point<int> (4, 4)));
    EXPECT_TRUE (passes (panel.playSlotRect[11].getCentre()));
    ASSERT_FALSE (panel.fxDotRect[0].isEmpty());
    EXPECT_TRUE (passes (panel.fxDotRect[0].getCentre()));
    if (auto* cutoff = sliderFor (panel, "cutoff"))
        EXPECT_FALSE (passes (cutoff->getBounds().getCentre()));

    // Collapsed, the slot cells are gone and so is their pass-through.
    const auto cell = panel.playSlotRect[3].getCentre();
    panel.setSectionCollapsed (Play, true);
    EXPECT_FALSE (passes (cell));
}

TEST (ModTargetRegistration, ThePlaySlotBarsLiveDotSitsOnTheUsedSlotAModulatedChoicePicks)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("playCollapsed", false, nullptr);
    auto& panel = rig.open();
    auto& overlay = panel.mainOverlay;
    ASSERT_TRUE (overlay.barMarkerX != nullptr);
    // x starts at -1 so that a handler which clears it can be told from one that leaves it alone.
    // The pair keeps both answers: whether the target was handled and where the dot goes, if
    // anywhere.
    const auto markerAt = [&overlay] (int target, float value) {
        std::optional<float> x = -1.0f;
        const bool handled = overlay.barMarkerX (target, value, x);
        return std::make_pair (handled, x);
    };

    // No slot in use: the dot is hidden.
    EXPECT_EQ (markerAt (498, 0.5f), std::make_pair (true, std::optional<float> {}));
    EXPECT_FALSE (markerAt (499, 0.5f).first);

    // Slots 2 and 7 captured through their menus, as a user does.
    DialogScript script;
    for (int s : { 2, 7 })
    {
        rig.driver->rightClick (rig.centre (panel.playSlotRect[(size_t) s]));
        ASSERT_TRUE (script.chooseId (1));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
    const auto centreOf = [&panel] (int s) {
        const auto r = panel.playSlotRect[(size_t) s];
        // Half the width is an integer division before the cast: a 25 px cell at x = 10 gives 22,
        // not 22.5.
        return std::optional<float> ((float) (r.getX() + r.getWidth() / 2));
    };
    const struct
    {
        float value;
        int slot;
    } cases[] = { { -0.5f, 2 }, { 0.0f, 2 }, { 0.49f, 2 }, { 0.5f, 7 }, { 1.0f, 7 }, { 3.0f, 7 } };
    // The value picks among the used slots only. With 2 and 7 in use, values below 0.5 give slot
    // 2, and 0.5 or more gives 7; -0.5 and 3.0 lie beyond the range and land on the nearest end.
    for (const auto& c : cases)
        EXPECT_EQ (markerAt (498, c.value), std::make_pair (true, centreOf (c.slot))) << c.value;
}
