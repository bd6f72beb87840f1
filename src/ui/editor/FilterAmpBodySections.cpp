/*
 * Sets up and binds the two filter pages and the BODY, AMP ENV and UNISON rows, and keeps envelope
 * time texts right when an x10 switch changes. buildFilterAmpBodySections styles controls, fills
 * the selectors and connects the graphs; attachFilterAmpBodyControls then binds parameters and
 * installs value texts over those of the attachments. The texts read the x10 switches when they
 * are made, but a switch does not refresh a knob by itself. refreshEnvTimeModeText closes that gap
 * by comparing bit masks of the switches with the masks last shown.
 */
#include "ui/editor/VeskEditorContent.h"

#include "engine/voice/VoiceFilter.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/KnobValueText.h"
#include "ui/editor/PanelRowIds.h"

// The FILTER pages, BODY, AMP ENV and UNISON rows: styling, attachments and
// the value texts every envelope time knob of the panel shares.

namespace
{
const char* const filterCaptionTexts[8] = { "CUTOFF", "RESO", "ENV AMT", "ATK", "DEC", "SUS", "REL", "KEY TRACK" };
const char* const resoBankCaptionTexts[7] = { "MODES", "INHARM", "DAMP", "POSITION", "EXCITE", "SPREAD", "MIX" };
const char* const bodyCaptionTexts[8] = { "BODY", "Q", "F1 Hz", "G1", "F2 Hz", "G2", "F3 Hz", "G3" };
const char* const ampCaptionTexts[4] = { "ATK", "DEC", "SUS", "REL" };
const char* const unisonCaptionTexts[5] = { "VOICES", "DETUNE", "WIDTH", "BLEND", "PHASE" };
// Index 0 is the amp envelope and 1 plus the filter index is a filter envelope;
// refreshEnvTimeModeText also uses these as its three lowest bits.
const char* const timeModeIds[3] = { "aenvtimex", "fenvtimex", "f2_fenvtimex" };

// Positions in a filter page's main row and in the AMP and UNISON rows.
constexpr size_t attackSlot = 3, decaySlot = 4, releaseSlot = 6, phaseSlot = 4, voicesSlot = 0;
// Position 5, the sustain knob, is left out because it sets a level and not a time.
constexpr std::array<size_t, 3> timeSlots { attackSlot, decaySlot, releaseSlot };

/** A caption: text without notification, justified, dim. */
void setCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, vkDim);
}

/** An envelope graph: what it reads (attack, decay, sustain, release, x10 mode) and how it looks. */
void setUpEnvGraph (VeskEnvDisplay& graph, VeskAudioProcessor& processor, const juce::Image& frame, juce::Colour colour,
                    const std::array<juce::String, 5>& ids)
{
    // The graph keeps pointers to the processor and the frame image, so both must outlive it. The
    // five ids must come in the order attack, decay, sustain, release, x10 switch.
    graph.processor = &processor;
    graph.skinImage = &frame;
    graph.accentColour = colour;
    graph.paramIds = ids;
}

// Filter 0 has an empty prefix, so prefix plus "fattack" gives "fattack" for it and "f2_fattack"
// for filter 1.
juce::String filterPrefix (int filter) { return filter == 0 ? juce::String() : juce::String ("f2_"); }

/** Whether a switch parameter is on (above 0.5); a missing one is off. */
bool switchOn (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* value = state.getRawParameterValue (id);
    return value != nullptr && value->load() > 0.5f;
}
} // namespace

// Must run before attachFilterAmpBodyControls: a combo attachment selects by position, so the
// lists have to be filled by then.
void VeskEditorContent::buildFilterAmpBodySections()
{
    for (int f = 0; f < 2; ++f)
    {
        auto& page = filterPanels[(size_t) f];
        const auto colour = f == 0 ? vkDim : vkViolet;
        // Knobs, captions and texts come as three lists of eight in one order. The caption list
        // leaves out TYPE, which is set separately further down.
        const auto knobs = page.mainKnobs();
        const auto captions = page.mainCaptions();
        for (size_t k = 0; k < 8; ++k)
            styleKnob (*knobs[k], *captions[k], filterCaptionTexts[k], colour);
        for (size_t k = 0; k < 7; ++k)
            styleKnob (page.resoBankKnobs[k], page.resoBankCaptions[k], resoBankCaptionTexts[k], colour);
        styleKnob (page.resoGainKnob, page.resoGainCaption, "GAIN", colour);

        page.autoGainButton.setClickingTogglesState (true);
        page.autoGainButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        page.autoGainButton.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xD9));
        page.autoGainButton.getProperties().set ("winSkin", "fxtoggle");
        addAndMakeVisible (page.autoGainButton);

        // The graph draws the envelope these four knobs set, so a turn of one must redraw it. The
        // page is captured by reference, which holds because the pages are members of the panel.
        for (auto* knob : { &page.attackKnob, &page.decayKnob, &page.sustainKnob, &page.releaseKnob })
            knob->onValueChange = [&page] { page.envDisplay.repaint(); };
    }

    for (size_t k = 0; k < 8; ++k)
        styleKnob (bodyKnobs[k], bodyCaptions[k], bodyCaptionTexts[k], vkViolet);

    for (auto& page : filterPanels)
    {
        setCaption (page.captions[7], "TYPE");
        addAndMakeVisible (page.captions[7]);
        // The page's constructor already fills this list; the check keeps the types from being
        // added a second time.
        if (page.typeCombo.getNumItems() == 0)
            page.typeCombo.addItemList ({ "LP", "BP", "HP", "CMB", "LADDER", "DIODE", "FORMANT", "NOTCH", "PHASER", "RESO" }, 1);
        addAndMakeVisible (page.typeCombo);
    }

    for (auto& page : filterPanels)
    {
        // These lists are added without such a check, so this method may run only once for a
        // panel. Ids start at 1 because JUCE keeps 0 for no selection.
        page.slopeCombo.addItemList ({ "12 dB", "24 dB" }, 1);
        page.stagesCombo.addItemList ({ "2 ST", "4 ST", "6 ST", "8 ST" }, 1);
        page.shiftCombo.addItemList ({ "LOW", "MID", "HIGH" }, 1);
        page.materialCombo.addItemList ({ "HARMONIC", "ODD", "STIFF", "BUZZ", "CLANG", "TOLL", "THUD", "SHARD",
                                          "PRIME", "GOLDEN", "FIFTHS", "OCTAVES", "UNDERTONE", "CLUSTER", "SCATTER" },
                                        1);
        for (auto* combo : { &page.slopeCombo, &page.stagesCombo, &page.shiftCombo, &page.materialCombo })
            addAndMakeVisible (combo);
        setCaption (page.slopeCaption, "SLOPE");
        setCaption (page.stagesCaption, "STAGES");
        setCaption (page.shiftCaption, "SHIFT");
        setCaption (page.materialCaption, "MATERIAL");
        for (auto* caption : { &page.slopeCaption, &page.stagesCaption, &page.shiftCaption, &page.materialCaption })
            addAndMakeVisible (caption);
    }

    for (int f = 0; f < 2; ++f)
    {
        auto& graph = filterPanels[(size_t) f].envDisplay;
        const auto prefix = filterPrefix (f);
        setUpEnvGraph (graph, processor, VeskLookAndFeel::winFiltDisp, f == 0 ? vkDim : vkViolet,
                       { prefix + "fattack", prefix + "fdecay", prefix + "fsustain", prefix + "frelease",
                         prefix + "fenvtimex" });
        graph.isAmp = false;
        graph.filterIndex = f;
        addAndMakeVisible (graph);
    }

    for (auto& page : filterPanels)
    {
        setCaption (page.anchorCaption, "ANCHOR");
        addAndMakeVisible (page.anchorCaption);
        auto& anchor = page.anchorKnob;
        anchor.setSliderStyle (juce::Slider::IncDecButtons);
        // Whole note numbers from 0 to 127; this range stands only until the attachment brings the
        // parameter's own.
        anchor.setRange (0.0, 127.0, 1.0);
        anchor.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 22);
        anchor.setColour (juce::Slider::textBoxTextColourId, vkText);
        anchor.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
        anchor.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (anchor);
    }

    for (size_t k = 0; k < 4; ++k)
        styleKnob (ampKnobs[k], ampCaptions[k], ampCaptionTexts[k], vkDim);
    setUpEnvGraph (ampEnvDisplay, processor, VeskLookAndFeel::winModDisp, vkDim,
                   { "aattack", "adecay", "asustain", "arelease", "aenvtimex" });
    ampEnvDisplay.isAmp = true;
    addAndMakeVisible (ampEnvDisplay);
    // Replaces no attachment work: the attachments listen to the sliders separately, so this
    // callback is free for the redraw.
    for (auto& knob : ampKnobs)
        knob.onValueChange = [this] { ampEnvDisplay.repaint(); };

    for (size_t k = 0; k < 5; ++k)
        styleKnob (unisonKnobs[k], unisonCaptions[k], unisonCaptionTexts[k], vkDim);
}

// Needs attachEngineControls to have run before, because GL TIME from the CONTROLS row gets its
// time text here and a later attachment would overwrite it. Within the method the order is attach,
// install the text, wrap it for the curve, refresh.
void VeskEditorContent::attachFilterAmpBodyControls()
{
    auto& state = processor.getParameterState();
    const auto attach = [&state] (std::unique_ptr<SliderAtt>& slot, juce::Slider& slider, const juce::String& id) {
        slot.reset();
        slot = std::make_unique<SliderAtt> (state, id, slider);
    };
    const auto attachCombo = [&state] (std::unique_ptr<ComboAtt>& slot, juce::ComboBox& combo, const juce::String& id) {
        slot.reset();
        slot = std::make_unique<ComboAtt> (state, id, combo);
    };

    for (int f = 0; f < 2; ++f)
    {
        auto& page = filterPanels[(size_t) f];
        const auto prefix = filterPrefix (f);
        const auto knobs = page.mainKnobs();

        attach (page.knobAtts[0], page.cutoffKnob, prefix + veskrows::filter[0]);
        // Only the display side is replaced; the attachment's function for typed text stays until
        // the curve wrapping that follows.
        page.cutoffKnob.textFromValueFunction = [] (double value) { return veskknobtext::cutoffText (value); };
        wrapKnobTextForCurve (page.cutoffKnob, false);
        page.cutoffKnob.updateText();

        // Starts at 1 because cutoff, at index 0, was bound above along with its own text.
        for (size_t k = 1; k < 8; ++k)
            attach (page.knobAtts[k], *knobs[k], prefix + veskrows::filter[k]);
        attachCombo (page.typeAtt, page.typeCombo, prefix + "filttype");
        attach (page.anchorAtt, page.anchorKnob, prefix + "keytrack_anchor");
        attachCombo (page.slopeAtt, page.slopeCombo, prefix + "filtslope");
        attachCombo (page.stagesAtt, page.stagesCombo, prefix + "filtstages");
        attachCombo (page.shiftAtt, page.shiftCombo, prefix + "filtshift");
        attachCombo (page.materialAtt, page.materialCombo, prefix + "filtreso_material");
        for (size_t k = 0; k < 7; ++k)
            attach (page.resoBankAtts[k], page.resoBankKnobs[k], prefix + veskrows::resoBank[k]);
        attach (page.resoGainAtt, page.resoGainKnob, prefix + "filtreso_gain");
        page.autoGainAtt.reset();
        page.autoGainAtt = std::make_unique<ButtonAtt> (state, prefix + "filtreso_autogain", page.autoGainButton);

        // The MODES knob shows a count, so it is displayed without decimals.
        page.resoBankKnobs[0].setNumDecimalPlacesToDisplay (0);
        page.resoBankKnobs[0].updateText();

        // The resonance knob reads as the bank's ring time while the type is RESO.
        const veskknobtext::Pair own { page.resoKnob.textFromValueFunction, page.resoKnob.valueFromTextFunction };
        veskknobtext::install (page.resoKnob,
                               veskknobtext::resoDecay ([this, f] { return filterTypeValue (f) == veskvoice::filterReso; },
                                                        own));
        page.resoKnob.updateText();
        // Records the type these texts were made for, as the starting point for noticing a later
        // change.
        page.lastSeenType = filterTypeValue (f);
    }

    for (size_t k = 0; k < 8; ++k)
        attach (bodyAtts[k], bodyKnobs[k], veskrows::body[k]);
    for (size_t k = 0; k < 4; ++k)
        attach (ampAtts[k], ampKnobs[k], veskrows::amp[k]);
    for (size_t k = 0; k < 5; ++k)
        attach (unisonAtts[k], unisonKnobs[k], veskrows::unison[k]);

    auto& phase = unisonKnobs[phaseSlot];
    veskknobtext::install (phase, veskknobtext::choice ({ "SPREAD", "RANDOM", "FREE" }));
    phase.setNumDecimalPlacesToDisplay (0);
    phase.updateText();
    unisonKnobs[voicesSlot].setNumDecimalPlacesToDisplay (0);
    unisonKnobs[voicesSlot].updateText();

    // Plain time texts first (GL TIME keeps them), then the x10-aware ones
    // replace them on the envelope knobs: each knob's texts are wrapped for its
    // response curve exactly once, by the installer that has the last word.
    std::vector<juce::Slider*> timeKnobs;
    for (auto& page : filterPanels)
        for (auto slot : timeSlots)
            timeKnobs.push_back (page.mainKnobs()[slot]);
    // Index 2 is sustain, which is not a time.
    for (size_t k : { 0u, 1u, 3u })
        timeKnobs.push_back (&ampKnobs[k]);
    // This is GL TIME. It has no x10 switch, so it keeps the plain time text while the envelope
    // knobs get theirs replaced below.
    timeKnobs.push_back (&controlKnobs[9]);
    for (auto* knob : timeKnobs)
    {
        veskknobtext::install (*knob, veskknobtext::time());
        wrapKnobTextForCurve (*knob, true);
        knob->updateText();
    }

    for (size_t k : { 0u, 1u, 3u })
        installEnvTimeText (ampKnobs[k], timeModeIds[0]);
    // The filter index is shifted by one to skip the amp switch: filter 0 uses "fenvtimex" and
    // filter 1 "f2_fenvtimex".
    for (int f = 0; f < 2; ++f)
        for (auto slot : timeSlots)
            installEnvTimeText (*filterPanels[(size_t) f].mainKnobs()[slot], timeModeIds[1 + f]);
}

// The switch is looked up each time the text is made, so turning it changes the meaning of the
// same knob value. The id is captured by value, as the argument may be gone by then; the state is
// captured by reference and must outlive the knob's text functions. Installing replaces the plain
// text together with its wrapping, so the new text has to be wrapped again.
void VeskEditorContent::installEnvTimeText (juce::Slider& knob, const juce::String& modeId)
{
    auto& state = processor.getParameterState();
    veskknobtext::install (knob, veskknobtext::timeWithMode ([&state, modeId] { return switchOn (state, modeId); }));
    wrapKnobTextForCurve (knob, true);
    knob.updateText();
}

// Meant to be called repeatedly: it rebuilds two masks and touches the knobs only when one differs
// from the mask last shown. The two groups are independent, so a change in one does not rewrite
// the texts of the other.
void VeskEditorContent::refreshEnvTimeModeText()
{
    auto& state = processor.getParameterState();
    // The readers are built on the first call and kept, so later calls need not put the ids
    // together again.
    if (procScaleSwitches.empty())
    {
        juce::StringArray procIds, timeIds (timeModeIds, 3);
        for (int n = 1; n <= 12; ++n)
        {
            // The order of adding fixes the bit numbers. LFO n has bits 2n - 2 and 2n - 1 in the
            // first mask, so "lfo3_p2x10" is bit 5. In the second mask the three envelope switches
            // take bits 0 to 2 and LFO n takes bit 2 + n, so "lfo12_timex" is bit 14. The loops
            // over 24 and 15 below depend on these counts.
            procIds.add ("lfo" + juce::String (n) + "_p1x10");
            procIds.add ("lfo" + juce::String (n) + "_p2x10");
            timeIds.add ("lfo" + juce::String (n) + "_timex");
        }
        procScaleSwitches = veskui::ParamReader (state, procIds);
        envTimeSwitches = veskui::ParamReader (state, timeIds);
    }
    int procMask = 0;
    for (size_t k = 0; k < 24; ++k)
        if (procScaleSwitches.on (k))
            procMask |= 1 << k;
    // One changed switch refreshes both amount knobs of every LFO, which avoids working out which
    // bit moved. The cast skips a knob that is not found or is not a slider.
    if (procMask != procScaleMaskShown)
    {
        procScaleMaskShown = procMask;
        for (int n = 1; n <= 12; ++n)
            for (auto* stage : { "_p1amt", "_p2amt" })
                if (auto* knob = dynamic_cast<juce::Slider*> (findMidiKnob ("lfo" + juce::String (n) + stage)))
                    knob->updateText();
    }

    int mask = 0;
    for (size_t k = 0; k < 15; ++k)
        if (envTimeSwitches.on (k))
            mask |= 1 << k;
    // Nothing below is needed while the switches stand as last shown. Setting envTimeModeMask to
    // -1, as finishTimeTextsAndEngineMode does, gets past this test.
    if (mask == envTimeModeMask)
        return;
    envTimeModeMask = mask;

    for (size_t k : { 0u, 1u, 3u })
        ampKnobs[k].updateText();
    for (auto& page : filterPanels)
        for (auto slot : timeSlots)
            page.mainKnobs()[slot]->updateText();
    // HOLD is refreshed with the other three because it is a time as well, unlike the sustain
    // level.
    for (auto& module : lfoModules)
        for (auto* knob : { &module.atkKnob, &module.holdKnob, &module.decKnob, &module.relKnob })
            knob->updateText();
    // The graphs read the x10 switches too, through the fifth id given to them, so their curves
    // must be redrawn even though no knob has moved.
    ampEnvDisplay.repaint();
    for (auto& page : filterPanels)
        page.envDisplay.repaint();
}
