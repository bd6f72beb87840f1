#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/settings/FolderMemory.h"

// The header row: the preset box and buttons, undo and redo, panic, help, the
// settings gear, the stand-alone tempo header and the WAVETABLE display's
// render-scale button, with the view flags the panel reads when it is built.

namespace
{
void colourButton (juce::Button& button, juce::Colour text)
{
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::textColourOffId, text);
}

/** A house menu at the mouse, aimed at `target`; the answer reaches `picked` while the panel lives. */
void showMenuFor (VeskEditorContent& panel, juce::Component& target, const juce::PopupMenu& menu,
                  std::function<void (int)> picked)
{
    juce::Component::SafePointer<VeskEditorContent> safe (&panel);
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition(),
                           [safe, picked = std::move (picked)] (int id) {
                               if (safe != nullptr)
                                   picked (id);
                           });
}

/** Whether an engine's SHAPE selector holds DRAW. */
bool playsDrawnCycle (VeskAudioProcessor& processor)
{
    for (const char* id : { "shape", "shape_b" })
        if (auto* value = processor.getParameterState().getRawParameterValue (id))
            if (juce::roundToInt (value->load()) == 7)
                return true;
    return false;
}
} // namespace

void VeskEditorContent::buildHeaderControls()
{
    auto& settings = processor.settings();
    const auto flag = [&settings] (const char* key, bool fallback) { return settings.getInt (key, fallback ? 1 : 0) != 0; };

    // The preset box: its marquee, the empty text and its three clicks.
    scrollPresetNames = flag ("scrollPresetNames", true);
    presetBox.marquee = scrollPresetNames;
    if (presetBox.getTextWhenNothingSelected() != "PRESET")
    {
        presetBox.setTextWhenNothingSelected ("PRESET");
        presetBox.repaint();
    }
    presetBox.setColour (juce::ComboBox::textColourId, vkText);
    addAndMakeVisible (presetBox);
    refreshPresetBox();
    presetBox.onChange = [this] {
        const int id = presetBox.getSelectedId();
        if (id >= 1 && id <= (int) presetEntries.size())
            loadPreset (presetEntries[(size_t) id - 1], false, false);
    };
    presetBox.onPopupClick = [this] (const juce::MouseEvent&) { showPresetNameMenu(); };
    presetBox.onPlainClick = [this] { openPresetBrowser(); };

    wireHeaderButtons();
    refreshListenUi();

    // Help: the button toggles hover help; the overlays lie above every child added before them.
    helpButton.setClickingTogglesState (true);
    helpButton.getProperties().set ("glyphFontHeight", 15.0);
    colourButton (helpButton, vkDim);
    helpButton.setColour (juce::TextButton::buttonOnColourId, vkViolet.withAlpha ((juce::uint8) 0xD9));
    helpButton.onClick = [this] { applyHelpMode(); };
    addAndMakeVisible (helpButton);
    addAndMakeVisible (midiArmOverlay);
    addAndMakeVisible (helpOverlay);

    // View flags, read from the per-user settings; zebra is decided once per process.
    pauseAnimOnDrag = flag ("pauseAnimOnDrag", false);
    highContrast = flag ("highContrast", false);
    modChainOpen = flag ("modChainOpen", false);
    int undecided = -1;
    globalZebraMode.compare_exchange_strong (undecided, flag ("zebra", false) ? 1 : 0);
    zebra = globalZebraMode.load() != 0;
    hidePlayheadTrails = flag ("hidePlayheadTrails", false);
    syncMultShowLive = flag ("syncMultShowLive", true);
    keyShortcuts = flag ("keyShortcuts", true);
    const auto& state = processor.getParameterState().state;
    showBodyAlways = (int) state.getProperty ("showBodyAlways", 0) != 0;

    colourButton (gearButton, vkDim);
    gearButton.getProperties().set ("winSkin", "square");
    gearButton.onClick = [this] { showSettingsMenu(); };
    addAndMakeVisible (gearButton);

    setupStandaloneHeader();
    followHeaderState();

    addMouseListener (&sliderDragListener, true);

    // The render-scale button of the WAVETABLE display.
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        displayScaleButton.setColour (id, juce::Colours::transparentBlack);
    displayScaleButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    displayScaleButton.setColour (juce::TextButton::textColourOffId, vkDim);
    displayScaleButton.onClick = [this] { stepDisplayRenderScale(); };
    addAndMakeVisible (displayScaleButton);
    displayRenderScale = snapRenderScale ((double) state.getProperty ("displayRenderScale", 1.0));
    if (displayScaleButton.getButtonText() != renderScaleCaption (displayRenderScale))
    {
        displayScaleButton.setButtonText (renderScaleCaption (displayRenderScale));
        displayScaleButton.repaint();
    }

    addMouseListener (&helpMouseListener, true);
    addMouseListener (&undoGestureListener, true);
}

void VeskEditorContent::wireHeaderButtons()
{
    juce::Button* row[] = { &prevPresetButton, &nextPresetButton, &saveButton,  &deleteButton, &resetButton,
                            &exportButton,     &importButton,     &sampleButton, &refineButton, &starButton };
    for (auto* button : row)
    {
        colourButton (*button, vkDim);
        addAndMakeVisible (button);
    }

    prevPresetButton.onClick = [this] { stepPreset (-1); };
    prevPresetButton.setTooltip ("Previous preset (browser's current list, or the whole library).");
    nextPresetButton.onClick = [this] { stepPreset (1); };
    nextPresetButton.setTooltip ("Next preset (browser's current list, or the whole library).");
    starButton.onClick = [this] { toggleFavoritePreset(); };
    starButton.setTooltip ("Toggle favorite for the loaded preset.");
    refreshPresetFavStar();
    saveButton.onClick = [this] { savePreset (false); };
    deleteButton.onClick = [this] { deleteLoadedPreset(); };
    resetButton.onClick = [this] { resetToDefaults(); };
    exportButton.onClick = [this] { chooseWavetableExport(); };
    importButton.onClick = [this] { openWavetableImport(); };
    sampleButton.onClick = [this] { showSampleMenu(); };
    refineButton.onClick = [this] { refineImportedEstimate(); };

    const bool refinable = processor.refineSource.refineAvailable;
    refineButton.setVisible (refinable);
    refineButton.setEnabled (refinable);

    for (auto* arrow : { &undoButton, &redoButton })
    {
        colourButton (*arrow, vkDim);
        addAndMakeVisible (arrow);
    }
    undoButton.onClick = [this] { undoOrRedo (false); };
    redoButton.onClick = [this] { undoOrRedo (true); };

    colourButton (panicButton, juce::Colour (0xFFFF0000));
    panicButton.onClick = [this] { processor.panicRequested.store (true); };
    addAndMakeVisible (panicButton);
}

// Stand-alone tempo header --------------------------------------------------------------

void VeskEditorContent::setupStandaloneHeader()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    standaloneHeaderShown = true;

    bpmField.background = loadSkinImage ("VeskBpm.png");
    tapButton.background = loadSkinImage ("VeskTap.png");
    bpmField.repaint();
    tapButton.repaint();
    showProcessorTempo();

    bpmField.onTempoChange = [this] (double bpm) { tempoEntered (bpm); };
    tapButton.onTap = [this] { tapTempoPressed(); };
    addAndMakeVisible (bpmField);
    addAndMakeVisible (tapButton);
    refreshStandaloneHeader();
}

void VeskEditorContent::refreshStandaloneHeader()
{
    if (! standaloneHeaderShown)
        return;
    // While an external clock drives the tempo, the field only shows it and TAP takes no taps.
    const bool locked = processor.followsExternalClock();
    if (bpmField.dimmed != locked)
    {
        bpmField.dimmed = locked;
        bpmField.repaint();
    }
    if (tapButton.active == locked)
    {
        tapButton.active = ! locked;
        tapButton.setEnabled (! locked);
        if (locked)
            tapTempo.clear();
        tapButton.repaint();
    }
}

void VeskEditorContent::followHeaderState()
{
    refreshStandaloneHeader();

    // The gear is lit while a tuning other than the standard one is in force, and marked when an update is known.
    const bool tuned = processor.isMtsActiveForUi() || ! processor.isTuningStandard();
    const bool newer = updateKnownNewer();
    if (gearButton.bottomBadge != tuned || gearButton.topBadge != newer)
    {
        gearButton.bottomBadge = tuned;
        gearButton.topBadge = newer;
        gearButton.repaint();
    }
}

// Preset box and buttons ---------------------------------------------------------------

void VeskEditorContent::showPresetNameMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "SHOW IN FOLDER");
    menu.addItem (2, "UPDATE PRESET", currentPresetFile != juce::File());
    menu.addItem (3, "CANCEL");
    showMenuFor (*this, presetBox, menu, [this] (int id) { presetNameMenuPicked (id); });
}

void VeskEditorContent::presetNameMenuPicked (int itemId)
{
    if (itemId == 1)
        VeskDialogs::revealToUser (currentPresetFile != juce::File() ? currentPresetFile : presetsDir());
    else if (itemId == 2)
        savePreset (true);
}

void VeskEditorContent::toggleFavoritePreset()
{
    if (currentPresetFile == juce::File())
        return;
    const auto key = currentPresetFile.getRelativePathFrom (presetsDir()).replaceCharacter ('\\', '/');
    VeskPresetLib::toggleFavorite (processor.settings(), key);
    refreshPresetFavStar();
    veskservicecalls::report ("refreshLibrary");
}

void VeskEditorContent::deleteLoadedPreset()
{
    if (currentPresetFile == juce::File())
    {
        veskservicecalls::report ("clearPresetMeta");
        refreshPresetBox();
        showPresetCurrent();
        return;
    }
    VeskDialogs::AlertRequest request;
    request.title = "DELETE PRESET";
    request.message = "Are you sure you want to delete '" + currentPresetFile.getFileNameWithoutExtension()
                      + "'?\n\nIt is moved to the system trash, not permanently deleted.";
    request.buttons = { "YES", "NO" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = this;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    VeskDialogs::showAlert (request, [safe] (int button) {
        if (safe != nullptr && button == 0)
            veskservicecalls::report ("deletePresetFile " + safe->currentPresetFile.getFullPathName());
    });
}

// Wavetable and sample buttons ------------------------------------------------------------

void VeskEditorContent::chooseWavetableExport()
{
    VeskDialogs::ChooserRequest request;
    request.title = "Export Wavetable (WAV)";
    request.initial = VeskFolderMemory::lastBrowseDir ("exportDir").getChildFile ("Vesk.wav");
    request.patterns = "*.wav";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    VeskDialogs::launchFileChooser (request, [safe] (const juce::Array<juce::File>& chosen) {
        if (safe == nullptr || chosen.isEmpty())
            return;
        VeskFolderMemory::rememberBrowseDir ("exportDir", chosen.getFirst());
        veskservicecalls::report ("exportWavetable " + chosen.getFirst().getFullPathName());
    });
}

void VeskEditorContent::openWavetableImport()
{
    ensureSampleBrowser();
    veskservicecalls::report ("openSampleBrowser IMPORT " + VeskFolderMemory::lastBrowseDir ("importDir").getFullPathName());
}

void VeskEditorContent::showSampleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "FILE...");
    menu.addItem (2, "INPUT...");
    menu.addItem (3, "STOP LISTENING");
    menu.addSeparator();
    menu.addItem (4, "CANCEL");
    showMenuFor (*this, sampleButton, menu, [this] (int id) {
        if (id == 1)
            veskservicecalls::report ("chooseSampleFile");
        else if (id == 2)
            veskservicecalls::report ("openListenPanel");
        else if (id == 3)
            processor.listenSettings.listenOn.store (false, std::memory_order_relaxed);
        if (id >= 1 && id <= 3)
            refreshListenUi();
    });
}

void VeskEditorContent::refineImportedEstimate()
{
    if (playsDrawnCycle (processor))
    {
        VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "REFINE",
                                      "This patch plays the sample's exact harmonic levels through a DRAW cycle, so "
                                      "there are no descriptors to refine. Edit the cycle in the DRAW editor, or set "
                                      "SHAPE back to a generated shape and use the descriptor knobs.");
        return;
    }
    if (! processor.refineSource.refineAvailable)
    {
        VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "REFINE",
                                      "Import a wavetable first - Refine improves the last imported file's estimate.");
        return;
    }
    juce::MouseCursor::showWaitCursor();
    processor.refineEngines (false);
    juce::MouseCursor::hideWaitCursor();
}
