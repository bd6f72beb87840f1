/*
 * Enlarges a label while it is being edited and puts it back afterwards. The earlier bounds travel
 * as text in the label's own properties, so the two calls share no other state.
 */
#include "ui/common/LabelEditing.h"

#include <cmath>

namespace
{
const juce::Identifier origBoundsProp { "veskEditOrigBounds" };
}

void veskFitLabelEditor (juce::Label& label)
{
    auto* editor = label.getCurrentTextEditor();
    if (editor == nullptr)
        return;

    editor->setBorder ({ 1, 1, 1, 1 });
    const auto centred = juce::Justification (juce::Justification::horizontallyCentred);
    if (editor->getJustificationType() != centred)
    {
        editor->setJustification (centred);
        editor->repaint();
    }

    const auto font = editor->getFont();
    const auto border = editor->getBorder();
    // A font and text height of 15 with the 1 px borders needs 15 + 2 + 6 = 23.
    const int needed = juce::jmax ((int) std::ceil (font.getHeight()), editor->getTextHeight()) + border.getTop()
                       + border.getBottom() + 6;

    // Stored only once, since a second fit would otherwise record the enlarged bounds as the
    // original ones.
    if (! label.getProperties().contains (origBoundsProp))
        label.getProperties().set (origBoundsProp, label.getBounds().toString());
    const auto b = label.getBounds();
    // With y = 10, height 16 and 23 needed, the new top is 10 + 8 - 11 = 7.
    if (b.getHeight() < needed)
        label.setBounds (b.getX(), b.getY() + b.getHeight() / 2 - needed / 2, b.getWidth(), needed);
    // The grown label may overlap its siblings, so it goes on top; false leaves the keyboard focus
    // alone.
    label.toFront (false);
}

void veskRestoreLabelBounds (juce::Label& label)
{
    const auto kept = label.getProperties()[origBoundsProp];
    if (kept.isVoid())
        return;
    juce::StringArray tokens;
    tokens.addTokens (kept.toString(), ",; \t\r\n", {});
    tokens.removeEmptyStrings();
    // The text reads "x y width height"; a missing number counts as 0.
    const auto number = [&tokens] (int k) { return k < tokens.size() ? tokens[k].trimStart().getIntValue() : 0; };
    label.setBounds (number (0), number (1), number (2), number (3));
    label.getProperties().remove (origBoundsProp);
}
