/*
 * Wires the resonator's widgets to the parameters and holds the actions they start. setupRezModule
 * fills the group from a knob table, whose row order fixes the slot number shared by the knobs,
 * their attachments, pages, masks and modulation targets. Boxes, toggles and knobs change
 * parameters through attachments, while the display's size, range and scale texts go through
 * setRezParamIndex. Paging writes a property of the state and lays the detail area out again, and
 * openRezPopout creates the analyser window or brings it to the front.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskClicks.h"

#include <cstring>

// The RERE8R module's own controls, set up with the other effect modules: the
// option boxes, the two toggles, three pages of eight knobs and the display's
// clickable texts. Which of them show is the FX DETAIL layout's business.

namespace
{
// One knob's place in the module: page 0 to 2, and place 0 to 7 within that page.
struct RezKnobRow
{
    const char* id;
    const char* caption;
    int page, place, modeMask; // mode mask: bit n for MODE choice n, 0 = every mode
};

// Bits 1 to 4 cover ROOT, CHORD, SCALE and SIDECHAIN, leaving out KEYS (mode 0); bit 4 alone is
// SIDECHAIN.
constexpr int rootChordScaleSidechain = 0b11110, sidechainOnly = 0b10000;

// The knobs in slot order; every place of every page is used once.
const RezKnobRow rezKnobRows[] = {
    { "fxRez_root", "ROOT", 0, 0, rootChordScaleSidechain },
    { "fxRez_decay", "DECAY", 0, 1, 0 },
    { "fxRez_partials", "PARTIALS", 0, 2, 0 },
    { "fxRez_stretch", "STRETCH", 0, 3, 0 },
    { "fxRez_shift", "SHIFT", 0, 4, 0 },
    { "fxRez_width", "WIDTH", 0, 5, 0 },
    { "fxRez_tilt", "TILT", 0, 6, 0 },
    { "fxRez_oddeven", "ODD/EVEN", 0, 7, 0 },
    { "fxRez_bloom", "BLOOM", 1, 0, 0 },
    { "fxRez_drift", "DRIFT", 1, 1, 0 },
    { "fxRez_driftrate", "DRIFT RATE", 1, 2, 0 },
    { "fxRez_spread", "SPREAD", 1, 3, 0 },
    { "fxRez_strum", "STRUM", 1, 4, 0 },
    { "fxRez_unison", "UNISON", 1, 5, 0 },
    { "fxRez_detune", "DETUNE", 1, 6, 0 },
    { "fxRez_gate", "GATE", 2, 0, 0 },
    { "fxRez_gaterel", "GATE REL", 2, 1, 0 },
    { "fxRez_duck", "DUCK", 2, 2, 0 },
    { "fxRez_duckrel", "DUCK REL", 2, 3, 0 },
    { "fxRez_input", "INPUT", 2, 6, 0 },
    { "fxRez_output", "OUTPUT", 2, 7, 0 },
    { "fxRez_scsens", "SC SENS", 2, 4, sidechainOnly },
    { "fxRez_scglide", "SC GLIDE", 2, 5, sidechainOnly },
    { "fxRez_sccut", "SC CUT", 1, 7, sidechainOnly },
};
// Setup fills one slot per row with no bounds check of its own, so the table may not outgrow the
// group's arrays. Three pages of eight make 24.
static_assert (std::size (rezKnobRows) == VeskEditorContent::FxModuleUI::maxKnobs);

// Searches the target list by id. A parameter that is no modulation target gives -1, which
// rezPageHasRouting skips.
int targetIndexOf (const char* id)
{
    for (size_t t = 0; t < kAllTargetsVec.size(); ++t)
        if (std::strcmp (kAllTargetsVec[t].id, id) == 0)
            return (int) t;
    return -1;
}

void showCentredCaption (juce::Component& panel, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, vkDim);
    panel.addAndMakeVisible (label);
}
} // namespace

// Expects group.knobCount to be 0 on entry: rows are appended at that count, and the same number
// indexes rezKnobTargets. A second call on the same group would carry on past the last slot.
void VeskEditorContent::setupRezModule (FxModuleUI& group)
{
    auto& state = processor.getParameterState();
    const auto accent = kFxAccent[6];
    group.hasRezSelectors = true;

    const auto optionBox = [&] (juce::ComboBox& box, std::unique_ptr<ComboAtt>& att, const juce::StringArray& names,
                                const char* id) {
        // The items must be in the box before the attachment is made, because the attachment
        // selects the parameter's current choice at once. Ids start at 1, as JUCE keeps 0 for no
        // selection.
        box.addItemList (names, 1);
        box.setColour (juce::ComboBox::textColourId, vkText);
        addAndMakeVisible (box);
        att = std::make_unique<ComboAtt> (state, id, box);
    };
    // Takes the names from the parameter itself, so the box cannot drift from it; a parameter that
    // is missing or not a choice gives an empty list.
    const auto choicesOf = [&] (const char* id) {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id));
        return choice != nullptr ? choice->choices : juce::StringArray();
    };
    showCentredCaption (*this, group.chordCaption, "CHORD");
    // The attachment matches items to choices by position, so a list written out here must keep
    // the parameter's order and count.
    optionBox (group.chordCombo, group.chordAtt, { "MAJ", "MIN", "5TH", "SUS2", "SUS4", "MAJ7", "MIN7", "OCT" },
               "fxRez_chord");
    showCentredCaption (*this, group.timbreCaption, "TIMBRE");
    optionBox (group.timbreCombo, group.timbreAtt, { "FLAT", "ENGINE A", "ENGINE B", "MORPH" }, "fxRez_timbre");
    optionBox (group.scaleCombo, group.scaleAtt, choicesOf ("fxRez_scale"), "fxRez_scale");
    optionBox (group.snapCombo, group.snapAtt, choicesOf ("fxRez_snap"), "fxRez_snap");

    const std::pair<juce::TextButton*, const char*> toggles[] = { { &group.firstToggle, "fxRez_freeze" },
                                                                  { &group.limitToggle, "fxRez_limit" } };
    for (size_t k = 0; k < 2; ++k)
    {
        auto& button = *toggles[k].first;
        group.hasToggle[k] = true;
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
        button.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0xD9));
        addAndMakeVisible (button);
        group.toggleAtts[k] = std::make_unique<ButtonAtt> (state, toggles[k].second, button);
    }
    group.firstToggle.setButtonText ("FREEZE");

    // The page button is always drawn lit; which half is clicked picks the direction.
    showCentredCaption (*this, group.pageCaption, "PAGE");
    auto& page = group.pageButton;
    page.setClickingTogglesState (false);
    page.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    page.setColour (juce::TextButton::buttonOnColourId, accent.withAlpha ((juce::uint8) 0xE6));
    page.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    page.setToggleState (true, juce::dontSendNotification);
    page.onStep = [this] (int d) { stepRezPage (d); };
    page.wantsContrastText = [this] { return highContrast; };
    addAndMakeVisible (page);

    rezModeMouse.onPopupClick = [this] (const juce::MouseEvent&) { showRezSideChainMenu(); };
    // The true also reports clicks on the box's child components, which would otherwise not reach
    // this listener.
    group.typeCombo.addMouseListener (&rezModeMouse, true);

    // -1 means no target, so slots read before they are filled count as unmodulated.
    rezKnobTargets.fill (-1);
    for (const auto& row : rezKnobRows)
    {
        const auto k = (size_t) group.knobCount++;
        styleKnob (group.knobs[k], group.knobCaptions[k], row.caption, accent);
        group.knobAtts[k] = std::make_unique<SliderAtt> (state, row.id, group.knobs[k]);
        group.knobTypeFilter[k] = -1;
        group.knobParamIds[k] = row.id;
        group.knobPage[k] = row.page;
        group.knobColumn[k] = row.place;
        group.knobModeMask[k] = row.modeMask;
        rezKnobTargets[k] = targetIndexOf (row.id);
    }

    const auto lettering = veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.06f);
    for (auto* item : rezDisplay.items())
        item->font = lettering;
    rezDisplay.font = lettering;

    for (int size = 0; size < 3; ++size)
        rezDisplay.sizeItems[(size_t) size].onClick = [this, size] { setRezParamIndex ("fxRez_size", size, "RERE8R SIZE"); };
    // A click wraps and the wheel stops at the ends: from 4 a click goes to 1, while a wheel step
    // up stays at 4 and so changes nothing. If the parameter is missing, 2 is assumed.
    const auto stepRange = [this] (int d, bool wraps) {
        auto* range = processor.getParameterState().getRawParameterValue ("fxRez_range");
        const int r = range != nullptr ? juce::roundToInt (range->load()) : 2;
        const int next = wraps ? (r < 4 ? r + 1 : 1) : juce::jlimit (1, 4, r + d);
        setRezParamIndex ("fxRez_range", next, "RERE8R RANGE");
    };
    rezDisplay.rangeItem.onClick = [stepRange] { stepRange (1, true); };
    rezDisplay.rangeItem.onWheel = [stepRange] (int d) { stepRange (d, false); };
    rezDisplay.scaleItem.onClick = [this] { showRezScaleMenu(); };
    rezDisplay.popoutTriangle.active = true;
    rezDisplay.popoutTriangle.onClick = [this] { openRezPopout(); };
    // Added hidden; the layout decides when it shows.
    addChildComponent (rezDisplay);

    const int storedPage = state.state.getProperty ("fxRezPage", 0);
    // The stored page comes from saved state and could hold any number, so it is clamped before it
    // is used as a page.
    rezFocusedPage = juce::jlimit (0, 2, storedPage);
}

// Sets a parameter from a value in its own units and makes the change one named undo step. An
// unknown id does nothing.
void VeskEditorContent::setRezParamIndex (const char* paramId, int index, const char* undoName)
{
    auto* param = processor.getParameterState().getParameter (paramId);
    if (param == nullptr)
        return;
    // Hosts work with 0 to 1: in a parameter with three choices, index 1 becomes 0.5.
    const float target = param->convertTo0to1 ((float) index);
    if (std::abs (target - param->getValue()) < 1.0e-6f)
        return; // a non-change opens no undo step
    // The transaction is opened before the write so that the change lands in the new undo step.
    // The gesture pair tells the host that this is one complete edit.
    processor.getUndoManager().beginNewTransaction (undoName);
    param->beginChangeGesture();
    param->setValueNotifyingHost (target);
    param->endChangeGesture();
}

// Moves one page and wraps round. Only the sign of direction counts, and 0 steps forward.
void VeskEditorContent::stepRezPage (int direction)
{
    const int step = direction < 0 ? -1 : 1;
    // Adding 3 before the second modulo handles the step back from page 0: -1 becomes 2. From page
    // 2 a step forward gives 0.
    const int page = juce::jlimit (0, 2, ((rezFocusedPage + step) % 3 + 3) % 3);
    // The page travels with the host state but is a view choice: no undo step.
    processor.getParameterState().state.setProperty ("fxRezPage", page, nullptr);
    if (page == rezFocusedPage)
        return;
    rezFocusedPage = page;
    layoutFxDetail();
    repaint (fxDetailRect.getIntersection (getLocalBounds()));
}

void VeskEditorContent::openRezPopout()
{
    // A window already showing is only brought to the front, so its frozen picture and other view
    // settings stay as they are.
    if (veskPopoutShowing (popouts.rezPopout))
    {
        popouts.rezPopout->toFront (true);
        return;
    }
    auto& window = VeskPanelPopouts::ensure (popouts.rezPopout, "rezPopout");
    window.setLookAndFeel (&mainLookAndFeel);
    window.setName ("RERE8R");
    // Must be set before restoreUi, which returns at once without a processor.
    window.content.processor = &processor;
    window.content.restoreUi();
    openPopout (window);
    window.content.grabKeyboardFocus();
    // Restoring the settings does not lay anything out, so this applies the restored waterfall
    // switch and presets, and measures the captions with the look-and-feel set above.
    window.content.layoutAll();
}

void VeskEditorContent::RezModeMouse::mouseDown (const juce::MouseEvent& e)
{
    if (onPopupClick && veskclick::isPopupClick (e))
        onPopupClick (e);
}
