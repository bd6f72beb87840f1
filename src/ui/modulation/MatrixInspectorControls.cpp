/*
 * On each layout pass the selected MOD slot is compared with what the current cells were built
 * for, the cells are rebuilt if they no longer fit, and computeInspGeom then gives the positions
 * at which components are shown. The order matters: the geometry counts the cells, reads whether
 * the source has a rate and measures captions that the rebuild sets. Parameter knobs work through
 * attachments, the pad knobs write to the processor directly, and the OUTPUT box goes through
 * setPlayOutputFromInspector, which posts another rebuild to the message loop.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseKnobStyle.h"
#include "ui/common/VeskWindowKnob.h"
#include "ui/common/VeskZoomAwareCombo.h"

// The inspector's live controls: the knobs and boxes of the inspected MOD
// slot's own parameters, rebuilt when another tile is selected or the slot's
// kind of controls changes, and the placing, showing and hiding of every
// inspector component on each layout pass.

struct VeskModMatrix::InspSyncKnob : VeskWindowKnob
{
    InspSyncKnob()
    {
        // The slider forwards its text box's mouse events here, so a popup click there asks too.
        onRightClick = [this] (const juce::MouseEvent&) {
            if (onContext)
                onContext();
        };
    }

    // May stay empty, and the right click then does nothing; the rebuild fills it in for the NUM
    // and DEN knobs.
    std::function<void()> onContext;
};

namespace
{
using Source = tarvol::SourceType;

// These are the same four sources for which the rebuild adds the rate group, so the sync toggle
// and the rate knobs appear together. A new source with a rate has to be added in both places.
bool hasRate (Source t) { return t == Source::lfo || t == Source::step || t == Source::pachinko || t == Source::mseg; }

bool syncOnIn (VeskAudioProcessor& p, int slot)
{
    // Parameter names count slots from 1, so slot 0 reads lfo1_syncon. An unknown name gives null
    // and counts as sync off.
    const auto* v = p.getParameterState().getRawParameterValue ("lfo" + juce::String (slot + 1) + "_syncon");
    return v != nullptr && v->load() > 0.5f;
}

// Areas that computeInspGeom leaves unset are still shifted with the rest, so a size of zero, not
// the position, marks them as unused.
bool hasArea (juce::Rectangle<float> r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }
} // namespace

void VeskModMatrix::styleInspLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, vkDim);
    label.setFont (lettersFontOf (11.0f));
}

void VeskModMatrix::styleInspKnobRaw (juce::Slider& slider, juce::Colour colour)
{
    veskStyleHouseKnob (slider, colour);
}

// Adds the cells in display order and records in the inspCtl fields what they were built for. The
// old cells go first, so a slot out of range or a null processor leaves none behind.
void VeskModMatrix::rebuildModInspectorControls (int slot)
{
    inspCells.clear();
    if (slot < 0 || proc == nullptr || slot >= (int) nodes.size())
    {
        // No valid tile index equals -1, so the next tile selected is sure to trigger a rebuild in
        // layoutInspector.
        inspCtlSlot = -1;
        return;
    }
    auto& state = proc->getParameterState();
    const auto prefix = "lfo" + juce::String (slot + 1) + "_";
    const auto colour = slotColours != nullptr && slot <= 11 ? slotColours[slot] : vkDim;
    // Keeps the index within the 12 engine slots: tile 14 would read slot 11. layoutInspector
    // clamps the same way, so its comparison looks at the same slot.
    const auto& c = proc->getModEngine().slots[(size_t) juce::jmin (slot, 11)];
    const auto type = c.source.get();
    inspCtlSlot = slot;
    inspCtlKind = (int) type;
    // Sync and step domain change which knobs exist, not just their values, so both are remembered
    // beside the source type.
    inspCtlSyncOn = syncOnIn (*proc, slot);
    inspCtlStepDomain = c.playStepDomain.get();
    inspCtlHasRate = hasRate (type);

    const auto lighter = colour.interpolatedWith (juce::Colours::white, 0.6f);
    const bool bi = c.bipolar.get();
    polarityToggle.setToggleState (bi, juce::dontSendNotification);
    // computeInspGeom measures this caption to size the button, so the text must be set before the
    // geometry is computed.
    if (polarityToggle.getButtonText() != (bi ? "BI" : "UNI"))
        polarityToggle.setButtonText (bi ? "BI" : "UNI");
    polarityToggle.setColour (juce::TextButton::buttonColourId, vkBgMid);
    polarityToggle.setColour (juce::TextButton::textColourOffId, colour);
    polarityToggle.setColour (juce::TextButton::textColourOnId, lighter);
    polarityToggle.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0x4C));
    modSyncToggle.setColour (juce::TextButton::textColourOffId, vkDim);
    modSyncToggle.setColour (juce::TextButton::textColourOnId, lighter);
    modSyncToggle.setColour (juce::TextButton::buttonOnColourId, colour.withAlpha ((juce::uint8) 0x4C));
    const bool bypassed = c.bypass.get();
    modBypassToggle.setToggleState (bypassed, juce::dontSendNotification);
    modBypassToggle.setButtonText (bypassed ? "ENABLE MOD" : "BYPASS MOD");
    modBypassToggle.setColour (juce::TextButton::buttonColourId,
                               bypassed ? vkBypassRed.withAlpha ((juce::uint8) 0x40) : vkBgMid);
    modBypassToggle.setColour (juce::TextButton::textColourOffId, bypassed ? vkBypassRed : vkDim);
    modBypassToggle.setColour (juce::TextButton::textColourOnId, vkBypassRed.interpolatedWith (juce::Colours::white, 0.5f));
    modBypassToggle.setColour (juce::TextButton::buttonOnColourId, vkBypassRed.withAlpha ((juce::uint8) 0x4C));

    // The old attachment must go before the new one is made. Otherwise both would listen to the
    // toggle, and the new slot's initial value would be passed on to the old slot's parameter.
    modSyncAttachment.reset();
    if (inspCtlHasRate && state.getParameter (prefix + "syncon") != nullptr)
        modSyncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, prefix + "syncon",
                                                                                                   modSyncToggle);

    // Both components become children while the local pointers still own them, then ownership
    // moves into inspCells. Callers use the returned reference before they add another cell.
    const auto addCell = [this] (std::unique_ptr<juce::Component> control, const juce::String& caption) -> InspCell& {
        InspCell cell;
        cell.label = std::make_unique<juce::Label>();
        styleInspLabel (*cell.label, caption);
        addAndMakeVisible (*control);
        addAndMakeVisible (*cell.label);
        cell.control = std::move (control);
        inspCells.push_back (std::move (cell));
        return inspCells.back();
    };
    // Role 0 is a plain knob; 1 and 2 are the numerator and denominator of the sync ratio, whose
    // right click asks for the sync menu. A parameter that the state does not know leaves the knob
    // visible but unattached.
    const auto knob = [&] (const juce::String& caption, const juce::String& key, int role) -> InspCell& {
        std::unique_ptr<VeskWindowKnob> k;
        if (role == 0)
            k = std::make_unique<VeskWindowKnob>();
        else
        {
            auto sync = std::make_unique<InspSyncKnob>();
            sync->onContext = [this, slot, numerator = role == 1] {
                if (onShowSyncMenu)
                    onShowSyncMenu (slot, numerator, this);
            };
            k = std::move (sync);
        }
        const auto id = prefix + key;
        styleInspKnobRaw (*k, colour);
        k->setMidiParam (id);
        if (helpTextForParam)
            k->setTooltip (helpTextForParam (id));
        // Taken before the move. The knob keeps its heap address when the cell takes it over, so
        // the pointer still serves the attachment.
        auto* slider = k.get();
        auto& cell = addCell (std::move (k), caption);
        if (state.getParameter (id) != nullptr)
            cell.sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, *slider);
        return cell;
    };
    const auto depth = [&] {
        auto& cell = knob ("MOD DEPTH", "depth", 0);
        // Replaces the help text that the knob lambda may have set.
        static_cast<juce::Slider&> (*cell.control).setTooltip ("This MOD's own DEPTH. At 0 it silences every routing it drives.");
    };
    // MOD DEPTH first, then the source's own knobs as (caption, key).
    const auto depthThen = [&] (std::initializer_list<std::pair<const char*, const char*>> knobs) {
        depth();
        for (const auto& [caption, key] : knobs)
            knob (caption, key, 0);
    };
    // Sync swaps one cell for two: an LFO has three cells when free (SHAPE, RATE, MOD DEPTH) and
    // four when synced, which starts a second row of three.
    const auto rateGroup = [&] {
        if (inspCtlSyncOn)
        {
            knob ("NUM", "syncnum", 1);
            knob ("DEN", "syncden", 2);
        }
        else
            knob ("RATE", "rate", 0);
    };
    const auto box = [&] (const juce::String& caption, std::initializer_list<const char*> items) -> juce::ComboBox& {
        auto combo = std::make_unique<VeskZoomAwareCombo>();
        // Item ids start at 1 because a ComboBox uses 0 for no selection.
        int id = 1;
        for (const auto* item : items)
            combo->addItem (item, id++);
        auto* b = combo.get();
        addCell (std::move (combo), caption);
        return *b;
    };
    const auto pad = [&] (const juce::String& caption, bool isX) {
        auto slider = std::make_unique<juce::Slider>();
        styleInspKnobRaw (*slider, colour);
        slider->setRange (0.0, 1.0, 0.001);
        const int s = juce::jlimit (0, 11, slot);
        // The starting value is set before onValueChange is assigned, so building the knob never
        // moves the pad.
        slider->setValue ((isX ? proc->xyPadX : proc->xyPadY)[(size_t) s].load (std::memory_order_relaxed),
                          juce::dontSendNotification);
        auto* raw = slider.get();
        // Only the live position moves: the patch keeps it when it is saved.
        raw->onValueChange = [this, raw, s, isX] {
            const float v = juce::jlimit (0.0f, 1.0f, (float) raw->getValue());
            // setXyPad takes both axes, so the other one is read afresh at each move. With Y at
            // 0.8, turning PAD X to 0.25 sends (0.25, 0.8).
            const float other = juce::jlimit (0.0f, 1.0f, (isX ? proc->xyPadY : proc->xyPadX)[(size_t) s].load());
            proc->setXyPad (s, isX ? v : other, isX ? other : v);
        };
        addCell (std::move (slider), caption);
    };

    // The order of calls here is the order of the cells on screen, three to a row. A source type
    // without a case gets no cells.
    switch (type)
    {
        case Source::lfo:
        {
            // The attachment maps the parameter to items by position, so the order and number of
            // these names must match the parameter's choices.
            auto& shape = box ("SHAPE", { "SINE", "TRI", "SAW", "SQUARE", "STEPPY RND", "CURVY RND", "BROWN RND",
                                          "PERLIN RND", "LORENZ", "ROSSLER" });
            // The last cell is still the SHAPE box here; after rateGroup it would be a knob.
            if (state.getParameter (prefix + "shape") != nullptr)
                inspCells.back().comboAttachment =
                    std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, prefix + "shape", shape);
            rateGroup();
            depth();
            break;
        }
        case Source::step:
        case Source::pachinko:
        case Source::mseg:
            rateGroup();
            depth();
            break;
        case Source::env:
            depthThen ({ { "ATTACK", "atk" }, { "DECAY", "dec" }, { "SUSTAIN", "sus" }, { "RELEASE", "rel" } });
            break;
        case Source::context: depth(); break;
        case Source::macro: depthThen ({ { "MACRO", "macro" } }); break;
        case Source::follow: depthThen ({ { "ATTACK", "fatk" }, { "RELEASE", "frel" }, { "GAIN", "fgain" } }); break;
        case Source::xy:
            depth();
            pad ("PAD X", true);
            pad ("PAD Y", false);
            break;
        case Source::play:
        {
            depth();
            auto& output = box ("OUTPUT", { "TIMBRE A", "TIMBRE B", "VELOCITY", "ACCENT", "HARMONIC" });
            // Output 0 to 4 becomes id 1 to 5. The handler is assigned afterwards, so showing the
            // stored choice does not start an undo transaction.
            output.setSelectedId (c.playOutput.get() + 1, juce::dontSendNotification);
            // The box owns this handler, so the captured reference lasts as long as the handler
            // does.
            output.onChange = [this, slot, &output] { setPlayOutputFromInspector (slot, output.getSelectedItemIndex()); };
            if (inspCtlStepDomain)
                knob ("SMOOTH", "playsmooth", 0);
            break;
        }
    }
}

// Changes the engine slot first and then has the engine write its configuration to the state with
// the undo manager, so output and polarity belong to one transaction.
void VeskModMatrix::setPlayOutputFromInspector (int slot, int output)
{
    if (proc == nullptr)
        return;
    auto& undo = proc->getUndoManager();
    undo.beginNewTransaction ("Set MOD " + juce::String (slot + 1) + " Output");
    auto& engine = proc->getModEngine();
    if (slot >= 0 && slot < 12)
    {
        auto& c = engine.slots[(size_t) slot];
        // A box with nothing selected reports index -1, which becomes output 0.
        const int p = juce::jlimit (0, 4, output);
        c.playOutput = p;
        if (c.source.get() == Source::play)
            c.bipolar = p < 2; // the timbre outputs swing both ways
    }
    engine.writeNodeConfigToState (proc->getParameterState().state, &undo);
    // The box that called here is one of the cells: they are rebuilt once its change handling is over.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VeskModMatrix> (this), slot] {
        // The component may be gone, or another tile selected, by the time this runs; in both
        // cases there is nothing left to refresh.
        if (safe != nullptr && safe->inspCtlSlot == slot)
        {
            // Called directly because layoutInspector does not compare output or polarity, and the
            // polarity button is refreshed in the rebuild. The layout that follows gives the new
            // cells their bounds.
            safe->rebuildModInspectorControls (slot);
            safe->layoutInspector();
        }
    });
}

void VeskModMatrix::layoutInspector()
{
    // Kind 1 selects a MOD tile and kind 3 a routing, with selection.a as the index into nodes or
    // routes.
    const bool tileSelected = selection.kind == 1 && selection.a >= 0 && selection.a < (int) nodes.size();
    if (tileSelected && proc != nullptr)
    {
        const int s = selection.a;
        const auto& c = proc->getModEngine().slots[(size_t) juce::jmin (s, 11)];
        if (s != inspCtlSlot || (int) c.source.get() != inspCtlKind || syncOnIn (*proc, s) != inspCtlSyncOn
            || c.playStepDomain.get() != inspCtlStepDomain)
            rebuildModInspectorControls (s);
    }
    else
        inspCtlSlot = -1;

    // Has to follow the rebuild above, or knob areas would be counted from the previous cells.
    const auto g = computeInspGeom();
    inspDialRect = g.forRoute ? g.dialArea : juce::Rectangle<float>();
    // The geometry sets forRoute from the selection kind alone, so the index needs its own check
    // before routes is read.
    const bool routeValid = g.forRoute && selection.a >= 0 && selection.a < (int) routes.size();
    const bool slotValid = g.forSlot && selection.a >= 0 && selection.a < (int) nodes.size();

    const auto band = inspectorBand();
    // The 24 is the inset of 12 above and below the band.
    const bool bandOpen = graphArea.getHeight() - 24.0f > 0.0f;
    // A partial overlap is enough, so a control scrolled halfway past the edge keeps its full
    // bounds and stays shown.
    const auto inBand = [&] (juce::Rectangle<float> r) {
        const auto overlap = r.getIntersection (band);
        return bandOpen && hasArea (r) && hasArea (overlap);
    };
    const auto place = [&] (juce::Component& c, juce::Rectangle<float> r, bool condition) {
        const bool shown = condition && inBand (r);
        if (shown)
            c.setBounds (r.toNearestInt());
        c.setVisible (shown);
    };

    if (routeValid)
    {
        const auto& r = routes[(size_t) selection.a];
        // computeInspGeom picks the same word from ownBypass when it sizes this button.
        routeBypassButton.setButtonText (r.ownBypass ? "ENABLE" : "BYPASS");
        routeBypassButton.setColour (juce::TextButton::buttonColourId,
                                     r.ownBypass ? vkBypassRed.withAlpha ((juce::uint8) 0x40) : vkBgMid);
        routeBypassButton.setColour (juce::TextButton::textColourOffId, r.ownBypass ? vkBypassRed : vkDim);
        routeRemapButton.setColour (juce::TextButton::buttonColourId,
                                    r.remapOn ? vkViolet.withAlpha ((juce::uint8) 0x59) : vkBgMid);
        routeRemapButton.setColour (juce::TextButton::textColourOffId, r.remapOn ? vkText : vkDim);
        routeResetRemapButton.setEnabled (r.remapOn);
    }
    place (routeBypassButton, g.routeBypassArea, routeValid);
    place (routeInvertButton, g.routeInvertArea, routeValid);
    place (routeRemapButton, g.routeRemapArea, routeValid);
    place (routeResetRemapButton, g.routeResetRemapArea, routeValid);
    place (routeRemoveButton, g.routeRemoveArea, routeValid);
    place (openInDrawerButton, g.openInDrawerArea, slotValid);
    place (polarityToggle, g.polarityArea, slotValid);
    place (modBypassToggle, g.modBypassArea, slotValid);
    place (modSyncToggle, g.modSyncArea, slotValid && inspCtlHasRate);

    // Each cell is shown or hidden once, to where it ends: this runs on every
    // tick, and a control hidden and shown again asks for a repaint each time.
    for (size_t i = 0; i < inspCells.size(); ++i)
    {
        auto& cell = inspCells[i];
        // When the cells do not belong to the selected slot the geometry returns no knob areas,
        // and leftover cells are hidden here.
        const bool shown = slotValid && i < g.knobCells.size() && inBand (g.knobCells[i]);
        if (shown)
        {
            const auto k = g.knobCells[i];
            cell.label->setBounds (k.withHeight (14.0f).toNearestInt());
            // A cell is 92 high with its control area starting at 16. A box 24 high is centred in
            // the remaining 76, so it starts 42 below the cell's top, while a knob fills the 76.
            if (dynamic_cast<juce::ComboBox*> (cell.control.get()) != nullptr)
                cell.control->setBounds (juce::Rectangle<float> (k.getX(), k.getY() + 16.0f + (k.getHeight() - 16.0f) / 2.0f - 12.0f,
                                                                 k.getWidth(), 24.0f)
                                             .toNearestInt());
            else
                cell.control->setBounds (k.withTrimmedTop (16.0f).toNearestInt());
        }
        cell.control->setVisible (shown);
        cell.label->setVisible (shown);
    }
}
