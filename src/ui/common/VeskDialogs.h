#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one entry point for the editor's popup menus and alerts. Each goes
    through a presenter: the default one shows the real window; a test puts a
    script in its place that records what would be shown and answers. */
namespace VeskDialogs
{
/** What an alert shows and which buttons the keys hit. */
struct AlertRequest
{
    juce::String title, message;
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::StringArray buttons;   // left to right
    int returnButton = 0;        // index Return hits; -1 for none
    int escapeButton = -1;       // index Escape hits; -1 dismisses without a button
    juce::Component* owner = nullptr;
};

/** Answers: a menu item id (0 when dismissed); an alert button index (-1 when dismissed). */
using MenuDone = std::function<void (int itemId)>;
using AlertDone = std::function<void (int buttonIndex)>;

class Presenter
{
public:
    virtual ~Presenter() = default;
    /** Shows the menu asynchronously and calls `done` once with the choice. */
    virtual void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done);
    /** Shows the alert modally (asynchronously) and calls `done` once with the button. */
    virtual void showAlert (const AlertRequest& request, AlertDone done);
};

/** The presenter in use; `setPresenter (nullptr)` restores the default. */
Presenter& presenter();
void setPresenter (Presenter* replacement);

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done);
void showAlert (const AlertRequest& request, AlertDone done = {});

/** House look-and-feels alive in the process (weakly held); menus and alerts
    take the last one still alive. */
void registerHouseLookAndFeel (juce::LookAndFeel& lookAndFeel);
void unregisterHouseLookAndFeel (juce::LookAndFeel& lookAndFeel);
juce::LookAndFeel* houseLookAndFeel();
} // namespace VeskDialogs
