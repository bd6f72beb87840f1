/*
 * Recomputes control state from scratch: updatePlayRelevanceEnablement reads params, pattern, the
 * processor's slots and the WRAP toggle, then pushes enablement, alpha and tips through the small
 * setters below. Nothing here watches those sources, so it has to be called again after one of
 * them changes. refreshGenCaptions is a separate pass that depends on the pattern and the GEN
 * ranges. getTooltip works the other way round: it is asked on demand and hit-tests the mouse
 * against the window's stored areas, changing nothing.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "processor/PluginProcessor.h"
#include "ui/pattern/GenRanges.h"

// What the PLAY PATTERN window's controls say and whether they take effect:
// the GEN captions and tips, and the controls the current settings make
// irrelevant, dimmed with a tooltip saying why.

namespace
{
/** A control's enablement, alpha and tooltip, each written only when it changes. */
void setActive (juce::Component& c, bool active)
{
    if (c.isEnabled() != active)
        c.setEnabled (active);
    // A disabled control stays visible at 35% opacity, so its tooltip can still be found and read.
    const float alpha = active ? 1.0f : 0.35f;
    if (c.getAlpha() != alpha)
        c.setAlpha (alpha);
}

// A template because the tooltip calls are not part of juce::Component; each control has to arrive
// as its own type. That is also why the label and knob list further down goes through setActive
// alone.
template <typename Control>
void setTip (Control& c, const juce::String& tip)
{
    if (c.getTooltip() != tip)
        c.setTooltip (tip);
}

// The text part of a ComboBox is a child Label that lies under the mouse in place of the box, so
// it carries the same tip. The children are checked even when the box's own tip is already right.
void setBoxTip (juce::ComboBox& box, const juce::String& tip)
{
    setTip (box, tip);
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            setTip (*label, tip);
}

// A null range means GEN has no limit to offer on that row, so genTip leaves out the right-click
// hint.
bool hasGenRange (int row) { return veskpat::genRangeOf (row) != nullptr; }
} // namespace

// Builds the unlocked wording; the caller puts the lane lock prefix in front. The lane name is
// looked up just for rows that have a range, and row must then be a valid index into laneSpecs.
juce::String VeskPatternWindow::genTip (int row) const
{
    juce::String tip ("GEN - let this lane evolve as it plays: LOCK sets how often steps change, DRIFT how far, HOME "
                      "how strongly they return to what you drew.");
    if (hasGenRange (row))
        tip << " Right-click for the " << veskpat::laneSpecs[(size_t) row].name
            << " RANGE (limit what GEN may produce on this lane). GEN+ = a range is set.";
    return tip;
}

void VeskPatternWindow::refreshGenCaptions()
{
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto* range = veskpat::genRangeOf (row);
        // A range that spans everything counts as not set, so the caption goes back to GEN when
        // the limits are widened fully. Fullness is judged against the current pattern, so a
        // pattern edit can change the caption too. The null test must come first for rows without
        // a range.
        const bool narrowed = range != nullptr && ! range->isFull (pattern);
        auto& button = laneGenButtons[(size_t) row];
        const juce::String caption (narrowed ? "GEN+" : "GEN");
        if (button.getButtonText() != caption)
            button.setButtonText (caption);
    }
}

void VeskPatternWindow::updatePlayRelevanceEnablement()
{
    // Mode wins over order: with mode 1 and order 14 still stored, seq is true and patternOrder
    // false, so ORDER and WRAP dim while STEP MODE stays live.
    const bool seq = params.mode == 1;
    const bool patternOrder = ! seq && params.order == 14;

    setActive (orderBox, ! seq);
    setBoxTip (orderBox, ! seq ? "ORDER - edits the LIVE order when editing the live/playing content, or the EDIT slot's "
                                 "own order when editing a different slot."
                               : "Inactive in SEQ: SEQ always plays the pattern grid.");

    // Steps are read from the grid in SEQ and in ARP with the PATTERN order alike, so either one
    // makes STEP MODE matter.
    const bool stepMode = seq || patternOrder;
    setActive (stepModeBox, stepMode);
    setBoxTip (stepModeBox, stepMode ? "STEP MODE - NORMAL plays every step. NEW ONLY only fires a step when a new note "
                                       "arrives. CHORD plays every held note together instead of the step's single "
                                       "indexed note. CHORD (NEW) combines both."
                                     : "Inactive: set ORDER = PATTERN, or switch to SEQ, which always plays the pattern "
                                       "grid.");

    setActive (wrapButton, patternOrder);
    setTip (wrapButton, patternOrder ? "WRAP - when a pattern row asks for more keys than you're holding (row 5 while "
                                       "holding 3 keys), WRAP starts again from your lowest key, raised by PITCH "
                                       "semitones. RANGE is how many times it climbs before starting over at the "
                                       "bottom. OFF: those rows repeat your highest key."
                                     : "Inactive: set ARP with ORDER = PATTERN.");

    // The toggle keeps its state while the button is disabled, so it can't decide alone. With WRAP
    // left on and the mode switched to SEQ, patternOrder is false and the knobs dim as well.
    const bool wrapOn = patternOrder && wrapButton.getToggleState();
    const juce::String wrapOff ("Inactive: set ARP with ORDER = PATTERN, and turn WRAP on.");
    // Labels dim together with their knobs.
    for (auto* c : std::initializer_list<juce::Component*> { &wrapPitchKnob, &wrapPitchLabel, &wrapRangeKnob, &wrapRangeLabel })
        setActive (*c, wrapOn);
    setTip (wrapPitchKnob, wrapOn ? juce::String ("WRAP PITCH - how many semitones each WRAP climb adds (0 to 24). 12 = "
                                                  "one octave.")
                                  : wrapOff);
    setTip (wrapRangeKnob, wrapOn ? juce::String ("WRAP RANGE - how many PITCH climbs before WRAP starts over at your "
                                                  "lowest key (1 to 8).")
                                  : wrapOff);

    // pattern.mode picks the playhead and is a different field from params.mode, which picks ARP
    // or SEQ. Values 3 to 5 are the three random playheads; 2 or 6 leaves TIME dimmed.
    const bool randomPlayhead = pattern.mode >= 3 && pattern.mode <= 5;
    setActive (randomTimeBox, randomPlayhead);
    setBoxTip (randomTimeBox, randomPlayhead ? "TIME - how often the RANDOM / RAND START / RAND END playhead jumps to a new "
                                               "step."
                                             : "Inactive: choose a RANDOM, RAND START or RAND END playhead.");

    // A negative editSlot counts as editing the live content. For example, editSlot -1 enables
    // KEEP, editSlot 2 with liveSlot 2 enables it, and editSlot 2 with liveSlot 0 dims it. The
    // null test guards the reads after it, and without a processor the button stays enabled.
    const bool keep = processor == nullptr || processor->editSlot < 0 || processor->editSlot == processor->liveSlot;
    setActive (keepButton, keep);
    setTip (keepButton, keep ? "KEEP - make the pattern you're hearing the new drawn pattern (one undo step)."
                             : "Inactive: KEEP only applies to the live pattern. Select the live/playing slot to KEEP it.");

    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto r = (size_t) row;
        const bool open = ! rowLocked (row);
        // Unlike the controls above, a locked lane keeps its usual tip and gets the reason in
        // front, so the user still learns what the button does.
        const juce::String prefix (open ? "" : "Inactive: LANE LOCK is on. ");
        // Pointers to the common Button base let the lane's four buttons share one loop; all four
        // follow the same lock.
        const std::pair<juce::Button*, juce::String> buttons[] = {
            { &laneDiceButtons[r], "Randomize this lane (one undo step)." },
            { &laneMinusButtons[r], "Shorten this lane's LENGTH by 1 step." },
            { &lanePlusButtons[r], "Lengthen this lane's LENGTH by 1 step (up to 64)." },
            { &laneGenButtons[r], genTip (row) },
        };
        for (const auto& [button, tip] : buttons)
        {
            setActive (*button, open);
            setTip (*button, prefix + tip);
        }
    }
}

// Tests run from top to bottom and the first match wins, so their order decides what is shown
// where areas overlap. The mouse position comes in screen coordinates and is converted to this
// window's before testing.
juce::String VeskPatternWindow::getTooltip()
{
    const auto p = getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    if (const int k = slotChipAt (p); k >= 0)
    {
        // A chip was hit, but its name can't be read without a processor, so the search ends here
        // with no tip.
        if (processor == nullptr)
            return {};
        // A custom name goes in parentheses after the slot label: a slot named BASS reads "SLOT",
        // its label, then "(BASS)". Unnamed slots drop the parentheses.
        const auto name = processor->playSlotCustomName (k);
        return "SLOT " + slotLabel (k) + (name.isNotEmpty() ? " (" + name + ")" : juce::String())
               + ". Slots are labeled 1-12 while TRIGGER OCTAVE is OFF, otherwise by the note that launches them. SLOT "
                 "BANK: click = select for editing only (no sound change; the knobs here and the PLAY controls on the "
                 "main panel then show and edit that slot's own settings); double-click = launch/restart the pattern "
                 "(or play its trigger note), and the slot that was playing keeps the edits you made to it; right-click "
                 "= CAPTURE CURRENT / RENAME / COPY / PASTE / CLEAR, and SWITCH: QUANTIZED / IMMEDIATE for the PLAY SLOT "
                 "mod target. Empty slots are a no-op to launch. PLAY SLOT (a MOD target) picks among the slots that "
                 "hold a pattern; it acts only when its own pick changes, a trigger-octave note switches too, and the "
                 "most recent one wins.";
    }
    // The dots get a margin of 2 pixels on each side to make them easier to hit, and come before
    // the lanes so a dot wins over lane cells beneath it. A dot with no slot behind it falls
    // through to the later tests. Slots count from 0 but are shown from 1, so slot 0 reads MOD 1.
    for (int row = 9; row <= 11; ++row)
        if (modDotAreas[(size_t) row].expanded (2).contains (p))
            if (const int slot = modDotSlotFor (row); slot >= 0)
                return "MOD " + juce::String (slot + 1) + " - click to open it in the MOD panel.";
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto r = (size_t) row;
        // Tested before the name and cells, so the lock's own tip wins if its area lies within
        // them.
        if (laneLockAreas[r].contains (p))
            return rowLocked (row) ? "LANE LOCK - on: nothing changes this lane (painting, DICE, length, or evolution "
                                     "from LOCK / DRIFT / HOME). Click to unlock."
                                   : "LANE LOCK - click to protect this lane from painting, DICE, length changes and "
                                     "evolution.";
        if (laneRowAreas[r].cells.contains (p) || laneRowAreas[r].label.contains (p))
        {
            // Row 12 gets its own text because painting it may have no audible result until HARM
            // AMOUNT is raised.
            if (row == 12)
                return "HARMONIC: click/drag to paint, right-drag to erase, drag the END marker (or -/+) to set LENGTH. "
                       "Needs HARM AMOUNT (footer) above 0 to be heard, and a bright source (SINE has no overtones to "
                       "emphasize).";
            return juce::String (veskpat::laneSpecs[r].name)
                   + ": click/drag to paint, right-drag to erase, drag the END marker (or -/+) to set LENGTH.";
        }
    }
    if (headerTextArea.contains (p.toFloat()))
        return "PLAY PATTERN - drag to move this window. EDITING = the slot shown/edited here; PLAYING = the slot "
               "actually sounding (a single click only selects; double-click launches).";
    if (laneScrollBarArea.contains (p))
        return "Drag to scroll the lane area, or wheel over any lane name/cell.";
    if (gridRangeBarArea.contains (p))
        return "Drag to scroll the PATTERN grid's pitch/index range.";
    // The same row labels mean different things in the two modes, so the tip follows params.mode.
    if (gridLabelArea.contains (p))
        return params.mode == 1 ? "Semitone offset from the lowest held note (0 = root)."
                                : "Held-note pool index (1 = lowest).";
    return {};
}
