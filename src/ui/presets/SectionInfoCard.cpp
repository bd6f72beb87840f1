// The SECTIONS view's info card: the selected section preset's texts, the
// card's height for the column width, and the state of its action row.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "ui/common/HouseColours.h"

namespace
{
// Sets the state without notification, so showing a preset's favourite mark isn't taken for a
// click on the star. An unchanged state returns early and saves a repaint.
void setStar (VeskStarButton& star, bool on)
{
    if (star.getToggleState() == on)
        return;
    star.setToggleState (on, juce::dontSendNotification);
    star.repaint();
}

// Text is replaced only when it differs, while the colour is set on every call.
void setAuditionCaption (juce::TextButton& button, bool stop)
{
    const juce::String caption = stop ? "STOP" : "AUDITION";
    if (button.getButtonText() != caption)
    {
        button.setButtonText (caption);
        button.repaint();
    }
    button.setColour (juce::TextButton::textColourOffId, stop ? vkAcid : vkDim);
}
} // namespace

// Brings the card and its buttons in line with selectedSectionRow. A row outside the filtered
// list, such as -1, gives a null entry, which disables the actions and makes the card show its
// prompt.
void VeskPresetBrowserContent::updateInfoCardSection()
{
    const int w = infoTextWidth();
    const auto* entry = juce::isPositiveAndBelow (selectedSectionRow, (int) filteredSections.size())
                            ? &filteredSections[(size_t) selectedSectionRow]
                            : nullptr;
    auto& card = sectionInfoText;
    card.hasPreset = entry != nullptr;
    if (entry != nullptr)
    {
        // Texts survive a deselection: only hasPreset drops then.
        const auto& meta = entry->meta;
        card.name = meta.name;
        card.familyName = vesksections::familyName (entry->family);
        card.author = meta.author;
        card.description = meta.description;
        card.tags = meta.tags;
        // Keeps the part before the first "T", which drops the time from a date and time; a text
        // with no "T" is kept whole.
        card.modifiedLine = meta.modified.isEmpty() ? juce::String()
                                                    : "modified " + meta.modified.upToFirstOccurrenceOf ("T", false, false);
    }
    // Only a modulation preset offers the append button, so it is hidden for the other families
    // and when nothing is selected.
    const bool modulation = entry != nullptr && entry->family == vesksections::modulation;
    appendButton.setVisible (modulation);
    // The texts must be in place by now, because the layout derives the card's height from them;
    // layoutInfoContent then runs with that height already set.
    card.layout (w);
    layoutInfoContent (w);

    for (auto* b : { &applyButton, &editInfoButton, &deleteButton })
        b->setEnabled (entry != nullptr);
    appendButton.setEnabled (modulation);
    favStar.setEnabled (entry != nullptr);
    setStar (favStar, entry != nullptr && isFavoriteEntrySection (*entry));
    syncRatingDots();
    // STOP appears only while the file being auditioned is the selected one, compared ignoring
    // case. Selecting another row turns the caption back to AUDITION.
    setAuditionCaption (auditionButton, entry != nullptr && sectionAuditionActive
                                            && sectionAuditionFile.getFullPathName().equalsIgnoreCase (
                                                entry->file.getFullPathName()));

    card.repaint();
    // Each update scrolls the card back to its top, even when the same preset stays selected.
    infoViewport.setViewPosition (0, 0);
    infoContent.repaint();
}
