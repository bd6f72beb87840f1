/*
 * Builds the menu as a tree of rows with integer ids and, once the user picks, turns the one id
 * that comes back into an action. Rows of fixed meaning have their own ids; voice caps, mappings
 * and MIDI devices use a first id plus a list index, which the handler subtracts again. The lists
 * travel with the callback in a shared copy, so an index still means the row the user saw. The
 * border row is the exception: it reports its colour through its own callback. Clearing all
 * mappings goes through a confirmation first.
 */
#include "ui/settings/SettingsMenu.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/settings/UiBorderMenuRow.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The gear button's menu: the per-user display preferences, skin,
// polyphony, eco mode, the stand-alone clock source, the learned MIDI
// mappings, tuning, updates and the instance's border colour. It is built
// afresh on each click from the live state; the pick is resolved against
// the mappings and devices the menu listed, not against what changed since.

namespace vesksettingsmenu
{
// Returned by reference, so assigning to the result replaces the source itself.
std::function<juce::Array<juce::MidiDeviceInfo>()>& midiInputSource() { return VeskStandaloneSync::inputSource(); }

juce::Array<juce::MidiDeviceInfo> midiInputs() { return VeskStandaloneSync::availableInputs(); }
} // namespace vesksettingsmenu

namespace
{
// One callback serves the main menu and its submenus, so an id may not occur twice among them.
// Zero stays free because JUCE returns it when a menu is dismissed. Lists grow upward from their
// first id: mappings have 300 to 999 before the tuning ids begin, devices 1201 to 1298 before
// syncMissingId.
enum MenuId
{
    pauseAnimId = 1, showBodyId = 2, highContrastId = 3, hideTrailsId = 4, mpeId = 5, scrollNamesId = 7,
    borderRowId = 8, keyShortcutsId = 9, zebraId = 10,
    skinDefaultId = 20, skinCarapaceId = 21,
    polyphonyFirstId = 30,
    ecoId = 40,
    clearAllLearnId = 298, noMappingsId = 299, mappingFirstId = 300,
    tuningStateId = 1000, tuningPausedId = 1001, loadSclId = 1010, loadKbmId = 1011, clearKbmId = 1012,
    resetTuningId = 1013, ignoreMtsId = 1014, noMasterId = 1015,
    updateStateId = 1100, updateDownloadId = 1101, updateCheckId = 1102, updateAutoId = 1103, updateNoServiceId = 1104,
    syncInternalId = 1200, syncDeviceFirstId = 1201, syncMissingId = 1299,
};

// The position in this list is the row's offset from polyphonyFirstId. The menu loop and the range
// test in settingsMenuPicked both count 4 entries, so a change of length must reach them too.
constexpr int kCaps[] { 32, 64, 128, 256 };

/** What the handler resolves list rows against: copies taken when the menu was built. */
struct MenuCopies
{
    std::vector<std::pair<int, juce::String>> mappings; // CC, parameter id
    juce::Array<juce::MidiDeviceInfo> devices;
};

// A null result leaves the row without an image.
std::unique_ptr<juce::Drawable> dotIfLit (bool lit, const char* name)
{
    return lit ? VeskLookAndFeel::makeDotIcon (name) : nullptr;
}

void addRow (juce::PopupMenu& menu, int id, const juce::String& text, bool enabled, bool ticked,
             std::unique_ptr<juce::Drawable> icon = nullptr)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    item.image = std::move (icon);
    menu.addItem (std::move (item));
}
} // namespace

void VeskEditorContent::showSettingsMenu()
{
    auto& settings = processor.settings();
    // Shared because the callback runs after this function has returned and needs the lists to
    // live that long.
    auto copies = std::make_shared<MenuCopies>();
    juce::PopupMenu menu;

    addRow (menu, pauseAnimId, "PAUSE ANIMATIONS ON KNOB TURN / SCROLL", true, pauseAnimOnDrag);
    addRow (menu, showBodyId, "ALWAYS SHOW BODY", true, showBodyAlways);
    addRow (menu, highContrastId, "HIGH CONTRAST", true, highContrast);
    addRow (menu, zebraId, "ZEBRA", true, zebra);
    addRow (menu, hideTrailsId, "HIDE PLAYHEAD TRAILS", true, hidePlayheadTrails);
    addRow (menu, mpeId, "MPE INPUT", true, processor.mpeInputEnabled());
    addRow (menu, scrollNamesId, "SCROLL LONG PRESET NAMES", true, scrollPresetNames);
    addRow (menu, keyShortcutsId, "KEYBOARD SHORTCUTS", true, keyShortcuts);

    juce::PopupMenu skin;
    addRow (skin, skinDefaultId, "DEFAULT", true, skinMode == 0);
    addRow (skin, skinCarapaceId, "CARAPACE", true, skinMode == 1);
    menu.addSubMenu ("SKIN", skin);

    juce::PopupMenu polyphony;
    int cap = VeskAudioProcessor::globalVoiceCapSetting().load();
    // A cap that has no row, say 100, ticks 64 instead. This changes the local value alone; the
    // shared setting stays at 100 until the user picks a row.
    if (std::find (std::begin (kCaps), std::end (kCaps), cap) == std::end (kCaps))
        cap = 64;
    for (int i = 0; i < 4; ++i)
        addRow (polyphony, polyphonyFirstId + i, juce::String (kCaps[i]), true, kCaps[i] == cap);
    menu.addSubMenu ("POLYPHONY", polyphony);

    addRow (menu, ecoId, "ECO MODE", true, processor.isEcoMode());

    // In a plug-in host the device list stays empty, so no id can pass the device range test in
    // settingsMenuPicked.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        copies->devices = vesksettingsmenu::midiInputs();
        const auto savedId = settings.getText ("standaloneSyncId");
        const auto savedName = settings.getText ("standaloneSyncName");
        const bool following = processor.followsExternalClock();
        const auto openId = processor.standaloneSyncInputId();
        juce::PopupMenu sync;
        addRow (sync, syncInternalId, "INTERNAL (USES TEMPO)", true, ! following);
        bool savedPresent = false;
        for (int i = 0; i < copies->devices.size(); ++i)
        {
            const auto& device = copies->devices.getReference (i);
            savedPresent = savedPresent || device.identifier == savedId;
            // The tick follows the input that is open now, not the saved one. When no external
            // clock is followed, INTERNAL has the tick.
            addRow (sync, syncDeviceFirstId + i, device.name.toUpperCase(), true,
                    following && openId == device.identifier);
        }
        // A saved device that is absent still gets a row, disabled so that it cannot be picked:
        // "Pad One" shows as "PAD ONE (MISSING)". The saved id stands in when no name was stored.
        if (savedId.isNotEmpty() && ! savedPresent && ! following)
            addRow (sync, syncMissingId, (savedName.isNotEmpty() ? savedName : savedId).toUpperCase() + " (MISSING)",
                    false, false);
        menu.addSubMenu ("SYNC SOURCE", sync);
    }

    juce::PopupMenu learn;
    for (int cc = 0; cc < veskmidi::Map::numCcs; ++cc)
    {
        const auto& id = processor.learnMap.ids[(size_t) cc];
        // A mapping is listed when its id is a pad id or names a parameter that exists. Pad ids
        // are tested on their own because they need no entry in the parameter state.
        if (id.isNotEmpty()
            && (VeskAudioProcessor::midiLearnIsPadId (id) || processor.getParameterState().getParameter (id) != nullptr))
            copies->mappings.emplace_back (cc, id);
    }
    if (copies->mappings.empty())
        addRow (learn, noMappingsId, "NO MIDI MAPPINGS", false, false);
    else
    {
        learn.addSectionHeader ("CLICK A MAPPING TO FORGET IT");
        // With CC 7 and CC 74 mapped, the rows get ids 300 and 301; the CC number itself is read
        // back from the copy at that index.
        for (size_t i = 0; i < copies->mappings.size(); ++i)
            addRow (learn, mappingFirstId + (int) i,
                    midiParamLabel (copies->mappings[i].second) + "  CC " + juce::String (copies->mappings[i].first),
                    true, false);
        learn.addSeparator();
        addRow (learn, clearAllLearnId, "CLEAR ALL MIDI LEARN", true, false);
    }
    menu.addSubMenu ("MIDI LEARN", learn);

    const bool mtsInUse = processor.isMtsActiveForUi();
    const bool standard = processor.isTuningStandard();
    // Lights the dot on both the submenu and its state row whenever notes do not follow the
    // standard tuning.
    const bool tuned = mtsInUse || ! standard;
    juce::PopupMenu tuning;
    addRow (tuning, tuningStateId, tuningStateText(), false, false, dotIfLit (tuned, "veskTuningDot"));
    // While MTS-ESP is active the state row names its scale, so the patch's own tuning needs this
    // second row to show that it is still loaded.
    if (mtsInUse && ! standard)
    {
        const auto name = processor.tuningName().toUpperCase();
        addRow (tuning, tuningPausedId, "SCALA TUNING PAUSED: " + (name.isNotEmpty() ? name : juce::String ("LOADED")),
                false, false);
    }
    tuning.addSeparator();
    addRow (tuning, loadSclId, "LOAD SCALA (.SCL)...", true, false);
    addRow (tuning, loadKbmId, "LOAD KEYBOARD MAP (.KBM)...", true, false);
    if (processor.tuningHasKbm())
        addRow (tuning, clearKbmId, "CLEAR KEYBOARD MAP", true, false);
    if (! standard)
        addRow (tuning, resetTuningId, "RESET TO STANDARD TUNING", true, false);
    tuning.addSeparator();
    addRow (tuning, ignoreMtsId, "IGNORE MTS-ESP", true, processor.ignoresMts());
    if (! processor.mtsMasterConnected())
        addRow (tuning, noMasterId, "MTS-ESP: NO MASTER", false, false);
    menu.addSubMenu ("TUNING", tuning, true, dotIfLit (tuned, "veskTuningDot"));

    const bool serviced = processor.updates().hasEndpoint();
    // State 1 is the running check; it hides the version and update texts and disables CHECK NOW
    // below.
    const bool checking = processor.updates().snapshot().state == 1;
    const bool newer = updateKnownNewer();
    juce::PopupMenu updates;
    if (checking)
        addRow (updates, updateStateId, "CHECKING...", false, false);
    else if (newer)
        addRow (updates, updateStateId, "UPDATE AVAILABLE: v" + updateLatestKnown(), false, false,
                VeskLookAndFeel::makeDotIcon ("veskUpdateDot"));
    else
        addRow (updates, updateStateId, "VERSION v" + juce::String (veskProgramVersion), false, false);
    // Tested apart from the state row, so a known newer version keeps its download row even during
    // a new check.
    if (newer)
        addRow (updates, updateDownloadId, "DOWNLOAD v" + updateLatestKnown() + "...", true, false);
    if (! serviced)
        addRow (updates, updateNoServiceId, "THIS BUILD CANNOT CHECK FOR UPDATES", false, false);
    addRow (updates, updateCheckId, "CHECK NOW", serviced && ! checking, false);
    updates.addSeparator();
    // An unset preference counts as on. Without an endpoint the row shows no tick, whatever is
    // stored.
    addRow (updates, updateAutoId, "ALWAYS CHECK FOR UPDATES", serviced,
            serviced && settings.getInt ("updateAutoCheck", 1) != 0);
    menu.addSubMenu ("UPDATES", updates, true, dotIfLit (newer, "veskUpdateDot"));

    juce::Component::SafePointer<VeskEditorContent> safe (this);
    // The row calls back while the menu is open, and the panel may be gone by then.
    auto row = std::make_unique<VeskUiBorderMenuRow> (processor.getUiBorderColorIndex(), [safe] (int index) {
        if (safe != nullptr)
            safe->pickUiBorder (index);
    });
    row->setTooltip ("BORDER COLOR - outlines this Vesk instance and its windows in a color, to tell instances apart. "
                     "Saved with the project, not with presets.");
    menu.addCustomItem (borderRowId, std::move (row), nullptr, VeskUiBorderMenuRow::caption);

    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&gearButton),
                           [safe, copies] (int id) {
                               if (safe != nullptr)
                                   safe->settingsMenuPicked (id, copies->mappings, copies->devices);
                           });
}

// Ids of fixed meaning return from inside the switch. The others reach the range tests after it,
// where a dismissed menu's 0 and the border row's id match nothing.
void VeskEditorContent::settingsMenuPicked (int id, const std::vector<std::pair<int, juce::String>>& mappings,
                                            const juce::Array<juce::MidiDeviceInfo>& devices)
{
    auto& settings = processor.settings();
    // Flags are kept as 1 or 0, the form in which the menu reads such settings with getInt.
    const auto store = [&settings] (const char* key, bool on) { settings.setValue (key, on ? 1 : 0); };

    switch (id)
    {
        case pauseAnimId:
            pauseAnimOnDrag = ! pauseAnimOnDrag;
            store ("pauseAnimOnDrag", pauseAnimOnDrag);
            return;
        case showBodyId:
            showBodyAlways = ! showBodyAlways;
            // This flag goes into the patch state as well as the user's settings. The null undo
            // manager keeps the switch out of the undo history.
            processor.getParameterState().state.setProperty ("showBodyAlways", showBodyAlways, nullptr);
            store ("showBodyAlways", showBodyAlways);
            readBodyRowFlags();
            applySectionVisibility();
            // The height is asked for after the sections' visibility has been applied.
            setBounds (getX(), getY(), getWidth(), totalHeight());
            repaint();
            return;
        case highContrastId:
            highContrast = ! highContrast;
            store ("highContrast", highContrast);
            refreshContrastMode();
            return;
        case hideTrailsId:
            hidePlayheadTrails = ! hidePlayheadTrails;
            store ("hidePlayheadTrails", hidePlayheadTrails);
            repaint();
            return;
        case mpeId:
            processor.setMpeInput (! processor.mpeInputEnabled());
            // Stores what the processor reports after the change, not what was requested, so the
            // setting and the processor agree.
            store ("mpeInput", processor.mpeInputEnabled());
            return;
        case scrollNamesId:
            scrollPresetNames = ! scrollPresetNames;
            store ("scrollPresetNames", scrollPresetNames);
            presetBox.setMarqueeEnabled (scrollPresetNames);
            return;
        case keyShortcutsId:
            keyShortcuts = ! keyShortcuts;
            store ("keyShortcuts", keyShortcuts);
            return;
        case zebraId:
            zebra = ! zebra;
            store ("zebra", zebra);
            // The global copy carries the choice beyond this panel's own flag, so both are set
            // before the repaint.
            globalZebraMode.store (zebra ? 1 : 0);
            repaint();
            return;
        case skinDefaultId:
        case skinCarapaceId:
            // The skin ids must stay consecutive and in mode order: 20 gives mode 0 and 21 gives
            // mode 1. The mode is set globally, saved, and then applied to this panel.
            veskcarapace::globalSkinMode().store (id - skinDefaultId);
            settings.setValue ("skin", id - skinDefaultId);
            applySkinMode (id - skinDefaultId);
            return;
        case ecoId:
            // Stores the choice even when the environment holds the mode fixed.
            processor.setEcoModeSetting (! processor.isEcoMode());
            return;
        case clearAllLearnId:
            confirmClearAllMidiLearn ((int) mappings.size());
            return;
        case syncInternalId:
            // An empty id and name select the internal clock.
            processor.setStandaloneSyncSource ({}, {});
            refreshStandaloneHeader();
            return;
        case loadSclId:
        case loadKbmId:
            loadTuningFile (id == loadKbmId);
            return;
        case clearKbmId: clearKeyboardMap(); return;
        case resetTuningId: resetTuning(); return;
        case ignoreMtsId: toggleIgnoreMts(); return;
        case updateDownloadId:
        {
            // Takes a fresh snapshot, since the update state may have moved on while the menu was
            // open. State 3 has a result for the dialog; otherwise a new check is started.
            const auto snapshot = processor.updates().snapshot();
            if (snapshot.state == 3)
                showUpdateDialog (snapshot);
            else
                startManualUpdateCheck();
            return;
        }
        case updateCheckId: startManualUpdateCheck(); return;
        case updateAutoId:
            settings.setValue ("updateAutoCheck", settings.getInt ("updateAutoCheck", 1) == 0 ? 1 : 0);
            return;
        default: break;
    }

    // Row id 32 is offset 2, which gives a cap of 128.
    if (id >= polyphonyFirstId && id < polyphonyFirstId + 4)
    {
        // Every processor in the process follows the shared cap from its next block.
        const int cap = kCaps[id - polyphonyFirstId];
        VeskAudioProcessor::globalVoiceCapSetting().store (cap);
        settings.setValue ("polyphony", cap);
        repaint();
    }
    else if (id >= mappingFirstId && id < mappingFirstId + (int) mappings.size())
    {
        // Forgets by CC number taken from the copy, so a mapping learned while the menu was open
        // cannot shift the pick to another CC.
        processor.midiLearnForgetCc (mappings[(size_t) (id - mappingFirstId)].first);
        repaint();
    }
    else if (id >= syncDeviceFirstId && id < syncDeviceFirstId + devices.size() && id < syncMissingId)
    {
        const auto& device = devices.getReference (id - syncDeviceFirstId);
        processor.setStandaloneSyncSource (device.identifier, device.name);
        refreshStandaloneHeader();
    }
}

// The count comes from the rows the menu listed and is used for the message text alone.
void VeskEditorContent::confirmClearAllMidiLearn (int listed)
{
    VeskDialogs::AlertRequest request;
    request.title = "CLEAR ALL MIDI LEARN";
    request.message = "Forget all " + juce::String (listed) + " MIDI mappings? This applies to every Vesk instance and preset.";
    request.buttons = { "YES", "NO" };
    // Return and Escape both answer with button 1, NO; the callback clears on button 0 alone.
    request.returnButton = 1;
    request.escapeButton = 1;
    request.owner = getParentComponent() != nullptr && isShowing() ? getParentComponent() : this;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    VeskDialogs::showAlert (request, [safe] (int button) {
        if (safe == nullptr || button != 0)
            return;
        safe->midiDisarm();
        auto& p = safe->processor;
        int bound = 0;
        // Walks the map by reference and empties each slot, including ids the menu left out
        // because their parameter does not exist.
        for (auto& id : p.learnMap.ids)
        {
            bound += id.isNotEmpty() ? 1 : 0;
            id.clear();
        }
        // Publishes once after the loop, and not at all when every slot was already empty.
        if (bound > 0)
            p.midiLearnPublish();
        safe->repaint();
    });
}
