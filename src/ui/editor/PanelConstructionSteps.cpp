#include "ui/editor/VeskEditorContent.h"

#include "platform/ContainedPaths.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/SectionFolders.h"

void VeskEditorContent::buildModSlotModules() { setUpLfoModules(); }
void VeskEditorContent::buildModSharedControls()
{
    // The three modulation overlays: over the sections, inside the MOD drawer
    // (which opens ASSIGN TO menus of its own, the sync multipliers') and in
    // the PLAY pattern window.
    for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
    {
        overlay->setProcessor (&processor);
        overlay->setSlotColours (slotColour);
        wireModOverlayCommon (*overlay);
    }
    // The overlay over the sections shows and edits the routings on the
    // knobs; layout keeps it on top of everything it covers.
    addAndMakeVisible (mainOverlay);

    // MOD drawer children shared by the twelve modules: the drawer layout
    // places and shows them for the shown slot.
    for (juce::Component* c : { (juce::Component*) &modDisplay, (juce::Component*) &inputBMeter,
                                (juce::Component*) &drawerOverlay })
        modDrawer.addAndMakeVisible (c);
    for (juce::Component* c : { (juce::Component*) &xyPad, (juce::Component*) &xyPopOutButton,
                                (juce::Component*) &macrosPopOutButton })
        modDrawer.addChildComponent (c);
}

void VeskEditorContent::loadSkinImages()
{
    // The sheets are decoded once per process and shared while any panel lives;
    // the section sheets only once something draws them (`SkinSheets`).
    xyWindowSkin = veskskin::sharedSheet ("Vesk_WIN_XY.png");
    xyPad.background = xyWindowSkin;
    xyPad.repaint();
    mainLookAndFeel.knobWell = veskskin::sharedSheet ("Vesk_KNOB_WELL.png");
    veskskin::fillSlots();

    const auto skin = [] (juce::Component& c, const char* face) { c.getProperties().set ("winSkin", face); };
    for (auto* button : { &saveButton, &deleteButton, &exportButton, &importButton, &sampleButton, &refineButton,
                          &resetButton })
        skin (*button, "button");
    for (juce::Component* c : { (juce::Component*) &helpButton, (juce::Component*) &undoButton,
                                (juce::Component*) &redoButton, (juce::Component*) &panicButton })
        skin (*c, "square");
    skin (presetBox, "preset");
    skin (randomizeButton, "modsavedel");
    skin (seedKnob, "seed");
    for (auto& page : filterPanels)
        for (juce::Component* c : { (juce::Component*) &page.typeCombo, (juce::Component*) &page.anchorKnob,
                                    (juce::Component*) &page.slopeCombo, (juce::Component*) &page.stagesCombo,
                                    (juce::Component*) &page.shiftCombo, (juce::Component*) &page.materialCombo })
            skin (*c, "filtcombo");
    for (auto& key : keyButtons)
        skin (key, "engkey");
    skin (shapeCombos[0], "filtcombo");
    skin (shapeCombos[1], "filtcombo");

    // Knob frames: cut once per process, when a knob first needs them; both
    // look-and-feels share the frames.
    mainLookAndFeel.knobFramesShared = true;
    engineBLookAndFeel.knobWell = mainLookAndFeel.knobWell;
    engineBLookAndFeel.knobFramesShared = true;

    // The first panel of the process decides the skin mode.
    const int offered = processor.settings().getInt ("skin", 0) > 0 ? 1 : 0;
    int undecided = -1;
    veskcarapace::globalSkinMode().compare_exchange_strong (undecided, offered);
    applySkinMode (veskcarapace::globalSkinMode().load());
}

juce::File VeskEditorContent::presetsDir() const { return VeskPaths::presetsDir(); }

juce::File VeskEditorContent::sectionsRootDir() const
{
    auto root = vesksections::sectionsRoot();
    root.createDirectory();
    return root;
}

void veskMoveLegacyModPresets (const juce::File& oldFolder, const juce::File& newFolder)
{
    if (! oldFolder.isDirectory())
        return;
    newFolder.createDirectory();
    for (const auto& file : oldFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        const auto target = veskplatform::paths::childOf (newFolder, file.getFileName());
        if (target != juce::File() && ! target.exists())
            file.moveFileTo (target);
    }
    if (oldFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 0)
        oldFolder.deleteFile();
}

void VeskEditorContent::migrateLegacyModPresetsIfNeeded()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto oldFolder = vesksections::legacyModulationFolder();
    if (oldFolder.isDirectory())
        veskMoveLegacyModPresets (oldFolder, vesksections::familyFolder (vesksections::modulation));
}
