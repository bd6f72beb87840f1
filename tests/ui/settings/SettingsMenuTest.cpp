// The gear button's settings menu opened through the window: its rows,
// ids, ticks and icons as the live state gives them, what each pick stores
// and changes, the MIDI LEARN list and its confirmation, the stand-alone
// SYNC SOURCE rows on an injected device list, and the TUNING rows.
#include "ui/editor/HeaderRig.h"
#include "platform/MtsEsp.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/settings/SettingsMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using namespace vesktest::ui;

/** The process-wide values the menu writes, put back when a case ends. */
struct ProcessWideValues
{
    // The value captured when the rig was built goes back here, even when an ASSERT ends the case
    // early. Cases in one process share these atomics, so a cap of 32 left behind would change the
    // ticks a later case sees.
    ~ProcessWideValues()
    {
        VeskAudioProcessor::globalVoiceCapSetting().store (cap);
        globalZebraMode.store (zebra);
        veskcarapace::globalSkinMode().store (skin);
        // Unlike the three values above, the device source is not saved: it goes back to null
        // whatever it held before the case.
        vesksettingsmenu::midiInputSource() = nullptr;
    }
    int cap = VeskAudioProcessor::globalVoiceCapSetting().load();
    int zebra = globalZebraMode.load();
    int skin = veskcarapace::globalSkinMode().load();
};

// Base order matters: ProcessWideValues is built before HeaderOnDesktop and destroyed after it, so
// the values are read before the header rig exists and restored once it is gone.
struct MenuRig : ProcessWideValues, HeaderOnDesktop
{
    // The default wrapper is a plugin one, under which the menu has no SYNC SOURCE submenu; pass
    // wrapperType_Standalone to get it.
    explicit MenuRig (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_LV2)
        : HeaderOnDesktop (type), panel (openHeader())
    {
    }

    /** Clicks the gear and returns the menu it showed, each row as "path|id|flags". */
    juce::StringArray openMenu()
    {
        // Exactly one new menu must result from the click. None, or more than one, gives an empty
        // list, which then fails the caller's comparison.
        const auto shown = script.menus.size();
        click (panel.gearButton);
        juce::StringArray rows;
        if (script.menus.size() != shown + 1)
            return rows;
        // Flags come in a fixed order: H for a section header, D for disabled, T for ticked, then
        // @ and the icon name. A disabled row with a dot reads "TUNING/WIDE|1000|D@veskTuningDot";
        // a plain enabled one ends in a bare "|". Separators lose their path and become "---".
        for (const auto& item : script.menus.back())
        {
            if (item.separator)
                rows.add ("---");
            else
                rows.add (item.path + "|" + juce::String (item.id) + "|" + (item.sectionHeader ? "H" : "")
                          + (item.enabled ? "" : "D") + (item.ticked ? "T" : "")
                          + (item.iconName.isNotEmpty() ? "@" + item.iconName : juce::String()));
        }
        return rows;
    }

    // Looks only in the menu opened last, so at least one must have been opened, and ticks have to
    // be looked up again after each openMenu(). Submenu parents all have id 0 and can't be told
    // apart this way. Null means that the menu has no such row.
    const DialogScript::MenuItem* row (int id) const
    {
        for (const auto& item : script.menus.back())
            if (item.id == id && ! item.separator)
                return &item;
        return nullptr;
    }

    /** Gives the update check a service that always finds this version current. */
    void serveUpdates()
    {
        // 304 is HTTP's "not modified", so the reply needs no body. Having a source at all is what
        // enables the rows CHECK NOW and ALWAYS CHECK FOR UPDATES.
        processor().updates().setSource ("https://updates.example", [] (const std::string&, std::function<bool()>) {
            return jaxo::ui::update::FetchResult { true, 304, "" };
        });
    }

    // The queue is drained before returning, so callers can check the effects at once. An ASSERT
    // that fails in here leaves only this helper; the calling test carries on.
    void pick (int id)
    {
        openMenu();
        ASSERT_TRUE (script.chooseId (id));
        ASSERT_TRUE (drainMessages());
    }

    // The default of -99 keeps a key that was never written apart from a stored 0 or 1.
    int stored (const char* key) { return processor().settings().getInt (key, -99); }

    // Declared ahead of panel, so the script is already in place when the constructor calls
    // openHeader().
    DialogScript script;
    VeskEditorContent& panel;
};

// Returns the rows below one submenu's parent row, without the parent itself. For "SKIN", the row
// "SKIN|0|" starts the collection, "SKIN/DEFAULT|20|T" and "SKIN/CARAPACE|21|" are taken, and
// "POLYPHONY|0|" ends it. A submenu that is absent gives an empty list, and so does one without
// rows.
juce::StringArray rowsUnder (const juce::StringArray& rows, const juce::String& submenu)
{
    juce::StringArray out;
    bool inside = false;
    for (const auto& r : rows)
    {
        // The "|" and "/" after the name stop a longer name with the same beginning from matching.
        // Separators carry no path, so one counts as the submenu's own whenever it comes after the
        // parent row and before the first foreign row.
        if (r.startsWith (submenu + "|"))
            inside = true;
        else if (inside && (r.startsWith (submenu + "/") || r == "---"))
            out.add (r);
        else if (inside)
            break;
    }
    return out;
}
} // namespace

TEST (SettingsMenu, GearOpensTheRowsInOrderWithTheirTicks)
{
    MenuRig rig;
    // Fixes the tick on row 31 regardless of the cap the process had before.
    VeskAudioProcessor::globalVoiceCapSetting().store (64);
    const auto rows = rig.openMenu();
    ASSERT_EQ (rig.script.menuOptions.back().getTargetComponent(), &rig.panel.gearButton);
    // Read from the processor rather than assumed, because VESK_ECO in the environment of the test
    // run can force eco mode on.
    const auto eco = juce::String (rig.processor().isEcoMode() ? "T" : "");
    // The list pins order, ids and flags together, so adding or moving a row means editing it
    // here. The version is spelled out and has to match veskProgramVersion, from which the updates
    // test below builds the same row.
    const juce::StringArray expected {
        "PAUSE ANIMATIONS ON KNOB TURN / SCROLL|1|", "ALWAYS SHOW BODY|2|", "HIGH CONTRAST|3|", "ZEBRA|10|",
        "HIDE PLAYHEAD TRAILS|4|", "MPE INPUT|5|", "SCROLL LONG PRESET NAMES|7|T", "KEYBOARD SHORTCUTS|9|T",
        "SKIN|0|", "SKIN/DEFAULT|20|T", "SKIN/CARAPACE|21|",
        "POLYPHONY|0|", "POLYPHONY/32|30|", "POLYPHONY/64|31|T", "POLYPHONY/128|32|", "POLYPHONY/256|33|",
        "ECO MODE|40|" + eco,
        "MIDI LEARN|0|", "MIDI LEARN/NO MIDI MAPPINGS|299|D",
        "TUNING|0|", "TUNING/STANDARD (12-TET)|1000|D", "---", "TUNING/LOAD SCALA (.SCL)...|1010|",
        "TUNING/LOAD KEYBOARD MAP (.KBM)...|1011|", "---", "TUNING/IGNORE MTS-ESP|1014|",
        "TUNING/MTS-ESP: NO MASTER|1015|D",
        "UPDATES|0|", "UPDATES/VERSION v2026.11.263|1100|D", "UPDATES/THIS BUILD CANNOT CHECK FOR UPDATES|1104|D",
        "UPDATES/CHECK NOW|1102|D", "---", "UPDATES/ALWAYS CHECK FOR UPDATES|1103|D",
        "BORDER COLOR|8|",
    };
    EXPECT_EQ (rows.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Dismissing changes nothing.
    const char* keys[] { "pauseAnimOnDrag", "showBodyAlways", "highContrast", "zebra", "hidePlayheadTrails", "mpeInput",
                         "scrollPresetNames", "keyShortcuts", "skin", "polyphony", "ecoMode", "updateAutoCheck" };
    // The "unset" default makes a dismissal that writes a key show up, even if it writes the value
    // the menu already displayed.
    const auto storedKeys = [&] {
        juce::StringArray values;
        for (const char* key : keys)
            values.add (rig.processor().settings().getText (key, "unset"));
        return values;
    };
    // A ValueTree is a handle to shared data. Without createCopy(), before would change along with
    // the live state and the comparison could never fail.
    const auto before = rig.processor().getParameterState().state.createCopy();
    const auto storedBefore = storedKeys();
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (rig.processor().getParameterState().state.isEquivalentTo (before));
    EXPECT_EQ (storedKeys(), storedBefore);
}

TEST (SettingsMenu, EachPickStoresItsKeyAndFlipsItsTick)
{
    MenuRig rig;
    // Row 1103 is disabled while there is no update service, and choosing it would fail.
    rig.serveUpdates();
    auto& panel = rig.panel;
    // Each live function reads the setting where it takes effect, not where it is stored. Some
    // need several places to agree: zebra has to reach both the panel and the process-wide mode.
    // For updateAutoCheck a missing key counts as on, hence the default of 1.
    const struct
    {
        int id;
        const char* key;
        std::function<bool()> live;
    } cases[] = {
        { 1, "pauseAnimOnDrag", [&] { return panel.pauseAnimOnDrag; } },
        { 2, "showBodyAlways", [&] { return (bool) rig.processor().getParameterState().state["showBodyAlways"]
                                             && panel.showBodyAlways && panel.harmonicBodyShown; } },
        { 4, "hidePlayheadTrails", [&] { return panel.hidePlayheadTrails; } },
        { 5, "mpeInput", [&] { return rig.processor().mpeInputEnabled(); } },
        { 7, "scrollPresetNames", [&] { return panel.scrollPresetNames && panel.presetBox.marqueeEnabled; } },
        { 9, "keyShortcuts", [&] { return panel.keyShortcuts; } },
        { 10, "zebra", [&] { return panel.zebra && globalZebraMode.load() == 1; } },
        { 40, "ecoMode", [&] { return rig.processor().isEcoMode(); } },
        { 1103, "updateAutoCheck", [&] { return rig.processor().settings().getInt ("updateAutoCheck", 1) != 0; } },
    };
    // Each row is picked twice, so it ends as it began and the cases don't affect one another. Row
    // 7 starts ticked and stores 0, then 1; row 1 starts unticked and stores 1, then 0.
    for (const auto& c : cases)
    {
        rig.openMenu();
        const bool before = rig.row (c.id)->ticked;
        EXPECT_EQ (c.live(), before) << c.key;
        ASSERT_TRUE (rig.script.chooseId (c.id));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (rig.stored (c.key), before ? 0 : 1) << c.key;
        EXPECT_EQ (c.live(), ! before) << c.key;
        // Ticks are captured when a menu is shown, so a new one is opened to see the change. The
        // same menu then serves for the second pick.
        rig.openMenu();
        EXPECT_EQ (rig.row (c.id)->ticked, ! before) << c.key;
        ASSERT_TRUE (rig.script.chooseId (c.id));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (rig.stored (c.key), before ? 1 : 0) << c.key;
        EXPECT_EQ (c.live(), before) << c.key;
    }
    // None of them is a step of the patch's undo history.
    EXPECT_FALSE (rig.processor().getUndoManager().canUndo());
}

TEST (SettingsMenu, SkinAndPolyphonyReachEveryEditorAndTheVoicePool)
{
    MenuRig rig;
    rig.pick (21);
    // One pick has to arrive in three places: the stored key, the process-wide mode and the panel
    // that is already open.
    EXPECT_EQ (rig.stored ("skin"), 1);
    EXPECT_EQ (veskcarapace::globalSkinMode().load(), 1);
    EXPECT_EQ (rig.panel.skinMode, 1);
    rig.openMenu();
    EXPECT_TRUE (rig.row (21)->ticked);
    EXPECT_FALSE (rig.row (20)->ticked);
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());
    rig.pick (20);
    EXPECT_EQ (rig.panel.skinMode, 0);
    EXPECT_EQ (rig.stored ("skin"), 0);

    // The cap is process-wide; the processor follows it from its next block.
    rig.pick (30);
    EXPECT_EQ (rig.stored ("polyphony"), 32);
    EXPECT_EQ (VeskAudioProcessor::globalVoiceCapSetting().load(), 32);
    rig.host.render (1);
    EXPECT_EQ (rig.processor().getPolyphonyLimit(), 32);
    rig.openMenu();
    EXPECT_TRUE (rig.row (30)->ticked);
    EXPECT_FALSE (rig.row (31)->ticked);
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());
    rig.pick (31);
    rig.host.render (1);
    EXPECT_EQ (rig.processor().getPolyphonyLimit(), 64);

    // A setting outside the four shows the 64 row.
    VeskAudioProcessor::globalVoiceCapSetting().store (100);
    rig.openMenu();
    EXPECT_TRUE (rig.row (31)->ticked);
}

TEST (SettingsMenu, EcoModeForcedByTheEnvironmentKeepsItsTickButStoresTheChoice)
{
    ::setenv ("VESK_ECO", "1", 1);
    // The variable only has to be set while the rig is being built. It is removed straight
    // afterwards so that later cases don't inherit it, and the assertion below shows that eco mode
    // stays on without it.
    MenuRig rig;
    ::unsetenv ("VESK_ECO");
    ASSERT_TRUE (rig.processor().isEcoMode());
    rig.pick (40);
    EXPECT_TRUE (rig.processor().isEcoMode());
    // The row was ticked, so the pick means "off" and 0 is stored, though the forced mode keeps
    // both the live state and the tick on.
    EXPECT_EQ (rig.stored ("ecoMode"), 0);
    rig.openMenu();
    EXPECT_TRUE (rig.row (40)->ticked);
}

TEST (SettingsMenu, MidiLearnListForgetsOneOrAllAfterAsking)
{
    MenuRig rig;
    auto& p = rig.processor();
    ASSERT_TRUE (p.learnMap.bind (7, "bright"));
    ASSERT_TRUE (p.learnMap.bind (20, VeskAudioProcessor::midiLearnPadId (0, false)));
    ASSERT_TRUE (p.learnMap.bind (30, "nosuchcontrol")); // stale: not listed, but CLEAR ALL drops it
    const auto rows = rowsUnder (rig.openMenu(), "MIDI LEARN");
    // Ids count up from 300 by place in the list, not by controller number: CC 7 gets 300 and CC
    // 20 gets 301. The stale binding on CC 30 takes no id.
    const juce::StringArray expected {
        "MIDI LEARN/CLICK A MAPPING TO FORGET IT|0|H",
        "MIDI LEARN/" + rig.panel.midiParamLabel ("bright") + "  CC 7|300|",
        "MIDI LEARN/" + rig.panel.midiParamLabel (VeskAudioProcessor::midiLearnPadId (0, false)) + "  CC 20|301|",
        "---",
        "MIDI LEARN/CLEAR ALL MIDI LEARN|298|",
    };
    EXPECT_EQ (rows.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // The pick goes by the list as shown: a binding changed meanwhile does not move it.
    ASSERT_TRUE (p.learnMap.bind (8, "soft"));
    // With CC 8 now bound, a list built afresh would run 7, 8, 20 and id 301 would mean CC 8. The
    // menu on screen still has CC 20 there, so CC 20 must go and CC 8 must stay.
    ASSERT_TRUE (rig.script.chooseId (301));
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (p.learnMap.ids[20].isEmpty());
    EXPECT_EQ (p.learnMap.ids[7], "bright");
    EXPECT_EQ (p.learnMap.ids[8], "soft");

    rig.pick (298);
    ASSERT_EQ (rig.script.alerts.size(), 1u);
    const auto& ask = rig.script.alerts[0];
    EXPECT_EQ (ask.title, "CLEAR ALL MIDI LEARN");
    // The two are CC 7 and CC 8. The stale binding on CC 30 still exists but isn't counted, just
    // as it isn't listed.
    EXPECT_EQ (ask.message, "Forget all 2 MIDI mappings? This applies to every Vesk instance and preset.");
    EXPECT_EQ (ask.buttons, juce::StringArray ({ "YES", "NO" }));
    // Both values index the buttons from 0, so Return and Escape land on NO and neither key can
    // clear the mappings.
    EXPECT_EQ (ask.returnButton, 1);
    EXPECT_EQ (ask.escapeButton, 1);
    ASSERT_TRUE (rig.script.pressButton ("NO"));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (p.learnMap.ids[7], "bright");

    rig.pick (298);
    ASSERT_TRUE (rig.script.pressButton ("YES"));
    ASSERT_TRUE (drainMessages());
    // Goes through every controller, so the stale CC 30 is covered as well. The settings key must
    // be gone altogether, not merely emptied.
    for (const auto& id : p.learnMap.ids)
        EXPECT_TRUE (id.isEmpty());
    EXPECT_FALSE (p.settings().containsKey ("midiLearnMap"));
    EXPECT_EQ (rowsUnder (rig.openMenu(), "MIDI LEARN").joinIntoString ("\n"), "MIDI LEARN/NO MIDI MAPPINGS|299|D");
}

TEST (SettingsMenu, SyncSourceRowsOnlyInTheStandaloneApplication)
{
    {
        // The block ends this rig before the stand-alone one is built. rowsUnder() also returns
        // nothing for a submenu without rows, so the whole menu is searched for the name too.
        MenuRig plugin;
        EXPECT_TRUE (rowsUnder (plugin.openMenu(), "SYNC SOURCE").isEmpty());
        EXPECT_FALSE (plugin.openMenu().joinIntoString ("\n").contains ("SYNC SOURCE"));
    }

    MenuRig rig (juce::AudioProcessor::wrapperType_Standalone);
    // Replaces the machine's own MIDI inputs, so the rows don't depend on attached hardware. Each
    // entry is a display name followed by an identifier.
    vesksettingsmenu::midiInputSource() = [] {
        juce::Array<juce::MidiDeviceInfo> devices;
        devices.add ({ "Clock Box", "clock-box-1" });
        devices.add ({ "keys", "keys-2" });
        return devices;
    };
    auto& settings = rig.processor().settings();
    // This identifier matches neither device. The menu therefore adds a disabled row with the
    // remembered name and ticks INTERNAL.
    settings.setValue ("standaloneSyncId", "gone-9");
    settings.setValue ("standaloneSyncName", "Old Clock");
    const juce::StringArray expected {
        "SYNC SOURCE/INTERNAL (USES TEMPO)|1200|T", "SYNC SOURCE/CLOCK BOX|1201|", "SYNC SOURCE/KEYS|1202|",
        "SYNC SOURCE/OLD CLOCK (MISSING)|1299|D",
    };
    EXPECT_EQ (rowsUnder (rig.openMenu(), "SYNC SOURCE").joinIntoString ("\n"), expected.joinIntoString ("\n"));
    ASSERT_TRUE (rig.script.chooseId (1202));
    ASSERT_TRUE (drainMessages());
    // Row 1202 is the second device. Its name is upper-cased only for display; the settings keep
    // the identifier and the name as the device reports them.
    EXPECT_EQ (settings.getText ("standaloneSyncId"), "keys-2");
    EXPECT_EQ (settings.getText ("standaloneSyncName"), "keys");
    EXPECT_FALSE (rowsUnder (rig.openMenu(), "SYNC SOURCE").joinIntoString ("\n").contains ("MISSING"));
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());

    rig.pick (1200);
    // The default "x" would come back if the key had been removed, so this also checks that the
    // key is still there.
    EXPECT_EQ (settings.getText ("standaloneSyncId", "x"), "");
    EXPECT_FALSE (rig.processor().followsExternalClock());

    // Without any MIDI input only INTERNAL is left.
    vesksettingsmenu::midiInputSource() = [] { return juce::Array<juce::MidiDeviceInfo>(); };
    EXPECT_EQ (rowsUnder (rig.openMenu(), "SYNC SOURCE").joinIntoString ("\n"), "SYNC SOURCE/INTERNAL (USES TEMPO)|1200|T");
}

TEST (SettingsMenu, TuningRowsFollowTheTuningInForceAndAMaster)
{
    // Ordinary equal temperament: note 69 gives 440 Hz and note 60 gives 440 * 2^(-9/12), about
    // 261.6 Hz. Only the scale name matters to the rows. The object is declared before the rig so
    // that it outlives the processor.
    struct Master : veskplatform::mts::Master
    {
        double noteToFrequency (int note, int) const override { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
        bool shouldFilterNote (int, int) const override { return false; }
        const char* scaleName() const override { return "Werck III"; }
    } master;

    MenuRig rig;
    // The copied handle still refers to the processor's own state, so these writes reach it.
    // Passing nullptr as the undo manager keeps them out of the history, which leaves the undo
    // step checked near the end to the menu pick.
    auto root = rig.processor().getParameterState().state;
    root.setProperty ("tuningKbm", "0\n0\n127\n60\n69\n440\n0\n", nullptr);
    root.setProperty ("tuningName", "wide", nullptr);
    EXPECT_EQ (rowsUnder (rig.openMenu(), "TUNING").joinIntoString ("\n"),
               juce::StringArray ({ "TUNING/WIDE|1000|D@veskTuningDot", "---", "TUNING/LOAD SCALA (.SCL)...|1010|",
                                    "TUNING/LOAD KEYBOARD MAP (.KBM)...|1011|", "TUNING/CLEAR KEYBOARD MAP|1012|",
                                    "TUNING/RESET TO STANDARD TUNING|1013|", "---", "TUNING/IGNORE MTS-ESP|1014|",
                                    "TUNING/MTS-ESP: NO MASTER|1015|D" })
                   .joinIntoString ("\n"));
    const auto tuningRow = rig.openMenu();
    // The parent row carries the dot too. rowsUnder() leaves the parent out, hence the search
    // through the full list.
    EXPECT_TRUE (tuningRow.contains ("TUNING|0|@veskTuningDot"));
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());

    // A connected master takes over the text and pauses the loaded tuning.
    veskplatform::mts::attachMaster (&master);
    // A block is rendered after the master is attached, and again after IGNORE MTS-ESP is picked,
    // before the rows are read.
    rig.host.render (1);
    const auto withMaster = rowsUnder (rig.openMenu(), "TUNING");
    // The master's scale name keeps its own case, while the name of the loaded tuning is
    // upper-cased.
    EXPECT_EQ (withMaster[0], "TUNING/MTS-ESP: Werck III|1000|D@veskTuningDot");
    EXPECT_EQ (withMaster[1], "TUNING/SCALA TUNING PAUSED: WIDE|1001|D");
    EXPECT_FALSE (withMaster.joinIntoString ("\n").contains ("NO MASTER"));
    ASSERT_TRUE (rig.script.chooseId (1014));
    ASSERT_TRUE (drainMessages());
    rig.host.render (1);
    EXPECT_TRUE (rig.processor().ignoresMts());
    const auto ignoring = rowsUnder (rig.openMenu(), "TUNING");
    // The master is still attached here; ignoring it is enough to bring the loaded tuning back to
    // the first row.
    EXPECT_EQ (ignoring[0], "TUNING/WIDE|1000|D@veskTuningDot");
    EXPECT_TRUE (ignoring.contains ("TUNING/IGNORE MTS-ESP|1014|T"));
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());
    // The master is a local object, so it is detached before the test returns.
    veskplatform::mts::attachMaster (nullptr);

    // CLEAR KEYBOARD MAP, then LOAD opens the scale chooser.
    rig.pick (1012);
    EXPECT_FALSE (rig.processor().tuningHasKbm());
    EXPECT_EQ (rig.processor().getUndoManager().getUndoDescription(), "Reset tuning");
    rig.pick (1010);
    ASSERT_TRUE (rig.script.chooserOpen());
    EXPECT_EQ (rig.script.choosers.back().title, "Load Scala Tuning (.scl)");
    rig.script.cancelChooser();
    ASSERT_TRUE (drainMessages());
}

TEST (SettingsMenuUpdates, CheckNowShowsCheckingThenTheDownloadOpensTheDialog)
{
    MenuRig rig;
    // A reply held back until the test lets it through, so the menu can be seen while the check runs.
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
    };
    // Shared ownership is needed because the processor keeps the callback, and rig, declared
    // earlier, is destroyed after this local pointer.
    auto held = std::make_shared<Held>();
    rig.processor().updates().setSource (
        "https://updates.example", [held] (const std::string&, std::function<bool()> shouldAbort) {
            std::unique_lock<std::mutex> lock (held->mutex);
            // Nothing notifies the condition: the wait times out after 1 ms and both conditions
            // are tested again. While waiting it gives up the mutex, so the test can set released,
            // and shouldAbort() lets the check end if the test stops early.
            while (! held->released && ! shouldAbort())
                held->changed.wait_for (lock, std::chrono::milliseconds (1));
            return jaxo::ui::update::FetchResult {
                true, 200,
                R"({"success":true,"data":{"version":"2027.01.5","linuxTarballDownloadUrl":"https://dl.example/v.tar.gz"}})"
            };
        });

    // The check has to run on another thread, since the held reply would otherwise keep this call
    // from returning.
    rig.pick (1102);
    rig.openMenu();
    ASSERT_NE (rig.row (1100), nullptr);
    EXPECT_EQ (rig.row (1100)->text, "CHECKING...");
    EXPECT_FALSE (rig.row (1102)->enabled) << "no second check while one runs";
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (rig.script.alerts.empty()) << "nothing shows until the check ends";

    {
        // The narrow scope frees the mutex before the loop below, as the fetch needs it to see the
        // flag and finish.
        const std::lock_guard<std::mutex> lock (held->mutex);
        held->released = true;
    }
    // State 1 lasts as long as the check runs. The deadline turns a check that never ends into a
    // failed assertion instead of a hung test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (rig.processor().updates().snapshot().state == 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    // Called directly so that the finished check is reported now, without waiting for the panel's
    // timer.
    rig.panel.timerCallback();
    ASSERT_EQ (rig.script.alerts.size(), 1u) << "a check the user asked for always answers";
    EXPECT_EQ (rig.script.alerts[0].title, "VESK UPDATE AVAILABLE");
    ASSERT_TRUE (rig.script.pressButton ("LATER"));
    ASSERT_TRUE (drainMessages());

    rig.openMenu();
    EXPECT_EQ (rig.row (1100)->text, "UPDATE AVAILABLE: v2027.01.5");
    ASSERT_NE (rig.row (1101), nullptr);
    EXPECT_EQ (rig.row (1101)->text, "DOWNLOAD v2027.01.5...");
    EXPECT_TRUE (rig.row (1102)->enabled);
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    // DOWNLOAD shows the dialog from the answer at hand, without asking again.
    rig.pick (1101);
    ASSERT_EQ (rig.script.alerts.size(), 2u);
    EXPECT_EQ (rig.script.alerts[1].buttons, juce::StringArray ({ "DOWNLOAD NOW", "LATER" }));
    ASSERT_TRUE (rig.script.pressButton ("LATER"));
    ASSERT_TRUE (drainMessages());
}

TEST (SettingsMenuUpdates, WithoutAServiceTheRowsSaySoAndNothingIsCheckedOrReported)
{
    MenuRig rig;
    ASSERT_FALSE (rig.processor().updates().hasEndpoint()) << "the default build has no update service";
    // A newer version another build found, and the automatic check switched on.
    rig.processor().settings().setValue ("updateLatestKnown", "2099.01.1");
    rig.processor().settings().setValue ("updateAutoCheck", 1);
    // A check begun in one call might be reported only in a later one, so several calls are made
    // before looking for either.
    for (int i = 0; i < 3; ++i)
        rig.panel.timerCallback();
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.processor().updates().snapshot().state, 0) << "no check started";
    EXPECT_TRUE (rig.script.alerts.empty()) << "no failed check reported";

    const auto rows = rowsUnder (rig.openMenu(), "UPDATES");
    // Both stored values are held back without a service: there is no DOWNLOAD row for 2099.01.1,
    // and ALWAYS CHECK stays unticked although its key is 1.
    const juce::StringArray expected {
        "UPDATES/VERSION v" + juce::String (veskProgramVersion) + "|1100|D",
        "UPDATES/THIS BUILD CANNOT CHECK FOR UPDATES|1104|D",
        "UPDATES/CHECK NOW|1102|D",
        "---",
        "UPDATES/ALWAYS CHECK FOR UPDATES|1103|D",
    };
    EXPECT_EQ (rows.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // A refused choice leaves the menu open, so it can still be dismissed below.
    EXPECT_FALSE (rig.script.choosePath ("UPDATES/CHECK NOW")) << "CHECK NOW cannot be picked";
    EXPECT_FALSE (rig.script.choosePath ("UPDATES/ALWAYS CHECK FOR UPDATES"));
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (rig.script.alerts.empty());

    // With a service the same rows offer the check and show the stored choice.
    rig.serveUpdates();
    const auto served = rowsUnder (rig.openMenu(), "UPDATES");
    // contains() compares whole rows, so the bare "|" at the end proves that the row is neither
    // disabled nor ticked.
    EXPECT_TRUE (served.contains ("UPDATES/CHECK NOW|1102|")) << served.joinIntoString ("\n");
    EXPECT_TRUE (served.contains ("UPDATES/ALWAYS CHECK FOR UPDATES|1103|T"));
    // The test has started no check, so this version comes from the stored updateLatestKnown
    // value.
    EXPECT_TRUE (served.contains ("UPDATES/DOWNLOAD v2099.01.1...|1101|"));
    EXPECT_FALSE (served.joinIntoString ("\n").contains ("CANNOT"));
    ASSERT_TRUE (rig.script.dismissMenu());
    ASSERT_TRUE (drainMessages());
}
