#include "ui/common/VeskDialogs.h"

#include "ui/common/AlwaysOnTop.h"
#include "ui/common/VeskAlert.h"

#include <algorithm>
#include <memory>

namespace VeskDialogs
{
namespace
{
Presenter*& current()
{
    static Presenter* replacement = nullptr;
    return replacement;
}

/** Framework choosers that are open, owned here until they close; whatever
    is still open when the framework shuts down goes with it. */
class OpenChoosers : private juce::DeletedAtShutdown
{
public:
    ~OpenChoosers() override { clearSingletonInstance(); }

    juce::FileChooser& add (std::unique_ptr<juce::FileChooser> chooser)
    {
        open.push_back (std::move (chooser));
        return *open.back();
    }

    /** Deletes a chooser once its completion has returned. */
    static void retire (const juce::FileChooser* chooser)
    {
        juce::MessageManager::callAsync ([chooser] {
            if (auto* self = getInstanceWithoutCreating())
                self->open.erase (std::remove_if (self->open.begin(), self->open.end(),
                                                  [chooser] (const auto& c) { return c.get() == chooser; }),
                                  self->open.end());
        });
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenChoosers)

private:
    std::vector<std::unique_ptr<juce::FileChooser>> open;
};

JUCE_IMPLEMENT_SINGLETON (OpenChoosers)

/** How long a pick waits after its menu closed: a few of the window
    system's repaint rounds, too short for a user to notice. */
constexpr int pickSettleMs = 50;

/** Asks every window of the program to paint now. A picked menu's window is
    gone by the time its pick is handled, but the windows it covered repaint
    only in the window system's next repaint round (a window whose last
    picture the display has not taken yet waits for that round anyway); a
    pick that opens a dialog, or does slow work first, would keep the
    menu's picture on screen until then. So a pick is handled only after
    these rounds have had their turn. */
void repaintWindowsNow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr || ! window->isVisible())
            continue;
        if (auto* peer = window->getPeer())
        {
            window->repaint();
            peer->performAnyPendingRepaintsNow();
        }
    }
}

} // namespace

const juce::String& writeFailedAdvice()
{
    // Linux has no per-application privacy settings; the folder itself is what to check.
    static const juce::String advice ("Check that the folder exists and is writable.");
    return advice;
}

void Presenter::showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done)
{
    auto shown = menu;
    if (auto* house = houseLookAndFeel())
        shown.setLookAndFeel (house);
    shown.showMenuAsync (options, [done = std::move (done)] (int id) {
        if (! done)
            return;
        if (id == 0)
        {
            done (id);
            return;
        }
        repaintWindowsNow();
        juce::Timer::callAfterDelay (pickSettleMs, [done, id] { done (id); });
    });
}

void Presenter::showAlert (const AlertRequest& request, AlertDone done)
{
    auto* alert = new Alert (request.title, request.message, request.icon);
    for (int i = 0; i < request.buttons.size(); ++i)
    {
        const auto key1 = i == request.returnButton ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress();
        const auto key2 = i == request.escapeButton ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress();
        alert->addButton (request.buttons[i], i + 1, key1, key2);
    }
    if (request.makeContent)
        alert->addOwnedComponent (request.makeContent());
    finishAlert (alert, request.owner);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) {
                                if (done)
                                    done (result - 1);
                            }),
                            true);
    alert->toFront (true);
}

void Presenter::showPrompt (const AlertRequest& request, PromptDone done)
{
    auto* alert = new Alert (request.title, request.message, request.icon);
    for (int i = 0; i < request.textFieldNames.size(); ++i)
    {
        alert->addTextEditor (request.textFieldNames[i], request.textFieldTexts[i], {});
        if (auto* field = alert->getTextEditor (request.textFieldNames[i]); field != nullptr && request.returnButton >= 0)
            field->onReturnKey = [alert, result = request.returnButton + 1] { alert->exitModalState (result); };
    }
    for (int i = 0; i < request.buttons.size(); ++i)
    {
        const auto key1 = i == request.returnButton ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress();
        const auto key2 = i == request.escapeButton ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress();
        alert->addButton (request.buttons[i], i + 1, key1, key2);
    }
    finishAlert (alert, request.owner);
    juce::Component::SafePointer<Alert> safe (alert);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([safe, names = request.textFieldNames,
                                                                         done = std::move (done)] (int result) {
                                juce::StringArray texts;
                                for (const auto& name : names)
                                {
                                    auto* field = safe != nullptr ? safe->getTextEditor (name) : nullptr;
                                    texts.add (field != nullptr ? field->getText() : juce::String());
                                }
                                if (done)
                                    done (result - 1, texts);
                            }),
                            true);
    alert->toFront (true);
}

void Presenter::launchFileChooser (const ChooserRequest& request, ChooserDone done)
{
    auto& chooser = OpenChoosers::getInstance()->add (
        std::make_unique<juce::FileChooser> (request.title, request.initial, request.patterns, request.nativeDialog));
    chooser.launchAsync (request.flags, [done = std::move (done)] (const juce::FileChooser& closed) {
        const auto chosen = closed.getResults();
        OpenChoosers::retire (&closed);
        if (done)
            done (chosen);
    });
}

void Presenter::revealFile (const juce::File& file) { file.revealToUser(); }

Presenter& presenter()
{
    static Presenter standard;
    return current() != nullptr ? *current() : standard;
}

void setPresenter (Presenter* replacement) { current() = replacement; }

std::function<juce::PopupMenu::Options (juce::PopupMenu::Options)>& menuOptionsHook()
{
    static std::function<juce::PopupMenu::Options (juce::PopupMenu::Options)> hook;
    return hook;
}

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done)
{
    const auto& hook = menuOptionsHook();
    presenter().showMenu (menu, hook ? hook (options) : options, std::move (done));
}

void showAlert (const AlertRequest& request, AlertDone done) { presenter().showAlert (request, std::move (done)); }

void showPrompt (const AlertRequest& request, PromptDone done) { presenter().showPrompt (request, std::move (done)); }

void veskShowMessage (juce::Component* parent, juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& text, std::function<void()> dismissed)
{
    AlertRequest request;
    request.title = title;
    request.message = text;
    request.icon = icon;
    request.buttons = { "OK" };
    request.returnButton = 0;
    request.escapeButton = 0;
    request.owner = parent;
    showAlert (request, [dismissed = std::move (dismissed)] (int) {
        if (dismissed)
            dismissed();
    });
}

void showWriteFailed (juce::Component* parent, const juce::String& title, const juce::File& file,
                      const juce::String& action)
{
    veskShowMessage (parent, juce::MessageBoxIconType::WarningIcon, title,
                     "Could not " + action + " " + file.getFullPathName() + "\n\n" + writeFailedAdvice());
}

void launchFileChooser (const ChooserRequest& request, ChooserDone done)
{
    auto drop = std::make_shared<ScopedAlwaysOnTopDrop>();
    for (const auto& entry : alwaysOnTopRegistry())
        if (auto* window = entry.getComponent(); window != nullptr && window->isAlwaysOnTop())
            drop->lower (*window);

    presenter().launchFileChooser (request, [drop = std::move (drop), done = std::move (done)] (
                                                const juce::Array<juce::File>& chosen) mutable {
        drop.reset(); // raises the lowered windows before the caller sees the result
        if (done)
            done (chosen);
    });
}

void revealToUser (const juce::File& file) { presenter().revealFile (file); }

std::vector<juce::WeakReference<juce::LookAndFeel>>& houseLookAndFeelRegistry()
{
    static std::vector<juce::WeakReference<juce::LookAndFeel>> entries;
    return entries;
}

namespace
{
void eraseDeadAnd (const juce::LookAndFeel& lookAndFeel)
{
    auto& entries = houseLookAndFeelRegistry();
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const auto& e) { return e.get() == nullptr || e.get() == &lookAndFeel; }),
                   entries.end());
}
} // namespace

void registerHouseLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    eraseDeadAnd (lookAndFeel);
    houseLookAndFeelRegistry().emplace_back (&lookAndFeel);
}

void unregisterHouseLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    eraseDeadAnd (lookAndFeel);
    const auto alerts = liveAlerts();
    for (auto* alert : alerts)
    {
        if (! alert->usesHouseLookAndFeel || &alert->getLookAndFeel() != &lookAndFeel)
            continue;
        auto* next = houseLookAndFeel();
        alert->setLookAndFeel (next == &lookAndFeel ? nullptr : next);
        alert->usesHouseLookAndFeel = next != nullptr && next != &lookAndFeel;
        alert->repaint();
    }
}

juce::LookAndFeel* houseLookAndFeel()
{
    const auto& entries = houseLookAndFeelRegistry();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (auto* lnf = it->get())
            return lnf;
    return nullptr;
}
} // namespace VeskDialogs
