#pragma once

#include "ui/common/VeskDialogs.h"

#include <vector>

namespace vesktest::ui
{
/** Takes the place of the real menus and alerts while it lives: records what
    would be shown and answers asynchronously, like the real windows, when the
    test says so. */
class DialogScript : public VeskDialogs::Presenter
{
public:
    struct MenuItem
    {
        juce::String path; // submenu texts and the item text joined by "/"
        int id = 0;
        juce::String text;
        bool enabled = true, ticked = false, sectionHeader = false, separator = false;
    };

    DialogScript();
    ~DialogScript() override;

    void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, VeskDialogs::MenuDone done) override;
    void showAlert (const VeskDialogs::AlertRequest& request, VeskDialogs::AlertDone done) override;

    /** Every menu shown so far, items flattened in order. */
    std::vector<std::vector<MenuItem>> menus;
    std::vector<VeskDialogs::AlertRequest> alerts;

    /** Answers the open menu. A path compares each part with the item's text as
        written or as shown in house casing ("POST/EQ/BAND 2/GAIN"). False when
        no menu is open or no enabled item matches. */
    bool chooseId (int id);
    bool choosePath (const juce::String& path);
    bool dismissMenu();

    /** Answers the open alert by button index or text, or dismisses it. */
    bool pressButton (int index);
    bool pressButton (const juce::String& text);
    bool dismissAlert();

    bool menuOpen() const { return static_cast<bool> (pendingMenu); }
    bool alertOpen() const { return static_cast<bool> (pendingAlert); }

private:
    VeskDialogs::MenuDone pendingMenu;
    VeskDialogs::AlertDone pendingAlert;
};
} // namespace vesktest::ui
