#include "ui/editor/PanelMenuAtMouse.h"

#include "ui/common/VeskDialogs.h"
#include "ui/editor/VeskEditorContent.h"

void showPanelMenuAtMouse (VeskEditorContent& panel, const juce::PopupMenu& menu, std::function<void (int)> picked)
{
    juce::Component::SafePointer<VeskEditorContent> safe (&panel);
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&panel).withMousePosition(),
                           [safe, picked = std::move (picked)] (int id) {
                               if (safe != nullptr)
                                   picked (id);
                           });
}
