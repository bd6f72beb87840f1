/*
 * Sets up and binds the sound engine controls of both engines and keeps them in step with the
 * state. buildEngineSections styles the controls and hooks up their callbacks,
 * attachEngineControls ties them to parameters and then installs special value texts, and
 * finishTimeTextsAndEngineMode applies the first dimming, which followEngineMode updates later.
 * The layout methods place the shape selectors and the AIR COLOR popup. The shape selector has its
 * own popup handling so that a user's pick can be told from a change made by a parameter.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseComboPopup.h"
#include "ui/common/KeysElsewhere.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/KnobValueText.h"
#include "ui/editor/PanelRowIds.h"

#include <cmath>

// The ENGINES, CONTROLS, FM and H-BODY rows: styling, attachments, value
// texts, the shape selectors, the AIR COLOR popup and the engine dimming.

namespace
{
// These are combo item ids, compared with getSelectedId and the menu's itemID; they are not
// positions in the list.
constexpr int drawShapeId = 8;
constexpr int waveShapeId = 7;

const char* const timbreCaptions[8] = { "BRIGHT", "SOFT", "FULL", "JAG", "WARP", "STRETCH", "DRIVE", "FORMANT" };
const char* const controlCaptionTexts[12] = { "POSITION", "CURVE", "BLUR", "SPREAD", "BLEND", "DETAIL",
                                              "RANDOM", "ENGINE", "GLIDE", "GL TIME", "PITCH", "GAIN" };
const char* const fmCaptionTexts[9] = { "MODE", "SOURCE", "AMOUNT", "RATIO", "FINE", "FIXED", "FEEDBACK", "PHASE", "CLEAN" };
const char* const hbodyCaptionTexts[8] = { "H-BODY", "WIDTH", "H1", "G1", "H2", "G2", "H3", "G3" };

// Indices into the CONTROLS and FM rows.
constexpr size_t engineKnob = 7, glideKnob = 8, modeKnob = 0, sourceKnob = 1, ratioKnob = 3;

juce::Colour engineAccent (int engine) { return engine == 0 ? vkAcid : vkViolet; }
// Engine 0 uses the plain id and the other engine a suffix: "pw" becomes "pw_b".
juce::String engineId (const char* id, int engine) { return engine == 0 ? juce::String (id) : juce::String (id) + "_b"; }
} // namespace

// Only looks and callbacks are set here; ranges and values come from attachEngineControls. The
// callbacks capture this panel, whose member controls hold them.
void VeskEditorContent::buildEngineSections()
{
    for (size_t k = 0; k < 8; ++k)
        for (int e = 0; e < 2; ++e)
            styleKnob (engineKnobs[(size_t) e][k], engineCaptions[(size_t) e][k], timbreCaptions[k], engineAccent (e));

    styleKnob (pulseKnobs[0], pulseCaptions[0], "PULSE W", vkAcid);
    styleKnob (crushKnobs[0], crushCaptions[0], "CRUSH", vkAcid);
    styleKnob (cycleKnobs[0], cycleCaptions[0], "CYCLE", vkAcid);
    styleKnob (weightKnobs[0], weightCaptions[0], "WEIGHT", vkAcid);

    for (int e = 0; e < 2; ++e)
    {
        const auto i = (size_t) e;
        styleKnob (shapeAmountKnobs[i], shapeAmountCaptions[i], {}, engineAccent (e));
        // The caption is styled along with the knob but stays hidden, as this small knob is shown
        // without text.
        shapeAmountCaptions[i].setVisible (false);
        shapeAmountKnobs[i].getProperties().set ("smallKnob", true);
    }

    styleKnob (airKnobs[0], airCaptions[0], "AIR", vkAcid);
    styleKnob (meshKnobs[0], meshCaptions[0], "MESH", vkAcid);
    styleKnob (pulseKnobs[1], pulseCaptions[1], "PULSE W", vkViolet);
    styleKnob (crushKnobs[1], crushCaptions[1], "CRUSH", vkViolet);
    styleKnob (cycleKnobs[1], cycleCaptions[1], "CYCLE", vkViolet);
    styleKnob (weightKnobs[1], weightCaptions[1], "WEIGHT", vkViolet);
    styleKnob (airKnobs[1], airCaptions[1], "AIR", vkViolet);
    styleKnob (meshKnobs[1], meshCaptions[1], "MESH", vkViolet);

    for (int e = 0; e < 2; ++e)
    {
        styleKnob (panKnobs[(size_t) e], panCaptions[(size_t) e], "PAN", engineAccent (e));
        panKnobs[(size_t) e].getProperties().set ("centreArc", true);
    }

    addChildComponent (airColorPopup);
    // On closing, the popup's assign target has to be registered anew and the overlay redrawn,
    // just as openAirColor does on opening.
    airColorPopup.onClose = [this] {
        registerAirColorPopupTarget();
        mainOverlay.repaint();
    };
    // The event's own time is passed on, so the popup knows when the click that opened it
    // happened.
    for (int e = 0; e < 2; ++e)
        airKnobs[(size_t) e].onRightClick = [this, e] (const juce::MouseEvent& event) { openAirColor (e, event.eventTime); };

    for (int e = 0; e < 2; ++e)
    {
        auto& key = keyButtons[(size_t) e];
        key.setButtonText ("KEY");
        key.setClickingTogglesState (true);
        key.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        key.setColour (juce::TextButton::buttonOnColourId, engineAccent (e).withAlpha ((juce::uint8) 0xD9));
        addAndMakeVisible (key);
    }

    // Selectors in the order shape A, shape B, second shape A, second shape B.
    for (size_t i = 0; i < 4; ++i)
        styleShapeCombo (shapeCombos[i], shapeCaptions[i], engineAccent ((int) i % 2));
    for (int i = 0; i < 4; ++i)
    {
        // Selector index is layer times 2 plus engine: index 3 gives engine 1 and layer 1, the
        // second shape of engine B.
        const int engine = i % 2, layer = i / 2;
        auto& combo = shapeCombos[(size_t) i];
        combo.onChange = [this, &combo, engine, layer] {
            // Layout runs on every change, since the edit button's visibility depends on the
            // selected shape. The draw editor opens only for a pick from the popup; a preset or
            // automation that selects DRAW must not open a window.
            resized();
            if (combo.pickedFromPopup && combo.getSelectedId() == drawShapeId)
                openDrawEditor (engine, layer);
        };
    }

    // These buttons are ordered engine first, unlike the selectors: index 1 is the second shape of
    // engine A here, but the first shape of engine B among the selectors.
    for (int i = 0; i < 4; ++i)
        styleDrawButton (drawButtons[(size_t) i], engineAccent (i / 2), i / 2, i % 2);

    for (int e = 0; e < 2; ++e)
        styleBlendSlider (blendSliders[(size_t) e], engineAccent (e));

    // The accent flag is set before the palette is applied, so that the colours are made with it,
    // and the finished look is then handed to the engine B controls.
    engineBLookAndFeel.violetAccent = true;
    engineBLookAndFeel.applyPaletteColours();
    setEngineBLookAndFeel (&engineBLookAndFeel);

    for (size_t k = 0; k < 12; ++k)
        styleKnob (controlKnobs[k], controlCaptions[k], controlCaptionTexts[k], vkDim);
    for (size_t k = 0; k < 9; ++k)
        styleKnob (fmKnobs[k], fmCaptions[k], fmCaptionTexts[k], vkDim);
    for (size_t k = 0; k < 8; ++k)
        styleKnob (hbodyKnobs[k], hbodyCaptions[k], hbodyCaptionTexts[k], vkAcid);

    seedKnob.setSliderStyle (juce::Slider::IncDecButtons);
    seedKnob.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 46, 20);
    seedKnob.setColour (juce::Slider::textBoxTextColourId, vkDim);
    seedKnob.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    seedKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    seedKnob.setLookAndFeel (&seedLookAndFeel);
    addAndMakeVisible (seedKnob);

    seedCaption.setText ("SEED", juce::dontSendNotification);
    seedCaption.setJustificationType (juce::Justification::centredRight);
    seedCaption.setColour (juce::Label::textColourId, vkDim);
    addAndMakeVisible (seedCaption);

    if (randomizeButton.getButtonText() != "RAND")
    {
        randomizeButton.setButtonText ("RAND");
        randomizeButton.repaint();
    }
    randomizeButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    randomizeButton.onClick = [this] { randomizePatch(); };
    addAndMakeVisible (randomizeButton);
}

// Can run again to bind afresh, because the helpers below drop the old attachment first. The
// arrays of controls and row ids are paired by index, so their orders must agree.
void VeskEditorContent::attachEngineControls()
{
    auto& state = processor.getParameterState();
    const auto attach = [&state] (std::unique_ptr<SliderAtt>& slot, juce::Slider& slider, const juce::String& id) {
        // The old attachment has to go before the new one is made. Plain assignment would build
        // the new one first; with the same id, the old destructor would then find its own id on
        // the slider and remove the tag just set.
        slot.reset();
        slot = std::make_unique<SliderAtt> (state, id, slider);
    };
    const auto attachPair = [&attach] (std::array<std::unique_ptr<SliderAtt>, 2>& slots,
                                       std::array<VeskKnob, 2>& knobs, const char* id) {
        for (int e = 0; e < 2; ++e)
            attach (slots[(size_t) e], knobs[(size_t) e], engineId (id, e));
    };
    const auto attachShape = [this, &state] (size_t index, const juce::String& id) {
        shapeAtts[index].reset();
        shapeAtts[index] = std::make_unique<ComboAtt> (state, id, shapeCombos[index]);
    };

    for (size_t k = 0; k < 8; ++k)
        for (int e = 0; e < 2; ++e)
            attach (engineAtts[(size_t) e][k], engineKnobs[(size_t) e][k],
                    engineId (veskrows::timbre[k], e));

    // The selector order is shape A, shape B, second shape A, second shape B, which is why indices
    // 2 and 3 are bound to the "shape2" ids further down.
    attachShape (0, "shape");
    attachShape (1, "shape_b");
    attachPair (pulseAtts, pulseKnobs, "pw");
    attachPair (crushAtts, crushKnobs, "crush");
    attachPair (cycleAtts, cycleKnobs, "cycle");
    attachPair (weightAtts, weightKnobs, "weight");
    attachPair (shapeAmountAtts, shapeAmountKnobs, "shapeinf");
    attachShape (2, "shape2");
    attachShape (3, "shape2_b");
    // The blend slider and the shape amount knob of an engine share the "shapeinf" parameter, so
    // moving one moves the other.
    for (int e = 0; e < 2; ++e)
        attach (blendAtts[(size_t) e], blendSliders[(size_t) e], engineId ("shapeinf", e));
    attachPair (airAtts, airKnobs, "air");
    attachPair (meshAtts, meshKnobs, "mesh");
    attachPair (panAtts, panKnobs, "pan");
    for (int e = 0; e < 2; ++e)
    {
        keyAtts[(size_t) e].reset();
        keyAtts[(size_t) e] = std::make_unique<ButtonAtt> (state, engineId ("cyclekey", e), keyButtons[(size_t) e]);
    }

    for (size_t k = 0; k < 12; ++k)
        attach (controlAtts[k], controlKnobs[k], veskrows::controls[k]);
    attach (seedAtt, seedKnob, "seed");
    for (size_t k = 0; k < 9; ++k)
        attach (fmAtts[k], fmKnobs[k], veskrows::fm[k]);
    for (size_t k = 0; k < 8; ++k)
        attach (hbodyAtts[k], hbodyKnobs[k], veskrows::harmonicBody[k]);

    // Installed after the attachments, because a JUCE slider attachment sets the slider's text
    // functions itself and would overwrite these.
    const std::pair<juce::Slider*, veskknobtext::Pair> texts[] = {
        { &controlKnobs[engineKnob], veskknobtext::choice ({ "A", "MIX", "B" }) },
        { &controlKnobs[glideKnob], veskknobtext::choice ({ "OFF", "POLY", "MONO" }) },
        { &fmKnobs[modeKnob], veskknobtext::choice ({ "PM", "RING", "AM" }) },
        { &fmKnobs[sourceKnob], veskknobtext::choice ({ "SINE", "SELF" }) },
        { &fmKnobs[ratioKnob], veskknobtext::fmRatio() },
    };
    for (const auto& [knob, pair] : texts)
    {
        veskknobtext::install (*knob, pair);
        knob->setNumDecimalPlacesToDisplay (0);
        // Redraws the text at once; without it the knob would keep the old wording until its value
        // changes.
        knob->updateText();
    }

    fmBypassShown = processor.rootMirrors().fmBypass.load (std::memory_order_relaxed);
}

void VeskEditorContent::finishTimeTextsAndEngineMode()
{
    // The real mask is never negative, so -1 forces refreshEnvTimeModeText to rewrite the envelope
    // time texts even when no switch is on.
    envTimeModeMask = -1;
    refreshEnvTimeModeText();

    const int mode = processor.effectiveEngineMode();
    engineModeShown = mode;
    applyEngineDimming (mode);
}

// Compares the effective mode with the one last shown and dims again only on a difference, which
// keeps repeated calls cheap. The FM bypass state is recorded on every call.
void VeskEditorContent::followEngineMode()
{
    fmBypassShown = processor.rootMirrors().fmBypass.load (std::memory_order_relaxed);
    const int mode = processor.effectiveEngineMode();
    if (mode != engineModeShown)
        applyEngineDimming (mode);
}

bool VeskEditorContent::openAirColor (int engine, juce::Time opened)
{
    auto& knob = airKnobs[(size_t) juce::jlimit (0, 1, engine)];
    // The popup hangs below its knob, so it cannot open while that knob is hidden.
    if (! knob.isVisible())
        return false;
    airColorPopup.openFor (processor.getParameterState(), engine != 0, engineAccent (engine), opened);
    raisePopups();
    layoutAirColorPopup();
    registerAirColorPopupTarget();
    mainOverlay.repaint();
    // The answer is read from the popup after layout, so it reports whether the popup is open in
    // the end.
    return airColorPopup.isOpen;
}

void VeskEditorContent::layoutAirColorPopup()
{
    if (! airColorPopup.isOpen)
        return;
    const auto& knob = airKnobs[airColorPopup.forEngineB ? 1 : 0];
    // A layout change may hide the knob while its popup is open; the popup is then closed, as it
    // has nothing left to hang from.
    if (! knob.isVisible())
    {
        airColorPopup.dismiss();
        return;
    }
    const int cx = knob.getX() + knob.getWidth() / 2;
    // The popup is centred on the knob by starting 88 pixels left of its centre, kept 4 pixels
    // inside the panel. In a panel 1000 wide, a centre at 500 gives left 412, one at 950 is held
    // at 820, and one at 60 gives 4. The minimum width of 184 keeps the right-hand limit from
    // falling below 4.
    const int left = cx < 92 ? 4 : juce::jmin (juce::jmax (getWidth(), 184) - 180, cx - 88);
    airColorPopup.setBounds (left, knob.getBottom() + 2, airColorPopup.getWidth(), airColorPopup.getHeight());
}

// Places the first shape's selector, caption and edit button. Offsets are fractional and rounded
// only after the column offset is added: with offset 0 the selector starts at 37, and with 0.5 at
// 38.
void VeskEditorContent::layoutShapeRow1 (int y, int engine, float offsetX)
{
    const auto at = [] (float v) { return (int) std::nearbyint (v); };
    auto& combo = shapeCombos[(size_t) engine];
    auto& caption = shapeCaptions[(size_t) engine];
    auto& edit = drawButtons[(size_t) (engine * 2)];
    combo.setBounds (at (offsetX + 37.25f), y + 38, 52, 16);
    caption.setText ("SHAPE 1", juce::dontSendNotification);
    caption.setBounds (at (offsetX + 31.25f), y + 16, 64, 14);
    edit.setBounds (at (offsetX + 91.0f), y + 39, 14, 14);
    edit.setVisible (combo.getSelectedId() == drawShapeId);
}

void VeskEditorContent::layoutShapeRow2 (int y, int engine, float offsetX, bool literalWavetable)
{
    const auto at = [] (float v) { return (int) std::nearbyint (v); };
    auto& combo = shapeCombos[(size_t) (2 + engine)];
    auto& caption = shapeCaptions[(size_t) (2 + engine)];
    auto& edit = drawButtons[(size_t) (engine * 2 + 1)];
    combo.setBounds (at (offsetX + 117.25f), y + 38, 52, 16);
    caption.setText ("SHAPE 2", juce::dontSendNotification);
    caption.setBounds (at (offsetX + 111.25f), y + 16, 64, 14);
    // The iterator gives access to the selector's own menu items, so the change lasts until the
    // next layout. WAVE can be picked for the second shape only while literalWavetable is true; a
    // selection already made is left as it is.
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu(), true); it.next();)
        if (it.getItem().itemID == waveShapeId)
        {
            it.getItem().isEnabled = literalWavetable;
            break;
        }
    edit.setBounds (at (offsetX + 171.0f), y + 39, 14, 14);
    edit.setVisible (combo.getSelectedId() == drawShapeId);
    blendSliders[(size_t) engine].setBounds (at (offsetX + 202.25f), y + 27, 198, 35);
}

void VeskEditorContent::ShapeComboBox::showPopup()
{
    auto popup = veskcombo::preparePopup (*this, {});
    if (! popup)
        return;
    popup->options = popup->options.withStandardItemHeight (getHeight() - 2);
    // The menu's result arrives later, when the selector may have been deleted, so the callback
    // checks this pointer first.
    juce::Component::SafePointer<ShapeComboBox> self (this);
    VeskDialogs::showMenu (popup->menu, popup->options, [self] (int result) {
        if (self != nullptr)
            self->popupFinished (result);
    });
}

void VeskEditorContent::ShapeComboBox::popupFinished (int result)
{
    // The menu was shown outside the base class, so the selector's own popup state is ended here
    // before the result is used.
    if (isPopupActive())
    {
        hidePopup();
        juce::PopupMenu::dismissAllActiveMenus();
        repaint();
    }
    if (result != 0)
    {
        // The flag is raised only around the synchronous notification, so onChange sees it set for
        // a user's pick. With an asynchronous notification it would already be restored when
        // onChange runs. Result 0 means nothing was picked and leaves the selection alone.
        const bool saved = pickedFromPopup;
        pickedFromPopup = true;
        setSelectedId (result, juce::sendNotificationSync);
        pickedFromPopup = saved;
    }
    // A pick that opened a window (DRAW) leaves the keys with that window.
    if (veskKeysHeldByAnotherWindow (*this))
        return;
    if (auto* handler = getAccessibilityHandler())
        handler->grabFocus();
}
