#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskBorder.h"
#include "ui/editor/PanelPopouts.h"

#include <array>

// Re-applying the instance's border colour to its windows and switching the
// house palette between normal and high contrast.

namespace
{
/** The colour ids a control may carry a palette colour in. */
const std::array<int, 11> kIds {
    juce::Label::textColourId,           juce::Label::backgroundColourId,    juce::Label::outlineColourId,
    juce::ComboBox::textColourId,        juce::Slider::textBoxTextColourId,  juce::Slider::textBoxOutlineColourId,
    juce::TextButton::textColourOffId,   juce::TextButton::textColourOnId,   juce::TextButton::buttonColourId,
    juce::TextButton::buttonOnColourId,  juce::TextEditor::textColourId,
};

/** Moves every explicitly set palette colour of the component and its descendants to its new form. */
void recolour (juce::Component& component, const std::array<juce::Colour, 4>& before, const std::array<juce::Colour, 4>& after)
{
    for (int id : kIds)
    {
        if (! component.isColourSpecified (id))
            continue;
        const auto colour = component.findColour (id);
        for (size_t k = 0; k < before.size(); ++k)
            if (colour == before[k])
            {
                if (colour != after[k])
                    component.setColour (id, after[k]);
                break;
            }
    }
    for (auto* child : component.getChildren())
        recolour (*child, before, after);
}

/** Whether the look-and-feel's colours already follow the house palette in force. */
bool carriesPalette (const VeskLookAndFeel& lookAndFeel)
{
    return lookAndFeel.findColour (juce::PopupMenu::textColourId) == vkText
           && lookAndFeel.findColour (juce::Label::textColourId) == vkDim
           && lookAndFeel.findColour (juce::TooltipWindow::outlineColourId) == vkViolet.withAlpha ((juce::uint8) 0x8C);
}

template <typename Window>
void publishOn (Window* window, int index)
{
    if (window != nullptr)
    {
        veskborder::publish (*window, index);
        window->repaint();
    }
}
} // namespace

void VeskEditorContent::pickUiBorder (int index)
{
    processor.getParameterState().state.setProperty ("uiBorderColor", juce::jlimit (-1, 5, index), nullptr);
    refreshUiBorder();
}

void VeskEditorContent::refreshUiBorder()
{
    const int index = processor.getUiBorderColorIndex();
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
    {
        veskborder::publish (*editor, index);
        editor->repaint();
    }
    for (auto* window : popouts.curveEditors())
        publishOn (window, index);
    publishOn (popouts.listenPanel.get(), index);
    publishOn (popouts.sampleBrowser.get(), index);
    publishOn (popouts.modMatrix.get(), index);
    publishOn (popouts.patternWindow.get(), index);
    publishOn (popouts.xyPopout.get(), index);
    publishOn (popouts.rezPopout.get(), index);
    publishOn (popouts.macroPopout.get(), index);
    publishOn (popouts.sequenceEditor.get(), index);
}

void VeskEditorContent::refreshContrastMode()
{
    const std::array<juce::Colour, 4> before { vkText, vkDim, vkAcid, vkViolet };
    veskSetContrastColours (highContrast);
    const std::array<juce::Colour, 4> after { vkText, vkDim, vkAcid, vkViolet };

    auto* top = getTopLevelComponent();
    // An editor that opens in the palette already in force (the usual case) has
    // every control coloured from it already: walking and rebuilding them all
    // again would change nothing.
    const bool changed = before != after || ! carriesPalette (mainLookAndFeel) || ! carriesPalette (engineBLookAndFeel);
    if (changed)
    {
        mainLookAndFeel.applyPaletteColours();
        engineBLookAndFeel.applyPaletteColours();
        recolour (top != nullptr ? *top : *this, before, after);
    }
    // The sync slashes are coloured by the poll only when a switch flips.
    syncSlashOnShown = -1;

    panicButton.setColour (juce::TextButton::textColourOffId, highContrast ? juce::Colours::white : juce::Colour (0xFFFF0000));
    presetBox.setColour (juce::ComboBox::textColourId, vkText);

    if (changed)
        sendLookAndFeelChange();
    (top != nullptr ? top : this)->repaint();
}
