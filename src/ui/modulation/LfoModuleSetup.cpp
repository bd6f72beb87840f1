/*
 * Builds the twelve modulation slots' controls in one pass, so that a slot differs from its
 * neighbours only in its index, accent colour and parameter prefix. Controls reach the engine in
 * one of two ways. Those with a parameter of their own are bound by attachments near the end of
 * the loop, while the node configuration's fields carry a callback into lfoFieldChanged, which
 * stores the value and records the undo step. Start values are set silently, so building the panel
 * writes nothing into a slot. The order within a slot matters: items and ranges first, then
 * attachments, then the time texts, and last the move into the drawer.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/LabelEditing.h"
#include "ui/editor/KnobValueText.h"
#include "ui/modulation/LfoModuleWidgets.h"

// The twelve MOD modules set up once by the panel's constructor: every widget
// styled, bound and wired, then handed to the drawer, which shows the ones the
// focused slot's source uses.

namespace
{
// The position in this list is what gets stored, as ctxSel for the slot's own context and as
// inputBCtx for input B, so both combos must share it and a new entry belongs at the end. MOD
// WHEEL, for example, is stored as 3.
const juce::StringArray contextItems { "VELOCITY", "KEYTRACK", "NOTE RANDOM", "MOD WHEEL", "AFTERTOUCH",
                                       "PITCH BEND", "PRESSURE", "POLY", "NOTE CT", "ALT", "CHORD", "DENSITY",
                                       "LAST NT", "VOICE #", "UNI #", "INTERVAL", "REL VEL", "SUSTAIN", "GATE",
                                       "DURATION", "CC", "CHORD RANK", "NOTE BEND", "SLIDE" };
// Both processor stages pass the picked position to setLfoProcType as the type, so the order is
// part of the stored data: QUANTIZE is type 3.
const juce::StringArray procItems { "NONE", "INVERT", "RECTIFY", "QUANTIZE", "SLEW", "CURVE",
                                    "DEAD ZONE", "CLAMP", "SAMPLE HOLD", "SCALE", "OFFSET" };

// Styles only. The label still has to be added to a parent, which the caption helper in
// setUpLfoModules does in the same call.
void styleFieldCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, vkDim);
}

/** A combo of fields of the node configuration: items from id 1, the first selected. */
void fillFieldCombo (juce::ComboBox& combo, const juce::StringArray& items)
{
    // Ids start at 1 because a ComboBox reserves id 0 for "nothing selected". An entry's id is
    // therefore its position plus one, and the handlers work with the position.
    combo.addItemList (items, 1);
    combo.setSelectedId (1, juce::dontSendNotification);
}

/** An integer box with its +/- buttons and an editable number on the left. */
void styleIntegerBox (juce::Slider& box, double low, double high, int width, int height)
{
    box.setSliderStyle (juce::Slider::IncDecButtons);
    // The interval of 1 keeps the value whole, so the handlers' truncation to int loses nothing.
    box.setRange (low, high, 1.0);
    // The false means "not read-only": the number can be typed as well as stepped.
    box.setTextBoxStyle (juce::Slider::TextBoxLeft, false, width, height);
    box.setColour (juce::Slider::textBoxTextColourId, vkText);
    box.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

void styleToggle (juce::Button& button, juce::Colour onColour)
{
    // The button flips its own state before onClick runs, so a handler that reads getToggleState
    // sees the new value.
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
}
} // namespace

// Meant to run once per panel. The combos append their items, so a second run would add every
// entry again under an id already in use.
void VeskEditorContent::setUpLfoModules()
{
    auto& state = processor.getParameterState();
    for (int i = 0; i < 12; ++i)
    {
        auto& m = lfoModules[(size_t) i];
        // Parameter ids count slots from 1 while the array counts from 0: slot 0 owns "lfo1_rate",
        // slot 11 "lfo12_rate".
        const auto prefix = "lfo" + juce::String (i + 1) + "_";
        const auto accent = slotColour[(size_t) i];
        // The cast picks the 0 to 255 overload of withAlpha rather than the float one. 0xD9 is 217
        // of 255, about 85 % opaque; 0xE6 below is 230, about 90 %.
        const auto accentOn = accent.withAlpha ((juce::uint8) 0xD9);
        const auto acidOn = vkAcid.withAlpha ((juce::uint8) 0xE6);
        const auto skin = [] (juce::Component& c, const char* face) { c.getProperties().set ("winSkin", face); };
        const auto caption = [this] (juce::Label& label, const juce::String& text) {
            styleFieldCaption (label, text);
            addAndMakeVisible (label);
        };
        // Fills the combo before hooking up onChange, so selecting the first entry cannot reach
        // lfoFieldChanged and leave an undo step. The callback copies the slot index and the
        // field, since both locals are gone by the time it runs.
        const auto field = [this, i] (VeskPickCombo& combo, const juce::StringArray& items, LfoField f) {
            fillFieldCombo (combo, items);
            combo.onChange = [this, i, f] { lfoFieldChanged (i, f); };
            addAndMakeVisible (combo);
        };
        // Only wires the box. Callers set the range and start value themselves, and add the box
        // where that is needed.
        const auto fieldBox = [this, i] (juce::Slider& box, LfoField f) {
            box.onValueChange = [this, i, f] { lfoFieldChanged (i, f); };
        };
        const auto fieldToggle = [this, i] (juce::Button& button, LfoField f) {
            button.onClick = [this, i, f] { lfoFieldChanged (i, f); };
            addAndMakeVisible (button);
        };

        styleKnob (m.rateKnob, m.rateLabel, "RATE", accent);
        styleKnob (m.depthKnob, m.depthLabel, "DEPTH", accent);
        caption (m.shapeLabel, "SHAPE");
        // The items must exist before the attachment below, because a combo attachment maps the
        // parameter's range onto the number of entries: with ten, SQUARE at position 3 sits at 3/9
        // of the range.
        m.shapeCombo.addItemList ({ "SINE", "TRI", "SAW", "SQUARE", "STEPPY RND", "CURVY RND", "BROWN RND",
                                    "PERLIN RND", "LORENZ", "ROSSLER" },
                                  1);
        // DRAW... joins the popup only, never the item list, so it does not disturb the mapping
        // between entries and parameter values.
        m.shapeCombo.extendMenu = [this] (juce::PopupMenu& menu) { extendShapeMenu (menu); };
        // shapeMenuPicked returns true for the DRAW... id, 1000, after acting on it, and false for
        // the shapes' ids 1 to 10.
        m.shapeCombo.interceptPick = [this, i] (int itemId) { return shapeMenuPicked (i, itemId); };
        addAndMakeVisible (m.shapeCombo);
        caption (m.syncCaption, "SYNC");

        styleToggle (m.syncButton, acidOn);
        m.syncButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        skin (m.syncButton, "square");
        // The menu opens only for LFO, STEP, PACHINKO and MSEG sources, and its SONG POSITION
        // entry needs this button to be on.
        m.syncButton.onRightClick = [this, i] { showAnchorMenu (i); };
        addAndMakeVisible (m.syncButton);
        for (auto* box : { &m.syncNumSlider, &m.syncDenSlider })
        {
            styleIntegerBox (*box, 1.0, 99.0, 24, 24);
            skin (*box, "square");
            // The menu's division sets the box it was opened from.
            const bool numerator = box == &m.syncNumSlider;
            // The box pointer is copied because the loop variable ends with each turn; the slider
            // it points to belongs to the module.
            box->onRightClick = [this, i, numerator, box] { showSyncDivMenu (i, numerator, box); };
            addAndMakeVisible (*box);
        }
        styleFieldCaption (m.syncSlashLabel, "/");
        m.syncSlashLabel.setFont (veskLettersFont (20.0f, juce::Font::bold));
        // With no border and a minimum scale of 1, the slash gets the label's full width and is
        // never squeezed to fit.
        m.syncSlashLabel.setBorderSize ({ 0, 0, 0, 0 });
        m.syncSlashLabel.setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (m.syncSlashLabel);

        styleToggle (m.retrigButton, accentOn);
        addAndMakeVisible (m.retrigButton);
        styleToggle (m.assignButton, accentOn);
        m.assignButton.onClick = [this, i] { toggleAssignMode (i); };
        // A target picked here is connected at full depth, 1.0, in contrast to the left click,
        // which switches the assign mode.
        m.assignButton.onRightClick = [this, i] { showAssignMenu (i); };
        addAndMakeVisible (m.assignButton);

        caption (m.sourceLabel, "SOURCE");
        // The handler casts the position straight to tarvol::SourceType, so the entries must
        // follow that enum, with PLAY last.
        field (m.sourceCombo, { "LFO", "ENV", "CONTEXT", "STEP", "MACRO", "FOLLOW", "PACHINKO", "X/Y", "MSEG", "PLAY" },
               LfoField::source);
        caption (m.polarityLabel, "POLARITY");
        // The on colour equals the off colour, and both text colours match too, so the button
        // never lights up; its BI or UNI text tells the state.
        styleToggle (m.polarityButton, vkBgPanel);
        m.polarityButton.setToggleState (true, juce::dontSendNotification);
        m.polarityButton.setColour (juce::TextButton::textColourOffId, vkDim);
        m.polarityButton.setColour (juce::TextButton::textColourOnId, vkDim);
        fieldToggle (m.polarityButton, LfoField::polarity);
        styleToggle (m.flipButton, accentOn);
        fieldToggle (m.flipButton, LfoField::flip);
        styleToggle (m.chainButton, vkBgPanel.brighter (0.22f));
        m.chainButton.setColour (juce::TextButton::textColourOffId, vkDim);
        m.chainButton.setColour (juce::TextButton::textColourOnId, vkDim);
        m.chainButton.onClick = [this, i] { toggleModChainFrom (i); };
        addAndMakeVisible (m.chainButton);

        caption (m.valueLabel, "VALUE");
        field (m.contextCombo, contextItems, LfoField::context);
        caption (m.ccLabel, "CC#");
        styleIntegerBox (m.ccSlider, 0.0, 127.0, 30, 22);
        m.ccSlider.setValue (1.0, juce::dontSendNotification);
        fieldBox (m.ccSlider, LfoField::ccNumber);
        addAndMakeVisible (m.ccSlider);
        caption (m.envModeLabel, "MODE");
        // LOOP must stay at position 2, the value that drawing an LFO shape as an MSEG curve
        // stores in envMode.
        field (m.envModeCombo, { "SUSTAIN", "ONE-SHOT", "LOOP" }, LfoField::mode);
        caption (m.triggerLabel, "TRIGGER");
        field (m.triggerCombo, { "VOICES", "KEYS", "FIRST KEY", "NEVER" }, LfoField::trigger);
        styleKnob (m.atkKnob, m.atkLabel, "ATK", accent);
        styleKnob (m.holdKnob, m.holdLabel, "HLD", accent);
        styleKnob (m.decKnob, m.decLabel, "DEC", accent);
        styleKnob (m.susKnob, m.susLabel, "SUS", accent);
        styleKnob (m.relKnob, m.relLabel, "REL", accent);

        // ROTATE reaches 63 either way, one less than the 64 steps allowed, so even the longest
        // pattern can be turned to each of its positions.
        const std::tuple<juce::Slider*, juce::Label*, const char*, double, double, double, LfoField> steppers[] = {
            { &m.stepsSlider, &m.stepsLabel, "STEPS", 1.0, 64.0, 8.0, LfoField::steps },
            { &m.rotateSlider, &m.rotateLabel, "ROTATE", -63.0, 63.0, 0.0, LfoField::rotate },
        };
        for (const auto& [box, label, text, low, high, start, f] : steppers)
        {
            styleStepBox (*box, *label, text);
            box->setRange (low, high, 1.0);
            box->setValue (start, juce::dontSendNotification);
            fieldBox (*box, f);
        }
        caption (m.dirLabel, "DIR");
        field (m.dirCombo, { "FORWARD", "REVERSE", "PENDULUM", "RANDOM" }, LfoField::direction);
        skin (m.randomTypeCombo, "dir");
        // The handler limits the stored kind to 0 to 5, matching these six entries; a seventh
        // would be stored as 5 unless that limit moves too.
        field (m.randomTypeCombo, { "STEPPY", "CURVY", "BROWN", "PERLIN", "LORENZ", "ROSSLER" },
               LfoField::randomType);
        styleToggle (m.randomLockButton, acidOn);
        m.randomLockButton.setColour (juce::TextButton::textColourOffId, vkDim);
        m.randomLockButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        skin (m.randomLockButton, "dir");
        fieldToggle (m.randomLockButton, LfoField::randomLock);
        styleKnob (m.glideKnob, m.glideLabel, "GLIDE", accent);
        m.stepGrid.setUp (processor, i, accent);
        m.stepGrid.onDoubleClick = [this] { openSequenceEditor(); };
        addAndMakeVisible (m.stepGrid);
        m.stepEditButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        m.stepEditButton.setColour (juce::TextButton::textColourOffId, vkDim);
        skin (m.stepEditButton, "dir");
        m.stepEditButton.onClick = [this] { toggleSequenceWindow(); };
        addAndMakeVisible (m.stepEditButton);
        styleStepBox (m.lengthSlider, m.lengthLabel, "LENGTH");
        m.lengthSlider.setRange (1.0, 16.0, 1.0);
        m.lengthSlider.setValue (8.0, juce::dontSendNotification);
        fieldBox (m.lengthSlider, LfoField::length);

        caption (m.voicingLabel, "VOICING");
        // The second entry does not mean the same for every source: it sets domain 1 for MSEG and
        // PACHINKO but domain 0 for PLAY, where the choice is between NOTE and STEP.
        field (m.voicingCombo, { "GLOBAL", "PER-VOICE" }, LfoField::voicing);
        m.msegEditButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        m.msegEditButton.setColour (juce::TextButton::textColourOffId, vkDim);
        m.msegEditButton.onClick = [this, i] { openMsegEditor (i); };
        addAndMakeVisible (m.msegEditButton);
        caption (m.outputLabel, "OUTPUT");
        // For a PLAY slot the first two entries make the output bipolar and the others unipolar,
        // by position, so the timbres must stay in front.
        field (m.outputCombo, { "TIMBRE A", "TIMBRE B", "VELOCITY", "ACCENT", "HARMONIC" }, LfoField::output);
        styleKnob (m.playSmoothKnob, m.playSmoothLabel, "SMOOTH", accent);
        styleKnob (m.pachLockKnob, m.pachLockLabel, "LOCK", accent);
        styleKnob (m.scatterKnob, m.scatterLabel, "SCATTER", accent);
        styleKnob (m.tiltKnob, m.tiltLabel, "TILT", accent);
        styleKnob (m.gridKnob, m.gridLabel, "GRID", accent);
        styleKnob (m.macroKnob, m.macroLabel, "MACRO", accent);

        caption (m.detectLabel, "DETECT");
        // Positions follow tarvol::FollowerDetector. PITCH is the one that turns a FOLLOW slot
        // bipolar.
        field (m.detectCombo, { "PEAK", "RMS", "TRANSIENT", "CENTROID", "TONALITY", "ZCR", "PITCH" },
               LfoField::detector);
        caption (m.bandLabel, "BAND");
        field (m.bandCombo, { "FULL", "LOW", "MID", "HIGH", "TUNED" }, LfoField::band);
        caption (m.tapLabel, "TAP");
        // VOICE, at position 2, moves a FOLLOW slot to domain 1; the other two taps give domain 0.
        field (m.tapCombo, { "SELF", "SIDECHAIN", "VOICE" }, LfoField::tap);
        caption (m.msLabel, "M/S");
        field (m.msCombo, { "MID", "SIDE" }, LfoField::ms);
        styleKnob (m.followAtkKnob, m.followAtkLabel, "ATK", accent);
        styleKnob (m.followRelKnob, m.followRelLabel, "REL", accent);
        styleKnob (m.followGainKnob, m.followGainLabel, "GAIN", accent);
        styleKnob (m.followFreqKnob, m.followFreqLabel, "FREQ", accent);

        caption (m.inputBLabel, "IN B");
        field (m.inputBCombo, { "NONE", "SLOT", "CONTEXT" }, LfoField::inputB);
        // Ids equal the slot numbers shown, and the handler subtracts one: MOD 5 has id 5 and is
        // stored as slot 4. The slot's own number is in the list as well.
        juce::StringArray slotItems;
        for (int k = 1; k <= 12; ++k)
            slotItems.add ("MOD " + juce::String (k));
        field (m.inputBSlotCombo, slotItems, LfoField::inputBSlot);
        field (m.inputBContextCombo, contextItems, LfoField::inputBContext);
        caption (m.funcLabel, "FUNC");
        // Picking a function also asks the audio thread to clear the slot's condition states, so
        // the new comparison does not start from the old one's result.
        field (m.funcCombo, { "NONE", "ABOVE", "BELOW", "INSIDE", "OUTSIDE", "ADD", "SUBTRACT", "MULTIPLY", "MIN",
                              "MAX", "CROSSFADE" },
               LfoField::func);
        caption (m.outModeLabel, "OUT");
        field (m.outModeCombo, { "GATE", "TRIGGER", "TOGGLE", "SCALE" }, LfoField::outMode);
        styleKnob (m.threshKnob, m.threshLabel, "THRESH", accent);
        styleKnob (m.widthKnob, m.widthLabel, "WIDTH", accent);
        styleKnob (m.slewKnob, m.slewLabel, "SLEW", accent);
        styleKnob (m.probKnob, m.probLabel, "PROB", accent);
        styleIntegerBox (m.everyNSlider, 1.0, 16.0, 24, 24);
        addAndMakeVisible (m.everyNSlider);
        caption (m.everyNLabel, "EVERY N");
        caption (m.proc1Label, "PROC 1");
        // Unlike the other node fields, a processor pick goes through setLfoProcType, which writes
        // the state tree itself, so lfoFieldChanged does not write it again.
        field (m.proc1Combo, procItems, LfoField::proc1);
        caption (m.proc2Label, "PROC 2");
        field (m.proc2Combo, procItems, LfoField::proc2);
        styleKnob (m.proc1AmtKnob, m.proc1AmtLabel, "AMT", accent);
        styleKnob (m.proc2AmtKnob, m.proc2AmtLabel, "AMT", accent);
        styleKnob (m.carryKnob, m.carryLabel, "CARRY", accent);

        // The title edits the slot's name on a double click only: a single
        // press focuses the slot (the title listener) and must not start typing.
        auto& title = m.title;
        title.setText (lfoDisplayName (i), juce::dontSendNotification);
        title.setColour (juce::Label::textColourId, accent);
        title.setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        title.setColour (juce::Label::backgroundWhenEditingColourId, vkBgMid);
        title.setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
        title.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        title.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        title.setJustificationType (juce::Justification::centredLeft);
        // Single click off, double click on; the last false keeps the typed text when the editor
        // loses focus instead of discarding it.
        title.setEditable (false, true, false);
        // The false leaves out events from child components, so clicks inside the open text editor
        // do not reach the slot-focusing listener.
        title.addMouseListener (&lfoTitleListener, false);
        // The reference binds to the label inside the module, not to the local name, so it stays
        // valid after the loop. Showing and hiding are a pair: the second undoes the bounds set by
        // the first.
        title.onEditorShow = [&title] { veskFitLabelEditor (title); };
        title.onEditorHide = [&title] { veskRestoreLabelBounds (title); };
        title.onTextChange = [this, i] { renameLfoFromTitle (i); };
        addAndMakeVisible (title);

        // Every widget has its range before its parameter is bound. The slider
        // holders follow the order of the attachments below.
        size_t next = 0;
        // Each call takes the next holder, so sliderAtts needs exactly one per bound slider. An
        // attachment also gives the slider its parameter's range, value and text functions.
        const auto attachSlider = [&] (const char* key, juce::Slider& slider) {
            m.sliderAtts[next++] = std::make_unique<SliderAtt> (state, prefix + key, slider);
        };
        attachSlider ("rate", m.rateKnob);
        attachSlider ("depth", m.depthKnob);
        m.shapeAtt = std::make_unique<ComboAtt> (state, prefix + "shape", m.shapeCombo);
        m.retrigAtt = std::make_unique<ButtonAtt> (state, prefix + "retrig", m.retrigButton);
        m.syncAtt = std::make_unique<ButtonAtt> (state, prefix + "syncon", m.syncButton);
        const std::pair<const char*, juce::Slider*> sliders[] = {
            { "syncnum", &m.syncNumSlider }, { "syncden", &m.syncDenSlider },   { "atk", &m.atkKnob },
            { "hold", &m.holdKnob },         { "dec", &m.decKnob },             { "sus", &m.susKnob },
            { "rel", &m.relKnob },           { "glide", &m.glideKnob },         { "macro", &m.macroKnob },
            { "lock", &m.pachLockKnob },     { "scatter", &m.scatterKnob },     { "tilt", &m.tiltKnob },
            { "grid", &m.gridKnob },         { "fatk", &m.followAtkKnob },      { "frel", &m.followRelKnob },
            { "fgain", &m.followGainKnob },  { "ffreq", &m.followFreqKnob },    { "thresh", &m.threshKnob },
            { "width", &m.widthKnob },       { "gslew", &m.slewKnob },          { "prob", &m.probKnob },
            { "everyn", &m.everyNSlider },   { "p1amt", &m.proc1AmtKnob },      { "p2amt", &m.proc2AmtKnob },
            { "carry", &m.carryKnob },       { "playsmooth", &m.playSmoothKnob },
        };
        for (const auto& [key, slider] : sliders)
            attachSlider (key, *slider);
        // Two sliders are bound by hand and 26 from the table, so 28 holders are expected. This
        // check exists in debug builds only.
        jassert (next == m.sliderAtts.size());

        // The time knobs show times in place of the parameter's own texts, each
        // installed once and wrapped for its response curve once: the envelope
        // times read the slot's x10 switch, the follower and CARRY times have none.
        for (auto* knob : { &m.atkKnob, &m.holdKnob, &m.decKnob, &m.relKnob })
            installEnvTimeText (*knob, prefix + "timex");
        for (auto* knob : { &m.followAtkKnob, &m.followRelKnob, &m.carryKnob })
        {
            // Has to come after the attachment, which installs the parameter's own text functions
            // and would replace these.
            veskknobtext::install (*knob, veskknobtext::time());
            wrapKnobTextForCurve (*knob, true);
            // The box still shows the text made when the parameter was bound; this redraws it with
            // the new functions.
            knob->updateText();
        }

        // A component has one parent, so adding a widget here takes it out of the panel it was
        // first added to. All of them end up visible until the drawer layout decides which to
        // show.
        for (auto* widget : vesklfo::widgetsOf (m))
            modDrawer.addAndMakeVisible (widget);
    }
}
