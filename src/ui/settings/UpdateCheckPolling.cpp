#include "ui/editor/VeskEditorContent.h"

#include "net/update/UpdateText.h"
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/settings/UpdateCheckShared.h"

// When the editor asks for an update check (once a day, at its first tick, or
// when the user asks), and what it does with the answer.

namespace
{
constexpr std::int64_t checkIntervalMs = 86400000; // 24 hours

std::int64_t storedLastCheck (GlobalUiSettings& settings)
{
    return settings.getText ("updateLastCheck").getLargeIntValue();
}

std::int64_t numberOf (const juce::String& version) { return tarvolupdate::versionNumber (version.toStdString()); }
} // namespace

juce::String VeskEditorContent::updateLatestKnown() const { return processor.settings().getText ("updateLatestKnown"); }

bool VeskEditorContent::updateKnownNewer() const
{
    // Asked on every tick: a version is read into a number only when the latest known one changed.
    static const auto running = tarvolupdate::versionNumber (veskProgramVersion);
    // A version another build found is no offer this one can follow.
    if (! processor.updates().hasEndpoint())
        return false;
    if (auto latestText = updateLatestKnown(); latestText != latestKnownSeen)
    {
        latestKnownNumber = numberOf (latestText);
        latestKnownSeen = std::move (latestText);
    }
    return latestKnownNumber >= 0 && running >= 0 && latestKnownNumber > running;
}

void VeskEditorContent::startManualUpdateCheck()
{
    // Without an update service there is nothing to ask; the menu says so and offers no check.
    if (! processor.updates().hasEndpoint())
        return;
    processor.updates().recheck (veskProgramVersion);
    updateAwaiting = true;
    updateManual = true;
}

void VeskEditorContent::followUpdateCheck()
{
    auto& settings = processor.settings();
    auto& sharedLast = veskupdate::sharedLastCheck();

    if (! updateCheckStarted)
    {
        updateCheckStarted = true;
        const bool off = ! processor.updates().hasEndpoint() || veskupdate::automaticCheckSwitchedOff()
                         || settings.getInt ("updateAutoCheck", 1) == 0;
        const auto last = std::max (sharedLast.load(), storedLastCheck (settings));
        const auto sinceLast = veskupdate::wallClockMs() - last;
        const bool checkedToday = last > 0 && sinceLast >= 0 && sinceLast < checkIntervalMs;
        if (! off && ! checkedToday)
        {
            sharedLast.exchange (veskupdate::wallClockMs());
            processor.updates().recheck (veskProgramVersion);
            updateAwaiting = true;
        }
    }

    if (! updateAwaiting)
        return;
    const auto snapshot = processor.updates().snapshot();
    if (snapshot.state == 1)
        return;
    const bool manual = updateManual;
    updateAwaiting = false;
    updateManual = false;

    auto* parent = getParentComponent();
    auto* owner = parent != nullptr && parent->isShowing() ? parent : static_cast<juce::Component*> (this);
    if (snapshot.state == 0 || snapshot.state == 4)
    {
        // Not counted: the next editor that opens may try again.
        sharedLast.exchange (storedLastCheck (settings));
        if (manual)
            VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::WarningIcon, "COULDN'T CHECK FOR UPDATES",
                                          "Check your internet connection and try again.");
        return;
    }

    const auto now = veskupdate::wallClockMs();
    settings.setValue ("updateLastCheck", juce::String (now));
    sharedLast.exchange (now);
    if (snapshot.state == 2)
    {
        if (manual)
            VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::InfoIcon, "VESK IS UP TO DATE",
                                          "You have the latest version (v" + juce::String (veskProgramVersion) + ").");
        return;
    }

    const juce::String offered (snapshot.version);
    const auto offeredNumber = numberOf (offered);
    const auto known = updateLatestKnown();
    settings.setValue ("updateLatestKnown", offeredNumber > numberOf (known) ? offered : known);

    const auto running = tarvolupdate::versionNumber (veskProgramVersion);
    auto& sharedNotified = veskupdate::sharedNotified();
    const bool announce = manual
                          || (offeredNumber >= 0 && running >= 0 && offeredNumber > running
                              && offeredNumber > numberOf (settings.getText ("updateNotified"))
                              && offeredNumber > sharedNotified.load());
    if (! announce)
        return;
    settings.setValue ("updateNotified", offered);
    sharedNotified.exchange (std::max (sharedNotified.load(), offeredNumber));
    showUpdateDialog (snapshot);
}
