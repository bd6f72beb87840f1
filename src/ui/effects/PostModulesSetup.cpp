/*
 * Builds the controls of the four post pages and handles their PRE, reset and limiter style
 * actions. Knobs and the AUTO and TRUE PEAK toggles reach the parameters through attachments,
 * while mono check and delta write straight to processor fields. The PRE flags live in the post
 * chain and are copied into the state tree. The EQ nodes form one serialised model, so a reset
 * handles them apart from the parameters. Captions, ids and help keys are matched to controls by
 * array index, so their orders must change together.
 */
#include "ui/editor/VeskEditorContent.h"
#include "ui/settings/HelpTextTable.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"

#include <cmath>

// The set-up of the POST section's pages (COMP, EQ, IMAGE, LIMIT) and the
// clicks that do more than move a parameter. The post detail layout places
// and shows the focused page; nothing is placed here.

namespace
{
const char* const postModuleNames[] = { "COMP", "EQ", "IMAGE" };

/** A toggle of the POST pages: the panel face, lit in the acid accent. */
void stylePostToggle (juce::TextButton& button, bool flips)
{
    // PRE passes false, so a click leaves the lit state alone and togglePostPre decides it; the
    // other toggles pass true and flip before their onClick reads the state.
    button.setClickingTogglesState (flips);
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xD9));
    button.getProperties().set ("winSkin", "fxtoggle");
}

void stylePlainButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.getProperties().set ("winSkin", "button");
}

/** Sets a parameter to its default as one host gesture; an unknown id is skipped. */
void resetToDefault (juce::AudioProcessorValueTreeState& state, const char* id)
{
    if (auto* parameter = state.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}
} // namespace

void VeskEditorContent::setupPostModules()
{
    auto& state = processor.getParameterState();
    const auto compAccent = kFxAccent[0], eqAccent = kFxAccent[2], imageAccent = kFxAccent[3],
               limitAccent = kFxAccent[1];

    for (int m = 0; m < 3; ++m)
    {
        auto& pre = postPreButtons[(size_t) m];
        pre.setButtonText ("PRE");
        stylePostToggle (pre, false);
        pre.onClick = [this, m] { togglePostPre (m); };
        addAndMakeVisible (pre);
    }
    stylePlainButton (postResetButton);
    postResetButton.onClick = [this] { resetPostPage(); };
    addAndMakeVisible (postResetButton);

    // IMAGE
    static const char* const imageIds[] = { "postImg_width", "postImg_bassmono", "postImg_space" };
    static const char* const imageNames[] = { "WIDTH", "BASS MONO", "SPACE" };
    for (size_t k = 0; k < imageKnobs.size(); ++k)
    {
        styleKnob (imageKnobs[k], imageCaptions[k], imageNames[k], imageAccent);
        // Ids, names and knobs share the index k, so a knob added to the array needs an entry in
        // both tables, or the read runs past their end.
        imageAtts[k] = std::make_unique<SliderAtt> (state, imageIds[k], imageKnobs[k]);
    }
    imageKnobs[0].getProperties().set ("centreArc", true);
    stylePostToggle (monoCheckButton, true);
    // Mono check is a processor flag without a parameter, so set-up clears it to match the new
    // button, which starts unlit.
    processor.monoCheck = false;
    monoCheckButton.onClick = [this] { processor.monoCheck = monoCheckButton.getToggleState(); };
    addAndMakeVisible (monoCheckButton);
    styleDisplay (imageDisplay, imageAccent);
    addAndMakeVisible (imageDisplay);

    // LIMIT
    static const char* const limitIds[] = { "postLim_drive", "postLim_ceiling", "postLim_release", "postLim_link" };
    static const char* const limitNames[] = { "DRIVE", "CEILING", "RELEASE", "LINK" };
    for (size_t k = 0; k < limitKnobs.size(); ++k)
    {
        styleKnob (limitKnobs[k], limitCaptions[k], limitNames[k], limitAccent);
        limitAtts[k] = std::make_unique<SliderAtt> (state, limitIds[k], limitKnobs[k]);
    }
    static const char* const limitButtonNames[] = { "CLEAN", "PUNCH", "CLIP", "AUTO", "TRUE PEAK", "DELTA" };
    for (size_t k = 0; k < limitButtons.size(); ++k)
    {
        auto& button = limitButtons[k];
        button.setButtonText (limitButtonNames[k]);
        stylePostToggle (button, true);
        addAndMakeVisible (button);
    }
    for (int style = 0; style < 3; ++style)
    {
        // The shared group id makes the first three buttons exclusive: lighting PUNCH unlights
        // CLEAN or CLIP. AUTO, TRUE PEAK and DELTA stay outside it and toggle alone.
        limitButtons[(size_t) style].setRadioGroupId (9611);
        limitButtons[(size_t) style].onClick = [this, style] {
            if (auto* parameter = processor.getParameterState().getParameter ("postLim_style"))
            {
                parameter->beginChangeGesture();
                // convertTo0to1 turns the style index 0, 1 or 2 into the normalised value the host
                // call expects; the bare index would exceed that range for CLIP.
                parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) style));
                parameter->endChangeGesture();
            }
            limitStyleSeen = style;
        };
    }
    limitToggleAtts[0] = std::make_unique<ButtonAtt> (state, "postLim_auto", limitButtons[3]);
    limitToggleAtts[1] = std::make_unique<ButtonAtt> (state, "postLim_tp", limitButtons[4]);
    auto& delta = limitButtons[5];
    processor.limitDelta = false;
    // Capturing delta by reference binds the element of limitButtons, not the local name, so the
    // callback stays valid after set-up returns.
    delta.onClick = [this, &delta] { processor.limitDelta = delta.getToggleState(); };
    styleDisplay (limitDisplay, limitAccent);
    // The display gets the address of the live ceiling value rather than a copy, so later changes
    // reach it without a callback; the pointer is null when the id is unknown.
    limitDisplay.ceiling = state.getRawParameterValue ("postLim_ceiling");
    addAndMakeVisible (limitDisplay);

    // The LIMIT page's help: the first entries of the panel's help table, shown as tooltips as well.
    static const char* const limitKeys[] = { "postLim_drive", "postLim_ceiling", "postLim_release", "postLim_link",
                                             "limit.clean",   "limit.punch",     "limit.clip",      "postLim_auto",
                                             "postLim_tp",    "limit.delta" };
    for (size_t k = 0; k < limitKnobs.size(); ++k)
    {
        storeHelp (limitKnobs[k], veskhelp::text (limitKeys[k]));
        limitKnobs[k].setTooltip (helpTextOf (limitKnobs[k]));
    }
    for (size_t k = 0; k < limitButtons.size(); ++k)
    {
        // The keys list the knobs first, so button keys start at limitKnobs.size(); with four
        // knobs, button 2 (CLIP) reads entry 6, limit.clip.
        storeHelp (limitButtons[k], veskhelp::text (limitKeys[limitKnobs.size() + k]));
        limitButtons[k].setTooltip (helpTextOf (limitButtons[k]));
    }
    storeHelp (limitDisplay, veskhelp::text ("limit.display"));

    // COMP
    static const char* const compIds[] = { "postComp_depth", "postComp_time", "postComp_in",   "postComp_out",
                                           "postComp_low",   "postComp_mid",  "postComp_high", "postComp_mix",
                                           "postComp_xlo",   "postComp_xhi" };
    static const char* const compNames[] = { "DEPTH", "TIME", "IN", "OUT", "LOW", "MID", "HIGH", "MIX", "LO X", "HI X" };
    for (size_t k = 0; k < compKnobs.size(); ++k)
    {
        styleKnob (compKnobs[k], compCaptions[k], compNames[k], compAccent);
        compAtts[k] = std::make_unique<SliderAtt> (state, compIds[k], compKnobs[k]);
    }
    styleDisplay (compMeters, compAccent);
    // The meters' footer names the crossovers as the knobs set them.
    for (auto* crossover : { &compKnobs[8], &compKnobs[9] })
        crossover->onValueChange = [this] {
            compMeters.crossoverLoHz = (float) compKnobs[8].getValue();
            compMeters.crossoverHiHz = (float) compKnobs[9].getValue();
            compMeters.repaint();
        };
    // The attachments set the knob values before this callback existed, so it is called once by
    // hand to give the meters their first crossovers. One call is enough because it reads both
    // knobs.
    compKnobs[8].onValueChange();
    addAndMakeVisible (compMeters);

    // EQ
    addAndMakeVisible (postEqDisplay);
    styleKnob (eqKnobs[3], eqCaptions[3], "OUTPUT", eqAccent);
    eqOutAtt = std::make_unique<SliderAtt> (state, "postEq_out", eqKnobs[3]);
    setupPostEqSidePanel();
}

void VeskEditorContent::styleDisplay (VeskPostDisplayBase& display, juce::Colour accent)
{
    display.accentColour = accent;
    display.labelFont = veskLettersFont (10.0f, 0).withExtraKerningFactor (0.08f);
    display.valueFont = mainLookAndFeel.numbersFont (14.0f);
}

void VeskEditorContent::togglePostPre (int module)
{
    // The clamp keeps the three-entry lookups in range: 7 acts on IMAGE and -1 on COMP.
    const auto m = (size_t) juce::jlimit (0, 2, module);
    auto& undo = processor.getUndoManager();
    processor.setPendingUndoName ("Toggle " + juce::String (postModuleNames[m]) + " PRE", true);
    auto& group = processor.getPostChain().beforeRackGroup[m];
    // The new value is the opposite of the chain's flag, not of the button, whose own state a
    // click does not change.
    const bool pre = ! group.load();
    group.store (pre);
    processor.getParameterState().state.setProperty ("postPre" + juce::String ((int) m), pre, &undo);
    layoutPostDotBar(); // the toggle, its mirror and its help follow the chain
    repaint (postBarRect);
}

void VeskEditorContent::resetPostPage()
{
    static const char* const names[] = { "Reset COMP", "Reset EQ", "Reset IMAGE", "Reset LIMIT" };
    // Rows follow the page numbers: COMP 0, EQ 1, IMAGE 2, LIMIT 3. The EQ row holds just the
    // output because its nodes are not parameters.
    static const std::vector<const char*> pageIds[] = {
        { "postComp_depth", "postComp_time", "postComp_in", "postComp_out", "postComp_low", "postComp_mid",
          "postComp_high", "postComp_mix", "postComp_xlo", "postComp_xhi" },
        { "postEq_out" },
        { "postImg_width", "postImg_bassmono", "postImg_space" },
        { "postLim_drive", "postLim_ceiling", "postLim_release", "postLim_link", "postLim_style", "postLim_auto",
          "postLim_tp" },
    };
    // A focus outside 0 to 3, such as -1, resets the EQ page.
    const int page = focusedPost >= 0 && focusedPost <= 3 ? focusedPost : 1;
    processor.setPendingUndoName (names[page], true);
    for (const auto* id : pageIds[page])
        resetToDefault (processor.getParameterState(), id);

    if (page == 3)
    {
        // Delta is no parameter, so the loop above does not cover it. The button is changed
        // without a notification, which skips its onClick, so the flag has to be cleared here as
        // well.
        processor.limitDelta = false;
        limitButtons[5].setToggleState (false, juce::dontSendNotification);
    }
    if (page == 1)
    {
        veskpost::VeskEqModel model;
        model.nodes = veskpost::VeskEqModel::defaultNodes();
        processor.setPostEqModel (veskpost::veskSerializeEqModel (model), &processor.getUndoManager());
        refreshPostEqSidePanel();
    }
}

// Lights the button of a style and leaves the parameter untouched: with notifications off, the
// onClick that writes postLim_style does not run. A style outside 0 to 2 lights none.
void VeskEditorContent::showLimitStyle (int style)
{
    limitStyleSeen = style;
    for (int k = 0; k < 3; ++k)
        limitButtons[(size_t) k].setToggleState (k == style, juce::dontSendNotification);
}

int VeskEditorContent::limitStyleValue() const
{
    auto* raw = processor.getParameterState().getRawParameterValue ("postLim_style");
    // Rounding rather than truncating makes a stored 1.9999 read as 2 and not 1; a missing
    // parameter gives 0, CLEAN.
    return raw != nullptr ? juce::jlimit (0, 2, (int) std::lround (raw->load())) : 0;
}
