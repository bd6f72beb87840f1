#pragma once

#include "ui/common/VeskDialogs.h"

#include <vector>

namespace vesktest::ui
{
/** Takes the place of the real menus, alerts and file choosers while it lives: records what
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
        juce::String iconName;                                  // the item's icon's component name, empty without
        juce::PopupMenu::CustomComponent* custom = nullptr;     // a custom row, kept alive by `shownMenus`
    };

    DialogScript();
    ~DialogScript() override;

    void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, VeskDialogs::MenuDone done) override;
    void showAlert (const VeskDialogs::AlertRequest& request, VeskDialogs::AlertDone done) override;
    /** Recorded among the alerts; its answer carries `promptTexts`, which start as the fields' texts. */
    void showPrompt (const VeskDialogs::AlertRequest& request, VeskDialogs::PromptDone done) override;
    void launchFileChooser (const VeskDialogs::ChooserRequest& request, VeskDialogs::ChooserDone done) override;
    /** Records the file instead of opening a file manager. */
    void revealFile (const juce::File& file) override { revealed.push_back (file); }

    /** Every menu shown so far, items flattened in order. */
    std::vector<std::vector<MenuItem>> menus;
    std::vector<juce::PopupMenu::Options> menuOptions; // as each menu was asked to show
    std::vector<juce::PopupMenu> shownMenus;           // each menu as shown (its custom rows live on in it)
    std::vector<VeskDialogs::AlertRequest> alerts;
    std::vector<VeskDialogs::ChooserRequest> choosers;
    std::vector<juce::File> revealed;
    juce::StringArray promptTexts; // what the open prompt's fields hold; a test types by setting them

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

    /** Answers the open chooser with files, or cancels it. */
    bool chooseFiles (const juce::Array<juce::File>& files);
    bool chooseFile (const juce::File& file) { return chooseFiles ({ file }); }
    bool cancelChooser() { return chooseFiles ({}); }

    bool menuOpen() const { return static_cast<bool> (pendingMenu); }
    bool alertOpen() const { return static_cast<bool> (pendingAlert); }
    bool chooserOpen() const { return static_cast<bool> (pendingChooser); }

private:
    VeskDialogs::MenuDone pendingMenu;
    VeskDialogs::AlertDone pendingAlert;
    VeskDialogs::ChooserDone pendingChooser;
};
} // namespace vesktest::ui
