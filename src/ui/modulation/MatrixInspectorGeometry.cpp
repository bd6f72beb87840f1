/*
 * Rows are laid out in a column that starts at (0, 0), the height of the content limits the
 * scroll, and a final shift moves everything into the panel. Heights reserved here for lists must
 * match those the painting code cuts from listArea. inspLinkAt computes the same geometry again to
 * turn a pointer position into a clickable row.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseFonts.h"

// Where everything of the MOD MATRIX's inspector sits. One function lays the
// panel out for the current selection; painting, the controls, the pointer
// and the hit test all ask it, so what is drawn and what is clicked agree.

namespace
{
constexpr float columnWidth = 256.0f;
constexpr float inset = 12.0f;

/** The running area rows are cut from: a row of at most h, then a gap of at most 4. */
struct Stack
{
    juce::Rectangle<float> area;

    // The bottom stays at 100000, far below real content, so rows are in practice never cut short.
    explicit Stack (float y0) : area (0.0f, y0, columnWidth, 100000.0f - y0) {}

    juce::Rectangle<float> take (float h)
    {
        // After a take, the area starts 4 below the row: from 206, a row of 24 ends at 230 and the
        // next starts at 234.
        const auto row = area.removeFromTop (juce::jmin (h, area.getHeight()));
        area.removeFromTop (juce::jmin (4.0f, area.getHeight()));
        return row;
    }
};
} // namespace

// The visible window of the scrolled column. A graph area lower than the two insets gives a height
// of zero, not a negative one.
juce::Rectangle<float> VeskModMatrix::inspectorBand() const
{
    return { graphArea.getRight() - inspectorWidth, graphArea.getY() + inset, inspectorWidth,
             juce::jmax (0.0f, graphArea.getHeight() - 2.0f * inset) };
}

// Although const, this also clamps inspScroll, so a plain query can change the scroll position.
VeskModMatrix::InspGeom VeskModMatrix::computeInspGeom() const
{
    InspGeom g;
    // Two buttons side by side at their captions' widths, or two equal halves when they do not fit.
    const auto font = lettersFontOf (10.0f);
    const auto pair = [&] (const juce::String& a, const juce::String& b, float y, float h, juce::Rectangle<float>& first,
                           juce::Rectangle<float>& second) {
        const float wa = juce::jmax (60.0f, veskTextWidth (font, a) + 26.0f);
        const float wb = juce::jmax (60.0f, veskTextWidth (font, b) + 26.0f);
        // The 6 is the smallest gap. Two captions at the minimum of 60 fit, and the second button
        // starts at 256 - 60 = 196.
        if (6.0f + wa + wb <= columnWidth)
        {
            first = { 0.0f, y, wa, h };
            second = { columnWidth - wb, y, wb, h };
        }
        else
        {
            first = { 0.0f, y, 125.0f, h };
            second = { 131.0f, y, 125.0f, h };
        }
    };

    if (selection.kind == 3)
    {
        g.forRoute = true;
        const bool valid = selection.a >= 0 && selection.a < (int) routes.size();
        // An index out of range leaves this null; the fixed rows are still laid out, but no list,
        // thumbnails or links.
        const MmRoute* r = valid ? &routes[(size_t) selection.a] : nullptr;
        g.routeTitleArea = { 0.0f, 0.0f, columnWidth, 34.0f };
        g.routeCaptionArea = { 0.0f, 38.0f, columnWidth, 14.0f };
        g.dialArea = { 0.0f, 56.0f, columnWidth, 76.0f };
        g.depthTextArea = { 0.0f, 136.0f, columnWidth, 20.0f };
        g.hintArea = { 0.0f, 160.0f, columnWidth, 14.0f };
        pair (r != nullptr && r->ownBypass ? "ENABLE" : "BYPASS", "INVERT", 178.0f, 24.0f, g.routeBypassArea,
              g.routeInvertArea);
        Stack stack (206.0f);
        const auto remapRow = stack.take (24.0f);
        pair ("REMAP", "RESET REMAP", remapRow.getY(), remapRow.getHeight(), g.routeRemapArea, g.routeResetRemapArea);
        g.routeRemoveArea = stack.take (24.0f);
        if (r != nullptr)
        {
            // Stored before the fact rows are taken, so painting can cut them from the same top.
            g.listArea = stack.area;
            const bool slotBypassed = r->slot >= 0 && r->slot < (int) nodes.size() && nodes[(size_t) r->slot].bypassed;
            // REMAP, BYPASS and EFFECTIVE are fixed rows; a bypassed source and a dormant routing
            // add one each. Both together reserve 5 x 22 = 110.
            stack.take (22.0f * (float) (3 + (slotBypassed ? 1 : 0) + (r->dormant ? 1 : 0)));
            g.sectionHeaderArea = stack.take (14.0f);
            g.thumbsArea = stack.take (64.0f);
            for (size_t i = 0, n = wireInfoRows (selection.a).size(); i < n; ++i)
                g.links.push_back (stack.take (20.0f));
        }
        g.contentHeight = stack.area.getY();
    }
    else if (selection.kind == 1)
    {
        g.forSlot = true;
        const int s = selection.a;
        const bool valid = s >= 0 && s < (int) nodes.size();
        g.slotTitleArea = { 0.0f, 0.0f, columnWidth, 18.0f };
        g.slotSubtitleArea = { 0.0f, 22.0f, columnWidth, 14.0f };
        g.slotStatusArea = { 0.0f, 40.0f, columnWidth, 14.0f };
        pair (polarityToggle.getButtonText(), modBypassToggle.getButtonText(), 58.0f, 24.0f, g.polarityArea,
              g.modBypassArea);
        Stack stack (86.0f);
        // Cells left over from another slot must not be given places under this one.
        const bool built = valid && inspCtlSlot == s;
        if (built && inspCtlHasRate)
            g.modSyncArea = stack.take (24.0f);
        if (built)
            for (size_t first = 0; first < inspCells.size(); first += 3)
            {
                const auto row = stack.take (92.0f);
                // Columns start at 0, 72 and 144, so the fifth cell of an envelope sits at 72 in
                // the second row.
                for (size_t c = 0; c < 3 && first + c < inspCells.size(); ++c)
                    g.knobCells.push_back ({ 72.0f * (float) c, row.getY(), 58.0f, 92.0f });
            }
        if (built && inspCtlKind == (int) tarvol::SourceType::context)
            g.contextArea = stack.take (20.0f);
        g.openInDrawerArea = stack.take (24.0f);
        if (valid)
            if (const auto rows = nodeSettingRows (s); ! rows.empty())
            {
                g.sectionHeaderArea = stack.take (14.0f);
                for (size_t i = 0; i < rows.size(); ++i)
                    g.links.push_back (stack.take (20.0f));
                juce::String multiplier, fraction;
                bool differs = false;
                if (syncMultLiveInfo (s, multiplier, fraction, differs))
                    g.syncMultLiveArea = stack.take (20.0f);
            }
        g.listArea = stack.area;
        int routings = 0;
        for (const auto& r : routes)
            routings += r.slot == s ? 1 : 0;
        // A heading of 22 plus 21 per routing: three routings add 85.
        g.contentHeight = stack.area.getY() + (valid ? 22.0f + 21.0f * (float) routings : 0.0f);
    }

    // Content of 600 in a view of 400 can scroll by 200; shorter content cannot scroll at all.
    const float maxScroll = juce::jmax (0.0f, g.contentHeight - juce::jmax (1.0f, graphArea.getHeight() - 2.0f * inset));
    inspScroll = inspScroll < 0.0f ? 0.0f : juce::jmin (inspScroll, maxScroll);

    // Scrolling down moves the rows up, hence the minus.
    const juce::Point<float> offset (graphArea.getRight() - inspectorWidth + inset, graphArea.getY() + inset - inspScroll);
    for (auto* r : { &g.routeTitleArea, &g.routeCaptionArea, &g.dialArea, &g.depthTextArea, &g.hintArea,
                     &g.routeBypassArea, &g.routeInvertArea, &g.routeRemapArea, &g.routeResetRemapArea,
                     &g.routeRemoveArea, &g.slotTitleArea, &g.slotSubtitleArea, &g.slotStatusArea, &g.openInDrawerArea,
                     &g.polarityArea, &g.modBypassArea, &g.modSyncArea, &g.contextArea, &g.sectionHeaderArea,
                     &g.thumbsArea, &g.syncMultLiveArea, &g.listArea })
        *r += offset;
    for (auto& r : g.links)
        r += offset;
    for (auto& r : g.knobCells)
        r += offset;
    return g;
}

// Returns 1 for the remap thumbnails, 2 for a link row with its position in index, and 0
// otherwise, with index left at -1 unless a row was hit.
int VeskModMatrix::inspLinkAt (juce::Point<float> p, int& index) const
{
    index = -1;
    // Rows scrolled out of view still have areas, so the band is tested first to keep them from
    // being hit.
    const auto band = inspectorBand();
    if (selection.isEmpty() || ! band.contains (p))
        return 0;
    const auto g = computeInspGeom();
    if (g.forRoute && selection.a >= 0 && selection.a < (int) routes.size() && g.thumbsArea.contains (p))
        return 1;
    for (size_t i = 0; i < g.links.size(); ++i)
        if (g.links[i].contains (p))
        {
            index = (int) i;
            return 2;
        }
    return 0;
}
