/*
 * Turns a point on the panel into the help text of the painted item beneath it. Most texts are
 * constants; a few are put together on the spot from a filter number, a play slot's label and
 * name, a lock group or a modulator's name. The lookup reads rectangles and flags the editor
 * already keeps, so its answers are only as current as those. Where areas overlap the earlier test
 * wins, so small marks come before section headers and bodies.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "ui/editor/PanelHitRules.h"
#include "ui/modulation/MatrixRowNames.h"

#include <cmath>

// The help of what the panel paints itself (dots, bypass toggles, the chain
// strips, the PLAY slot bank, lock icons, section headers and the displays).
// The areas are tried in a fixed order; the first one under the point speaks.

namespace
{
// Keep these texts plain ASCII: juce::String's const char* constructor asserts in debug builds on
// bytes above 127.
const char* const modDotHelp = "Click to focus this modulator. Right-click to bypass (mute/unmute) it, or double-click. "
                               "Shift+right-click to copy / paste a MOD. Ctrl-click (Cmd-click on Mac) to remove it.";
const char* const addModHelp = "Activate the next available MOD slot, then focus it.";
// The 55% and 45% are only words here, repeated in fxStripHelp and playToggleHelp; if the
// switching points change, all three texts need the same edit.
const char* const filter2OnHelp =
    "FILTER 2 ON (MOD target): above 55% FILTER 2 is in, below 45% it fades out over about 10 ms (its button still "
    "wins). Shift+right-click the F2 dot, then ASSIGN TO, to assign a MOD to it.";
const char* const addFilterHelp =
    "Add FILTER 2: a second per-voice filter with its own envelope, in series or parallel with FILTER 1.";
const char* const routeHelp = "SERIAL: FILTER 1 feeds FILTER 2. PARALLEL: both filter the same signal and the results "
                              "are averaged. Click to switch. BODY always comes after both.";
const char* const fxStripHelp =
    "Click a module name or dot to focus it, right-click the dot (or double-click) to bypass, right-click the name or "
    "shift+right-click the dot to ASSIGN a MOD to its ON target, drag sideways to reorder the chain. The line above "
    "the name is this module's ON mod target: above 55% the module is open, below 45% it is closed (button bypass "
    "still wins). Closing it mutes the module's input over about 10 ms and keeps it running, so delay, reverb, smear "
    "and rere8r tails ring out; saturate, grind and chorus fade back to the clean signal.";
const char* const postStripHelp =
    "Click a module name or dot to focus it, right-click (or double-click) to bypass, drag sideways to reorder the chain.";
const char* const limitHelp =
    "LIMIT - the last stage of the whole output (after the effects and master gain). Click to focus, right-click (or "
    "double-click) to bypass. Always last: it cannot be reordered. Adds about 1.5 ms of fixed delay, bypassed or not.";
const char* const playToggleHelp =
    "Click or right-click to turn PLAY on/off; shift+right-click to ASSIGN a MOD to PLAY MUTE. While on, held notes "
    "are arpeggiated instead of sounding directly (unless THRU is also on). PLAY MUTE is a MOD target: above 55% "
    "plays, below 45% mutes, applied at the next step (THRU notes keep sounding).";
// Starts with a full stop because it is joined to the slot's label: label 3 with the name Bass
// reads "SLOT 3 (Bass). Slots are labeled", and without a name "SLOT 3. Slots are labeled".
const char* const playSlotTail =
    ". Slots are labeled 1-12 while TRIGGER OCTAVE is OFF, otherwise by the note that launches them. PLAY SLOT BANK: "
    "click = SELECT FOR EDIT (no audio change; the PLAY controls then show and edit that slot's own settings until "
    "you select the playing slot again); double-click = LAUNCH/restart (audible, and the slot that was playing keeps "
    "the edits you made to it); right-click = CAPTURE CURRENT / RENAME / COPY / PASTE / CLEAR, and SWITCH: QUANTIZED "
    "(at LAUNCH QUANT) / IMMEDIATE for the SLOT mod target. Outlined = the slot you're editing; lit = the slot "
    "playing. Mirrors the PATTERN window's own strip. PLAY SLOT is a MOD target: its 0-100% value picks among the "
    "slots that hold a pattern. It acts only when its own pick changes; a trigger-octave note switches too, and the "
    "most recent one wins.";
// Indexed by the same number as sectionHeaderRect, so the order here has to follow the editor's
// section indices.
const char* const sectionNames[] = { "MODULATION", "FILTER", "AMP ENV", "WAVETABLE", "CONTROLS",
                                     "ENGINES",    "EFFECTS", "POST",   "PLAY",      "FM" };

// n counts from 1. The shared text ends without punctuation so that FILTER 1 can close with a full
// stop, while any other n goes on to ASSIGN TO and removal, worded for FILTER 2.
juce::String filterDotHelp (int n)
{
    juce::String text = "FILTER " + juce::String (n)
                        + ": click to show its controls (hover for a moment to peek). Right-click (or double-click) to "
                          "bypass it. Shift+right-click to copy / paste a filter";
    return text + (n == 1 ? "."
                          : " or ASSIGN TO. Ctrl-click (Cmd-click on Mac) to remove FILTER 2. FILTER 2 ON is a MOD "
                            "target: the line to the right of SERIAL / PARALLEL.");
}

/** The box that answers for route dot `slot` of a collapsed section header: the
    dot as the header draws it, 1 px to the left and 2 px taller at each end. */
juce::Rectangle<int> routeDotBox (juce::Rectangle<int> header, int slot)
{
    // The header's left edge sets the spacing: twelve slots have eleven gaps, spread over x + 6
    // pixels and at most 5 apart. A header at x = 27 gives a step of 3, one at x = 49 or more
    // gives 5.
    const double step = std::min ((header.getX() + 6) / 11.0, 5.0);
    // Counted from x = 0, not from the header: with a step of 5, slot 0 starts at 0, slot 1 at 5
    // and slot 11 at 55.
    const int left = (int) std::floor (slot * step + 1.5) - 1;
    // Width 4 at step 5 leaves a free pixel between neighbours, and width 3 avoids overlap down to
    // step 3. Below that boxes can overlap, and the caller's ascending loop favours the lower
    // slot.
    const int width = step >= 4.0 ? 4 : 3;
    // A header 20 px high gives d = 12, a top 2 px below the header's own and a box 16 px tall.
    const int d = (int) std::lround (0.6 * header.getHeight());
    const int top = header.getY() + header.getHeight() / 2 - d / 2 - 2;
    return { left, top, width, std::max (0, d + 4) };
}
} // namespace

juce::String VeskEditorContent::paintedAreaHelp (juce::Point<int> p) const
{
    using veskhit::inside;
    using veskhit::near;

    for (const auto& dot : modDotRect)
        if (near (dot, p))
            return modDotHelp;
    if (near (addDotRect, p))
        return addModHelp;
    if (near (powerBarRect[7], p))
        return filter2OnHelp;
    for (int n = 0; n < 2; ++n)
        if (near (filterDotRect[(size_t) n], p))
            return filterDotHelp (n + 1);
    if (near (addFilterDotRect, p))
        return addFilterHelp;
    if (near (filterRouteRect, p))
        return routeHelp;

    const std::pair<juce::Rectangle<int>, const char*> bypasses[] = {
        { sectionDotRect[Modulation], "MODULATION BYPASS: mutes every MOD routing. Sources keep running, so un-bypass "
                                      "resumes in phase. Click or right-click to bypass." },
        { sectionDotRect[AmpEnv], "AMP ENV BYPASS. Click or right-click to bypass." },
        { sectionDotRect[Filter], "FILTER BYPASS. Click or right-click to bypass." },
        { unisonDotRect, "UNISON BYPASS. Click or right-click to bypass." },
        { sectionDotRect[Effects], "EFFECTS BYPASS: mutes the whole rack without touching each module bypass. Click "
                                   "or right-click to bypass." },
    };
    for (const auto& [area, text] : bypasses)
        if (near (area, p))
            return text;

    // An empty name rectangle takes its dot out of the test too, so such a module gives no help
    // here even if its dot rectangle is set.
    for (size_t j = 0; j < fxNameRect.size(); ++j)
        if (! fxNameRect[j].isEmpty() && (inside (fxNameRect[j], p) || inside (fxDotRect[j], p)))
            return fxStripHelp;
    for (int k = 0; k < 3; ++k)
        if (inside (postDotRect[(size_t) k], p))
            return postStripHelp;
    if (inside (postDotRect[3], p))
        return limitHelp;
    if (near (sectionDotRect[Post], p))
        return "Bypass the whole POST section. Click or right-click to bypass.";
    if (near (sectionDotRect[Fm], p))
        return "FM: click or right-click to bypass the FM section (AMOUNT ramps out; the knobs keep their values).";
    if (near (sectionDotRect[Play], p))
        return playToggleHelp;

    for (int i = 0; i < 12; ++i)
        if (inside (playSlotRect[(size_t) i], p))
        {
            const auto name = processor.playSlotCustomName (i);
            return "SLOT " + processor.playSlotLabel (i) + (name.isNotEmpty() ? " (" + name + ")" : juce::String())
                   + playSlotTail;
        }

    // The loop index is cast straight to vesklocks::Group, so lockIconRect must be filled in that
    // enum's order.
    for (int g = 0; g < 12; ++g)
        if (near (lockIconRect[(size_t) g], p))
            return juce::String ("Click to lock/unlock ") + vesklocks::groupShortName ((vesklocks::Group) g)
                   + " - a locked section keeps its current state when you load a preset.";

    if (sectionMarksShown)
        for (int s = 0; s < 10; ++s)
        {
            if (! sectionCollapsed[(size_t) s])
                continue;
            // Bit j of the mask stands for MOD slot j: a mask of 5 tests the boxes of slots 0 and
            // 2. A box's place depends on its slot number, not on how many bits are set.
            for (int j = 0; j < 12; ++j)
                if ((sectionModMask[(size_t) s] >> j) & 1u)
                    if (routeDotBox (sectionHeaderRect[(size_t) s], j).contains (p))
                        return veskmm::modSlotDisplayName (&processor, j) + " routes to this section.";
        }

    // Has to follow the route dots: with a header at x = 49, slot 11's box starts at 55, inside
    // the header, and would otherwise get this text.
    for (int s = 0; s < 10; ++s)
        if (inside (sectionHeaderRect[(size_t) s], p))
            return juce::String ("Click to collapse or expand the ") + sectionNames[s] + " section.";

    // Checking the flag first means that whatever these rectangles hold while the section is
    // collapsed cannot answer. The tabs precede the body, so a tab lying over it keeps its own
    // text.
    if (! sectionCollapsed[Wavetable])
    {
        if (inside (masterTabRect, p))
            return "MASTER view - the full Engine A -> Engine B morph.";
        if (inside (stripTabRect, p))
            return "STRIP/SLAB/GRID view - the descriptor(s) currently being modulated smoothly.";
        if (inside (wavetableBodyRect, p))
            return "The live wavetable. Shows the A->B morph, or the active descriptor strip/slab/grid when a MOD is "
                   "routed to a descriptor.";
    }
    if (! sectionCollapsed[Engines])
    {
        if (inside (engineBodyRect[0], p))
            return "ENGINE A - this endpoint's timbre (frame 0 of the morph).";
        if (inside (engineBodyRect[1], p))
            return "ENGINE B - this endpoint's timbre (frame 63 of the morph).";
    }
    // An empty string means that none of the areas tested lies under the point.
    return {};
}
