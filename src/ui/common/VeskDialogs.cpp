#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <vector>

namespace VeskDialogs
{
namespace
{
Presenter*& current()
{
    static Presenter* replacement = nullptr;
    return replacement;
}

std::vector<juce::WeakReference<juce::LookAndFeel>>& registry()
{
    static std::vector<juce::WeakReference<juce::LookAndFeel>> entries;
    return entries;
}
} // namespace

void Presenter::showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done)
{
    auto shown = menu;
    if (auto* house = houseLookAndFeel())
        shown.setLookAndFeel (house);
    shown.showMenuAsync (options, [done = std::move (done)] (int id) {
        if (done)
            done (id);
    });
}

void Presenter::showAlert (const AlertRequest& request, AlertDone done)
{
    auto* alert = new juce::AlertWindow (request.title, request.message, request.icon, request.owner);
    if (auto* house = houseLookAndFeel())
        alert->setLookAndFeel (house);
    for (int i = 0; i < request.buttons.size(); ++i)
    {
        const auto key1 = i == request.returnButton ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress();
        const auto key2 = i == request.escapeButton ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress();
        alert->addButton (request.buttons[i], i + 1, key1, key2);
    }
    if (request.returnButton >= 0)
        for (auto* child : alert->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == request.buttons[request.returnButton])
                    button->getProperties().set ("vkDefaultButton", true);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([done = std::move (done)] (int result) {
                                if (done)
                                    done (result - 1);
                            }),
                            true);
}

Presenter& presenter()
{
    static Presenter standard;
    return current() != nullptr ? *current() : standard;
}

void setPresenter (Presenter* replacement) { current() = replacement; }

void showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, MenuDone done)
{
    presenter().showMenu (menu, options, std::move (done));
}

void showAlert (const AlertRequest& request, AlertDone done) { presenter().showAlert (request, std::move (done)); }

void registerHouseLookAndFeel (juce::LookAndFeel& lookAndFeel) { registry().emplace_back (&lookAndFeel); }

void unregisterHouseLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    auto& entries = registry();
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [&] (const auto& e) { return e.get() == nullptr || e.get() == &lookAndFeel; }),
                   entries.end());
}

juce::LookAndFeel* houseLookAndFeel()
{
    const auto& entries = registry();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (auto* lnf = it->get())
            return lnf;
    return nullptr;
}
} // namespace VeskDialogs
