#include "ui/editor/VeskEditorContent.h"

#include "engine/voice/VoiceFilter.h"
#include "processor/PluginProcessor.h"
#include "processor/audition/SnapshotAudition.h"
#include "ui/common/EmbeddedIcons.h"
#include "ui/common/HouseColours.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/VeskPresetBrowser.h"

int veskLiveEditorCount = 0;
std::atomic<int> globalZebraMode { -1 };

namespace
{
/** Takes the value box off every slider under the component. A slider builds
    its box anew whenever its look changes; a panel on its way out drops the
    boxes first, so taking its looks away builds none only to delete it. */
void dropValueBoxes (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            slider->setTextBoxStyle (juce::Slider::NoTextBox, ! slider->isTextBoxEditable(), slider->getTextBoxWidth(),
                                     slider->getTextBoxHeight());
        dropValueBoxes (*child);
    }
}
} // namespace


VeskEditorContent::VeskEditorContent (VeskAudioProcessor& p)
    : modDisplay (p),
      inputBMeter (p),
      processor (p),
      fxTypeWatcher (p.getParameterState())
{
    // Panel registration.
    ++veskLiveEditorCount;
    setOpaque (true);
    setLookAndFeel (&mainLookAndFeel);
    VeskDialogs::registerHouseLookAndFeel (mainLookAndFeel);
    setWantsKeyboardFocus (true);

    migrateLegacyModPresetsIfNeeded();

    logoDrawable = veskEmbeddedDrawable ("tarvol_logo_svg", { { juce::Colours::white, juce::Colour (0xFFA6A6A6) } });
    titleDrawable = veskEmbeddedDrawable ("VeskTitle_svg", { { juce::Colour (0xFF53FF40), juce::Colour (0xFF7BA54C) },
                                                         { juce::Colours::white, juce::Colour (0xFFC4C4C4) } });
    lockIcon = veskEmbeddedDrawable ("Lock_svg", { { juce::Colours::white, vkAcid } });
    lockOpenIcon = veskEmbeddedDrawable ("LockOpen_svg", { { juce::Colours::white, vkAcid } });

    buildEngineSections();
    buildHeaderControls();

    slotColour = { vkViolet,
                   juce::Colour (0xFF2AD7FF), juce::Colour (0xFFFFB855), juce::Colour (0xFFFF69D1),
                   juce::Colour (0xFF55FFCA), juce::Colour (0xFFFF905F), juce::Colour (0xFFB6F13A),
                   juce::Colour (0xFF4F9BFF), juce::Colour (0xFFFF5C82), juce::Colour (0xFFFFD23A),
                   juce::Colour (0xFF52E06B), juce::Colour (0xFF8C9BFF) };
    addAndMakeVisible (modDrawer);
    buildModSlotModules();
    buildModSharedControls();
    wireModDrawerCallbacks();
    buildModSectionButtons();
    buildFilterAmpBodySections();
    attachEngineControls();
    attachFilterAmpBodyControls();
    finishTimeTextsAndEngineMode();
    setupFxModules();

    fxTypeWatcher.onChange = [this] { resyncFxTypes(); };
    juce::StringArray watched;
    for (const auto& module : fxModules)
        if (module.hasType && module.typeParamId.isNotEmpty())
            watched.add (module.typeParamId);
    watched.addArray ({ "filttype", "f2_filttype", "fxRez_snap" });
    fxTypeWatcher.attach (watched);

    setupPostModules();
    setupPlayControls();

    readCollapseFlags();

    readBodyRowFlags();
    resoRowShown = filterTypeValue (filter2ActiveShown ? filterPage : 0) == veskvoice::filterReso;

    applySectionVisibility();
    processor.editorPresent = true;
    setupHelpText();
    installPanelListeners();
    syncPlayOrderSeqDim (playSlotBinder.valueOf ("play_mode") >= 0.5f);
    pollClock = std::make_unique<PanelPollClock> (
        *this, [this] { timerCallback(); },
        PanelPollClock::Rider { [this] (bool riding) { processor.rideMessagePolls (riding); },
                                [this] (double nowMs) { processor.runMessagePollsIfDue (nowMs); } });
    scrollFlushTimer.callback = [this] { applyPendingScroll(); };
    setSize (designWidth, totalHeight());
    loadSkinImages();
    // The slots the patch has active are known from the start: taken now, the
    // first poll sees no change that was never made, and so never moves the
    // focus away from a slot the user picked before it ran.
    followSlotActivity();
}

VeskEditorContent::~VeskEditorContent()
{
    // An audition still playing gives back what it changed: the patch the
    // host keeps is the user's, not the trial's.
    for (auto* audition : { sectionAudition.get(), mutateAudition.get() })
        if (audition != nullptr)
            audition->stop();
    // The browser uses the panel's look and calls back into the panel.
    presetBrowser.reset();
    fxTypeWatcher.detach();
    midiDisarm();
    scrollFlushTimer.stopTimer();
    pollClock.reset();

    processor.reactiveSkin = false;
    processor.monoCheck = false;
    processor.limitDelta = false;
    processor.imageTapEnabled = false;

    const int panelsLeft = --veskLiveEditorCount;

    removeMouseListener (&helpMouseListener);
    removeMouseListener (&undoGestureListener);
    removeMouseListener (&sliderDragListener);
    for (auto& module : lfoModules)
        module.title.removeMouseListener (&lfoTitleListener);
    juce::Component* hovered[] = { &modRandButton, &fxRandButton, &fxModules[0].polyButton,
                                   &fxModules[1].polyButton, &fxModules[2].polyButton, &fxModules[3].polyButton };
    for (size_t i = 0; i < randHoverListeners.size(); ++i)
        hovered[i]->removeMouseListener (&randHoverListeners[i]);

    postEqDisplay.analyserLive = false;
    processor.eqTapEnabled = false;
    postEqDisplay.spectrumValid = false;
    postEqDisplay.liveCurve = false;

    processor.editorPresent = false;

    dropValueBoxes (*this);
    seedKnob.setLookAndFeel (nullptr);
    setEngineBLookAndFeel (nullptr);
    setLookAndFeel (nullptr);

    // Alerts drawn with this panel's look move to the newest panel left.
    VeskDialogs::unregisterHouseLookAndFeel (mainLookAndFeel);

    // The face images are shared by every panel of the process: only the last one releases them.
    if (panelsLeft == 0)
    {
        veskskin::clearSlots();
        veskskin::releaseSharedSheets();
    }
}

void VeskEditorContent::setEngineBLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    for (auto& knob : engineKnobs[1])
        knob.setLookAndFeel (lookAndFeel);
    shapeCombos[1].setLookAndFeel (lookAndFeel);
    shapeCombos[3].setLookAndFeel (lookAndFeel);
    for (auto* knob : { &pulseKnobs[1], &crushKnobs[1], &cycleKnobs[1], &weightKnobs[1], &airKnobs[1], &meshKnobs[1],
                        &panKnobs[1], &shapeAmountKnobs[1] })
        knob->setLookAndFeel (lookAndFeel);
    blendSliders[1].setLookAndFeel (lookAndFeel);

    auto& f2 = filterPanels[1];
    for (auto* knob : f2.mainKnobs())
        knob->setLookAndFeel (lookAndFeel);
    for (auto& knob : f2.resoBankKnobs)
        knob.setLookAndFeel (lookAndFeel);
    f2.resoGainKnob.setLookAndFeel (lookAndFeel);
    f2.anchorKnob.setLookAndFeel (lookAndFeel);
    for (auto* combo : { &f2.typeCombo, &f2.materialCombo, &f2.slopeCombo, &f2.stagesCombo, &f2.shiftCombo })
        combo->setLookAndFeel (lookAndFeel);
    f2.autoGainButton.setLookAndFeel (lookAndFeel);
}

void VeskEditorContent::resyncFxTypes()
{
    auto& parameters = processor.getParameterState();
    for (auto& module : fxModules)
    {
        if (! module.hasType)
            continue;
        juce::Array<int> ids;
        for (int i = 0; i < module.typeCombo.getNumItems(); ++i)
            if (module.typeCombo.getItemId (i) != 0)
                ids.add (module.typeCombo.getItemId (i));
        auto* value = parameters.getRawParameterValue (module.typeParamId);
        const int index = juce::jlimit (0, juce::jmax (0, ids.size() - 1),
                                        value != nullptr ? juce::roundToInt (value->load()) : 0);
        if (module.typeCombo.getSelectedItemIndex() != index)
            module.typeCombo.setSelectedId (ids.isEmpty() ? 0 : ids[index], juce::dontSendNotification);
    }
    layoutFxDetail();
    repaint (fxDetailRect);
    refreshFxTypeDormantMarkers();
    onFilterTypeChanged();
}
