#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The one entry point for the editor's popup menus, alerts and file
    choosers. Each goes through a presenter: the default one shows the real
    window; a test puts a script in its place that records what would be
    shown and answers. Message thread only. */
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
    /** Makes a component shown under the message, owned by the alert; may be empty. */
    std::function<std::unique_ptr<juce::Component>()> makeContent;
    /** Text fields of a prompt (showPrompt), each named and without an on-screen label. */
    juce::StringArray textFieldNames, textFieldTexts;
};

/** What a file chooser asks for. */
struct ChooserRequest
{
    juce::String title;
    juce::File initial;          // starting folder, or a file in it
    juce::String patterns;       // e.g. "*.scl;*.kbm"
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    bool nativeDialog = true;    // the platform's dialog when there is one
};

/** Answers: a menu item id (0 when dismissed); an alert button index (-1 when
    dismissed); the chosen files (empty when cancelled). */
using MenuDone = std::function<void (int itemId)>;
using AlertDone = std::function<void (int buttonIndex)>;
using ChooserDone = std::function<void (const juce::Array<juce::File>& chosen)>;
/** A prompt's answer: the button index (-1 when dismissed) and the texts of its fields. */
using PromptDone = std::function<void (int buttonIndex, const juce::StringArray& texts)>;

class Presenter
{
public:
    virtual ~Presenter() = default;
    /** Shows the menu asynchronously and calls `done` once with the choice. */
    virtual void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done);
    /** Shows the alert modally (asynchronously) and calls `done` once with the button. */
    virtual void showAlert (const AlertRequest& request, AlertDone done);
    /** Shows an alert with text fields; Return in a field presses the Return button. */
    virtual void showPrompt (const AlertRequest& request, PromptDone done);
    /** Opens the chooser asynchronously and calls `done` once when it closes. */
    virtual void launchFileChooser (const ChooserRequest& request, ChooserDone done);
    /** Shows the file (or folder) in the desktop's file manager. */
    virtual void revealFile (const juce::File& file);
};

/** The presenter in use; `setPresenter (nullptr)` restores the default. */
Presenter& presenter();
void setPresenter (Presenter* replacement);

/** Every house popup menu: shown with the house look-and-feel, its options
    passed through `menuOptionsHook` when that is set. */
void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done);
std::function<juce::PopupMenu::Options (juce::PopupMenu::Options)>& menuOptionsHook();

void showAlert (const AlertRequest& request, AlertDone done = {});
void showPrompt (const AlertRequest& request, PromptDone done);

/** A one-button ("OK") message; returns at once, `dismissed` runs after it closes. */
void veskShowMessage (juce::Component* parent, juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& text, std::function<void()> dismissed = {});

/** What to check after a write failed, the closing paragraph of every such message. */
const juce::String& writeFailedAdvice();

/** "Could not <action> <full path>" and what to check, under a title in capitals. */
void showWriteFailed (juce::Component* parent, const juce::String& title, const juce::File& file,
                      const juce::String& action);

/** Every file chooser of the editor. Windows that float always on top are
    lowered while it is open and raised again before `done` runs. */
void launchFileChooser (const ChooserRequest& request, ChooserDone done = {});

/** Shows a file or folder in the desktop's file manager. */
void revealToUser (const juce::File& file);

/** House look-and-feels of the live main panels, oldest first (weakly held);
    alerts and menus take the newest one still alive. Unregistering moves
    every open alert that draws with it to the next one (or to none). */
std::vector<juce::WeakReference<juce::LookAndFeel>>& houseLookAndFeelRegistry();
void registerHouseLookAndFeel (juce::LookAndFeel& lookAndFeel);
void unregisterHouseLookAndFeel (juce::LookAndFeel& lookAndFeel);
juce::LookAndFeel* houseLookAndFeel();
} // namespace VeskDialogs
