/*
 * Stands in for the dialogs by registering itself as the presenter. Each show call records its
 * request and keeps the callback as pending; a later choose, press or dismiss call hands that
 * callback to answer, which posts it to the message loop. The result therefore arrives when the
 * test next pumps messages. One callback is pending per kind, so a newly shown menu replaces the
 * one before.
 */
#include "support/ui/DialogScript.h"

#include "ui/common/MenuCase.h"

namespace vesktest::ui
{
namespace
{
void flatten (const juce::PopupMenu& menu, const juce::String& prefix, std::vector<DialogScript::MenuItem>& out)
{
    // Depth first: a submenu's items directly follow their parent and carry its path as prefix.
    // Headers and separators are recorded as well.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        DialogScript::MenuItem record;
        record.text = item.text;
        record.path = prefix + item.text;
        record.id = item.itemID;
        record.enabled = item.isEnabled;
        record.ticked = item.isTicked;
        record.sectionHeader = item.isSectionHeader;
        record.separator = item.isSeparator;
        record.iconName = item.image != nullptr ? item.image->getName() : juce::String();
        record.custom = item.customComponent.get();
        out.push_back (record);
        if (item.subMenu != nullptr)
            flatten (*item.subMenu, record.path + "/", out);
    }
}

// Only the item's text is converted, so wanted must match the written text or its house casing
// exactly.
bool partMatches (const juce::String& written, const juce::String& wanted)
{
    return written == wanted || veskHouseMenuCase (written) == wanted;
}

bool pathMatches (const juce::String& path, const juce::String& wanted)
{
    const auto have = juce::StringArray::fromTokens (path, "/", {});
    const auto want = juce::StringArray::fromTokens (wanted, "/", {});
    if (have.size() != want.size())
        return false;
    for (int i = 0; i < have.size(); ++i)
        if (! partMatches (have[i], want[i]))
            return false;
    return true;
}

template <typename Callback, typename Value>
bool answer (Callback& pending, Value value)
{
    if (! pending)
        return false;
    juce::MessageManager::callAsync ([done = std::move (pending), value] { done (value); });
    // Cleared before the callback runs, so a second answer is refused and a dialog opened from the
    // callback keeps its own pending entry.
    pending = nullptr;
    return true;
}
} // namespace

DialogScript::DialogScript() { VeskDialogs::setPresenter (this); }

DialogScript::~DialogScript() { VeskDialogs::setPresenter (nullptr); }

void DialogScript::showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                             VeskDialogs::MenuDone done)
{
    menuOptions.push_back (options);
    shownMenus.push_back (menu);
    menus.emplace_back();
    flatten (menu, {}, menus.back());
    // An empty callback is replaced by one that does nothing; otherwise the menu would count as
    // not open and refuse an answer.
    pendingMenu = done ? std::move (done) : [] (int) {};
}

void DialogScript::showAlert (const VeskDialogs::AlertRequest& request, VeskDialogs::AlertDone done)
{
    alerts.push_back (request);
    pendingAlert = done ? std::move (done) : [] (int) {};
}

void DialogScript::showPrompt (const VeskDialogs::AlertRequest& request, VeskDialogs::PromptDone done)
{
    alerts.push_back (request);
    promptTexts = request.textFieldTexts;
    // promptTexts is read when the posted answer runs, not when the button is pressed, so the
    // script must live until then.
    pendingAlert = [this, done = std::move (done)] (int button) {
        if (done)
            done (button, promptTexts);
    };
}

bool DialogScript::chooseId (int id) { return answer (pendingMenu, id); }

bool DialogScript::choosePath (const juce::String& path)
{
    if (! pendingMenu || menus.empty())
        return false;
    // Id 0 is left out because dismissMenu answers with it; the first enabled match wins.
    for (const auto& item : menus.back())
        if (item.id != 0 && item.enabled && item.path.isNotEmpty() && pathMatches (item.path, path))
            return answer (pendingMenu, item.id);
    return false;
}

bool DialogScript::dismissMenu() { return answer (pendingMenu, 0); }

bool DialogScript::pressButton (int index)
{
    if (alerts.empty() || index < 0 || index >= alerts.back().buttons.size())
        return false;
    return answer (pendingAlert, index);
}

bool DialogScript::pressButton (const juce::String& text)
{
    // indexOf gives -1 for an unknown text, which the other overload refuses; dismissAlert passes
    // its -1 straight to answer.
    return ! alerts.empty() && pressButton (alerts.back().buttons.indexOf (text));
}

bool DialogScript::dismissAlert() { return answer (pendingAlert, -1); }

void DialogScript::launchFileChooser (const VeskDialogs::ChooserRequest& request, VeskDialogs::ChooserDone done)
{
    choosers.push_back (request);
    pendingChooser = done ? std::move (done) : [] (const juce::Array<juce::File>&) {};
}

bool DialogScript::chooseFiles (const juce::Array<juce::File>& files) { return answer (pendingChooser, files); }
} // namespace vesktest::ui
