// The help entries that change after construction: the MOD drawer's VOICING
// and MODE texts follow the shown slot's source, the AIR texts follow AIR
// COLOR and its routings at the poll, and the LISTEN window's controls enter
// the table when it first opens.
#include "support/TestHost.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/editor/PanelRig.h"
#include "ui/settings/HelpTextTable.h"
#include "processor/params/ModTargets.h"

#include <gtest/gtest.h>

#include <functional>

using vesktest::ui::PanelRig;

namespace
{
using Source = tarvol::SourceType;

// Starts at the separator, so the same tail fits behind both "AIR" and "AIR B". The colour note,
// when there is one, follows it after two spaces.
const char* const airRest = " - per-voice noise blended into the source (breath/scrape); morphs A<->B with POSITION. "
                            "Right-click the knob, then AIR COLOR..., to tilt the noise dark to bright (0.50 = white). "
                            "MESH below it shapes the noise to sound part of the tone.";

void pickSource (VeskEditorContent& panel, Source source)
{
    // Combo ids are the source value plus one, because JUCE reserves id 0 for "nothing selected".
    // The synchronous notification runs the listeners before the call returns, so the help text
    // can be read straight away.
    panel.lfoModules[0].sourceCombo.setSelectedId ((int) source + 1, juce::sendNotificationSync);
}

// Valid only once openListenPanel() has created the window, since the popout pointer is
// dereferenced unchecked.
VeskListenPanel& listen (VeskEditorContent& panel) { return panel.popouts.listenPanel->content; }
} // namespace

// The table is one running story: each step starts from the state the previous one left, so rows
// cannot be reordered or dropped alone. A row with an empty action looks at another control after
// the same change.
TEST (HelpTextWriters, EntriesFollowTheDrawerSourceTheAirColourAndTheListenWindow)
{
    PanelRig rig;
    rig.setActiveSlots ({ 0, 1, 2 });
    auto& panel = rig.build();
    auto& m = panel.lfoModules[0];
    const auto route = [&rig] (int slot, const char* id, float depth) {
        // A depth of 0 serves as the removal of a routing in the later steps.
        rig.processor().setRouting (slot, vesktargets::modTargetIndex (id), depth);
    };
    // Calls the poll directly, so a step does not depend on real time or on the message loop.
    const auto tick = [&panel] { panel.timerCallback(); };

    using Control = std::function<const juce::Component&()>;
    // Controls are held as functions and looked up when their row runs. The LISTEN controls do not
    // exist while the table is being built, so plain references to them could not be taken here.
    const Control voicing = [&m]() -> const juce::Component& { return m.voicingCombo; };
    const Control mode = [&m]() -> const juce::Component& { return m.envModeCombo; };
    const Control airA = [&panel]() -> const juce::Component& { return panel.airKnobs[0]; };
    const Control airB = [&panel]() -> const juce::Component& { return panel.airKnobs[1]; };
    const Control freeze = [&panel]() -> const juce::Component& { return listen (panel).freezeButton; };
    const Control smooth = [&panel]() -> const juce::Component& { return listen (panel).smoothKnob; };
    const Control shapeLock = [&panel]() -> const juce::Component& { return listen (panel).lockButtons[8]; };

    const struct
    {
        const char* step;
        std::function<void()> act;
        Control control;
        // Evaluated while the table is built, before the first action runs.
        juce::String text;
    } cases[] = {
        { "MSEG slot: DOMAIN", [&] { pickSource (panel, Source::mseg); }, voicing,
          "DOMAIN - GLOBAL (default): one shared curve for the whole plugin. PER-VOICE: each note runs its own "
          "independent curve, phase reset to 0 every time it's played." },
        { "MSEG slot: MODE", [] {}, mode,
          "MODE - SUSTAIN loops between the markers while held then plays to the end; ONE-SHOT plays once; LOOP "
          "cycles between the markers." },
        { "PLAY slot: DOMAIN", [&] { pickSource (panel, Source::play); }, voicing,
          "DOMAIN - NOTE (default): this OUTPUT's value is latched once per voice at note-on, so held/overlapping "
          "notes can each carry a different value. STEP: one shared value that follows the pattern's current step "
          "for every voice, smoothed by SMOOTH." },
        { "PLAY slot: ENVELOPE MODE", [] {}, mode, veskhelp::text ("lfo.envmode") },
        { "PACHINKO slot: VOICING", [&] { pickSource (panel, Source::pachinko); }, voicing,
          "VOICING - GLOBAL (default): one shared Pachinko stream for the whole plugin. PER-VOICE: each note runs "
          "its own independent loop, with a fresh random sequence and its clock reset to the start, every time "
          "it's played." },
        { "AIR at white", tick, airA, juce::String ("AIR") + airRest },
        { "AIR coloured", [&] { rig.setParam ("aircolor", 0.72f); tick(); }, airA,
          juce::String ("AIR") + airRest + "  AIR COLOR 0.72." },
        { "AIR B routed from MOD 3 and MOD 1",
          [&] {
              // MOD 3 (slot 2) is routed before MOD 1 (slot 0), yet the text must list MOD 1
              // first: the order comes from the slots, not from the calls. AIR COLOR B still
              // stands at 0.50, so here it is the routing alone that brings up the note, and the
              // depths and their signs do not show in it.
              route (2, "aircolor_b", 0.4f);
              route (0, "aircolor_b", -0.3f);
              tick();
          },
          airB, juce::String ("AIR B") + airRest + "  AIR COLOR B 0.50, modulated by MOD 1, MOD 3." },
        { "AIR B's routings removed, AIR back at white",
          [&] {
              // Both depths go to 0, so the note must vanish completely. AIR COLOR returns to
              // white in the same step, and the next row checks its text without another poll.
              route (2, "aircolor_b", 0.0f);
              route (0, "aircolor_b", 0.0f);
              rig.setParam ("aircolor", 0.5f);
              tick();
          },
          airB, juce::String ("AIR B") + airRest },
        { "AIR back at white", [] {}, airA, juce::String ("AIR") + airRest },
        { "LISTEN opened: FREEZE", [&] { panel.openListenPanel(); }, freeze,
          "Write what Vesk hears into the target endpoint as one undo step and stop listening." },
        { "LISTEN: SMOOTH", [] {}, smooth,
          "Averages the detected pitch over time before the tracker plays it. Removes vibrato and wobble; long "
          "settings turn a melody into slow drift." },
        { "LISTEN: the SHAPE lock has the rule of every lock", [] {}, shapeLock,
          "Locked descriptors are left alone by INPUT. The bar below shows what it currently hears for this one, "
          "locked or not." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        // The action has to come before control(), which may look up something the action creates.
        c.act();
        EXPECT_EQ (panel.helpTextOf (c.control()), c.text);
    }
    EXPECT_TRUE (veskPopoutShowing (panel.popouts.listenPanel));
}
