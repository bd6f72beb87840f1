#include "ui/editor/VeskEditorContent.h"

// The MODULATION section's header buttons (SHOW ALL, MATRIX and the two
// RAND buttons, the second in the EFFECTS header) and the first focus.

void VeskEditorContent::buildModSectionButtons()
{
    // The drawer opens on slot 1, and every overlay takes its colour.
    setFocusedLfo (0);

    const auto styleToggle = [] (juce::TextButton& button) {
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        button.setColour (juce::TextButton::textColourOffId, vkDim);
        button.setColour (juce::TextButton::buttonOnColourId, vkViolet.withAlpha ((juce::uint8) 0xD9));
        button.getProperties().set ("winSkin", "showall");
    };
    styleToggle (showAllButton);
    showAllButton.onClick = [this] { applyShowAll (showAllButton.getToggleState()); };
    addAndMakeVisible (showAllButton);

    styleToggle (matrixButton);
    matrixButton.onClick = [this] {
        // The poll keeps the button lit while the window shows.
        if (veskPopoutShowing (popouts.modMatrix))
            popouts.modMatrix->forceClose();
        else
            openModMatrix();
    };
    addAndMakeVisible (matrixButton);

    for (auto* rand : { &modRandButton, &fxRandButton })
    {
        rand->setColour (juce::TextButton::buttonColourId, vkBgPanel);
        rand->getProperties().set ("winSkin", "modsavedel");
        addAndMakeVisible (*rand);
    }
    modRandButton.onClick = [this] { randomizeModulation(); };
    fxRandButton.onClick = [this] { randomizeEffects(); };
}

void VeskEditorContent::applyShowAll (bool on)
{
    for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
        overlay->setShowAll (on);
    for (auto& surface : windowSurfaces)
        if (surface.overlay != nullptr && surface.window != nullptr)
            surface.overlay->setShowAll (on);
    refreshPatternModOutlines();
    refreshSectionModMasks();
}

void VeskEditorContent::openMacroPopout()
{
    openSlotKindPopout (VeskPanelPopouts::ensure (popouts.macroPopout, "macroPopout"));
}
