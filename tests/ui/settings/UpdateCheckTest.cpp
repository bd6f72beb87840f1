// When an editor checks for updates and what the user sees of the answer:
// the daily gate, the messages after a check the user asked for, the update
// dialog announced once per version, and the dialog's buttons and notes.
#include "ui/editor/PanelRig.h"
#include "support/ScopedEnvironment.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"

#include "net/update/UpdateService.h"
#include "ui/common/HouseColours.h"
#include "ui/settings/UpdateCheckShared.h"
#include "ui/settings/UpdateDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using jaxo::ui::update::FetchResult;

namespace
{
// Milliseconds in 24 hours (24 * 60 * 60 * 1000), the same unit as the clock value below.
constexpr std::int64_t day = 86400000;
constexpr std::int64_t now = 1800000000000; // a fixed wall clock

/** Sets "TARVOL_NO_UPDATE_CHECK" (or removes it) and puts the old value back. */
struct ScopedSwitch : vesktest::ScopedEnvironment
{
    // A nullptr removes the variable, which is a different case from setting it to an empty
    // string.
    explicit ScopedSwitch (const char* value) : ScopedEnvironment ("TARVOL_NO_UPDATE_CHECK", value) {}
};

/** A processor whose update service answers with a fixed reply, counting requests. */
struct UpdateRig : vesktest::ui::PanelRig
{
    // The default reply, status 304, means there is nothing newer, so a rig made without arguments
    // raises no update dialog.
    explicit UpdateRig (int status = 304, std::string body = {}, bool ok = true)
    {
        // The reply function replaces the network and ignores both of its arguments. It counts
        // through this, so a started check should have ended, as tickWhenSettled() waits for,
        // before the rig is destroyed.
        processor().updates().setSource ("https://updates.example",
                                             [this, status, body, ok] (const std::string&, std::function<bool()>) {
                                                 ++requests;
                                                 return FetchResult { ok, status, body };
                                             });
    }

    /** The panel's first tick (its start decision), then one more once the check has ended. */
    void openAndSettle()
    {
        build();
        // The tests call the timer by hand, so each decision of the panel happens at a known
        // point.
        panel->timerCallback();
        tickWhenSettled();
    }

    /** One poll tick after the running check (if any) has ended. */
    void tickWhenSettled()
    {
        // State 1 is a running check. The wait is limited to 10 seconds so that a stuck check
        // fails the test's expectations and does not hang the run. With no check running, the loop
        // ends at once and only the tick is left.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (processor().updates().snapshot().state == 1 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        panel->timerCallback();
    }

    GlobalUiSettings& settings() { return processor().settings(); }

    // Atomic because the reply function may run on the check's worker while the test reads the
    // count.
    std::atomic<int> requests { 0 };
};

/** Every case starts with no check counted in the process and a fixed clock. */
struct UpdateCheck : ::testing::Test
{
    // The last check time and the announced version are shared by the whole process, so values
    // from an earlier test would close the daily gate or silence a dialog. 0 stands for no check
    // and -1 for no version announced.
    UpdateCheck()
    {
        veskupdate::sharedLastCheck() = 0;
        veskupdate::sharedNotified() = -1;
        veskupdate::setWallClockSource ([] { return now; });
    }
    // Removes the fixed clock, so it does not carry over to tests that run later in the process.
    ~UpdateCheck() override { veskupdate::setWallClockSource ({}); }

    // Belongs to the fixture and not to a rig, so alerts pile up over all rigs of a test. Tests
    // either clear the list between rows or count onwards.
    vesktest::ui::DialogScript script;
};

// Builds the service's JSON reply by joining strings without escaping, so the arguments must not
// contain quotes or backslashes. The version comes out as "version":"2027.01.5" inside the data
// object.
std::string offering (const char* version, const char* link = "https://dl.example/vesk.tar.gz",
                      const char* title = "Faster filters", const char* body = "<p>Notes</p>")
{
    return std::string (R"({"success":true,"data":{"version":")") + version + R"(","descriptionTitle":")" + title
           + R"(","descriptionBody":")" + body + R"(","linuxTarballDownloadUrl":")" + link + R"("}})";
}
} // namespace

TEST_F (UpdateCheck, TheFirstTickChecksOnceADayUnlessSwitchedOff)
{
    struct Row
    {
        const char* what;
        const char* env; // nullptr: unset
        int autoCheck;
        std::optional<std::int64_t> lastCheck; // the stored time
        std::int64_t sharedLast;               // another editor of the process
        bool checks;
    };
    // The gate opens at exactly one day: 86399999 ms after the last check is too soon, 86400000 ms
    // is enough. A stored time in the future does not block, so a clock that was set back cannot
    // stop checks for long. The switch is read as text: unset, empty and "0" allow checks, while
    // "00" blocks them although it is zero as a number.
    const Row rows[] = {
        { "never checked", nullptr, 1, std::nullopt, 0, true },
        { "switch \"0\"", "0", 1, std::nullopt, 0, true },
        { "switch empty", "", 1, std::nullopt, 0, true },
        { "switch \"1\"", "1", 1, std::nullopt, 0, false },
        { "switch \"00\"", "00", 1, std::nullopt, 0, false },
        { "ALWAYS CHECK off", nullptr, 0, std::nullopt, 0, false },
        { "a day less a millisecond ago", nullptr, 1, now - (day - 1), 0, false },
        { "a day ago", nullptr, 1, now - day, 0, true },
        { "in the future", nullptr, 1, now + 60000, 0, true },
        { "another editor just checked", nullptr, 1, std::nullopt, now - 1000, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Set before the rig exists, so the panel's first decision already sees it.
        ScopedSwitch env (row.env);
        // Has to be set for each row, because a row that checked leaves the current time here and
        // would block the next one.
        veskupdate::sharedLastCheck() = row.sharedLast;
        UpdateRig rig;
        rig.settings().setValue ("updateAutoCheck", row.autoCheck);
        // An empty optional leaves the setting unwritten, which is the "never checked" case. The
        // time is stored as text, as it is too large for a 32-bit integer.
        if (row.lastCheck)
            rig.settings().setValue ("updateLastCheck", juce::String (*row.lastCheck));
        rig.openAndSettle();
        EXPECT_EQ (rig.requests.load(), row.checks ? 1 : 0);
        EXPECT_TRUE (script.alerts.empty()) << "an automatic check that finds nothing stays silent";
        if (row.checks)
        {
            EXPECT_EQ (rig.settings().getText ("updateLastCheck"), juce::String (now));
            EXPECT_EQ (veskupdate::sharedLastCheck().load(), now);
        }
    }
}

TEST_F (UpdateCheck, TwoEditorsOpenedTogetherStartOneCheck)
{
    ScopedSwitch env (nullptr);
    UpdateRig first, second;
    // Both panels exist before either ticks, and the second ticks without waiting for the first
    // one's check. The shared time therefore has to be claimed when a check starts; claiming it at
    // the end would let both through.
    first.build();
    second.build();
    first.panel->timerCallback();
    second.panel->timerCallback();
    first.tickWhenSettled();
    EXPECT_EQ (first.requests + second.requests, 1);
}

TEST_F (UpdateCheck, AFailedAutomaticCheckIsNotCountedAndSaysNothing)
{
    ScopedSwitch env (nullptr);
    UpdateRig rig (500, "{}");
    // Two days old, so the gate is open and the check really runs before it fails.
    rig.settings().setValue ("updateLastCheck", juce::String (now - 2 * day));
    rig.openAndSettle();
    EXPECT_EQ (rig.requests.load(), 1);
    EXPECT_EQ (rig.settings().getText ("updateLastCheck"), juce::String (now - 2 * day));
    // The shared time started at 0 and ends at the stored time, so a failure gives up the claim
    // made at the start and falls back to the last check that succeeded.
    EXPECT_EQ (veskupdate::sharedLastCheck().load(), now - 2 * day) << "the next editor may try again";
    EXPECT_TRUE (script.alerts.empty());
}

TEST_F (UpdateCheck, ACheckTheUserAskedForAlwaysAnswers)
{
    struct Row
    {
        const char* what;
        int status;
        std::string body;
        const char* title;
        const char* text;
    };
    // The third reply has status 200 but its JSON breaks off inside a string. It must read as a
    // failure, with the same text as the 404, and not as "up to date".
    const Row rows[] = {
        { "up to date", 304, "", "VESK IS UP TO DATE", "You have the latest version (v2026.11.263)." },
        { "failed", 404, "", "COULDN'T CHECK FOR UPDATES", "Check your internet connection and try again." },
        { "a reply cut off", 200, R"({"success":true,"data":[{"vers)", "COULDN'T CHECK FOR UPDATES",
          "Check your internet connection and try again." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ScopedSwitch env ("1"); // no automatic check; the user's still runs
        UpdateRig rig (row.status, row.body);
        rig.build();
        rig.panel->timerCallback();
        // Shows that the first tick sent nothing, so the single request counted below comes from
        // the manual check.
        ASSERT_EQ (rig.requests.load(), 0);
        rig.panel->startManualUpdateCheck();
        // Started: the snapshot reads "checking" until the worker ends, so nothing shows yet.
        EXPECT_TRUE (rig.panel->updateAwaiting);
        rig.tickWhenSettled();
        EXPECT_EQ (rig.requests.load(), 1);
        ASSERT_EQ (script.alerts.size(), 1u);
        EXPECT_EQ (script.alerts[0].title, row.title);
        EXPECT_EQ (script.alerts[0].message, row.text);
        // The script outlives this row's rig, so the dialog is closed and the list emptied here;
        // the next row again expects exactly one alert.
        EXPECT_TRUE (script.pressButton ("OK"));
        ASSERT_TRUE (vesktest::ui::drainMessages());
        script.alerts.clear();
    }
}

TEST_F (UpdateCheck, ANewerVersionIsAnnouncedOnceAutomaticallyAndAgainWhenAsked)
{
    ScopedSwitch env (nullptr);
    {
        UpdateRig rig (200, offering ("2027.01.5"));
        // An older version than the one offered, so the check has to raise it to 2027.01.5.
        rig.settings().setValue ("updateLatestKnown", "2026.12.1");
        rig.openAndSettle();
        ASSERT_EQ (script.alerts.size(), 1u);
        EXPECT_EQ (script.alerts[0].title, "VESK UPDATE AVAILABLE");
        EXPECT_EQ (rig.settings().getText ("updateNotified"), "2027.01.5");
        EXPECT_EQ (rig.settings().getText ("updateLatestKnown"), "2027.01.5");
        EXPECT_TRUE (rig.panel->updateKnownNewer());
        // One more tick after the version is known, and then the gear's mark is read.
        rig.panel->timerCallback();
        EXPECT_TRUE (rig.panel->gearButton.topBadge) << "the gear carries the update mark";
        EXPECT_TRUE (script.pressButton ("LATER"));
        ASSERT_TRUE (vesktest::ui::drainMessages());

        // The same version found again a day later: silent; asked for: shown again.
        veskupdate::setWallClockSource ([] { return now + day; });
        UpdateRig later (200, offering ("2027.01.5"));
        // Gives the new rig the setting the first one ended with, as if the same user had opened
        // another editor.
        later.settings().setValue ("updateNotified", "2027.01.5");
        later.openAndSettle();
        EXPECT_EQ (later.requests.load(), 1);
        // The request was made but the count stays at 1. The list is not cleared in this test, so
        // the manual check brings it to 2 and the newer version to 3.
        EXPECT_EQ (script.alerts.size(), 1u);
        later.panel->startManualUpdateCheck();
        later.tickWhenSettled();
        ASSERT_EQ (script.alerts.size(), 2u);
        EXPECT_EQ (script.alerts[1].title, "VESK UPDATE AVAILABLE");
        EXPECT_TRUE (script.pressButton ("LATER"));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
    // A still newer version is announced again; an older offer leaves the newest known.
    veskupdate::setWallClockSource ([] { return now + 3 * day; });
    UpdateRig newer (200, offering ("2027.02.1"));
    newer.settings().setValue ("updateNotified", "2027.01.5");
    // Newer than the version on offer. The dialog still appears, because the offer is compared
    // with the version last announced, 2027.01.5, while the newest known version never goes down.
    newer.settings().setValue ("updateLatestKnown", "2027.03.1");
    newer.openAndSettle();
    ASSERT_EQ (script.alerts.size(), 3u);
    EXPECT_EQ (newer.settings().getText ("updateLatestKnown"), "2027.03.1");
    // The version is packed into one number so that versions compare as integers: 2027.02.1 gives
    // 2027, then 02, then 000001 in six digits.
    EXPECT_EQ (veskupdate::sharedNotified().load(), 202702000001LL);
}

TEST_F (UpdateCheck, TheDialogOffersTheDownloadOnlyForAWebLink)
{
    struct Row
    {
        const char* link;
        bool offered;
    };
    const Row rows[] = {
        { "https://dl.example/vesk.tar.gz", true }, { "HTTPS://DL.EXAMPLE/X", true }, { "http://a", true },
        { "https://", false },  { "http://", false }, { "https://dl.example/a b", false },
        { "ftp://dl.example/x", false }, { "", false },
    };
    std::vector<juce::String> launched;
    // The launcher is shared by the process. This one records links and opens no browser, and it
    // holds a reference to the local vector, so it must be replaced before the vector goes away.
    veskupdate::linkLauncher() = [&launched] (const juce::String& link) { launched.push_back (link); };
    UpdateRig rig;
    rig.build();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.link);
        // The snapshot is filled by hand and passed straight to the dialog, so no check runs and
        // only the link differs between rows.
        veskupdate::Snapshot s;
        s.state = 3;
        s.version = "2027.01.5";
        s.title = "Faster filters";
        s.linuxUrl = row.link;
        script.alerts.clear();
        rig.panel->showUpdateDialog (s);
        ASSERT_EQ (script.alerts.size(), 1u);
        const auto& alert = script.alerts[0];
        EXPECT_EQ (alert.title, "VESK UPDATE AVAILABLE");
        const juce::String first = "v2027.01.5 is available. You have v2026.11.263.\n\nFaster filters";
        if (row.offered)
        {
            EXPECT_EQ (alert.message, first);
            EXPECT_EQ (alert.buttons, juce::StringArray ({ "DOWNLOAD NOW", "LATER" }));
            EXPECT_EQ (alert.returnButton, 0);
            // Escape stands for LATER, so dismissing the dialog by key opens nothing, while Return
            // downloads.
            EXPECT_EQ (alert.escapeButton, 1);
            EXPECT_TRUE (script.pressButton ("DOWNLOAD NOW"));
            ASSERT_TRUE (vesktest::ui::drainMessages());
            ASSERT_FALSE (launched.empty());
            EXPECT_EQ (launched.back(), row.link);
        }
        else
        {
            // The version and title are still shown; the extra sentence explains why there is only
            // an OK button.
            EXPECT_EQ (alert.message, first + "\n\nThis update is not available for your platform yet.");
            EXPECT_EQ (alert.buttons, juce::StringArray ({ "OK" }));
            EXPECT_EQ (alert.escapeButton, 0);
            EXPECT_TRUE (script.pressButton ("OK"));
            ASSERT_TRUE (vesktest::ui::drainMessages());
        }
    }
    // Three of the eight rows offer a download, and each press launched its link exactly once.
    EXPECT_EQ (launched.size(), 3u) << "only DOWNLOAD NOW opens a link";

    // LATER opens nothing.
    veskupdate::Snapshot s;
    s.state = 3;
    s.version = "2027.01.5";
    // Title and body stay empty, so the message must end after the first sentence, without the
    // blank line that normally separates the title.
    s.linuxUrl = "https://dl.example/x";
    script.alerts.clear();
    rig.panel->showUpdateDialog (s);
    EXPECT_EQ (script.alerts[0].message, "v2027.01.5 is available. You have v2026.11.263.") << "no title, one line";
    EXPECT_FALSE (script.alerts[0].makeContent) << "no notes, no box";
    EXPECT_TRUE (script.pressButton ("LATER"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (launched.size(), 3u);
    // The launcher set here holds no reference to this test's locals, so it may stay after the
    // test.
    veskupdate::linkLauncher() = [] (const juce::String& link) { juce::URL (link).launchInDefaultBrowser(); };
}

TEST_F (UpdateCheck, TheNotesBoxScalesWithTheEditor)
{
    UpdateRig rig;
    rig.build();
    veskupdate::Snapshot s;
    s.state = 3;
    s.version = "2027.01.5";
    // The tags are to be removed, and the run of three CRLF line ends is to shrink to one blank
    // line.
    s.body = "<p>Faster <b>filters</b></p>\r\n\r\n\r\nand more";
    // vkAlertScale() gives access to a shared value, so it is saved here and put back at the end
    // for later tests.
    const float scaleBefore = vkAlertScale();
    struct Row
    {
        float scale;
        int w, h;
    };
    // The box is 440 by 208 at scale 1 and doubles at 2. At 0.5 it is 330 by 156, which is 0.75
    // times the base size, so the scale stops shrinking the box before it reaches one half.
    for (const auto row : { Row { 1.0f, 440, 208 }, Row { 0.5f, 330, 156 }, Row { 2.0f, 880, 416 } })
    {
        SCOPED_TRACE (row.scale);
        vkAlertScale() = row.scale;
        script.alerts.clear();
        rig.panel->showUpdateDialog (s);
        ASSERT_EQ (script.alerts.size(), 1u);
        ASSERT_TRUE (script.alerts[0].makeContent);
        // makeContent is a factory, so the test builds its own box and owns it. The scale has to
        // be set before this call for the size to follow it.
        const auto box = script.alerts[0].makeContent();
        EXPECT_EQ (box->getWidth(), row.w);
        EXPECT_EQ (box->getHeight(), row.h);
        auto* notes = dynamic_cast<VeskDialogs::AlertNotesBox*> (box.get());
        ASSERT_NE (notes, nullptr);
        EXPECT_EQ (notes->editor.getText(), "Faster filters\n\nand more");
        EXPECT_TRUE (notes->editor.isReadOnly());
        // The text editor fills the whole box at each scale, with no margin left around it.
        EXPECT_EQ (notes->editor.getBounds(), box->getLocalBounds());
        // The snapshot has no link, so OK is the button to press here.
        EXPECT_TRUE (script.pressButton ("OK"));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }
    vkAlertScale() = scaleBefore;
}
