/*
 * Runs the PRESETS menu end to end: a scripted user picks items and answers the name prompt, and
 * the tests check the files in a temporary folder, the loaded nodes and the undo stack. PresetRig
 * points the editor at that folder, saveAs() goes through the whole save dialogue, and userItems()
 * reads back the preset files from the last menu shown. A menu has to be opened before userItems()
 * is called, since it looks only at what the script recorded. Loading a curve file is expected to
 * take one undo step, and a file that cannot be read none.
 */
#include "CurveWindowRig.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using vesktest::ui::CurveWindowRig;
using vesktest::ui::drainMessages;

// The PRESETS menus: built-in shapes, preset files listed, loaded and saved.

namespace
{
// Menu ids are split by range: files from the presets folder are numbered from 100 in list order,
// while built-in shapes use ids below 100 or from 5000 up.
constexpr int saveAsId = 99999;

/** The rig's editor with its presets folder in a fresh temporary folder. */
struct PresetRig
{
    explicit PresetRig (CurveWindowRig::Kind kind) : rig (kind)
    {
        // The lambda holds the address of this PresetRig, so the object must stay where it was
        // built; a copy or move would leave the editor asking the old one for its folder.
        rig.editor().getPresetsFolder = [this] { return temp.folder(); };
    }

    /** PRESETS, SAVE AS..., the name typed, SAVE. */
    void saveAs (const juce::String& name)
    {
        // The order matters: the menu pick opens the prompt, the text must be queued before SAVE
        // is pressed, and draining the messages lets the save finish before the caller looks at
        // the folder. A failed ASSERT leaves only this helper, not the test.
        ASSERT_TRUE (rig.choose (rig.editor().presetsButton, saveAsId));
        ASSERT_TRUE (rig.script.alertOpen());
        rig.script.promptTexts = { name };
        ASSERT_TRUE (rig.script.pressButton ("SAVE"));
        drainMessages();
    }

    /** The user items of the last menu shown: (id, text). */
    std::vector<std::pair<int, juce::String>> userItems() const
    {
        std::vector<std::pair<int, juce::String>> items;
        for (const auto& item : rig.script.menus.back())
            if (item.id >= 100 && item.id < 5000)
                items.push_back ({ item.id, item.text });
        return items;
    }

    // temp is declared before rig, so it is destroyed after it and the folder outlives the editor
    // that refers to it.
    vesktest::TempFolder temp;
    CurveWindowRig rig;
};
} // namespace

TEST (CurvePresets, ASavedCurveIsOneLineOfMsegTextWithTheValuesNormalised)
{
    PresetRig p (CurveWindowRig::draw);
    p.rig.load ({ { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -0.5f } }, { 0.2f, 0.0f }, { 0, 2 });
    // The spaces around the name are trimmed and the slash and colon each become an underscore,
    // giving a_b_c.
    p.saveAs ("  a/b:c ");
    ASSERT_EQ (p.rig.script.alerts.front().title, "SAVE CURVE PRESET");
    const auto file = p.temp.file ("a_b_c.mseg");
    ASSERT_TRUE (file.existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const juce::String written = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize());
    // 0xEF is the first byte of a UTF-8 byte order mark. The file is read as raw bytes so that
    // such a mark would show up here.
    EXPECT_NE ((unsigned char) bytes[0], 0xEF);
    // Heights go from the drawn range -1..1 to 0..1 by (y + 1) / 2, so -0.5 is written as 0.2500.
    // Comparing the whole text also rules out a trailing line break.
    EXPECT_EQ (written, "N 0.0000,0.0000 0.5000,1.0000 1.0000,0.2500 | 0.2000 0.0000 | 0 2 | L 0.0000 1.0000");
    EXPECT_EQ (p.rig.script.alerts.size(), 1u); // no failure shown

    // A name of spaces saves nothing.
    p.saveAs ("   ");
    EXPECT_EQ (p.temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1);

    // It loads into an MSEG with the same shape, and lists without its extension.
    PresetRig mseg (CurveWindowRig::mseg);
    file.copyFileTo (mseg.temp.file ("a_b_c.mseg"));
    ASSERT_TRUE (mseg.rig.choose (mseg.rig.editor().presetsButton, 100));
    EXPECT_EQ (mseg.userItems(), (std::vector<std::pair<int, juce::String>> { { 100, "a_b_c" } }));
    const auto& m = mseg.rig.editor();
    ASSERT_EQ (m.nodes.size(), 3u);
    EXPECT_FLOAT_EQ (m.nodes[1].y, 1.0f);
    // The MSEG range is already 0..1, so the stored height is taken as it is and not scaled back
    // to -0.5.
    EXPECT_FLOAT_EQ (m.nodes[2].y, 0.25f);
    EXPECT_EQ (m.segTypes, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (m.undoStack.size(), 1u);
}

TEST (CurvePresets, AFolderThatRefusesTheWriteKeepsTheOldFileAndSaysSo)
{
    PresetRig p (CurveWindowRig::mseg);
    const auto file = p.temp.file ("keep.mseg");
    ASSERT_TRUE (file.replaceWithText ("N 0.0000,0.5000 1.0000,0.5000 | 0.0000 | 1 | L 0.0000 1.0000"));
    {
        // The scope ends the read-only state before the checks below and before the temporary
        // folder is removed.
        vesktest::ScopedReadOnlyFolder readOnly (p.temp.folder());
        p.saveAs ("keep");
    }
    // The first alert is the name prompt, the second the failure message.
    ASSERT_EQ (p.rig.script.alerts.size(), 2u);
    EXPECT_EQ (p.rig.script.alerts.back().title, "SAVE FAILED");
    EXPECT_TRUE (p.rig.script.alerts.back().message.contains (file.getFullPathName()));
    EXPECT_EQ (file.loadFileAsString(), "N 0.0000,0.5000 1.0000,0.5000 | 0.0000 | 1 | L 0.0000 1.0000");
    // A count of one shows that the failed save left no partial or temporary file beside the old
    // one.
    EXPECT_EQ (p.temp.folder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (CurvePresets, UserFilesListByNameIgnoringCaseAndBadFilesChangeNothing)
{
    PresetRig p (CurveWindowRig::mseg);
    auto& e = p.rig.editor();
    // %v stands for the height, so the value of the first node tells which file was loaded: 0.1
    // for Alpha, 0.2 for beta.
    const juce::String flat = "N 0.0000,%v 1.0000,%v | 0.0000 | 1 | L 0.0000 1.0000";
    p.temp.file ("beta.mseg").replaceWithText (flat.replace ("%v", "0.2000"));
    p.temp.file ("Alpha.mseg").replaceWithText (flat.replace ("%v", "0.1000"));
    p.temp.file ("gamma.mseg").replaceWithText ("not a curve");
    p.temp.file ("other.veskeq").replaceWithText ("E");
    p.temp.file ("folder.mseg").createDirectory();

    ASSERT_TRUE (p.rig.choose (e.presetsButton, 101));
    // The .veskeq file and the directory named like a preset are left out, but gamma is listed:
    // its content matters only when it is picked.
    EXPECT_EQ (p.userItems(), (std::vector<std::pair<int, juce::String>> { { 100, "Alpha" }, { 101, "beta" }, { 102, "gamma" } }));
    EXPECT_FLOAT_EQ (e.nodes[0].y, 0.2f);
    ASSERT_EQ (e.undoStack.size(), 1u);

    ASSERT_TRUE (p.rig.choose (e.presetsButton, 102));
    EXPECT_FLOAT_EQ (e.nodes[0].y, 0.2f);
    // The count is still the one step from loading beta, so the rejected file added nothing to
    // undo.
    EXPECT_EQ (e.undoStack.size(), 1u);

    // Without a presets folder there is no user section.
    e.getPresetsFolder = nullptr;
    p.rig.press (e.presetsButton);
    EXPECT_TRUE (p.userItems().empty());
    p.rig.script.dismissMenu();
}

TEST (CurvePresets, BuiltInShapesLandInTheRangeOfTheKind)
{
    struct Row
    {
        CurveWindowRig::Kind kind;
        int id;
        std::vector<std::pair<float, float>> nodes;
        std::vector<int> types;
        float firstBend;
    };
    // Shapes are laid out in 0..1 and stretched to the kind by 2y - 1 for a drawn cycle. Shape
    // 5002 shows that the bend scales too: 0.414 in the MSEG becomes 0.828 where the range is
    // twice as high. In 5005 the drop is a pair of nodes 0.002 apart.
    const std::vector<Row> rows = {
        { CurveWindowRig::draw, 5003, { { 0.0f, -1.0f }, { 1.0f / 3.0f, 0.0f }, { 2.0f / 3.0f, 1.0f }, { 1.0f, 1.0f } }, { 2, 2, 2 }, 0.0f },
        { CurveWindowRig::draw, 5002, { { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -1.0f } }, { 0, 0 }, 0.828f },
        { CurveWindowRig::mseg, 5002, { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } }, { 0, 0 }, 0.414f },
        { CurveWindowRig::mseg, 5, { { 0.0f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 0.0f } }, { 2, 2 }, 0.0f },
        { CurveWindowRig::response, 5005, { { 0.0f, 0.0f }, { 0.498f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 1.0f } }, { 1, 1, 1 }, 0.0f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        PresetRig p (row.kind);
        auto& e = p.rig.editor();
        ASSERT_TRUE (p.rig.choose (e.presetsButton, row.id));
        ASSERT_EQ (e.nodes.size(), row.nodes.size());
        for (size_t i = 0; i < row.nodes.size(); ++i)
        {
            EXPECT_NEAR (e.nodes[i].x, row.nodes[i].first, 1.0e-5f);
            EXPECT_NEAR (e.nodes[i].y, row.nodes[i].second, 1.0e-5f);
        }
        EXPECT_EQ (e.segTypes, row.types);
        EXPECT_NEAR (e.bends[0], row.firstBend, 1.0e-5f);
    }

    // ADSR sets the loop of an MSEG; eight random steps differ from one pick to the next.
    PresetRig p (CurveWindowRig::mseg);
    auto& e = p.rig.editor();
    ASSERT_TRUE (p.rig.choose (e.presetsButton, 1));
    EXPECT_FLOAT_EQ (e.msegLoopStart, 0.1f);
    EXPECT_FLOAT_EQ (e.msegLoopEnd, 0.5f);
    ASSERT_TRUE (p.rig.choose (e.presetsButton, 6));
    // Eight steps need nine nodes, as each segment lies between two of them.
    ASSERT_EQ (e.nodes.size(), 9u);
    const auto first = e.serializeMsegModel();
    ASSERT_TRUE (p.rig.choose (e.presetsButton, 6));
    EXPECT_NE (e.serializeMsegModel(), first);
    EXPECT_EQ (e.nodes.back().y, 0.0f);
    EXPECT_EQ (e.segTypes, (std::vector<int> (8, 2)));
}

TEST (CurvePresets, EqPresetsLoadBandsAndAPenPresetComesBackAsDrawn)
{
    PresetRig p (CurveWindowRig::eq);
    auto& e = p.rig.editor();
    ASSERT_TRUE (p.rig.choose (e.presetsButton, 8));
    const auto model = e.buildEqModelFromNodes();
    ASSERT_EQ (model.nodes.size(), 3u);
    // Each row holds type, frequency in Hz, gain in dB and Q.
    const float expected[3][4] = { { 4, 300.0f, 0.0f, 0.9f }, { 0, 1500.0f, 3.0f, 1.2f }, { 3, 3400.0f, 0.0f, 0.9f } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (model.nodes[i].type, (int) expected[i][0]);
        // Frequencies are rebuilt from node positions on a logarithmic axis, so the tolerance is
        // relative: 0.15 Hz at 1500 Hz.
        EXPECT_NEAR (model.nodes[i].freq, expected[i][1], expected[i][1] * 1.0e-4f);
        EXPECT_FLOAT_EQ (model.nodes[i].gain, expected[i][2]);
        EXPECT_FLOAT_EQ (model.nodes[i].q, expected[i][3]);
    }
    EXPECT_EQ (e.mode, VeskDrawEditor::nodesMode);

    // Drawn in PEN, saved, reset, and loaded back: PEN with the drawing.
    p.rig.press (e.modeButton);
    p.rig.driver.drag (p.rig.at (0.2f, 12.0f), p.rig.at (0.6f, 12.0f), 12);
    // This is a copy, so it survives the reset that follows.
    const auto drawn = e.penCurve;
    p.saveAs ("pen eq");
    ASSERT_EQ (p.rig.script.alerts.back().title, "SAVE EQ PRESET");
    ASSERT_TRUE (p.temp.file ("pen eq.veskeq").existsAsFile());
    p.rig.press (e.clearButton);
    // With the editor back in NODES mode, the PEN mode found after loading can only have come from
    // the file.
    ASSERT_EQ (e.mode, VeskDrawEditor::nodesMode);
    ASSERT_TRUE (p.rig.choose (e.presetsButton, 100));
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode);
    EXPECT_EQ (e.modeButton.getButtonText(), "PEN");
    ASSERT_EQ (e.penCurve.size(), drawn.size());
    for (float x : { 0.3f, 0.5f, 0.9f })
    {
        // Scaling by size - 1 puts x = 1 on the last sample. 0.3 and 0.5 lie inside the drawn
        // stretch, 0.9 outside it.
        const auto i = (size_t) std::round (x * (float) (drawn.size() - 1));
        EXPECT_NEAR (e.penCurve[i], drawn[i], 0.5f) << x;
    }
    // Comparing with drawn alone would also pass if the drag had left the curve flat; a value near
    // 12 dB in the middle of the stroke proves that something was drawn.
    EXPECT_GT (e.penCurve[(size_t) std::round (0.4f * (float) (drawn.size() - 1))], 11.0f);
}
