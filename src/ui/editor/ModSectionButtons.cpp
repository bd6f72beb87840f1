#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"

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
        if (surface->ownsOverlay)
            surface->overlay->setShowAll (on);
    refreshPatternModOutlines();
    refreshSectionModMasks();
}

void VeskEditorContent::openMacroPopout()
{
    auto& window = VeskPanelPopouts::ensure (popouts.macroPopout, "macroPopout");
    // The dot beside each knob follows the modulation the audio side sums for its macro.
    auto* sums = &processor.getTargetModSums();
    std::array<int, 12> macroTargets {};
    for (int s = 0; s < 12; ++s)
        macroTargets[(size_t) s] = vesktargets::modTargetIndex ("lfo" + juce::String (s + 1) + "_macro");
    window.content.liveValueOf = [sums, macroTargets] (int slot) {
        const int target = slot >= 0 && slot < 12 ? macroTargets[(size_t) slot] : -1;
        return target >= 0 ? (*sums)[(size_t) target].load (std::memory_order_relaxed) : 0.0f;
    };
    attachWindowSurface (window.content, &window, nullptr);
    openSlotKindPopout (window);
}
