/*
 * Fills the FxModuleUI of the seven effects: styles, texts, parameter attachments, and the flags
 * and tables that the layouts read. setupFxModules defines a small helper for each kind of control
 * and then describes the effects one after another by calling them. The calls carry meaning
 * through their order: knobs get their index, and with it their place in the row, in the order
 * they are added. refreshFxSatOsButton keeps the one button without an attachment in step with its
 * parameter.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/SyncDivisionSlider.h"

// The set-up of the panel's effect modules and post chain controls. Nothing is
// placed here: the FX BAR and FX DETAIL layouts show the focused module's
// widgets from the flags and tables filled below.

namespace
{
void styleFxCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, vkDim);
}

// With flips false the button does not change state on a click; its own onClick then has to set
// state and text.
void styleFxToggle (juce::TextButton& button, juce::Colour accent, bool flips)
{
    button.setClickingTogglesState (flips);
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0xD9));
}

// Item ids start at 1 because a ComboBox uses 0 for "nothing selected".
void fillCombo (juce::ComboBox& combo, const juce::StringArray& names)
{
    combo.addItemList (names, 1);
    combo.setColour (juce::ComboBox::textColourId, vkText);
}
} // namespace

// Module numbers index fxModules, the names below and kFxAccent alike, and must agree with the
// layouts, which treat 6 as the RERE8R page.
void VeskEditorContent::setupFxModules()
{
    auto& state = processor.getParameterState();
    static const char* const names[] = { "SATURATE", "GRIND", "CHORUS", "DELAY", "REVERB", "SMEAR", "RERE8R" };
    for (size_t m = 0; m < fxModules.size(); ++m)
        fxModules[m].displayName = names[m];

    const auto mainKnob = [&] (int module, const juce::String& id, const juce::String& caption) {
        auto& group = fxModules[(size_t) module];
        styleKnob (group.mainKnob, group.mainCaption, caption, kFxAccent[(size_t) module]);
        group.mainAtt = std::make_unique<SliderAtt> (state, id, group.mainKnob);
        group.mainParamId = id;
    };
    const auto typeBox = [&] (int module, const juce::String& id, const juce::StringArray& typeNames) {
        auto& group = fxModules[(size_t) module];
        group.hasType = true;
        group.typeParamId = id;
        group.typeNames = typeNames;
        // The caption is taken from the group at this moment, so a text other than the default has
        // to be stored before typeBox is called.
        styleFxCaption (group.typeCaption, group.typeCaptionText);
        addAndMakeVisible (group.typeCaption);
        // The items go in before the attachment is made, because the attachment selects the
        // parameter's current choice as it is created and needs that item to exist.
        fillCombo (group.typeCombo, typeNames);
        addAndMakeVisible (group.typeCombo);
        group.typeAtt = std::make_unique<ComboAtt> (state, id, group.typeCombo);
    };
    const auto detailKnob = [&] (int module, const juce::String& id, const juce::String& caption, int typeFilter) {
        auto& group = fxModules[(size_t) module];
        // Takes the next free place and raises the count, so the first call for a module gets 0.
        // The arrays hold maxKnobs entries, which bounds the calls per module; GRIND makes eleven.
        const auto k = (size_t) group.knobCount++;
        styleKnob (group.knobs[k], group.knobCaptions[k], caption, kFxAccent[(size_t) module]);
        group.knobAtts[k] = std::make_unique<SliderAtt> (state, id, group.knobs[k]);
        // The type index that shows the knob, or -1 for every type; layoutFxModuleDetail compares
        // it with the selected type.
        group.knobTypeFilter[k] = typeFilter;
        group.knobParamIds[k] = id;
        // The index is returned for syncGroup, which needs to know the knob it stands beside.
        return (int) k;
    };
    const auto toggle = [&] (int module, int k, const juce::String& id) {
        auto& group = fxModules[(size_t) module];
        // Toggle 0 is the one in the knob row and toggle 1 the limit button under the type box, so
        // a module can have either without the other.
        auto& button = k == 0 ? group.firstToggle : group.limitToggle;
        group.hasToggle[(size_t) k] = true;
        styleFxToggle (button, kFxAccent[(size_t) module], true);
        addAndMakeVisible (button);
        group.toggleAtts[(size_t) k] = std::make_unique<ButtonAtt> (state, id, button);
    };
    const auto polyButton = [&] (int module, const juce::String& id) {
        auto& group = fxModules[(size_t) module];
        group.hasPoly = true;
        // A reference to the module's own button and not to a local, so the onClick that captures
        // it still works after this function has returned.
        auto& button = group.polyButton;
        styleFxToggle (button, kFxAccent[(size_t) module], true);
        // The attachment sets the toggle with a synchronous click, so the text
        // follows the parameter whoever changes it: host, preset or undo.
        button.onClick = [this, &button] {
            button.setButtonText (button.getToggleState() ? "POLY" : "MONO");
            button.repaint();
            repaint();
        };
        button.setButtonText ("MONO");
        addAndMakeVisible (button);
        group.polyAtt = std::make_unique<ButtonAtt> (state, id, button);
        // Covers the case where the new attachment finds the toggle already in the right state and
        // sends no click, so that the callback has not set the text.
        button.setButtonText (button.getToggleState() ? "POLY" : "MONO");
    };
    // Adds the sync button and the two division sliders with a slash between them. The three
    // parameters share a prefix: "fxDelay" leads to fxDelay_syncon, fxDelay_syncnum and
    // fxDelay_syncden.
    const auto syncGroup = [&] (int module, const juce::String& prefix, int knob) {
        auto& group = fxModules[(size_t) module];
        group.hasSync = true;
        auto& sync = group.syncButton;
        sync.setClickingTogglesState (true);
        sync.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        sync.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xE6));
        sync.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
        sync.getProperties().set ("winSkin", "square");
        addAndMakeVisible (sync);
        for (auto* slider : { &group.syncNumerator, &group.syncDenominator })
        {
            veskStyleSyncDivisionSlider (*slider);
            addAndMakeVisible (*slider);
        }
        // Both sliders open the same menu; the flag tells it which of the two the picked division
        // is for.
        group.syncNumerator.onRightClick = [this, module] { showFxSyncDivMenu (module, true); };
        group.syncDenominator.onRightClick = [this, module] { showFxSyncDivMenu (module, false); };
        auto& slash = group.syncSlash;
        styleFxCaption (slash, "/");
        slash.setFont (veskLettersFont (20.0f, juce::Font::bold));
        slash.setBorderSize (juce::BorderSize<int> (0));
        slash.setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (slash);
        group.syncAtt = std::make_unique<ButtonAtt> (state, prefix + "_syncon", sync);
        group.syncNumeratorAtt = std::make_unique<SliderAtt> (state, prefix + "_syncnum", group.syncNumerator);
        group.syncDenominatorAtt = std::make_unique<SliderAtt> (state, prefix + "_syncden", group.syncDenominator);
        // The layout puts the group right after the knob with this index and widens that step of
        // the row to fit.
        group.syncFollowsKnob = knob;
    };
    const auto extraCombo = [&] (int module, const juce::String& caption, const juce::StringArray& items,
                                 const juce::String& id, int type) {
        auto& group = fxModules[(size_t) module];
        group.hasExtraCombo = true;
        // Unlike a knob's filter this is one exact type, with no value for "every type".
        group.extraComboType = type;
        styleFxCaption (group.extraCaption, caption);
        addAndMakeVisible (group.extraCaption);
        fillCombo (group.extraCombo, items);
        addAndMakeVisible (group.extraCombo);
        group.extraAtt = std::make_unique<ComboAtt> (state, id, group.extraCombo);
    };

    // SATURATE
    mainKnob (0, "fxSat_drive", "DRIVE");
    typeBox (0, "fxSat_type", { "TUBE", "TAPE", "TRANSFORMER", "HYSTERESIS" });
    // These calls set the row's order from left to right: BIAS first, MIX last.
    detailKnob (0, "fxSat_bias", "BIAS", -1);
    detailKnob (0, "fxSat_tone", "TONE", -1);
    detailKnob (0, "fxSat_output", "OUTPUT", -1);
    detailKnob (0, "fxSat_feedback", "FEEDBACK", -1);
    detailKnob (0, "fxSat_mix", "MIX", -1);
    toggle (0, 0, "fxSat_widen");
    toggle (0, 1, "fxSat_limit");
    polyButton (0, "fxSat_poly");
    {
        auto& sat = fxModules[0];
        // The layout looks at this flag to place the button and its caption; without it both stay
        // hidden.
        sat.hasOversampling = true;
        styleFxCaption (sat.oversamplingCaption, "OVERSAMPLE");
        addAndMakeVisible (sat.oversamplingCaption);
        // The button has three states, so it must not flip on its own; the click handler steps the
        // parameter instead.
        styleFxToggle (sat.oversamplingButton, kFxAccent[0], false);
        addAndMakeVisible (sat.oversamplingButton);
        sat.oversamplingButton.onClick = [this] {
            auto* parameter = processor.getParameterState().getParameter ("fxSat_os");
            if (parameter == nullptr)
                return;
            // Three choices at normalised 0, 0.5 and 1: each click takes the next, OFF after 4X.
            const int next = (juce::roundToInt (parameter->getValue() * 2.0f) + 1) % 3;
            // The gesture calls enclose the change so that the host takes it as one complete user
            // edit. From 4X, the step above gives (2 + 1) % 3 = 0 and the value written is 0,
            // which is OFF.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost ((float) next * 0.5f);
            parameter->endChangeGesture();
            refreshFxSatOsButton();
        };
        // Gives the button its first text and state, as no attachment does that for it.
        refreshFxSatOsButton();
    }

    // GRIND
    mainKnob (1, "fxGrind_grind", "GRIND");
    typeBox (1, "fxGrind_type", { "FOLDBACK", "HARD CLIP", "RECTIFY", "BITCRUSH", "SAMPLE RATE" });
    detailKnob (1, "fxGrind_symmetry", "SYMM", -1);
    // Filter 0 is FOLDBACK, so RATIO, INDEX, FOLDS and the SHAPE box below appear for that type
    // alone.
    detailKnob (1, "fxGrind_ratio", "RATIO", 0);
    detailKnob (1, "fxGrind_index", "INDEX", 0);
    detailKnob (1, "fxGrind_feedback", "FEEDBACK", -1);
    detailKnob (1, "fxGrind_tone", "TONE", -1);
    detailKnob (1, "fxGrind_output", "OUTPUT", -1);
    detailKnob (1, "fxGrind_mix", "MIX", -1);
    detailKnob (1, "fxGrind_folds", "FOLDS", 0);
    // BITS and DECIMATE go with type 3, BITCRUSH, and RATE with type 4, SAMPLE RATE. They are
    // added last, so they come after the knobs shared by all types.
    detailKnob (1, "fxGrind_bits", "BITS", 3);
    detailKnob (1, "fxGrind_downsample", "DECIMATE", 3);
    detailKnob (1, "fxGrind_srate", "RATE", 4);
    extraCombo (1, "SHAPE", { "SINE", "TRI", "SAW", "SQR" }, "fxGrind_shape", 0);
    toggle (1, 1, "fxGrind_limit");
    polyButton (1, "fxGrind_poly");

    // CHORUS
    mainKnob (2, "fxChorus_mix", "MIX");
    typeBox (2, "fxChorus_type", { "CHORUS", "FLANGER", "PHASER" });
    // The inner call runs first and adds RATE as knob 0; its index then ties the sync group to
    // that knob.
    syncGroup (2, "fxChorus", detailKnob (2, "fxChorus_rate", "RATE", -1));
    detailKnob (2, "fxChorus_depth", "DEPTH", -1);
    detailKnob (2, "fxChorus_center", "CENTER", -1);
    detailKnob (2, "fxChorus_feedback", "FEEDBACK", -1);
    detailKnob (2, "fxChorus_spread", "SPREAD", -1);
    // Shown for type 2, PHASER, whose index has to follow the order of the type names above.
    extraCombo (2, "STAGES", { "4", "6", "8" }, "fxChorus_stages", 2);
    toggle (2, 1, "fxChorus_limit");
    polyButton (2, "fxChorus_poly");

    // DELAY
    mainKnob (3, "fxDelay_mix", "MIX");
    typeBox (3, "fxDelay_type", { "STEREO", "PING-PONG", "TAPE" });
    syncGroup (3, "fxDelay", detailKnob (3, "fxDelay_time", "TIME", -1));
    detailKnob (3, "fxDelay_taps", "TAPS", -1);
    detailKnob (3, "fxDelay_spread", "SPREAD", -1);
    detailKnob (3, "fxDelay_taper", "TAPER", -1);
    detailKnob (3, "fxDelay_feedback", "FEEDBACK", -1);
    detailKnob (3, "fxDelay_tone", "TONE", -1);
    detailKnob (3, "fxDelay_width", "WIDTH", -1);
    // Belongs to TAPE, type 2; it is the knob that can make this row too long for the detail area.
    detailKnob (3, "fxDelay_character", "CHARACTER", 2);
    toggle (3, 1, "fxDelay_limit");
    // Uses the place in the knob row, as toggle 1 is already taken by the limit button.
    toggle (3, 0, "fxDelay_key");
    if (fxModules[3].firstToggle.getButtonText() != "KEY")
    {
        fxModules[3].firstToggle.setButtonText ("KEY");
        fxModules[3].firstToggle.repaint();
    }
    polyButton (3, "fxDelay_poly");

    // REVERB
    mainKnob (4, "fxReverb_mix", "MIX");
    typeBox (4, "fxReverb_type", { "PLATE", "HALL", "SHIMMER" });
    detailKnob (4, "fxReverb_size", "SIZE", -1);
    detailKnob (4, "fxReverb_predelay", "PREDELAY", -1);
    detailKnob (4, "fxReverb_damp", "DAMP", -1);
    detailKnob (4, "fxReverb_lowcut", "LOW CUT", -1);
    detailKnob (4, "fxReverb_highcut", "HIGH CUT", -1);
    detailKnob (4, "fxReverb_width", "WIDTH", -1);
    // Shown for type 2, which is the SHIMMER entry of the type box.
    detailKnob (4, "fxReverb_shimmer", "SHIMMER", 2);
    toggle (4, 1, "fxReverb_limit");

    // SMEAR: no type box, so every knob is for every setting
    mainKnob (5, "fxSmear_smear", "SMEAR");
    detailKnob (5, "fxSmear_size", "SIZE", -1);
    // DENSITY is the second knob, index 1, so the sync group stands between it and FEEDBACK.
    syncGroup (5, "fxSmear", detailKnob (5, "fxSmear_density", "DENSITY", -1));
    detailKnob (5, "fxSmear_feedback", "FEEDBACK", -1);
    detailKnob (5, "fxSmear_tone", "TONE", -1);
    detailKnob (5, "fxSmear_output", "OUTPUT", -1);
    detailKnob (5, "fxSmear_mix", "MIX", -1);
    toggle (5, 1, "fxSmear_limit");

    // RERE8R: its mode box reads "MODE"; the rest of its page is set up by setupRezModule
    mainKnob (6, "fxRez_mix", "MIX");
    fxModules[6].typeCaptionText = "MODE";
    typeBox (6, "fxRez_mode", { "KEYS", "ROOT", "CHORD", "SCALE", "SIDECHAIN" });
    // Comes after typeBox, so the mode box already has its items and attachment when the rest of
    // the page is set up.
    setupRezModule (fxModules[6]);

    // FX MIX: the dry/wet of the whole rack
    styleKnob (fxMixKnob, fxMixCaption, "MIX", vkDim);
    fxMixAtt = std::make_unique<SliderAtt> (state, "fxmix", fxMixKnob);
}

void VeskEditorContent::refreshFxSatOsButton()
{
    auto& button = fxModules[0].oversamplingButton;
    // Clamped because the choice indexes the three texts below.
    const int choice = juce::jlimit (0, 2, (int) filterReads.value (satOversamplingRead));
    static const char* const texts[] = { "OFF", "2X", "4X" };
    if (button.getButtonText() != texts[choice])
        button.setButtonText (texts[choice]);
    // Lit for 2X and 4X alike. Without notification, since a click sent from here would run
    // onClick and step the parameter again.
    button.setToggleState (choice > 0, juce::dontSendNotification);
}
