/*
 * Lays out the effect rack and decides which of its widgets are visible. layoutFxDotBar walks the
 * rack order, places each module's main knob and records the dot, name and cell rectangles.
 * layoutFxDetail hides all the detail widgets first and then lets layoutRezPage (module 6) or
 * layoutFxModuleDetail (modules 0 to 5) show the ones that apply. Both of these work from the
 * flags and tables in FxModuleUI, so what is shown follows from that data and the current type,
 * mode and page.
 */
#include "ui/editor/PanelInk.h"
#include "ui/effects/DetailPlacement.h"
#include "ui/editor/VeskEditorContent.h"

// Where the FX BAR and the FX DETAIL of the focused module place their widgets.

namespace
{
constexpr int rackPitch = 98;  // one rack position of the FX BAR
// One past the last module index, 6; a rack entry of this value or above holds no module.
constexpr int emptyRackSlot = 7;

/** Every widget of a module that only FX DETAIL shows. */
template <typename Fn>
void forEachDetailControl (VeskEditorContent::FxModuleUI& m, Fn&& fn)
{
    // layoutFxDetail hides exactly what is listed here, so a new detail widget has to be added or
    // it stays on screen when the focus moves on. The main knob is left out because the FX BAR
    // shows it whichever module is focused.
    fn (m.typeCombo);
    fn (m.typeCaption);
    for (int k = 0; k < VeskEditorContent::FxModuleUI::maxKnobs; ++k)
    {
        fn (m.knobs[(size_t) k]);
        fn (m.knobCaptions[(size_t) k]);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &m.pageButton, &m.pageCaption, &m.chordCombo, &m.timbreCombo, &m.scaleCombo, &m.snapCombo,
             &m.chordCaption, &m.timbreCaption, &m.syncButton, &m.syncNumerator, &m.syncDenominator, &m.syncSlash,
             &m.firstToggle, &m.limitToggle, &m.extraCombo, &m.extraCaption, &m.polyButton, &m.oversamplingButton,
             &m.oversamplingCaption })
        fn (*c);
}

using veskdetail::place;
using veskdetail::placeKnob;

/** The look-and-feel draws FX combos and buttons by their width. */
void tagSkin (juce::Component& c)
{
    // A widget that has not been placed yet has no width to choose a skin from; it is tagged on
    // the pass that gives it one.
    if (c.getWidth() <= 0)
        return;
    // The limits sit between the widths used below: the 60 px extra box becomes "fxtoggle", the 76
    // and 84 px boxes become "fxtype".
    if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
        c.getProperties().set ("winSkin", c.getWidth() < 70 ? "fxtoggle" : c.getWidth() < 90 ? "fxtype" : "fxcombo");
    else if (dynamic_cast<juce::TextButton*> (&c) != nullptr)
        c.getProperties().set ("winSkin", "fxtoggle");
}
} // namespace

void VeskEditorContent::layoutFxDotBar()
{
    // Cleared on every pass, so a module that is no longer in the rack keeps no rectangle from an
    // earlier layout.
    fxDotRect = {};
    fxNameRect = {};
    fxCellRect = {};
    fxCaptionCentreX = 0;
    const auto bar = fxBarRect;
    if (bar.getWidth() <= 0 || bar.getHeight() <= 0)
    {
        for (auto& module : fxModules)
        {
            module.mainKnob.setVisible (false);
            module.mainCaption.setVisible (false);
        }
        fxMixKnob.setVisible (false);
        fxMixCaption.setVisible (false);
        return;
    }

    // Every rack position keeps its column, so an empty one leaves a gap; the
    // drag reads its drop position with the same pitch.
    const auto& order = processor.getFxRack().slotOrder;
    // Centre of the first column, half of a seventh of the bar in from its left. A bar at x = 0
    // and 700 px wide gives 50, so the next centres are 148 and 246.
    const int left = bar.getX() + bar.getWidth() / 14;
    std::array<bool, 7> placed {};
    for (int position = 0; position < 7; ++position)
    {
        const int module = order[(size_t) position];
        // The range test comes first because placed is indexed by the module. If the order names a
        // module twice, its first position counts and the later one stays empty.
        if (module < 0 || module >= emptyRackSlot || placed[(size_t) module])
            continue;
        placed[(size_t) module] = true;
        auto& group = fxModules[(size_t) module];
        const int centre = left + rackPitch * position;
        // The 14 extra px make room for the 8 px dot, which shares the left edge, so dot and name
        // are centred as one. A 46 px text gives 60 px, and at centre 148 it starts at 118.
        const int nameWidth = veskink::textWidth (veskink::caption(), group.displayName) + 14;
        const int nameLeft = centre - nameWidth / 2;
        // Cells are one pitch wide around the centre, so neighbours touch without overlapping:
        // centre 148 covers 99 to 197, and the next cell begins at 197.
        fxCellRect[(size_t) module] = { centre - rackPitch / 2, bar.getY(), rackPitch, bar.getHeight() };
        fxDotRect[(size_t) module] = { nameLeft, bar.getY() + 9, 8, 8 };
        fxNameRect[(size_t) module] = { nameLeft, bar.getY() + 6, nameWidth, 20 };
        place (group.mainCaption, centre - 29, bar.getY() + 28, 58, 14);
        place (group.mainKnob, centre - 29, bar.getY() + 44, 58, 76);
    }
    // A module the order does not mention would otherwise keep its knob where an earlier layout
    // had put it.
    for (size_t m = 0; m < fxModules.size(); ++m)
        if (! placed[m])
        {
            fxModules[m].mainKnob.setVisible (false);
            fxModules[m].mainCaption.setVisible (false);
        }

    // MIX sits midway between the end of the last rack column and the bar's right edge.
    const int mixCentre = (bar.getRight() + left + 617) / 2;
    place (fxMixCaption, mixCentre - 29, bar.getY() + 28, 58, 14);
    place (fxMixKnob, mixCentre - 29, bar.getY() + 44, 58, 76);
    fxCaptionCentreX = mixCentre;
}

// Rebuilds the detail area from nothing. When the section is collapsed it also hides the main
// knobs and the MIX knob, which belong to the bar.
void VeskEditorContent::layoutFxDetail()
{
    const bool collapsed = sectionCollapsed[Effects];
    for (auto& module : fxModules)
    {
        // Everything goes dark before anything is placed, so the page functions only have to show
        // widgets and need no code to hide those of the previous module, type or page.
        forEachDetailControl (module, [] (juce::Component& c) { c.setVisible (false); });
        if (collapsed)
        {
            module.mainKnob.setVisible (false);
            module.mainCaption.setVisible (false);
        }
    }
    if (collapsed)
    {
        fxMixKnob.setVisible (false);
        fxMixCaption.setVisible (false);
    }
    rezDisplay.setVisible (false);

    const auto area = fxDetailRect;
    if (! collapsed && ! area.isEmpty())
    {
        const int focused = juce::jlimit (0, 6, focusedFx);
        if (focused == 6)
            layoutRezPage (area);
        else
            layoutFxModuleDetail (fxModules[(size_t) focused], area);
        // Runs after placement because the skin depends on the final width.
        for (auto& module : fxModules)
            forEachDetailControl (module, tagSkin);
    }
    // Reached on every path, also when collapsed or without an area, and after the visibility has
    // been settled.
    registerFxModTargets();
    if (! collapsed && ! area.isEmpty() && focusedFx == 6)
        tickRezDisplay (true, false);
}

// Fills one row from left to right with kx as the running position. Only what is shown moves kx
// on, so a knob skipped for the current type leaves no gap.
void VeskEditorContent::layoutFxModuleDetail (FxModuleUI& m, juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY();
    int type = 0;
    if (m.hasType)
    {
        place (m.typeCaption, x + 22, y + 15, 100, 14);
        place (m.typeCombo, x + 34, y + 30, 76, 22);
        // A box with nothing selected reports -1, which is treated as the first type.
        type = juce::jmax (0, m.typeCombo.getSelectedItemIndex());
    }
    // Records the type this layout was made for.
    fxTypeIndexSeen = type;

    int kx = x + 136;
    for (int k = 0; k < juce::jmin (m.knobCount, FxModuleUI::maxKnobs); ++k)
    {
        const int filter = m.knobTypeFilter[(size_t) k];
        // -1 means every type. With GRIND on BITCRUSH (3), BITS and DECIMATE pass while RATIO (0)
        // and RATE (4) are skipped.
        if (filter != -1 && ! (m.hasType && filter == type))
            continue;
        placeKnob (m.knobs[(size_t) k], m.knobCaptions[(size_t) k], kx, y + 15);
        if (m.hasSync && k == m.syncFollowsKnob)
        {
            place (m.syncButton, kx + 72, y + 31, 24, 24);
            place (m.syncNumerator, kx + 106, y + 31, 38, 24);
            place (m.syncSlash, kx + 144, y + 31, 20, 24);
            place (m.syncDenominator, kx + 164, y + 31, 38, 24);
            // Three knob steps of 72 px: the sync group ends at kx + 202, which leaves the same 14
            // px before the next knob as between two plain knobs.
            kx += 216;
        }
        else
        {
            kx += 72;
        }
    }
    if (m.hasExtraCombo && m.extraComboType == type)
    {
        place (m.extraCaption, kx, y + 15, 60, 14);
        place (m.extraCombo, kx, y + 30, 60, 22);
        kx += 74;
    }
    // DELAY shows seven knobs and its sync group up to x + 784; TAPE adds CHARACTER and moves that
    // to x + 856, so the toggle would end at x + 916.
    if (m.hasToggle[0])
    {
        // A row too long for the area (DELAY's TAPE) puts the toggle under the
        // tempo-sync group, which has no knob below it.
        if (kx + 60 > area.getRight() && m.hasSync)
            kx = m.syncButton.getX();
        place (m.firstToggle, kx, y + 58, 60, 22);
    }
    if (m.hasOversampling)
    {
        // Uses kx after the toggle has settled it. SATURATE's five knobs end at x + 496, so its
        // toggle stands there and this button at x + 566.
        const int osX = (m.hasToggle[0] ? kx + 60 : kx) + 10;
        place (m.oversamplingButton, osX, y + 58, 60, 22);
        // The caption is centred over the button, wide enough for its text.
        const int captionWidth = juce::jmax (60, veskink::textWidth (veskink::caption(), m.oversamplingCaption.getText()) + 4);
        place (m.oversamplingCaption, osX + 30 - captionWidth / 2, y + 43, captionWidth, 14);
    }
    // With type box, limit and poly buttons, each follows 7 px below the one before: the box ends
    // at y + 52, limit takes y + 59 to y + 81 and poly starts at y + 88.
    const int ly = ! m.hasType ? y + 50 : m.hasPoly ? y + 59 : y + 72;
    if (m.hasToggle[1])
        place (m.limitToggle, x + 34, ly, 76, 22);
    if (m.hasPoly)
        place (m.polyButton, x + 34, ly + 29, 76, 22);
}

// Reads mode and snap from the parameters and the page from the state tree, then shows the
// matching selector and knobs. It relies on layoutFxDetail having hidden the rest.
void VeskEditorContent::layoutRezPage (juce::Rectangle<int> area)
{
    auto& rez = fxModules[6];
    auto& parameters = processor.getParameterState();
    const auto valueOf = [&parameters] (const char* id) {
        auto* raw = parameters.getRawParameterValue (id);
        return raw != nullptr ? juce::roundToInt (raw->load()) : 0;
    };
    const int x = area.getX(), y = area.getY(), h = area.getHeight();
    const int mode = juce::jlimit (0, 4, valueOf ("fxRez_mode"));
    const int snap = valueOf ("fxRez_snap");
    const int cx0 = x + 10, cx1 = x + 100;

    place (rez.typeCaption, cx0, y + 4, 84, 11);
    place (rez.typeCombo, cx0, y + 15, 84, 22);
    // Modes 0 and 1 have no selector. From 2 up, three boxes share one position and one caption,
    // whose text is changed to suit.
    if (mode >= 2)
    {
        const auto selectorName = mode == 3 ? "SCALE" : mode == 4 ? "SNAP" : "CHORD";
        if (rez.chordCaption.getText() != selectorName)
            rez.chordCaption.setText (selectorName, juce::dontSendNotification);
        place (rez.chordCaption, cx0, y + 41, 84, 11);
        place (mode == 2 ? rez.chordCombo : mode == 3 ? rez.scaleCombo : rez.snapCombo, cx0, y + 52, 84, 22);
    }
    place (rez.timbreCaption, cx0, y + 78, 84, 11);
    place (rez.timbreCombo, cx0, y + 89, 84, 22);

    // The page is a property of the state tree and not a parameter; without the property the first
    // page is shown.
    const int page = juce::jlimit (0, 2, (int) parameters.state.getProperty ("fxRezPage", 0));
    static const char* const pageNames[] = { "RESONATE", "MOTION", "DYNAMICS" };
    place (rez.pageCaption, cx1, y + 4, 84, 11);
    place (rez.pageButton, cx1, y + 15, 84, 22);
    if (rez.pageButton.getButtonText() != pageNames[page])
    {
        rez.pageButton.setButtonText (pageNames[page]);
        rez.pageButton.repaint();
    }
    place (rez.firstToggle, cx1, y + 52, 84, 22);
    place (rez.limitToggle, cx1, y + 89, 84, 22);

    // Without ROOT (KEYS, or SIDECHAIN not snapping to a root) the first page closes its gap.
    const bool rootHidden = mode == 0 || (mode == 4 && snap != 2);
    // A knob cell is 92 px high: 16 for the caption step and 76 for the knob. A 120 px area puts
    // the caption 14 px down.
    const int captionY = y + (h - 92) / 2;
    for (int k = 0; k < juce::jmin (rez.knobCount, FxModuleUI::maxKnobs); ++k)
    {
        if (rez.knobPage[(size_t) k] != page)
            continue;
        // Bit n stands for mode n, and 0 means every mode. A mask of 12 (4 + 8) shows the knob in
        // CHORD (2) and SCALE (3).
        const int mask = rez.knobModeMask[(size_t) k];
        if (mask != 0 && (mask & (1 << mode)) == 0)
            continue;
        if (rez.knobParamIds[(size_t) k] == "fxRez_root" && rootHidden)
            continue;
        // A local copy, so the shift below does not alter the table and ROOT finds its column
        // again when it returns.
        int column = rez.knobColumn[(size_t) k];
        if (page == 0 && rootHidden && column > 0)
            --column;
        // The larger offset from column 4 on makes room for the display. Column 3 starts at x +
        // 400 and ends at x + 458, the display covers x + 466 to x + 592, and column 4 starts at x
        // + 600.
        const int kx = x + (column <= 3 ? 196 : 328) + 68 * column;
        placeKnob (rez.knobs[(size_t) k], rez.knobCaptions[(size_t) k], kx, captionY);
    }
    place (rezDisplay, x + 466, y + (h - 90) / 2, 126, 90);
}
