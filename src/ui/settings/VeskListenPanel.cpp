/*
 * Builds the listening panel's controls, sends user changes to the processor's listen settings and
 * mirrors those settings back. Construction creates and styles the controls first and connects
 * their callbacks afterwards. From then on data runs both ways through atomics: a click or knob
 * turn stores one value, and refresh loads them all without notification, so showing a value never
 * writes it back. Layout hangs from the panel's centre and is stored for the drawing and for the
 * drag strip's mouse handling.
 */
#include "ui/settings/VeskListenPanel.h"

#include "analysis/pitch/PitchTracker.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

namespace
{
// Relaxed order makes each load and store atomic on its own but orders nothing between settings,
// so a reader may see one change before an earlier one.
constexpr auto relaxed = std::memory_order_relaxed;

const char* const listenTip = "Turn LISTEN on/off. While on, Vesk continuously analyzes the sidechain input and "
                              "nudges the TARGET endpoint's descriptors toward what it hears.";
const char* const targetTip = "Which endpoint's descriptors LISTEN nudges: ENGINE A, ENGINE B (default), or BOTH.";
const char* const trackTip = "Vesk plays the detected pitch while no MIDI note is held. MIDI always wins.";
const char* const quantizeTip = "Snap the tracked pitch to the nearest semitone (with hysteresis) so the voice steps "
                                "between notes instead of sliding.";
const char* const rangeTip =
    "The lowest pitch LISTEN's pitch tracker looks for. LOW (40 Hz, default) suits a bass guitar. A higher floor "
    "locks onto a note sooner: MID (80 Hz) for guitar and keys, HIGH (160 Hz) for leads and vocals. FULL (30 Hz) "
    "reaches the lowest notes but needs the longest window.";
const char* const lockTip = "Locked descriptors are left alone by INPUT. The bar below shows what it currently hears "
                            "for this one, locked or not.";
const char* const shapeLockTip = "Unlock to let INPUT pick SHAPE 2 to match the input and blend toward it. Locked by "
                                 "default because it changes the wave class.";
const char* const freezeTip = "Write what Vesk hears into the target endpoint as one undo step and stop listening.";
const char* const closeTip = "Close this panel (LISTEN keeps running if it's on).";
const char* const amountTip = "How strongly LISTEN pulls the target's descriptors toward what it hears.";
const char* const speedTip = "How fast LISTEN's pull follows the incoming sound (short = snappy, long = smoothed).";
const char* const smoothTip = "Averages the detected pitch over time before the tracker plays it. Removes vibrato and "
                              "wobble; long settings turn a melody into slow drift.";

// Caption i belongs to bit i of the lock mask, so reordering this list would relabel the locks.
// SHAPE must stay last, because the last lock gets its own tooltip, starting state and layout box.
const char* const lockCaptions[VeskListenPanel::numLocks] = { "BRIGHT",  "SOFT", "FULL",   "JAG",  "WARP",
                                                              "FORMANT", "AIR",  "WEIGHT", "SHAPE" };

// JUCE applies a radio group among sibling components, so this number only has to be unique within
// the panel.
constexpr int targetRadioGroup = 9001;

/** Whole milliseconds below one second, else seconds with two decimals. */
juce::String secondsText (float seconds)
{
    // The unit changes at one second: 0.15 gives "150 ms" and 1.5 gives "1.50 s".
    if (seconds < 1.0f)
        return juce::String ((int) std::round (1000.0f * seconds)) + " ms";
    return juce::String (seconds, 2) + " s";
}

void styleToggle (juce::TextButton& button, juce::Colour accent)
{
    // JUCE flips the state before it calls onClick, so the callbacks in wireActions read the new
    // state. In a radio group, clicking the button that is already on leaves it on.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    // Alpha 0x4C is 76 of 255, about 30 percent, so the full-strength accent caption stands out
    // from its own fill.
    button.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0x4C));
    button.setColour (juce::TextButton::textColourOffId, vkDim);
    button.setColour (juce::TextButton::textColourOnId, accent);
}

void stylePush (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::textColourOffId, vkText);
}

void setToggle (juce::Button& button, bool on)
{
    // Without notification no onClick runs, so showing a setting can't store it again or start
    // another refresh.
    if (button.getToggleState() != on)
        button.setToggleState (on, juce::dontSendNotification);
}

/** Sets the knob unless the user holds it or it is already within `tolerance`. */
void follow (juce::Slider& knob, double value, double tolerance)
{
    // Callers pass half the knob's step as the tolerance, such as 0.05 for AMOUNT's step of 0.1.
    // Float rounding in a stored setting then doesn't make the knob move back and forth.
    if (knob.isMouseButtonDown() || std::abs (knob.getValue() - value) <= tolerance)
        return;
    knob.setValue (value, juce::dontSendNotification);
}
} // namespace

float veskListenSecsFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    const double number = t.getDoubleValue();
    // "ms" needs its own test because it contains an "s" too. "150" and "150 ms" both give 0.15,
    // "1.5 s" gives 1.5, and a bare "2" gives 0.002.
    const bool millis = ! t.containsChar ('s') || t.contains ("ms");
    return (float) (millis ? number * 0.001 : number);
}

VeskListenPanel::VeskListenPanel()
{
    // Lets the panel itself hold the focus, so Escape reaches keyPressed even when no child
    // control has it.
    setWantsKeyboardFocus (true);
    buildControls();
    wireActions();
}

VeskListenPanel::~VeskListenPanel() = default;

void VeskListenPanel::buildControls()
{
    const auto add = [this] (juce::TextButton& button, const juce::String& caption, const char* tip) {
        button.setButtonText (caption);
        button.setTooltip (tip);
        addAndMakeVisible (button);
    };

    styleToggle (listenButton, vkAcid);
    add (listenButton, "LISTEN", listenTip);
    const std::pair<juce::TextButton*, juce::Colour> targets[] = { { &targetA, vkAcid },
                                                                   { &targetB, vkViolet },
                                                                   { &targetBoth, vkText } };
    const char* const targetCaptions[] = { "A", "B", "BOTH" };
    for (size_t i = 0; i < 3; ++i)
    {
        styleToggle (*targets[i].first, targets[i].second);
        // The shared group makes the three targets exclusive: turning one on turns the other two
        // off.
        targets[i].first->setRadioGroupId (targetRadioGroup, juce::dontSendNotification);
        add (*targets[i].first, targetCaptions[i], targetTip);
    }
    // This sets only what the button shows; refresh replaces it with the stored target once a
    // processor is set.
    targetB.setToggleState (true, juce::dontSendNotification);
    styleToggle (trackPitchButton, vkAcid);
    add (trackPitchButton, "TRACK PITCH", trackTip);
    styleToggle (quantizeButton, vkViolet);
    add (quantizeButton, "QUANTIZE", quantizeTip);
    stylePush (rangeButton);
    // Index 1 is LOW, the default the tooltip names; refresh later puts the stored range here.
    add (rangeButton, rangeText (1), rangeTip);

    for (int i = 0; i < numLocks; ++i)
    {
        auto& lock = lockButtons[(size_t) i];
        styleToggle (lock, vkViolet);
        add (lock, lockCaptions[i], i == numLocks - 1 ? shapeLockTip : lockTip);
        // The hover help names the general rule for every lock, SHAPE's too.
        lock.setHelpText (lockTip);
    }
    // SHAPE is shown locked from the start, as its tooltip says. The mask itself isn't written
    // here, so refresh has the last word.
    lockButtons[numLocks - 1].setToggleState (true, juce::dontSendNotification);

    stylePush (freezeButton);
    add (freezeButton, "FREEZE", freezeTip);
    stylePush (closeButton);
    add (closeButton, "CLOSE", closeTip);

    styleKnob (amountKnob, amountLabel, "AMOUNT", vkAcid);
    amountKnob.setTooltip (amountTip);
    amountKnob.setRange (0.0, 100.0, 0.1);
    amountKnob.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " %"; };
    amountKnob.setValue (100.0, juce::dontSendNotification);
    amountKnob.setDoubleClickReturnValue (true, 100.0);

    styleKnob (speedKnob, speedLabel, "SPEED", vkViolet);
    speedKnob.setTooltip (speedTip);
    speedKnob.setRange (0.02, 2.0, 0.001);
    // The skew puts 0.2 s at the middle of the travel, so half the knob covers 0.02 to 0.2 and the
    // other half 0.2 to 2.
    speedKnob.setSkewFactorFromMidPoint (0.2);
    speedKnob.textFromValueFunction = [] (double v) { return secondsText ((float) v); };
    // The text may be in milliseconds while the knob's value is in seconds, so a typed "150 ms"
    // has to come back as 0.15, not 150.
    speedKnob.valueFromTextFunction = [] (const juce::String& t) { return (double) veskListenSecsFromText (t); };
    speedKnob.setValue (0.15, juce::dontSendNotification);
    speedKnob.setDoubleClickReturnValue (true, 0.15);

    styleKnob (smoothKnob, smoothLabel, "SMOOTH", vkAcid);
    smoothKnob.setTooltip (smoothTip);
    smoothKnob.setRange (0.0, 1000.0, 1.0);
    // Half the travel covers 0 to 120 ms, which leaves fine control over short times in a range
    // that ends at 1000.
    smoothKnob.setSkewFactorFromMidPoint (120.0);
    smoothKnob.textFromValueFunction = [] (double v) {
        // With a step of 1, only the value 0 lies below 0.5 and reads "OFF". This knob counts
        // milliseconds, hence the division before formatting.
        return v < 0.5 ? juce::String ("OFF") : secondsText ((float) (v / 1000.0));
    };
    smoothKnob.valueFromTextFunction = [] (const juce::String& text) {
        const auto t = text.trim().toLowerCase();
        // Nothing or "off" selects 0. Other text is parsed to seconds and scaled back to this
        // knob's milliseconds, so "0.25 s" gives 250.
        return t.isEmpty() || t == "off" ? 0.0 : 1000.0 * (double) veskListenSecsFromText (t);
    };
    smoothKnob.setValue (0.0, juce::dontSendNotification);
    smoothKnob.setDoubleClickReturnValue (true, 0.0);
    // Setting a knob to the value it already holds may leave its box with text made before the
    // formatter was assigned, so each box is rewritten once here.
    for (auto* knob : { &amountKnob, &speedKnob, &smoothKnob })
        knob->updateText();

    for (auto [label, caption] : { std::pair { &targetLabel, "TARGET" }, std::pair { &lockLabel, "LOCK" },
                                   std::pair { &rangeLabel, "PITCH RANGE" } })
    {
        label->setText (caption, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, vkDim);
        addAndMakeVisible (*label);
    }

    // The hover help repeats the tooltips.
    for (auto* c : std::initializer_list<juce::Component*> { &listenButton, &targetA, &targetB, &targetBoth,
                                                             &trackPitchButton, &quantizeButton, &rangeButton,
                                                             &freezeButton, &closeButton })
        c->setHelpText (static_cast<juce::TextButton*> (c)->getTooltip());
    for (auto* knob : { &amountKnob, &speedKnob, &smoothKnob })
        knob->setHelpText (knob->getTooltip());
}

void VeskListenPanel::styleKnob (juce::Slider& knob, juce::Label& label, const juce::String& caption,
                                 juce::Colour accent)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 16);
    // This drops clipping to the knob's bounds, so whatever draws the knob must keep inside them
    // itself.
    knob.setPaintingIsUnclipped (true);
    // Component properties hold variants, so the colour is stored as its 32-bit ARGB value in an
    // int.
    knob.getProperties().set ("accentColour", (int) accent.getARGB());
    knob.setColour (juce::Slider::textBoxTextColourId, accent);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (knob);
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, vkDim);
    addAndMakeVisible (label);
}

// Each callback that stores a setting tests the processor when it runs, because the pointer is set
// from outside and may still be null when a control is used.
void VeskListenPanel::wireActions()
{
    listenButton.onClick = [this] {
        if (processor != nullptr)
            processor->listenSettings.listenOn.store (listenButton.getToggleState(), relaxed);
        // Must follow the store: refresh reads the setting back to change the caption and to
        // enable or disable FREEZE.
        refresh();
    };
    // These values must match the comparisons in refresh, or a click would light a different
    // target at the next refresh.
    const std::pair<juce::TextButton*, int> targets[] = { { &targetA, 0 }, { &targetB, 1 }, { &targetBoth, 2 } };
    for (auto [button, value] : targets)
        button->onClick = [this, value = value] {
            if (processor != nullptr)
                processor->listenSettings.target.store (value, relaxed);
        };
    amountKnob.onValueChange = [this] {
        // The knob's percentage is stored as a factor from 0 to 1: 65 % becomes 0.65.
        if (processor != nullptr)
            processor->listenSettings.amount.store (juce::jlimit (0.0f, 1.0f, (float) amountKnob.getValue() / 100.0f),
                                                    relaxed);
    };
    speedKnob.onValueChange = [this] {
        // The clamp is wider than the knob's own range of 0.02 to 2, so values from the knob pass
        // unchanged.
        if (processor != nullptr)
            processor->listenSettings.speedSec.store (juce::jlimit (0.01f, 5.0f, (float) speedKnob.getValue()),
                                                      relaxed);
    };
    smoothKnob.onValueChange = [this] {
        // The setting is in seconds and the knob in milliseconds: 120 is stored as 0.12.
        if (processor != nullptr)
            processor->listenSettings.pitchSmoothSec.store (
                juce::jlimit (0.0f, 1.0f, (float) smoothKnob.getValue() / 1000.0f), relaxed);
    };
    trackPitchButton.onClick = [this] {
        if (processor != nullptr)
            processor->listenSettings.trackPitch.store (trackPitchButton.getToggleState(), relaxed);
    };
    quantizeButton.onClick = [this] {
        if (processor != nullptr)
            processor->listenSettings.pitchQuantize.store (quantizeButton.getToggleState(), relaxed);
    };
    for (int i = 0; i < numLocks; ++i)
        lockButtons[(size_t) i].onClick = [this, i] {
            if (processor == nullptr)
                return;
            // Lock 3 owns bit 3, value 8: locking ors 8 in, unlocking clears it and keeps the
            // rest. Each is one atomic step, so a change to another lock made at the same moment
            // isn't lost.
            const int bit = 1 << i;
            if (lockButtons[(size_t) i].getToggleState())
                processor->listenSettings.lockMask.fetch_or (bit, relaxed);
            else
                processor->listenSettings.lockMask.fetch_and (~bit, relaxed);
        };
    rangeButton.onClick = [this] { showRangeMenu(); };
    freezeButton.onClick = [this] {
        if (processor != nullptr)
            processor->freezeListen();
        // Shows at once what the freeze left in the settings, including whether FREEZE itself
        // stays enabled.
        refresh();
    };
    closeButton.onClick = [this] { hideAndClose(); };
}

// The CLOSE button and Escape both end here, so they close the panel in the same way.
void VeskListenPanel::hideAndClose() { closeContent(); }

juce::String VeskListenPanel::rangeText (int index)
{
    static const char* const names[] = { "FULL", "LOW", "MID", "HIGH" };
    // Keeps the table lookup in bounds whatever was stored: -1 reads as FULL and 7 as HIGH.
    const int i = juce::jlimit (0, 3, index);
    return juce::String (names[i]) + "  " + juce::String ((int) std::round (veskpitch::rangeMinHz (i))) + " Hz";
}

// Runs after LISTEN, FREEZE and a range choice, and picks up settings changed outside the panel
// whenever it is called. The other callbacks don't call it, since their control already shows the
// new value.
void VeskListenPanel::refresh()
{
    if (processor == nullptr)
        return;
    const auto& s = processor->listenSettings;
    const bool listening = s.on();
    const bool tracking = s.trackPitch.load (relaxed);

    setToggle (listenButton, listening);
    listenButton.setButtonText (listening ? "LISTENING" : "LISTEN");
    const int target = s.target.load (relaxed);
    // At most one comparison holds, so at most one button ends up on; a target outside 0 to 2
    // leaves all three off.
    setToggle (targetA, target == 0);
    setToggle (targetB, target == 1);
    setToggle (targetBoth, target == 2);
    follow (amountKnob, 100.0 * (double) s.amount.load (relaxed), 0.05);
    follow (speedKnob, (double) s.speedSec.load (relaxed), 0.0005);
    rangeButton.setButtonText (rangeText (s.pitchRange.load (relaxed)));
    setToggle (trackPitchButton, tracking);
    follow (smoothKnob, 1000.0 * (double) s.pitchSmoothSec.load (relaxed), 0.5);
    // SMOOTH and QUANTIZE shape the tracked pitch, so they can be used only while tracking is on.
    // Disabling them leaves their stored values alone.
    smoothKnob.setEnabled (tracking);
    setToggle (quantizeButton, s.pitchQuantize.load (relaxed));
    quantizeButton.setEnabled (tracking);
    const int mask = s.lockMask.load (relaxed);
    // A mask of 257 has bits 0 and 8 set and lights BRIGHT and SHAPE.
    for (int i = 0; i < numLocks; ++i)
        setToggle (lockButtons[(size_t) i], (mask & (1 << i)) != 0);
    freezeButton.setEnabled (listening);
    // Child controls repaint themselves when they change; this covers what the panel draws itself.
    repaint();
}

void VeskListenPanel::showRangeMenu()
{
    if (processor == nullptr)
        return;
    const int current = processor->listenSettings.pitchRange.load (relaxed);
    juce::PopupMenu menu;
    // Item ids start at 1 because a menu reports 0 when it is dismissed. The callback subtracts 1
    // again, so 1 stores FULL and 4 stores HIGH.
    for (int i = 0; i < 4; ++i)
        menu.addItem (i + 1, rangeText (i), true, i == current);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&rangeButton)
                             .withMinimumWidth (rangeButton.getWidth());
    // The choice may arrive after the panel has been deleted. The safe pointer is null by then,
    // and the callback tests it before touching the panel or its processor.
    juce::Component::SafePointer<VeskListenPanel> safe (this);
    VeskDialogs::showMenu (menu, options, [safe] (int r) {
        if (safe == nullptr || r <= 0 || safe->processor == nullptr)
            return;
        safe->processor->listenSettings.pitchRange.store (juce::jmin (r - 1, 3), relaxed);
        safe->refresh();
    });
}

void VeskListenPanel::resized()
{
    // The top edge lies 302 above the centre, half of 605 rounded down, so at the design size it
    // falls on 0. A panel of another size shifts the design without scaling it.
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    const int x0 = cx - designW / 2, y0 = cy - 302;
    frame = { x0, y0, designW, designH };
    dragStrip = { x0, y0 + 14, designW, 22 };
    titleRect = { x0 + 20, y0 + 14, designW - 40, 22 };
    hintRect = { x0 + 20, y0 + 36, designW - 40, 28 };
    statusRect = { cx - 210, y0 + 70, 420, 18 };
    meterRect = { cx - 210, y0 + 92, 420, 8 };
    // Centres bar i under lock i: a lock starts at cx - 210 + 47 * i, and half its 44 pixels less
    // half the bar's 6 adds 19, giving cx - 191.
    for (int i = 0; i < numLocks - 1; ++i)
        barRects[(size_t) i] = { cx - 191 + 47 * i, y0 + 523, 6, 22 };
    // SHAPE is lock 8 and gets a box as wide as its button instead of a bar: -210 + 47 * 8 = 166.
    shapeBox = { cx + 166, y0 + 523, 44, 22 };

    listenButton.setBounds (cx - 210, y0 + 114, 420, 34);
    targetLabel.setBounds (cx - 210, y0 + 160, 420, 14);
    targetA.setBounds (cx - 210, y0 + 176, 134, 26);
    targetB.setBounds (cx - 68, y0 + 176, 134, 26);
    targetBoth.setBounds (cx + 74, y0 + 176, 134, 26);
    rangeLabel.setBounds (cx - 210, y0 + 216, 110, 26);
    rangeButton.setBounds (cx - 100, y0 + 216, 310, 26);
    amountLabel.setBounds (cx - 210, y0 + 256, 210, 14);
    amountKnob.setBounds (cx - 134, y0 + 272, 58, 76);
    speedLabel.setBounds (cx, y0 + 256, 210, 14);
    speedKnob.setBounds (cx + 76, y0 + 272, 58, 76);
    smoothLabel.setBounds (cx - 68, y0 + 362, 136, 14);
    smoothKnob.setBounds (cx - 29, y0 + 378, 58, 76);
    trackPitchButton.setBounds (cx - 210, y0 + 402, 130, 26);
    quantizeButton.setBounds (cx + 80, y0 + 402, 130, 26);
    lockLabel.setBounds (cx - 210, y0 + 482, 420, 14);
    // The lock captions share one letter size, the largest at which the
    // widest of them ("FORMANT") fits its 44-pixel button with a margin.
    float widest = 0.0f;
    for (const auto& lock : lockButtons)
        widest = juce::jmax (widest, lettersFontOf (10.0f).getStringWidthFloat (lock.getButtonText()));
    // Text width grows with letter height, so a widest caption of 47.5 at height 10 gives 10 * 38
    // / 47.5 = 8. Narrower captions stay at 10 and are never enlarged.
    const float letters = widest > 38.0f ? 10.0f * 38.0f / widest : 10.0f;
    for (int i = 0; i < numLocks; ++i)
    {
        auto& lock = lockButtons[(size_t) i];
        lock.getProperties().set ("letterHeight", letters);
        lock.setBounds (cx - 210 + 47 * i, y0 + 500, 44, 20);
    }
    freezeButton.setBounds (cx - 138, y0 + 561, 130, 30);
    closeButton.setBounds (cx + 8, y0 + 561, 130, 30);
}

bool VeskListenPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey
        && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
    {
        hideAndClose();
        return true;
    }
    // Returning false passes the key on, so Escape with a modifier and all other keys remain
    // available to the parent.
    return false;
}

// Only the press is tested against the strip; drag and release are passed on wherever the pointer
// is, since it may leave the strip during a drag.
void VeskListenPanel::mouseDown (const juce::MouseEvent& e) { dragStripPress (e, dragStrip.contains (e.getPosition())); }
void VeskListenPanel::mouseDrag (const juce::MouseEvent& e) { dragStripDrag (e); }
void VeskListenPanel::mouseUp (const juce::MouseEvent& e) { dragStripRelease (e); }
juce::MouseCursor VeskListenPanel::getMouseCursor() { return dragStripCursor (*this, dragStrip); }

// resized measures the lock captions with this font, so lettering drawn in another one might not
// fit the buttons.
juce::Font VeskListenPanel::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }
