/*
 * Keeps the window's working copies `params`, `pattern` and `lanes` in step with the processor.
 * attach binds the parameter controls; after that the timer compares the edited and live slot
 * numbers, and the live content, with what was last loaded and calls refreshFromEditSlot on a
 * difference. That method replaces the three copies and then sets the controls without
 * notifications, so a reload isn't taken for a user's edit. Reloads wait while a paint, length or
 * range drag is in progress, and repaints are limited to areas whose content may have changed.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "play/PlayingCopies.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <cmath>

// The PLAY PATTERN window's link to the processor: attaching once, reloading
// the working copies from the edited PLAY slot, and the 33 ms tick that
// follows the edited and playing slots, the live pattern and ACCENT 303.

namespace
{
const char* const kAccentOn = "ACCENT 303 is on: accented steps push filter envelope, cutoff and SATURATE drive. Click "
                              "to remove those routings.";
const char* const kAccentOff = "ACCENT 303 - route accented steps to filter envelope, cutoff and SATURATE drive. If the "
                               "filter is wide open, it also closes CUTOFF to 650 Hz so the accent can be heard.";

/** The item id among 0.25 .. 16 beats nearest to a TIME value (the shorter on a tie). */
int timeItemFor (float beats)
{
    // Scans by distance with a strict "less than", so an equal distance keeps the earlier, shorter
    // entry. Values outside the table go to its ends: 0 beats gives item 1 and 20 beats gives item
    // 7, since ids count from 1.
    int best = 0;
    for (int i = 1; i < (int) veskpat::timeStepBeats.size(); ++i)
        if (std::abs (veskpat::timeStepBeats[(size_t) i] - beats) < std::abs (veskpat::timeStepBeats[(size_t) best] - beats))
            best = i;
    return best + 1;
}

/** Selects an item unless the user is at the box (its popup open, or a wheel or key step within 250 ms). */
void showItem (VeskPickCombo& box, int id)
{
    // Changing the selection under an open popup or between two wheel steps would pull the box
    // away from what the user is picking.
    if (box.getSelectedId() == id || box.popupOpen || box.userTouchedWithin (250))
        return;
    // With a notification the box's onChange would run and push the value just loaded back as an
    // edit.
    box.setSelectedId (id, juce::dontSendNotification);
}
} // namespace

// Requires the constructor to have filled the boxes and styled the knobs, as the attachments set
// control values at once. A null processor stores the two pointers and binds nothing.
void VeskPatternWindow::attach (VeskAudioProcessor* p, const juce::Colour* slotColours)
{
    processor = p;
    colours = slotColours;
    if (p == nullptr)
        return;
    auto& state = p->getParameterState();
    // These three controls are attached straight to their parameters. The ones given to slotBinder
    // are followed through its sync call on each tick.
    triggerOctaveAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        state, "play_triggeroctave", triggerOctaveKnob);
    triggerOctaveKnob.setMidiParam ("play_triggeroctave");
    setTriggerOctaveText(); // the attachment brought the parameter's own text
    launchQuantAttachment
        = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, "play_launchquant", launchQuantBox);
    midiOutAttachment
        = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "play_midiout", midiOutButton);

    slotBinder.processor = p;
    slotBinder.onEditSlotChanged = [this] {
        if (onLayoutChanged)
            onLayoutChanged();
        repaint();
    };
    slotBinder.addSlider (velDecayKnob, "play_veldecay");
    slotBinder.addSlider (velTargetKnob, "play_veltarget");
    slotBinder.addButton (velRetrigButton, "play_velretrig");
    slotBinder.addSlider (retrigEveryNKnob, "play_retrigeveryn");
    slotBinder.addSlider (lockKnob, "play_lock");
    slotBinder.addSlider (driftKnob, "play_drift");
    slotBinder.addSlider (homeKnob, "play_home");
    slotBinder.addSlider (harmAmountKnob, "play_harm_amount");
    slotBinder.addSlider (harmWidthKnob, "play_harm_width");

    // Polymeter is a setting of the window, read from the processor's settings and not from the
    // pattern, so switching slots doesn't change it.
    polymeter = p->settings().getInt ("patternWindowPolymeter", 0) != 0;
    polymeterButton.setToggleState (polymeter, juce::dontSendNotification);
}

// `recentre` is handed on to gridTopFor: the tick passes true when the edited or live slot
// changed, and false when just the live content did, so the view need not jump during an edit.
void VeskPatternWindow::refreshFromEditSlot (bool recentre)
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    // When edits are live the content comes from the current parameters, pattern and lanes;
    // otherwise from the stored slot, with its number held to 0..11.
    const auto snapshot = editsLive() ? VeskPlay::PlaySnapshot { p.readPlayParamsFromApvts(), p.getLivePattern(),
                                                                 p.getLiveLanes() }
                                      : p.getSlotSnapshot (juce::jlimit (0, 11, p.editSlot));
    // The copies are replaced whole, so a change in them that was not pushed is lost. The control
    // updates below read from them and must come after.
    params = snapshot.params;
    pattern = snapshot.pattern;
    lanes = snapshot.lanes;

    const bool seq = params.mode == 1;
    arpButton.setToggleState (! seq, juce::dontSendNotification);
    seqButton.setToggleState (seq, juce::dontSendNotification);
    showItem (orderBox, params.order + 1);
    showItem (playheadBox, pattern.mode + 1);
    showItem (stepModeBox, pattern.stepMode + 1);
    showItem (randomTimeBox, timeItemFor (pattern.randomTimeBeats));

    wrapButton.setToggleState (pattern.wrap, juce::dontSendNotification);
    wrapPitchKnob.setValue (pattern.wrapPitch, juce::dontSendNotification);
    wrapRangeKnob.setValue (pattern.wrapRange, juce::dontSendNotification);

    for (int row = 0; row < veskpat::numRows; ++row)
    {
        // Row 0 is the pattern, whose flag is `evolve`. The other rows are lanes numbered from 0,
        // hence row - 1: CHANCE is row 5 and lane 4.
        bool gen = pattern.evolve;
        if (row > 0)
            VeskPlay::withLane ([&gen] (const auto& lane) { gen = lane.gen; }, row - 1, lanes);
        laneGenButtons[(size_t) row].setToggleState (gen, juce::dontSendNotification);
    }
    refreshGenCaptions();
    updatePlayRelevanceEnablement();

    gridViewTop = gridTopFor (recentre);
    repaint();
}

// Finds the first active slot with the PLAY source, output 3 and routings to the three targets, or
// returns -1. Two routings out of three don't count, so removing one by hand turns the button off.
int VeskPatternWindow::findAccent303Slot() const
{
    if (processor == nullptr)
        return -1;
    int targets[3] {};
    const char* const ids[] = { "filtenv", "cutoff", "fxSat_drive" };
    // One unknown target id ends the search, as the full set could then not be matched.
    for (int k = 0; k < 3; ++k)
        if ((targets[k] = vesktargets::modTargetIndex (ids[k])) < 0)
            return -1;
    const auto& engine = processor->getModEngine();
    for (int s = 0; s < 12; ++s)
    {
        const auto& slot = engine.slots[(size_t) s];
        if (! slot.active || slot.source.get() != tarvol::SourceType::play || slot.playOutput.get() != 3)
            continue;
        if (std::all_of (std::begin (targets), std::end (targets), [&] (int t) { return routingPresent (s, t); }))
            return s;
    }
    return -1;
}

void VeskPatternWindow::followAccent303()
{
    const bool on = findAccent303Slot() >= 0;
    // Set on a change and without a notification, so the tick doesn't run the button's click
    // action.
    if (accent303Button.getToggleState() != on)
        accent303Button.setToggleState (on, juce::dontSendNotification);
    accent303Button.setTooltip (on ? kAccentOn : kAccentOff);
}

void VeskPatternWindow::timerCallback()
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    slotBinder.sync();

    // A reload now would replace the copies under the user's drag. The seen slot numbers stay as
    // they were too, so the first tick after the drag catches up.
    if (paintRow < 0 && lengthDragRow < 0 && ! gridRangeDragging)
    {
        if (p.editSlot != seenEditSlot || p.liveSlot != seenActiveSlot)
        {
            // Noted before the reload, so one slot change causes one reload.
            seenEditSlot = p.editSlot;
            seenActiveSlot = p.liveSlot;
            refreshFromEditSlot (true);
        }
        else if (editsLive()
                 && ! (p.getLivePattern() == pattern && p.getLiveLanes() == lanes && p.readPlayParamsFromApvts() == params))
        {
            // Automation, undo or the main panel changed the live content; an
            // unchanged one reloads nothing and repaints nothing.
            refreshFromEditSlot (false);
        }
    }

    // The playing pattern is read only when the edits are live; otherwise liveValid is false and
    // livePattern must not be relied on.
    liveValid = editsLive() && p.readPlayingPattern (livePattern, liveLanes);
    followAccent303();

    for (int row = 9; row <= 11; ++row)
    {
        // A MOD dot only when the slot it stands for changed.
        const int slot = modDotSlotFor (row);
        // The array holds rows 9 to 11 at indices 0 to 2. An empty area means the dot has no place
        // yet, so there is nothing to repaint.
        if (slot != shownDotSlots[(size_t) (row - 9)] && ! modDotAreas[(size_t) row].isEmpty())
            repaint (modDotAreas[(size_t) row]);
        shownDotSlots[(size_t) (row - 9)] = slot;
    }
    // While PLAY is on the lanes are repainted on each tick, since the playing position moves
    // without any edit.
    if (const auto* on = p.getParameterState().getRawParameterValue ("play_on"); on != nullptr && on->load() > 0.5f)
        repaint (laneArea);
    // The header and the chips only when what they show changed.
    juce::String shown = editLiveHeaderText();
    // Builds a fingerprint of the header text plus a used flag and label for each of the 12 slots.
    // Comparing one string with the last one replaces tracking each change by itself.
    for (int k = 0; k < 12; ++k)
        shown << (p.getPlaySlotBank().slots[(size_t) k].used ? '1' : '0') << slotLabel (k);
    if (shown != shownBank)
    {
        shownBank = shown;
        repaint (slotBankArea);
        repaint (headerTextArea.getSmallestIntegerContainer());
    }
}
