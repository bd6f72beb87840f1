/*
 * Shows a popup menu at the mouse position and passes the result to a callback that is dropped if
 * the panel is destroyed while the menu is open.
 */
#include "ui/editor/PanelMenuAtMouse.h"

#include "ui/common/VeskDialogs.h"
#include "ui/editor/VeskEditorContent.h"

void showPanelMenuAtMouse (VeskEditorContent& panel, const juce::PopupMenu& menu, std::function<void (int)> picked,
                           juce::Component* target)
{
    juce::Component::SafePointer<VeskEditorContent> safe (&panel);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (target != nullptr ? target : &panel)
                             .withMousePosition();
    VeskDialogs::showMenu (menu, options,
                           [safe, picked = std::move (picked)] (int id) {
                               // The safe pointer turns null with the panel, so the callback may
                               // use the panel without checking again.
                               if (safe != nullptr)
                                   picked (id);
                           });
}
