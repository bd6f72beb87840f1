#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The popup the house combo boxes share, in place of the framework's own:
    rows as tall as the box minus 2 (at least 16), at least as wide as the
    box, one column, drawn in the newest live house look-and-feel, shown
    through the house menu presenter. */
namespace veskcombo
{
/** Row height of a box's popup: 16 below a box height of 19, else the box height minus 2. */
int popupRowHeight (int boxHeight) noexcept;

/** The menu and options of a box's popup, ready for VeskDialogs::showMenu. */
struct Popup
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
};

/** Prepares the popup of `box`; nothing when the box or an ancestor is
    disabled (then it only closes a popup still marked active). The selected
    id is ticked wherever it sits; an empty list gets one disabled row with
    the box's no-choices text (id -1). `extend` sees the menu last, after the
    ticks. The menu carries the box's look-and-feel, which the house menu
    presenter replaces by the newest live house one. */
std::optional<Popup> preparePopup (juce::ComboBox& box, const std::function<void (juce::PopupMenu&)>& extend);
} // namespace veskcombo
