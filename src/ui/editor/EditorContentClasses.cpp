/*
 * Holds the behaviour of small helper types nested in the editor panel: a slider attachment that
 * tags its knob, the filter and FX control sets, mouse handling for titles and buttons, and a
 * parameter listener. The mouse types turn presses into panel calls or callbacks. The attachment
 * and the listener pair their set-up with a clean-up, so controls can be bound again to other
 * parameters.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskClicks.h"

VeskEditorContent::SliderAtt::SliderAtt (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                         juce::Slider& s)
    : attachment (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, s)),
      slider (&s),
      paramId (id)
{
    // The slider carries the id of the parameter it shows, so that code holding only the component
    // can find out which parameter it is.
    s.getProperties().set ("midiParam", id);
}

// The slider is used here through a plain pointer, so it must outlive this object.
VeskEditorContent::SliderAtt::~SliderAtt()
{
    // A slider re-attached to another parameter keeps that one's name.
    if (slider->getProperties()["midiParam"].toString() == paramId)
        slider->getProperties().remove ("midiParam");
    attachment.reset();
}

VeskEditorContent::FilterPanelUI::FilterPanelUI()
{
    typeCombo.addItemList ({ "LP", "BP", "HP", "CMB", "LADDER", "DIODE", "FORMANT", "NOTCH", "PHASER", "RESO" }, 1);
}

// The order is shared with the caption texts and the row ids, which are paired with these knobs by
// index. Moving an entry here alone would give a knob another one's caption and parameter.
std::array<VeskKnob*, 8> VeskEditorContent::FilterPanelUI::mainKnobs()
{
    return { &cutoffKnob, &resoKnob, &envAmountKnob, &attackKnob, &decayKnob, &sustainKnob, &releaseKnob, &keyTrackKnob };
}

std::array<juce::Label*, 8> VeskEditorContent::FilterPanelUI::mainCaptions()
{
    // The TYPE caption sits between REL and KEY TRACK in the caption list.
    return { &captions[0], &captions[1], &captions[2], &captions[3],
             &captions[4], &captions[5], &captions[6], &captions[8] };
}

VeskEditorContent::FxModuleUI::FxModuleUI()
{
    // -1 stands for no type and no page, so index 0 is not mistaken for one already set.
    knobTypeFilter.fill (-1);
    knobPage.fill (-1);
    for (auto* c : std::initializer_list<juce::Component*> { &mainKnob, &mainCaption, &typeCombo, &typeCaption,
                                                              &pageButton, &pageCaption, &syncButton, &syncSlash,
                                                              &firstToggle, &limitToggle, &extraCombo, &extraCaption,
                                                              &polyButton, &oversamplingButton, &oversamplingCaption })
        c->setVisible (false);
    for (auto& knob : knobs)
        knob.setVisible (false);
    for (auto& caption : knobCaptions)
        caption.setVisible (false);
}

void VeskEditorContent::LfoTitleListener::mouseDown (const juce::MouseEvent& e)
{
    // The clicked title is found by comparing addresses; a click from another component matches
    // none and leaves the focus alone.
    for (int k = 0; k < (int) panel.lfoModules.size(); ++k)
        if (e.eventComponent == &panel.lfoModules[(size_t) k].title)
            panel.setFocusedLfo (k);
}

void VeskEditorContent::XyEdgeButton::mouseDown (const juce::MouseEvent& e)
{
    // The action runs on the press itself, and TextButton's own mouseDown is not called, so its
    // press and toggle handling does not start.
    if (veskclick::isPopupClick (e.mods))
    {
        if (onRightClick)
            onRightClick();
    }
    else if (onLeftClick)
        onLeftClick();
}

void VeskEditorContent::XyEdgeButton::paint (juce::Graphics& g)
{
    juce::TextButton::paint (g);
    if (! remapped || g.getClipBounds().isEmpty())
        return;
    // The dashes run 8 pixels in from both sides, 3 pixels above the bottom edge: a 60 by 20
    // button gets a line from x 8 to 52 at y 17. The max calls keep tiny buttons from giving
    // negative lengths.
    const float yl = (float) std::max (getHeight() - 4, 0) + 1.0f;
    juce::Path line;
    line.startNewSubPath (8.0f, yl);
    line.lineTo (8.0f + (float) std::max (getWidth() - 16, 0), yl);
    juce::Path dashed;
    const float dashes[] = { 3.0f, 2.0f };
    juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, line, dashes, 2);
    if (dashed.isEmpty())
        return;
    g.setColour (lineColour.withAlpha ((juce::uint8) 0xD9));
    g.fillPath (dashed);
}

void VeskEditorContent::AssignButton::mouseDown (const juce::MouseEvent& e)
{
    // A popup click never presses the button, also without a callback: the
    // release would otherwise toggle it or run its click.
    if (veskclick::isPopupClick (e))
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::TextButton::mouseDown (e);
}

void VeskEditorContent::FxTypeWatcher::attach (const juce::StringArray& idsToWatch)
{
    // The old ids are released before the list is replaced; afterwards they would be lost and
    // their listeners could not be removed.
    detach();
    ids = idsToWatch;
    for (const auto& id : ids)
        parameters.addParameterListener (id, this);
}

void VeskEditorContent::FxTypeWatcher::detach()
{
    for (const auto& id : ids)
        parameters.removeParameterListener (id, this);
    ids.clear();
    // Cancelled last, when no listener is left that could trigger another update.
    cancelPendingUpdate();
}
