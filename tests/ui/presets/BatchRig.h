#pragma once

#include "support/ui/PeerDriver.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

namespace vesktest::ui
{
/** The browser window on a small library: the user's Warm (tagged dark),
    Other and Pad presets, Keys/Lead in the writable pack Keys, Core/Presets/
    Locked in the read-only pack Core and one loose preset (the pack
    Unsorted), sorted by NAME. The window's callbacks that reach the editor
    are recorded. Rows are clicked and buttons pressed through the window. */
struct BatchRig : BrowserRig
{
    BatchRig()
    {
        const auto root = VeskPaths::presetsDir();
        warm = writeLibraryPreset (root, "User/Warm.xml", [] (auto& m) { m.tags = { "dark" }; });
        other = writeLibraryPreset (root, "User/Other.xml");
        pad = writeLibraryPreset (root, "User/Pad.xml");
        lead = writeLibraryPreset (root, "Keys/Lead.xml");
        locked = writeLibraryPreset (root, "Core/Presets/Locked.xml");
        root.getChildFile ("Core/pack.json").replaceWithText ("{\"readOnly\": true}");
        loose = writeLibraryPreset (root, "Loose.xml");
        settings().setValue ("presetBrowserSort", "NAME");
        open();
        browser->setBounds (100, 100, 1000, 700);
        drainMessages(); // the header's own report of the restored sort
        browser->onPresetFileMoved = [this] (const juce::File& from, const juce::File& to) { moves.push_back ({ from, to }); };
        browser->onFavoritesChanged = [this] { ++favoritesChanged; };
    }

    int rowNamed (const juce::String& name)
    {
        const auto& rows = content().filteredPresets;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].file.getFileNameWithoutExtension() == name)
                return (int) i;
        return -1;
    }

    int rowOf (const juce::File& file)
    {
        const auto& rows = content().filteredPresets;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].file == file)
                return (int) i;
        return -1;
    }

    juce::Point<int> rowInWindow (int row)
    {
        auto& t = content().presetTable;
        EXPECT_GE (row, 0);
        t.scrollToEnsureRowIsOnscreen (row);
        return inWindow (t, t.getCellPosition (3, row, true).getCentre());
    }
    juce::Point<int> rowInWindow (const juce::String& name) { return rowInWindow (rowNamed (name)); }

    /** Clicks the first row, Ctrl-clicks the others (which adds them). */
    void selectRows (const std::vector<int>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (i == 0)
                peer.click (rowInWindow (rows[i]));
            else
                peer.commandClick (rowInWindow (rows[i]));
        drainMessages();
    }
    void select (const juce::StringArray& names)
    {
        std::vector<int> rows;
        for (const auto& n : names)
            rows.push_back (rowNamed (n));
        selectRows (rows);
    }
    void selectFiles (const juce::Array<juce::File>& files)
    {
        std::vector<int> rows;
        for (const auto& f : files)
            rows.push_back (rowOf (f));
        selectRows (rows);
    }

    void press (juce::Button& button)
    {
        ASSERT_TRUE (button.isShowing()) << button.getButtonText();
        peer.click (centreInWindow (button));
        drainMessages();
    }

    void rightClickRow (const juce::String& name)
    {
        peer.rightClick (rowInWindow (name));
        drainMessages();
    }

    /** The prompt last shown: its title, message, text fields and buttons,
        the first confirming on Return and the second (CANCEL) on Escape. */
    void expectPrompt (const juce::String& title, const juce::String& message, const juce::StringArray& fields,
                       const juce::StringArray& buttons)
    {
        ASSERT_FALSE (script.alerts.empty());
        const auto& prompt = script.alerts.back();
        EXPECT_EQ (prompt.title, title);
        EXPECT_EQ (prompt.message, message) << title;
        EXPECT_EQ (prompt.textFieldNames, fields) << title;
        EXPECT_EQ (prompt.buttons, buttons) << title;
        EXPECT_EQ (prompt.returnButton, 0) << title;
        EXPECT_EQ (prompt.escapeButton, 1) << title;
    }

    /** Answers the open prompt with these texts and that button. */
    void answer (const juce::StringArray& texts, const juce::String& button)
    {
        ASSERT_TRUE (script.alertOpen());
        script.promptTexts = texts;
        ASSERT_TRUE (script.pressButton (button));
        drainMessages();
    }

    void choose (int id)
    {
        ASSERT_TRUE (script.chooseId (id));
        drainMessages();
    }

    /** The open message's title and text, then dismisses it. */
    std::pair<juce::String, juce::String> takeMessage()
    {
        if (! script.alertOpen())
            return {};
        const auto shown = std::make_pair (script.alerts.back().title, script.alerts.back().message);
        script.dismissAlert();
        drainMessages();
        return shown;
    }

    /** File names of the selected rows. */
    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        for (const auto& e : content().selectedPresetEntries())
            names.add (e.file.getFileName());
        return names;
    }

    PeerDriver peer { *browser };
    juce::File warm, other, pad, lead, locked, loose;
    std::vector<std::pair<juce::File, juce::File>> moves;
    int favoritesChanged = 0;
};
} // namespace vesktest::ui
