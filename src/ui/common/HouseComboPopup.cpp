/*
 * Builds a combo box's popup from a copy of its menu, leaving the caller to show it. Preparation
 * runs in a fixed order: the enabled check, the copy, the ticks or the placeholder row, the
 * caller's additions, then the options.
 */
#include "ui/common/HouseComboPopup.h"

namespace veskcombo
{
namespace
{
void markChoices (juce::PopupMenu& menu, int selectedId, const juce::String& noChoicesText)
{
    int choices = 0;
    // Counts top-level rows only; anything but a separator counts, section headers and submenu
    // rows included.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (! it.getItem().isSeparator)
            ++choices;

    if (choices == 0)
    {
        menu.addItem (-1, noChoicesText, false, false);
        return;
    }
    // This pass also enters submenus. Rows with id 0 are skipped, since an empty selection is 0
    // too and would otherwise tick them.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = item.itemID == selectedId;
    }
}
} // namespace

int popupRowHeight (int boxHeight) noexcept { return boxHeight < 19 ? 16 : boxHeight - 2; }

std::optional<Popup> preparePopup (juce::ComboBox& box, const std::function<void (juce::PopupMenu&)>& extend)
{
    bool disabled = false;
    for (auto* c = static_cast<juce::Component*> (&box); c != nullptr; c = c->getParentComponent())
        disabled = disabled || ! c->isEnabled();
    if (disabled)
    {
        box.hidePopup();
        return std::nullopt;
    }

    // Copied so that the ticks and the additions do not pile up in the box's own menu.
    Popup popup { *box.getRootMenu(), {} };
    const int selectedId = box.getSelectedId();
    markChoices (popup.menu, selectedId, box.getTextWhenNoChoicesAvailable());
    // Rows added here come after the count, so an empty list keeps its placeholder even when they
    // follow.
    if (extend)
        extend (popup.menu);
    popup.menu.setLookAndFeel (&box.getLookAndFeel());
    popup.options = juce::PopupMenu::Options()
                        .withTargetComponent (&box)
                        .withItemThatMustBeVisible (selectedId)
                        .withInitiallySelectedItem (selectedId)
                        .withMinimumWidth (box.getWidth())
                        .withMaximumNumColumns (1)
                        .withStandardItemHeight (popupRowHeight (box.getHeight()));
    return popup;
}
} // namespace veskcombo
