/*
 * Carries edits from the window's working copies, pattern, lanes and params, to the processor. Row
 * actions change the copies first and then call pushEdit(), which picks the live content or a
 * stored slot through editsLive(). An action that wants its own undo name sets pendingUndoName
 * just before that call. Order and mode take a separate path, commitParamsEdit(), because in live
 * editing they are host parameters.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "play/PatternTree.h"
#include "play/PlayingCopies.h"
#include "processor/PluginProcessor.h"
#include "ui/pattern/PlaySlotMenu.h"
#include "ui/common/VeskDesktopPanel.h"

// The PLAY PATTERN window's commits: where an edit of the working copies
// goes (the live content or the edited stored slot), how it is named in the
// undo history, the header that says which slot is edited and which plays,
// the slot menu's picks, and the row actions that commit.

namespace
{
const char* const kNotes[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

} // namespace

// Dereferences processor, so callers check it for null first.
juce::UndoManager& VeskPatternWindow::processorUndo() const { return processor->getUndoManager(); }

// The slot being played counts as live too: with editSlot 3 and liveSlot 3 an edit goes to the
// live content, while with liveSlot 5 it goes into stored slot 3.
bool VeskPatternWindow::editsLive() const
{
    return processor == nullptr || processor->editSlot < 0 || processor->editSlot == processor->liveSlot;
}

// Limits the top end only; a negative result means that no slot is edited and must not be used as
// an index.
int VeskPatternWindow::editedSlot() const { return processor == nullptr ? -1 : juce::jmin (processor->editSlot, 11); }

// Sends the working pattern and lanes to where they belong. Without withUndo the edit takes effect
// but records no step, which suits the moves in the middle of a drag.
void VeskPatternWindow::pushEdit (bool withUndo)
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    auto& undo = processorUndo();
    auto& tree = p.getParameterState().state;
    // Taken and cleared at once, so a name serves one push and cannot label a later, unrelated
    // edit, even if this push records no undo.
    const auto actionName = pendingUndoName;
    pendingUndoName = {};

    if (editsLive())
    {
        if (withUndo && actionName.isNotEmpty())
        {
            // An action with its own name (GEN, KEEP, NEW SEED) is one step.
            p.setLiveContent (pattern, lanes);
            undo.beginNewTransaction (actionName);
            p.writePlayBankToTree (tree, &undo);
            // Opens a fresh transaction so that whatever is recorded next does not join this step.
            undo.beginNewTransaction();
        }
        else if (withUndo)
        {
            // Two steps, the pattern first, so undo takes the lanes back first.
            // The first holds the lanes as last committed: a drag or stroke
            // has already handed the new ones to the player without a step.
            // A half that did not change records no step.
            VeskPlay::Pattern committedPattern;
            VeskPlay::Lanes committedLanes;
            VeskPlay::deserializePatternAndLanes (tree.getChildWithName ("playPattern"), committedPattern, committedLanes);
            p.setLiveContent (pattern, committedLanes);
            undo.beginNewTransaction ("Edit PLAY pattern");
            p.writePlayBankToTree (tree, &undo);
            p.setLiveContent (pattern, lanes);
            undo.beginNewTransaction ("Edit PLAY lanes");
            p.writePlayBankToTree (tree, &undo);
            undo.beginNewTransaction();
        }
        else
        {
            p.setLiveContent (pattern, lanes);
        }
    }
    else
    {
        // Not negative here, because editsLive() has already claimed the negative case, so it can
        // index the bank.
        const int slot = editedSlot();
        const auto& record = p.getPlaySlotBank().slots[(size_t) slot];
        // An unused slot has no stored parameters to keep, so its first edit takes the current
        // ones from the parameter state.
        const VeskPlay::PlaySnapshot snapshot { record.used ? record.snapshot.params : p.readPlayParamsFromApvts(),
                                                pattern, lanes };
        p.editSlotSnapshot (slot, snapshot, withUndo ? &undo : nullptr);
    }
    repaint (laneArea);
}

// Commits the order and mode held in params. A stored slot gets a copy of its snapshot with just
// these two fields replaced, so its other parameters, pattern and lanes stay as they were.
void VeskPatternWindow::commitParamsEdit()
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    if (editsLive())
    {
        processorUndo().beginNewTransaction ("PLAY order/mode");
        auto& state = p.getParameterState();
        // The host call takes a value from 0 to 1, so the plain choice number is converted through
        // the parameter's own range.
        for (const auto& [id, value] : { std::pair<const char*, int> { "play_order", params.order },
                                         std::pair<const char*, int> { "play_mode", params.mode } })
            if (auto* param = state.getParameter (id))
                param->setValueNotifyingHost (param->convertTo0to1 ((float) value));
    }
    else
    {
        const int slot = editedSlot();
        auto snapshot = p.getSlotSnapshot (slot);
        snapshot.params.order = params.order;
        snapshot.params.mode = params.mode;
        p.editSlotSnapshot (slot, snapshot, &processorUndo());
    }
    // A mode switch changes the range of values the grid covers, so the view is centred anew on
    // the steps.
    gridViewTop = gridTopFor (true);
    updatePlayRelevanceEnablement();
    repaint (laneArea);
}

// Works out the highest value the grid shows. With recentre it aims 6 above the middle of the
// values in use; without it, the present top is only brought into range. For steps spanning 0 to 7
// the middle is 3 and the target 9: SEQ returns 9, but ARP returns 12, as the top may not drop
// below lo + 12.
int VeskPatternWindow::gridTopFor (bool recentre) const
{
    const bool seq = params.mode == 1;
    const int lo = seq ? -24 : 0, hi = seq ? 24 : 127;
    int centre = gridViewTop;
    if (recentre)
    {
        const int n = juce::jlimit (1, VeskPlay::maxSteps, pattern.length);
        // Started at the opposite ends, so the first step replaces both; n is at least 1, so there
        // is a first step.
        int mn = hi, mx = lo;
        for (int i = 0; i < n; ++i)
        {
            mn = juce::jmin (mn, (int) pattern.steps[(size_t) i].index);
            mx = juce::jmax (mx, (int) pattern.steps[(size_t) i].index);
        }
        centre = juce::jlimit (lo, hi, (mn + mx) / 2) + 6;
    }
    return centre < lo + 12 ? lo + 12 : juce::jmin (centre, hi);
}

// Names a slot by number, or by note once the trigger octave is 0 or higher: slot 3 reads "4" or
// "D#".
juce::String VeskPatternWindow::slotLabel (int slot) const
{
    slot = juce::jlimit (0, 11, slot);
    const auto* octave = processor != nullptr ? processor->getParameterState().getRawParameterValue ("play_triggeroctave")
                                              : nullptr;
    if (octave == nullptr || (int) octave->load() < 0)
        return juce::String (slot + 1);
    return kNotes[slot];
}

juce::String VeskPatternWindow::editLiveHeaderText() const
{
    if (processor == nullptr)
        return "PLAY PATTERN";
    const int e = processor->editSlot, p = processor->liveSlot;
    // The dot is two bytes in UTF-8, so it has to be decoded explicitly; a plain juce::String
    // literal is taken as ASCII.
    const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 PLAYING ");
    if (e < 0)
        return p < 0 ? juce::String ("EDITING LIVE") : "EDITING LIVE" + dot + slotLabel (p);
    if (p == e)
        return "EDITING/PLAYING " + slotLabel (e);
    // With slot 2 edited but unused and nothing but the live content playing, the header reads
    // "EDITING 3 (NEW)", then the dot and "PLAYING LIVE".
    const bool empty = ! processor->getPlaySlotBank().slots[(size_t) juce::jlimit (0, 11, e)].used;
    return "EDITING " + slotLabel (e) + (empty ? " (NEW)" : "") + dot + (p < 0 ? juce::String ("LIVE") : slotLabel (p));
}

void VeskPatternWindow::handleSlotMenuResult (int id, int slot)
{
    if (processor == nullptr)
        return;
    // Renaming needs the window's own text field, so it is handled here and not by
    // runSlotCommand().
    if (id == veskplayslots::rename)
    {
        startSlotRename (slot);
        return;
    }
    if (! veskplayslots::runSlotCommand (*processor, slot, id))
        return;
    // Other slots are not on show in the editor, so a change to them needs just the bank
    // repainted.
    if (slot == processor->editSlot || slot == processor->liveSlot)
        refreshFromEditSlot (false);
    repaint (slotBankArea);
}

void VeskPatternWindow::startSlotRename (int slot)
{
    if (processor == nullptr)
        return;
    slot = juce::jlimit (0, 11, slot);
    renamingSlot = slot;
    slotNameEditor.setText (processor->playSlotCustomName (slot), juce::dontSendNotification);
    const auto chip = slotChipAreas[(size_t) slot];
    slotNameEditor.setBounds (chip.getX() - 20, chip.getY(), juce::jmax (0, chip.getWidth() + 40),
                              juce::jmax (0, chip.getHeight() + 8));
    // The label is placed and made visible before showEditor(), since its text editor fills the
    // label's bounds and can take keyboard focus only while showing.
    slotNameEditor.setVisible (true);
    slotNameEditor.toFront (false);
    slotNameEditor.showEditor();
}

// Row actions ---------------------------------------------------------------------------

bool VeskPatternWindow::rowLocked (int row) const
{
    // Row 0 is the pattern itself and row n is lane n - 1, a mapping the other row functions
    // share.
    bool locked = pattern.locked;
    if (row > 0)
        VeskPlay::withLane ([&locked] (const auto& lane) { locked = lane.locked; }, row - 1, lanes);
    return locked;
}

int VeskPatternWindow::rowLength (int row) const
{
    int length = pattern.length;
    if (row > 0)
        VeskPlay::withLane ([&length] (const auto& lane) { length = lane.length; }, row - 1, lanes);
    return length;
}

// Changes the working copies only; the caller commits. With polymeter off, row is ignored and the
// pattern and all lanes get the same length.
void VeskPatternWindow::setRowLength (int row, int length)
{
    length = juce::jlimit (1, VeskPlay::maxSteps, length);
    if (! polymeter)
    {
        pattern.length = length;
        VeskPlay::forEachLane ([length] (auto& lane) { lane.length = length; }, lanes);
    }
    else if (row == 0)
        pattern.length = length;
    else
        VeskPlay::withLane ([length] (auto& lane) { lane.length = length; }, row - 1, lanes);
}

void VeskPatternWindow::nudgeLength (int row, int delta)
{
    // setRowLength() clamps the sum, so a nudge of -1 on a row of length 1 leaves it at 1.
    setRowLength (row, rowLength (row) + delta);
    pushEdit (true);
    resized();
}

void VeskPatternWindow::genClicked (int row)
{
    const bool on = laneGenButtons[(size_t) row].getToggleState();
    if (row == 0)
        pattern.evolve = on;
    else
        VeskPlay::withLane ([on] (auto& lane) { lane.gen = on; }, row - 1, lanes);
    pendingUndoName = "PLAY GEN toggle";
    pushEdit (true);
}

// Replaces the working copies with what the player holds now and commits that as one step. Reading
// into locals first leaves the copies untouched when the read fails.
void VeskPatternWindow::keepClicked()
{
    if (processor == nullptr)
        return;
    VeskPlay::Pattern heard;
    VeskPlay::Lanes heardLanes;
    if (! processor->readPlayingPattern (heard, heardLanes))
        return;
    pattern = heard;
    lanes = heardLanes;
    pendingUndoName = "PLAY KEEP";
    pushEdit (true);
    refreshFromEditSlot (false);
}

void VeskPatternWindow::newSeedClicked()
{
    static juce::Random seeds;
    static const bool seeded = [] {
        seeds.setSeedRandomly();
        return true;
    }();
    juce::ignoreUnused (seeded);
    if (processor == nullptr)
        return;
    // nextInt() gives 0 to 999999, so the seed runs from 1 to 1000000 and is never 0.
    pattern.seed = 1 + seeds.nextInt (1000000);
    pendingUndoName = "PLAY NEW SEED";
    // Pushed before the reseed request, so the live content already holds the new seed when the
    // player starts over.
    pushEdit (true);
    // The live player starts its evolution over from the new seed at once.
    if (editsLive())
        processor->requestLiveReseed();
    refreshFromEditSlot (false);
}

void VeskPatternWindow::polymeterClicked()
{
    // Set before setRowLength(), which reads it. Switching off gives all lanes the pattern's
    // length, so a lane of 12 beside a pattern of 16 becomes 16; switching on changes no length
    // and commits nothing.
    polymeter = polymeterButton.getToggleState();
    if (processor != nullptr)
        veskdesktop::storeSetting (*processor, "patternWindowPolymeter", polymeter ? 1 : 0);
    if (! polymeter)
    {
        setRowLength (0, pattern.length);
        pushEdit (true);
    }
}
