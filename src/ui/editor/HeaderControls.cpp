#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/SkinImages.h"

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
} // namespace

void VeskEditorContent::buildHeaderControls()
{
    auto& settings = processor.settings();
    const auto flag = [&settings] (const char* key, bool fallback) { return settings.getInt (key, fallback ? 1 : 0) != 0; };

    // The preset box: its marquee, the empty text and its three clicks.
    scrollPresetNames = flag ("scrollPresetNames", true);
    presetBox.marqueeEnabled = scrollPresetNames;
    presetBox.setColour (juce::ComboBox::textColourId, vkText);
    addAndMakeVisible (presetBox);
    refreshPresetBox();
    presetBox.onChange = [this] {
        const int id = presetBox.getSelectedId();
        if (id >= 1 && id <= (int) presetEntries.size())
            loadPreset (presetEntries[(size_t) id - 1], false, false);
    };
    presetBox.onRightClick = [this] { showPresetNameMenu(); };
    presetBox.onLeftClick = [this] { openPresetBrowser(); };
    showPresetCurrent();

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

    // The slider-drag and undo-gesture listeners are installed with the panel's other listeners.
    helpMouseListener.owner = this;
    addMouseListener (&helpMouseListener, true);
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
    exportButton.onClick = [this] { exportWavetable(); };
    importButton.onClick = [this] { importWavetable(); };
    sampleButton.onClick = [this] { showSampleMenu(); };
    refineButton.onClick = [this] { refineImportedEstimate(); };

    followRefineAvailable();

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
        if (locked && bpmField.editor.isVisible())
            bpmField.cancelEdit(); // a tempo being typed gives way to the clock's
        bpmField.repaint();
    }
    if (tapButton.active == locked)
    {
        tapButton.active = ! locked;
        tapButton.setEnabled (! locked);
        if (locked)
            tapButton.flash = 0.0f;
        tapTempo.clear();
        tapButton.repaint();
    }
    showTempo (locked ? processor.externalClockTempo() : processor.getStandaloneTempo());
}

void VeskEditorContent::followRefineAvailable()
{
    // A sample import leaves an estimate to refine; a literal wavetable import takes it away.
    const bool refinable = processor.refineSource.refineAvailable;
    if (refineButton.isVisible() != refinable || refineButton.isEnabled() != refinable)
    {
        refineButton.setVisible (refinable);
        refineButton.setEnabled (refinable);
    }
}

void VeskEditorContent::followHeaderState()
{
    refreshStandaloneHeader();
    followRefineAvailable();
    followPresetModified();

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
