// The SECTIONS view's actions as a user reaches them: a section preset
// selected in the browser over the real editor, then APPLY, AUDITION and its
// STOP, APPEND, EDIT INFO, SAVE SECTION FROM CURRENT and DELETE, each doing
// its work on the patch, the undo history and the files.
#include "processor/PluginProcessor.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/TestDisplays.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/HeaderRig.h"
#include "ui/presets/SectionFolders.h"
#include "ui/presets/VeskPresetBrowser.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
/** The editor on one display, its browser opened from the preset bar in the SECTIONS view. */
struct SectionsRig
{
    SectionsRig() { rig.openHeader(); }

    VeskAudioProcessor& p() { return rig.processor(); }
    VeskEditorContent& panel() { return rig.panel(); }
    VeskPresetBrowserContent& content() { return browser->content; }
    float value (const char* id) { return p().getParameterState().getParameter (id)->getValue(); }

    /** The patch's family saved as a section preset, as the save dialog does it. */
    juce::File save (vesksections::Family family, const juce::String& name)
    {
        const auto choice = vesksections::sectionPresetFile (family, name);
        VeskPresetMeta meta;
        meta.name = name;
        EXPECT_TRUE (p().saveSectionPreset (family, choice.file, meta));
        return choice.file;
    }

    /** A MODULATION preset whose only content is which slots it uses. */
    void writeModPreset (const juce::String& name, std::initializer_list<int> used)
    {
        juce::XmlElement root ("VeskSectionPreset");
        root.setAttribute ("family", "MODULATION");
        for (int slot : used)
            root.setAttribute (VeskAudioProcessor::lfoActivePropId (slot), 1);
        VeskPresetMeta meta;
        meta.name = name;
        root.addChildElement (meta.toXml().release());
        const auto folder = vesksections::familyFolder (vesksections::modulation);
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (root.writeTo (folder.getChildFile (name + ".xml")));
    }

    VeskPresetBrowserContent& openSections()
    {
        rig.click (panel().presetBox);
        browser = panel().presetBrowser.get();
        EXPECT_NE (browser, nullptr);
        driver = std::make_unique<PeerDriver> (*browser);
        click (content().sectionsViewButton);
        EXPECT_TRUE (content().sectionTable.isShowing());
        return content();
    }

    void click (juce::Component& c)
    {
        ASSERT_TRUE (c.isShowing());
        driver->click (browser->getLocalPoint (&c, c.getLocalBounds().getCentre()));
    }

    void select (const juce::String& name)
    {
        auto& c = content();
        for (int row = 0; row < (int) c.filteredSections.size(); ++row)
            if (c.filteredSections[(size_t) row].meta.name == name)
            {
                auto& t = c.sectionTable;
                driver->click (browser->getLocalPoint (&t, t.getCellPosition (3, row, true).getCentre()));
                ASSERT_EQ (c.selectedSectionRow, row);
                return;
            }
        FAIL() << "no row " << name;
    }

    juce::String lastStep() { return rig.undo().getUndoDescription(); }

    ScopedDisplays displays { { displayOf ({ 0, 0, 1920, 1080 }) } };
    DialogScript script;
    HeaderOnDesktop rig;
    VeskPresetBrowser* browser = nullptr;
    std::unique_ptr<PeerDriver> driver;
};

void turnKnob (VeskAudioProcessor& p, const char* id, float normalised)
{
    p.setPendingUndoName ("Turn knob", true); // as a press on a panel control opens a step
    auto* param = p.getParameterState().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (normalised);
    param->endChangeGesture();
}
} // namespace

TEST (SectionActions, AuditionPlaysTheSectionAndStopGivesThePatchBack)
{
    SectionsRig s;
    s.rig.setParam ("bright", 1.0f);
    s.save (vesksections::engines, "Bright");
    const float brightSaved = s.value ("bright");
    s.rig.setParam ("bright", 0.0f);
    const float brightOwn = s.value ("bright");
    s.rig.flushParameters();
    auto& c = s.openSections();
    s.select ("Bright");
    EXPECT_FALSE (c.appendButton.isVisible()) << "APPEND is for MODULATION presets";
    EXPECT_EQ (c.auditionButton.getButtonText(), "AUDITION");
    const int steps = s.rig.undoSteps();

    s.click (c.auditionButton);
    EXPECT_TRUE (s.panel().sectionAuditionActive());
    EXPECT_EQ (s.value ("bright"), brightSaved) << "the section plays over the patch";
    EXPECT_EQ (c.auditionButton.getButtonText(), "STOP");
    EXPECT_EQ (c.auditionButton.findColour (juce::TextButton::textColourOffId), vkAcid);
    writeSnapshot (renderComponent (*s.browser), "SectionActions", "audition");

    // A knob turned while it plays, and STOP before the parameters are flushed.
    const float attackBefore = s.value ("aattack");
    turnKnob (s.p(), "aattack", 0.7f);
    s.click (c.auditionButton);
    EXPECT_FALSE (s.panel().sectionAuditionActive());
    EXPECT_EQ (c.auditionButton.getButtonText(), "AUDITION");
    EXPECT_EQ (c.auditionButton.findColour (juce::TextButton::textColourOffId), vkDim);
    EXPECT_EQ (s.value ("bright"), brightOwn) << "the family is back";
    EXPECT_NEAR (s.value ("aattack"), 0.7f, 1.0e-6f) << "the knob turn stays";
    s.rig.flushParameters();
    EXPECT_EQ (s.rig.undoSteps(), steps + 1) << "the audition left no step of its own";
    EXPECT_EQ (s.lastStep(), "Turn knob");
    ASSERT_TRUE (s.rig.undo().undo());
    EXPECT_NEAR (s.value ("aattack"), attackBefore, 1.0e-6f);

    // Knobs of the auditioned family turned while it plays stay as turned: the
    // one the section set and one it left alone. The section's own change goes.
    const float crushBefore = s.value ("crush");
    s.click (c.auditionButton);
    s.rig.setParam ("crush", 0.6f);
    turnKnob (s.p(), "bright", 0.25f);
    s.click (c.auditionButton);
    EXPECT_NEAR (s.value ("bright"), 0.25f, 1.0e-6f);
    EXPECT_NE (s.value ("crush"), crushBefore);
    s.rig.flushParameters();
    EXPECT_EQ (s.lastStep(), "Turn knob");
    ASSERT_TRUE (s.rig.undo().undo());
    EXPECT_EQ (s.value ("bright"), brightSaved) << "the turn undone: the knob as it stood when taken";
    s.rig.setParam ("bright", 0.0f);
    s.rig.setParam ("crush", 0.0f);
    s.rig.flushParameters();

    // APPLY while it plays: the audition goes first, the apply is one step.
    s.click (c.auditionButton);
    s.click (c.applyButton);
    EXPECT_FALSE (s.panel().sectionAuditionActive());
    EXPECT_EQ (s.lastStep(), "Apply ENGINES section: Bright");
    EXPECT_EQ (s.value ("bright"), brightSaved);
    EXPECT_TRUE (s.p().isPresetModified());
    ASSERT_TRUE (s.rig.undo().undo());
    EXPECT_EQ (s.value ("bright"), brightOwn) << "undo takes the apply back whole";

    // CLOSE while it plays gives the patch back too.
    s.click (c.auditionButton);
    ASSERT_TRUE (s.panel().sectionAuditionActive());
    s.click (c.closeButton);
    EXPECT_FALSE (s.panel().sectionAuditionActive());
    EXPECT_EQ (s.value ("bright"), brightOwn);
}

TEST (SectionActions, AppendFillsTheFreeModSlotsInOrderOrAsksToClearSome)
{
    SectionsRig s;
    s.writeModPreset ("Two", { 0, 3 });
    s.writeModPreset ("Three", { 1, 2, 4 });
    s.writeModPreset ("Empty", {});
    const std::initializer_list<int> inUse { 0, 1, 2, 3, 4, 7, 8, 10, 11 }; // 5, 6 and 9 free
    for (int k : inUse)
        s.p().getParameterState().state.setProperty (VeskAudioProcessor::lfoActivePropId (k), true, nullptr);
    s.rig.setActiveSlots (inUse);
    auto& c = s.openSections();

    s.select ("Two");
    ASSERT_TRUE (c.appendButton.isVisible());
    s.click (c.appendButton);
    const auto& slots = s.p().getModEngine().slots;
    EXPECT_TRUE (slots[5].active && slots[6].active) << "used 0 and 3 go to free 5 and 6";
    EXPECT_FALSE (slots[9].active);
    EXPECT_EQ (s.lastStep(), "Append MODULATION section: Two");

    const int steps = s.rig.undoSteps();
    s.select ("Three");
    s.click (c.appendButton);
    ASSERT_EQ (s.script.alerts.size(), 1u);
    EXPECT_EQ (s.script.alerts[0].title, "NOT ENOUGH OPEN SLOTS");
    EXPECT_EQ (s.script.alerts[0].message, "CLEAR 2 SLOTS FIRST");
    EXPECT_TRUE (s.script.pressButton ("OK"));
    EXPECT_FALSE (slots[9].active) << "nothing changes";
    EXPECT_EQ (s.rig.undoSteps(), steps);

    s.p().markPresetSaved();
    s.select ("Empty");
    s.click (c.appendButton);
    EXPECT_EQ (s.rig.undoSteps(), steps) << "no slots in use: no step";
    EXPECT_TRUE (s.p().isPresetModified());
    EXPECT_EQ (s.script.alerts.size(), 1u);
}

TEST (SectionActions, EditInfoSaveFromCurrentAndDeleteReachTheFormAndTheFiles)
{
    SectionsRig s;
    const auto file = s.save (vesksections::envelopes, "Soft Knee");
    s.rig.setParam ("aattack", 0.5f); // the patch moves on after the save
    s.rig.flushParameters();
    auto& c = s.openSections();
    s.select ("Soft Knee");

    s.click (c.editInfoButton);
    EXPECT_EQ (s.lastStep(), "Apply ENVELOPES section: Soft Knee") << "what is saved is what is heard";
    auto* dialog = s.panel().presetSaveDialog.get();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->content.isUpdate);
    EXPECT_EQ (dialog->content.nameField.getText(), "Soft Knee");
    EXPECT_EQ (dialog->content.familyValue.getText(), "ENVELOPES");
    EXPECT_TRUE (s.panel().sectionSaveMode);
    EXPECT_EQ (s.panel().sectionSaveFile, file);

    // Saved through the form: the file on disk, the list and the info card all read the new text.
    PeerDriver form (*dialog);
    form.typeInto (dialog->content.descriptionField, "Slow and warm");
    form.click (form.centreOf (dialog->content.saveButton));
    drainMessages();
    EXPECT_FALSE (dialog->isShowing()) << "a successful save closes the form";
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (file).description, "Slow and warm");
    ASSERT_EQ (c.filteredSections.size(), 1u);
    EXPECT_EQ (c.filteredSections[0].meta.description, "Slow and warm");
    EXPECT_TRUE (c.sectionInfoText.hasPreset);
    EXPECT_EQ (c.sectionInfoText.description, "Slow and warm");

    s.click (c.saveSectionButton);
    ASSERT_TRUE (s.script.menuOpen());
    ASSERT_EQ (s.script.menus.back().size(), 7u);
    EXPECT_EQ (s.script.menus.back()[6].text, "RESPONSE CURVES");
    EXPECT_TRUE (s.script.choosePath ("POST"));
    drainMessages();
    EXPECT_FALSE (dialog->content.isUpdate) << "a new section preset";
    EXPECT_EQ (dialog->content.nameField.getText(), "");
    EXPECT_EQ (dialog->content.familyValue.getText(), "POST");
    EXPECT_EQ (s.panel().sectionSaveFamily, vesksections::post);
    // The new preset is listed at once, with the browser still open.
    form.typeInto (dialog->content.nameField, "Wide Glue");
    form.click (form.centreOf (dialog->content.saveButton));
    drainMessages();
    const auto saved = vesksections::sectionPresetFile (vesksections::post, "Wide Glue").file;
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (dialog->isShowing());
    ASSERT_EQ (c.filteredSections.size(), 2u);
    EXPECT_TRUE (c.filteredSections[0].meta.name == "Wide Glue" || c.filteredSections[1].meta.name == "Wide Glue");

    // DELETE asks first (an audition of the preset ends before the question);
    // NO keeps the file, YES moves it to the trash and the list forgets it.
    for (const char* answer : { "NO", "YES" })
    {
        s.select ("Soft Knee");
        s.click (c.auditionButton);
        ASSERT_TRUE (s.panel().sectionAuditionActive());
        s.click (c.deleteButton);
        EXPECT_FALSE (s.panel().sectionAuditionActive());
        ASSERT_TRUE (s.script.alertOpen());
        const auto& alert = s.script.alerts.back();
        EXPECT_EQ (alert.title, "DELETE SECTION PRESET");
        EXPECT_EQ (alert.message, "Are you sure you want to delete 'Soft Knee' (ENVELOPES)?\n\n"
                                  "It is moved to the system trash, not permanently deleted.");
        EXPECT_EQ (alert.buttons, juce::StringArray ({ "YES", "NO" }));
        EXPECT_TRUE (s.script.pressButton (answer));
        drainMessages();
    }
    EXPECT_FALSE (file.existsAsFile());
    ASSERT_EQ (c.filteredSections.size(), 1u);
    EXPECT_EQ (c.filteredSections[0].meta.name, "Wide Glue");
    EXPECT_EQ (c.sectionInfoText.hasPreset, false);
    EXPECT_FALSE (c.applyButton.isEnabled());
}
