/*
 * Keeps a stack of collapsible sections in step with its flags: the flags decide the section
 * heights, the sum of the heights sizes the component, and the same flags decide which controls
 * show. setSectionCollapsed pushes a change out to the state and the settings, while
 * followSectionFlags pulls changes in from the state and the parameters. Both update the flags
 * first, then visibility, then bounds, because the later steps read the flags. Engine dimming and
 * the skin mode are separate switches that leave the heights alone.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

namespace
{
struct SectionRule
{
    const char* key;
    bool collapsedByDefault;
};

// By section index: MODULATION, FILTER, AMP ENV, WAVETABLE, CONTROLS, ENGINES, EFFECTS, POST, PLAY, FM.
constexpr SectionRule sectionRules[10] = {
    { "lfoCollapsed", true },      { "filterCollapsed", true }, { "ampCollapsed", true },
    { "displayCollapsed", false }, { "ctrlCollapsed", false },  { "enginesCollapsed", false },
    { "fxCollapsed", true },       { "postCollapsed", true },   { "playCollapsed", true },
    { "fmCollapsed", true },
};
} // namespace

// The section must be 0..9, as the table is indexed without a check. The key names both the state
// property and the saved setting, so renaming one loses stored choices.
const char* VeskEditorContent::collapseKey (int section) { return sectionRules[section].key; }

bool VeskEditorContent::collapsedByDefault (int section) { return sectionRules[section].collapsedByDefault; }

const std::array<int, 10>& VeskEditorContent::stackOrder()
{
    // Top to bottom on screen, which differs from the index order of the rule table. Each section
    // must appear exactly once, or totalHeight miscounts.
    static const std::array<int, 10> order { Wavetable, Engines, Controls, Fm, Play, AmpEnv, Filter, Modulation,
                                             Effects, Post };
    return order;
}

// A preview of 0 or more wins over the focused slot; the clamp keeps the result a valid index into
// the 12 slots.
int VeskEditorContent::shownSlot() const { return juce::jlimit (0, 11, previewSlot >= 0 ? previewSlot : focusedSlot); }

int VeskEditorContent::modDrawerHeight() const
{
    const auto& slot = processor.getModEngine().slots[(size_t) shownSlot()];
    // An xy source gets the tall drawer even while the chain is closed.
    if (! modChainOpen && slot.source != tarvol::SourceType::xy)
        return 191;
    const int func = slot.func;
    // The tallest drawer needs both a func of 1..4 and a B input that is set; func 2 with
    // inputBType 0 still gives 302.
    return func >= 1 && func <= 4 && slot.inputBType != 0 ? 346 : 302;
}

int VeskEditorContent::sectionHeight (int section) const
{
    // A collapsed section keeps its header, so it never drops to zero height.
    if (sectionCollapsed[(size_t) section])
        return headerHeight;
    switch (section)
    {
        case Wavetable: return 206;
        case Engines: return 423;
        case Controls: return harmonicBodyShown ? 232 : 130;
        case Fm: return 130;
        case Play: return 247;
        case AmpEnv: return 141;
        // The two optional rows add up independently: 130 with neither, 229 with one, 328 with
        // both.
        case Filter: return 130 + (bodyFilterShown ? 99 : 0) + (resoRowShown ? 99 : 0);
        case Modulation: return headerHeight + modDrawerHeight() + 6;
        case Effects: return 262;
        case Post: return 312;
        default: return headerHeight;
    }
}

int VeskEditorContent::totalHeight() const
{
    int height = topStripHeight + 10;
    for (int section : stackOrder())
        height += sectionHeight (section);
    return height;
}

// Stores the flag first, since the visibility pass and totalHeight both read it. Position and
// width stay as they are; only the height follows.
void VeskEditorContent::setSectionCollapsed (int section, bool collapsed)
{
    sectionCollapsed[(size_t) section] = collapsed;
    // The null undo manager keeps folding a section out of the undo history.
    processor.getParameterState().state.setProperty (collapseKey (section), collapsed, nullptr);
    processor.settings().setValue (collapseKey (section), collapsed ? 1 : 0);
    applySectionVisibility();
    setBounds (getX(), getY(), getWidth(), totalHeight());
    repaint();
}

void VeskEditorContent::applySectionVisibility()
{
    const auto expanded = [this] (int section) { return ! sectionCollapsed[(size_t) section]; };
    // Takes any number of control arrays and sets every element of each to one visibility.
    const auto show = [] (bool visible, auto&... groups) {
        const auto apply = [visible] (auto& group) {
            for (auto& c : group)
                c.setVisible (visible);
        };
        (apply (groups), ...);
    };

    modDrawer.setVisible (expanded (Modulation));
    applyFilterPanelVisibility();
    // The body row needs its own flag as well as an open section, matching the 99 px that
    // sectionHeight adds for it.
    show (expanded (Filter) && bodyFilterShown, bodyKnobs, bodyCaptions);
    show (expanded (AmpEnv), ampKnobs, ampCaptions, unisonKnobs, unisonCaptions);
    ampEnvDisplay.setVisible (expanded (AmpEnv));
    show (expanded (Controls), controlKnobs, controlCaptions);
    show (expanded (Fm), fmKnobs, fmCaptions);
    show (expanded (Controls) && harmonicBodyShown, hbodyKnobs, hbodyCaptions);

    const bool engines = expanded (Engines);
    for (auto& row : engineKnobs)
        show (engines, row);
    for (auto& row : engineCaptions)
        show (engines, row);
    // The small shape-influence knobs stay hidden: the BLEND sliders stand in for them.
    show (false, shapeAmountKnobs);
    show (engines, shapeCombos, shapeCaptions, blendSliders, pulseKnobs, pulseCaptions, crushKnobs, crushCaptions,
          cycleKnobs, cycleCaptions, weightKnobs, weightCaptions, airKnobs, airCaptions, meshKnobs, meshCaptions,
          panKnobs, panCaptions, keyButtons);

    // Draw buttons: SHAPE and SHAPE 2 of engine A, then of engine B; a pencil
    // shows only beside a selector set to DRAW (id 8).
    for (int i = 0; i < 4; ++i)
    {
        // The combos are stored by layer, then engine: i = 1 is engine 0, layer 1, so combo 2,
        // while i = 2 is engine 1, layer 0, so combo 1.
        const int engine = i / 2, layer = i % 2;
        const auto& combo = shapeCombos[(size_t) (layer * 2 + engine)];
        drawButtons[(size_t) i].setVisible (engines && combo.getSelectedId() == 8);
    }
    displayScaleButton.setVisible (expanded (Wavetable) && ! wavetableBodyRect.isEmpty());

    layoutFxDetail();
    layoutPostDetail();
    layoutPlayDetail();
}

void VeskEditorContent::applyEngineDimming (int engineMode)
{
    engineModeShown = engineMode;
    for (int engine = 0; engine < 2; ++engine)
    {
        // Mode 0 disables the second engine, mode 2 the first, and mode 1 leaves both enabled.
        const bool enabled = engine == 0 ? engineMode != 2 : engineMode != 0;
        const auto e = (size_t) engine;
        for (auto& knob : engineKnobs[e])
            knob.setEnabled (enabled);
        for (auto& caption : engineCaptions[e])
            caption.setEnabled (enabled);
        // The shape combos and captions hold two layers of two engines, so e and e + 2 are the
        // same engine's pair.
        for (juce::Component* c : { (juce::Component*) &shapeCombos[e], (juce::Component*) &shapeCombos[e + 2],
                                    (juce::Component*) &shapeCaptions[e], (juce::Component*) &shapeCaptions[e + 2],
                                    (juce::Component*) &blendSliders[e], (juce::Component*) &pulseKnobs[e],
                                    (juce::Component*) &pulseCaptions[e], (juce::Component*) &crushKnobs[e],
                                    (juce::Component*) &crushCaptions[e], (juce::Component*) &cycleKnobs[e],
                                    (juce::Component*) &cycleCaptions[e], (juce::Component*) &keyButtons[e],
                                    (juce::Component*) &weightKnobs[e], (juce::Component*) &weightCaptions[e],
                                    (juce::Component*) &airKnobs[e], (juce::Component*) &airCaptions[e],
                                    (juce::Component*) &meshKnobs[e], (juce::Component*) &meshCaptions[e],
                                    (juce::Component*) &panKnobs[e], (juce::Component*) &panCaptions[e] })
            c->setEnabled (enabled);
    }
}

// The shared field is held only while the mode is above 0; dropping the pointer lets JUCE delete
// the field once no other holder remains. The glow, impact and live-skin tracking starts over on
// every call, even when the mode has not changed.
void VeskEditorContent::applySkinMode (int mode)
{
    if (mode > 0)
    {
        // An existing reference is kept, so repeated calls do not rebuild it.
        if (fieldRef == nullptr)
            fieldRef = std::make_unique<juce::SharedResourcePointer<veskcarapace::Field>>();
    }
    else
    {
        fieldRef.reset();
        nativeFull = nativeHalf = nativeBright = brightScratch = juce::Image();
        lastFrameCount = 0xffffffffu;
        fieldBand.reset();
        for (auto& band : headerBands)
            band.reset();
    }
    glow.count = 0;
    fieldShown.reset();
    recentImpactCount = 0;
    recentImpactNext = 0;
    skinLiveSeen = false;
    processor.reactiveSkin = false;
    skinMode = mode > 0 ? 1 : 0;
    repaint();
}

void VeskEditorContent::followSectionFlags()
{
    // Copies taken before the reads let an unchanged state return early, without a relayout or
    // repaint.
    const auto before = sectionCollapsed;
    const bool hbodyBefore = harmonicBodyShown, bodyBefore = bodyFilterShown;
    readCollapseFlags();
    readBodyRowFlags();
    if (before == sectionCollapsed && hbodyBefore == harmonicBodyShown && bodyBefore == bodyFilterShown)
        return;
    applySectionVisibility();
    setBounds (getX(), getY(), getWidth(), totalHeight());
    repaint();
}

void VeskEditorContent::readBodyRowFlags()
{
    // The reader is built on first use; its value indices follow this id order, 0 for hb_amt and 1
    // for body_mix.
    if (bodyRowAmounts.empty())
        bodyRowAmounts = veskui::ParamReader (processor.getParameterState(), { "hb_amt", "body_mix" });
    // The small threshold treats an amount of practically zero as off, so the row stays hidden
    // unless showBodyAlways forces it.
    harmonicBodyShown = showBodyAlways || bodyRowAmounts.value (0) > 0.0001f;
    bodyFilterShown = showBodyAlways || bodyRowAmounts.value (1) > 0.0001f;
}

void VeskEditorContent::readCollapseFlags()
{
    // The keys as identifiers once: making one from text searches the string pool.
    static const auto keys = [] {
        std::array<juce::Identifier, 10> made;
        for (int i = 0; i < 10; ++i)
            made[(size_t) i] = collapseKey (i);
        return made;
    }();
    const auto& state = processor.getParameterState().state;
    // A property missing from the state falls back to the section's default, so a state without
    // these keys still gives a full set of flags.
    for (int i = 0; i < 10; ++i)
        sectionCollapsed[(size_t) i] = (bool) state.getProperty (keys[(size_t) i], collapsedByDefault (i));
}
