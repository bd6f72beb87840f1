/*
 * Keeps the FILTER section in step with the processor: which of the two filter pages shows, which
 * controls that page's type calls for, and whether the panel needs the extra RESO row.
 * followFilterState compares live state with the copies last shown; a change in filter 2, a bypass
 * or the route goes to syncFilterUi, a changed type to onFilterTypeChanged. Both settle
 * resoRowShown from the chosen page, then refresh captions and visibility, and resize the panel
 * only when that flag flips. shownFilterPage is the one place that decides the page, and the
 * visibility methods ask it afresh at each call.
 */
#include "ui/editor/VeskEditorContent.h"
#include "ui/settings/HelpTextTable.h"

#include "engine/voice/VoiceFilter.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseFonts.h"

#include <cmath>

// Which FILTER page shows, which of its type-dependent controls show, the
// FILTER header's dot row and the reaction to a changed filter type or
// filter-2 state.

namespace
{
/** The types that offer a SLOPE choice: LP, BP, HP, LADDER, NOTCH. */
bool hasSlope (int type)
{
    using namespace veskvoice;
    return type == filterLp || type == filterBp || type == filterHp || type == filterLadder || type == filterNotch;
}

/** The FILTER section's strip from its header down over its rows, clipped to the panel. */
juce::Rectangle<int> filterStrip (juce::Rectangle<int> header, int width, int height, bool bodyRow, bool resoRow)
{
    // An empty header gives an empty strip, which the callers test for before repainting.
    if (header.isEmpty())
        return {};
    const int top = juce::jmax (header.getY(), 0);
    // With a header at y 100, the body row shown, no RESO row and a panel 800 high, the bottom is
    // 100 + 124 + 99 = 323, so the strip is 223 high. A header below the panel's end leaves bottom
    // <= top and yields an empty rectangle.
    const int bottom = juce::jmin (header.getY() + 124 + (bodyRow ? 99 : 0) + (resoRow ? 99 : 0), height);
    return bottom > top ? juce::Rectangle<int> (0, top, width, bottom - top) : juce::Rectangle<int>();
}
} // namespace

// Returns -1 for a collapsed section, which matches neither page and so hides both. With filter 2
// off the answer is 0 whatever filterPage holds; otherwise a preview of 0 or more wins over the
// chosen page.
int VeskEditorContent::shownFilterPage() const
{
    if (sectionCollapsed[Filter])
        return -1;
    // Relaxed order gives the flag's own value and promises nothing about other data written
    // beside it.
    if (! processor.rootMirrors().filter2Active.load (std::memory_order_relaxed))
        return 0;
    return filterPagePreview >= 0 ? filterPagePreview : filterPage;
}

void VeskEditorContent::applyFilterPanelVisibility()
{
    const int shown = shownFilterPage();
    for (int p = 0; p < 2; ++p)
    {
        auto& page = filterPanels[(size_t) p];
        const bool visible = shown == p;
        for (auto* knob : page.mainKnobs())
            knob->setVisible (visible);
        for (auto& caption : page.captions)
            caption.setVisible (visible);
        // The casts give the list one element type; pointers to different component classes would
        // not deduce to a common one.
        for (juce::Component* c : { (juce::Component*) &page.typeCombo, (juce::Component*) &page.envDisplay,
                                    (juce::Component*) &page.anchorKnob, (juce::Component*) &page.anchorCaption })
            c->setVisible (visible);
    }
    // The loop covers only the controls common to all types; the type-dependent ones follow here,
    // so a page change needs just this one method.
    updateFilterTypeVisibility();
}

// Each control is set from page and type together, so a control that belongs to the hidden page or
// to another type is switched off in the same pass.
void VeskEditorContent::updateFilterTypeVisibility()
{
    const int shown = shownFilterPage();
    for (int p = 0; p < 2; ++p)
    {
        auto& page = filterPanels[(size_t) p];
        const int type = filterTypeValue (p);
        const bool onPage = shown == p;
        const bool reso = onPage && type == veskvoice::filterReso;
        page.slopeCombo.setVisible (onPage && hasSlope (type));
        page.slopeCaption.setVisible (onPage && hasSlope (type));
        page.stagesCombo.setVisible (onPage && type == veskvoice::filterPhaser);
        page.stagesCaption.setVisible (onPage && type == veskvoice::filterPhaser);
        page.shiftCombo.setVisible (onPage && type == veskvoice::filterFormant);
        page.shiftCaption.setVisible (onPage && type == veskvoice::filterFormant);
        page.materialCombo.setVisible (reso);
        page.materialCaption.setVisible (reso);

        // The bank row also needs resoRowShown, which follows the chosen page and not the preview.
        // Previewing a RESO page while the chosen page is LP shows its material combo but no bank
        // knobs, because the panel has no height set aside for them.
        const bool row = reso && resoRowShown;
        for (size_t k = 0; k < page.resoBankKnobs.size(); ++k)
        {
            page.resoBankKnobs[k].setVisible (row);
            page.resoBankCaptions[k].setVisible (row);
        }
        page.resoGainKnob.setVisible (row);
        page.resoGainCaption.setVisible (row);
        page.autoGainButton.setVisible (row);
    }
}

// Handles a type change on either filter. The chosen page alone decides the row: if page 0 is LP
// and filter 2 turns to RESO, the panel keeps its height and only captions, markers and visibility
// are refreshed.
void VeskEditorContent::onFilterTypeChanged()
{
    const bool filter2 = processor.rootMirrors().filter2Active.load (std::memory_order_relaxed);
    // Page 1 counts only while filter 2 is on; otherwise filter 1's type decides.
    const bool reso = filterTypeValue (filterPage == 1 && filter2 ? 1 : 0) == veskvoice::filterReso;

    // Same row state means same panel height, so repainting the section's strip is enough.
    if (reso == resoRowShown)
    {
        refreshResoCaptions();
        refreshFilterTypeDormantMarkers();
        applyFilterPanelVisibility();
        registerFilterModTargets();
        const auto strip = filterStrip (sectionHeaderRect[Filter], getWidth(), getHeight(), bodyFilterShown, resoRowShown);
        if (! strip.isEmpty())
            repaint (strip);
    }
    else
    {
        // Set before the calls below, since updateFilterTypeVisibility reads it. The new height is
        // taken after the sections have been laid out for it.
        resoRowShown = reso;
        refreshResoCaptions();
        refreshFilterTypeDormantMarkers();
        applySectionVisibility();
        setBounds (getX(), getY(), getWidth(), totalHeight());
        repaint();
    }
    mainOverlay.repaint();
}

// Works out the rectangles of the header's dots and route label. It reads sectionHeaderRect, so
// those must be current when it runs.
void VeskEditorContent::layoutFilterDotRow()
{
    const auto header = sectionHeaderRect[Filter];
    // Without a header every rectangle is emptied, so none keeps a place from an earlier layout.
    if (header.getWidth() <= 0 || header.getHeight() <= 0)
    {
        filterDotRect = {};
        addFilterDotRect = {};
        filterRouteRect = {};
        return;
    }
    const int W = veskHeaderCaptionWidth ("MODULATION");
    const auto modHeader = sectionHeaderRect[Modulation];
    // The row is aligned to the MODULATION header and its caption width. The fallback 42 equals
    // what a header at x 16 would give.
    const int base = modHeader.isEmpty() ? 42 : modHeader.getX() + 26;
    // Centres the 8-pixel dots: a header at y 100 with height 24 gives 100 + 12 - 4 = 108, so a
    // dot spans 108 to 116 around the middle, 112.
    const int y = header.getY() + header.getHeight() / 2 - 4;

    filterDotRect[0] = { base + W + 48, y, 8, 8 };
    if (processor.rootMirrors().filter2Active.load (std::memory_order_relaxed))
    {
        filterDotRect[1] = { base + W + 72, y, 8, 8 };
        addFilterDotRect = {};
        auto* route = processor.getParameterState().getRawParameterValue ("filt2route");
        const juce::String text = route != nullptr && route->load() > 0.5f ? "PARALLEL" : "SERIAL";
        // The width depends on the word shown, so a flipped route needs a new layout; syncFilterUi
        // provides it.
        filterRouteRect = { base + W + 96, header.getY() + header.getHeight() / 2 - 8,
                            veskHeaderCaptionWidth (text) + 4, 16 };
    }
    else
    {
        filterDotRect[1] = {};
        // The add dot takes the very place of the second filter's dot, and only one of the two is
        // ever non-empty.
        addFilterDotRect = { base + W + 72, y, 8, 8 };
        filterRouteRect = {};
    }
}

// Brings the whole section up to date after a change in filter 2, a bypass or the route.
void VeskEditorContent::syncFilterUi()
{
    const auto& mirrors = processor.rootMirrors();
    const bool filter2 = mirrors.filter2Active.load (std::memory_order_relaxed);
    if (! filter2)
    {
        // Done before the type is read below, so that no selection, preview, pending hover or
        // clipboard entry still points at index 1 once filter 2 is off.
        filterPage = 0;
        filterPagePreview = -1;
        pendingHoverFilter = -1;
        if (filterClipboard == 1)
            filterClipboard = -1;
    }
    // These copies are what followFilterState compares against; one left out here would make it
    // call this method again on each pass.
    filter2ActiveShown = filter2;
    filter1BypassShown = mirrors.filter1Bypass.load (std::memory_order_relaxed);
    filter2BypassShown = mirrors.filter2Bypass.load (std::memory_order_relaxed);
    auto* route = processor.getParameterState().getRawParameterValue ("filt2route");
    filterRouteShown = route != nullptr && route->load() > 0.5f ? 1 : 0;

    layoutFilterDotRow();

    const bool reso = filterTypeValue (filterPage == 1 && filter2 ? 1 : 0) == veskvoice::filterReso;
    if (reso != resoRowShown)
    {
        resoRowShown = reso;
        applySectionVisibility();
        setBounds (getX(), getY(), getWidth(), totalHeight());
        repaint();
    }

    refreshResoCaptions();
    applyFilterPanelVisibility();
    registerFilterModTargets();
    mainOverlay.repaint();

    const auto strip = filterStrip (sectionHeaderRect[Filter], getWidth(), getHeight(), bodyFilterShown, resoRowShown);
    if (! strip.isEmpty())
        repaint (strip);
}

// Both pages are refreshed, shown or not, so a later page switch finds the right words. For a RESO
// type the same knob is captioned DECAY and gets the matching help text.
void VeskEditorContent::refreshResoCaptions()
{
    for (int f = 0; f < 2; ++f)
    {
        auto& page = filterPanels[(size_t) f];
        const bool bank = filterTypeValue (f) == veskvoice::filterReso;
        const juce::String text = bank ? "DECAY" : "RESO";
        storeHelp (page.resoKnob, (f == 0 ? juce::String() : juce::String ("FILTER 2: "))
                                      + veskhelp::text (bank ? "filter.decay" : "filter.resonance"));
        auto& caption = page.captions[1];
        if (caption.getText() != text)
            caption.setText (text, juce::dontSendNotification);
        // Runs even if the caption was already right, so the knob's value text is formed again for
        // the current type.
        page.resoKnob.updateText();
    }
}

// Measures the longest selectable entry, submenus included, and adds 16 pixels: a widest text of
// 41.6 rounds to 42 and gives 58. A list without entries gives 16.
int VeskEditorContent::comboWidthForItems (const juce::ComboBox& combo) const
{
    const auto font = veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f);
    float widest = 0.0f;
    for (juce::PopupMenu::MenuItemIterator it (*const_cast<juce::ComboBox&> (combo).getRootMenu(), true); it.next();)
    {
        const auto& item = it.getItem();
        // Entries with ID 0, such as separators, and section headers can't become the combo's
        // text, so they don't count.
        if (item.itemID != 0 && ! item.isSectionHeader)
            widest = juce::jmax (widest, veskTextWidth (font, item.text));
    }
    return (int) std::lround (widest) + 16;
}

void VeskEditorContent::followFilterState()
{
    const auto& mirrors = processor.rootMirrors();
    const int routeNow = filterReads.on (filterRouteRead) ? 1 : 0;
    if (mirrors.filter2Active.load (std::memory_order_relaxed) != filter2ActiveShown
        || mirrors.filter1Bypass.load (std::memory_order_relaxed) != filter1BypassShown
        || mirrors.filter2Bypass.load (std::memory_order_relaxed) != filter2BypassShown || routeNow != filterRouteShown)
        syncFilterUi();

    // Types are tracked apart from the state above. lastSeenType is stored before the reaction, so
    // each change is handled once; if both types changed, the reaction runs twice.
    for (int f = 0; f < 2; ++f)
    {
        auto& page = filterPanels[(size_t) f];
        const int type = filterTypeValue (f);
        if (type != page.lastSeenType)
        {
            page.lastSeenType = type;
            onFilterTypeChanged();
        }
    }
}
