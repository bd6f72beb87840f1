/*
 * Gives each shown tile and section frame a place in world coordinates and fits the view to them.
 * layoutPositions is the shared memory, keyed "s" plus slot for tiles and "g" plus title for
 * frames; rebuildLayout takes a stored place from it and searches for a free one only when a key
 * is absent. passRects collects what the current rebuild has placed and becomes lastLayoutRects at
 * its end, so the next search knows the old obstacles. Edits to the positions are followed by
 * clearing modelSig and polling the model, and the result is kept in the patch's modMatrixLayout
 * tree.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/modulation/MatrixRowNames.h"

#include <map>

// The graph layout: tiles in the middle column, section frames packed into a
// left and a right column, positions kept across rebuilds, and the stored
// layout in the patch.

namespace
{
// A tile's stored position lies tileTop below the top of its rectangle: y = 100 gives a rectangle
// from 74 to 208.
constexpr float frameWidth = 210.0f, tileWidth = 150.0f, tileHeight = 134.0f, tileTop = 26.0f;

/** The framework's intersection test counts touching edges; placement needs a real overlap. */
bool overlaps (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.getX() < b.getRight()
           && b.getX() < a.getRight() && a.getY() < b.getBottom() && b.getY() < a.getBottom();
}

// Adds the margin on all four sides, so each dimension gains twice the amount; a negative margin
// can shrink it to zero but not below.
juce::Rectangle<float> grown (juce::Rectangle<float> r, float by)
{
    return { r.getX() - by, r.getY() - by, juce::jmax (0.0f, r.getWidth() + 2 * by),
             juce::jmax (0.0f, r.getHeight() + 2 * by) };
}
} // namespace

std::vector<juce::Rectangle<float>> VeskModMatrix::occupiedRectsForPlacement (const juce::String& key) const
{
    // Rectangles from the last rebuild come first and those of the current one replace them by
    // key. Items not yet placed in this pass thus still hold their old space.
    auto all = lastLayoutRects;
    for (const auto& [k, r] : passRects)
        all[k] = r;
    std::vector<juce::Rectangle<float>> out;
    for (const auto& [k, r] : all)
    {
        // An item must not be blocked by its own former place.
        if (k == key)
            continue;
        auto rect = r;
        // Tiles, whose keys start with "s", keep extra room at the sides and below. With the
        // margin of 16, a tile at (0, 0) blocks x from -40 to 190 and y from -42 to 152.
        if (k.startsWith ("s"))
            rect = { rect.getX() - 24, rect.getY(), rect.getWidth() + 48, rect.getHeight() + 28 };
        out.push_back (grown (rect, 16.0f));
    }
    return out;
}

// Searches up and down only; x is kept so that the item stays in its column.
juce::Point<float> VeskModMatrix::findFreeSpotFor (float x, float w, float h, float y, const juce::String& key) const
{
    const auto rects = occupiedRectsForPlacement (key);
    if (rects.empty() || w <= 0 || h <= 0)
        return { x, y };
    const auto isFree = [&] (float top) {
        const juce::Rectangle<float> wanted (x, top, w, h);
        for (const auto& r : rects)
            if (overlaps (wanted, r))
                return false;
        return true;
    };
    if (isFree (y))
        return { x, y };
    // Tries ever larger distances in steps of 24, below before above: y + 24, y - 24, y + 48 and
    // so on up to 9600. If all are taken, the wanted spot is returned and the overlap accepted.
    for (int i = 1; i <= 400; ++i)
    {
        if (isFree (y + 24.0f * (float) i))
            return { x, y + 24.0f * (float) i };
        if (isFree (y - 24.0f * (float) i))
            return { x, y - 24.0f * (float) i };
    }
    return { x, y };
}

// Estimates on which sides of a tile its pins need room by comparing stored heights. A source
// higher up (smaller y) asks for room above, one level or lower for room below. It is approximate
// because a tile without a stored position counts as y = 0.
void VeskModMatrix::approxPinEdges (int slot, bool& above, bool& below) const
{
    above = below = false;
    if (slot < 0 || slot >= (int) nodes.size())
        return;
    const auto storedY = [this] (int s) {
        const auto it = layoutPositions.find ("s" + juce::String (s));
        return it != layoutPositions.end() ? it->second.y : 0.0f;
    };
    const float anchor = storedY (slot);
    for (const auto& pin : nodes[(size_t) slot].pins)
    {
        if (anchor > storedY (pin.fromSlot))
            above = true;
        else
            below = true;
    }
}

void VeskModMatrix::rebuildLayout()
{
    // The pending slot is taken once and reset, so it steers new frames in this rebuild only.
    const int pendingSlot = pendingPlaceSlot;
    pendingPlaceSlot = -1;
    passRects.clear();

    // Target routings grouped by target, targets grouped by section.
    std::map<int, std::vector<int>> byTarget;
    for (int r = 0; r < (int) routes.size(); ++r)
    {
        const auto& route = routes[(size_t) r];
        // Routings that lead to another slot have no row in a frame; they are left out here, as
        // are hidden slots and filtered routings.
        if (route.toSlot < 0 && slotShown (route.slot) && routePassesFilter (route))
            byTarget[route.target].push_back (r);
    }
    std::map<juce::String, std::vector<int>> bySection;
    for (const auto& [target, list] : byTarget)
        bySection[veskmm::sectionOfTarget (target)].push_back (target);
    for (auto& [name, list] : bySection)
        veskmm::sortByMatrixRowKey (list);

    sections.clear();
    float leftCursor = 0.0f, rightCursor = 0.0f;
    for (const auto* name : veskmm::sectionOrder())
    {
        const auto it = bySection.find (name);
        if (it == bySection.end() || it->second.empty())
            continue;
        MmSection frame;
        frame.title = name;
        // Each frame goes to the shorter column, the right one on a tie, so the first frame is a
        // right one.
        frame.side = rightCursor <= leftCursor ? 'R' : 'L';
        const float columnX = frame.side == 'L' ? -360.0f : 300.0f;
        float y = 30.0f;
        for (int target : it->second)
        {
            const auto& grouped = byTarget[target];
            const int n = juce::jmax (1, (int) grouped.size());
            MmTargetRow row;
            row.target = target;
            row.label = vesktarget::describe (kAllTargetsVec[(size_t) target].id).label;
            row.routes = grouped;
            // Routings in a row are spread 8 apart. One gives a half span of 17.5 and a row height
            // of 43; two give 21.5 and 51. A frame with a single one-routing row is 30 + 43 + 8 =
            // 81 high.
            row.halfSpan = (float) (n - 1) * 4.0f + 17.5f;
            const float rowHeight = juce::jmax (2.0f * row.halfSpan + 8.0f, 42.0f);
            row.centreY = y + rowHeight / 2.0f;
            y += rowHeight;
            frame.rows.push_back (row);
        }
        const float frameHeight = y + 8.0f;
        const auto key = "g" + frame.title;
        auto& cursor = frame.side == 'L' ? leftCursor : rightCursor;
        juce::Point<float> position;
        // A stored place wins over the column chosen above, even if it lies on the other side.
        if (const auto stored = layoutPositions.find (key); stored != layoutPositions.end())
        {
            position = stored->second;
        }
        else
        {
            float wantedY = cursor;
            // Frames that appear along with a newly placed tile start their search at that tile's
            // height instead of the column's end.
            if (pendingSlot >= 0)
                if (const auto tile = layoutPositions.find ("s" + juce::String (pendingSlot)); tile != layoutPositions.end())
                    wantedY = tile->second.y;
            position = findFreeSpotFor (columnX, frameWidth, frameHeight, wantedY, key);
            // Stored at once, so the next rebuild finds the frame where it is now.
            layoutPositions[key] = position;
        }
        passRects[key] = { position.x, position.y, frameWidth, frameHeight };
        // The cursor advances for frames with a stored place too; it measures how full a column
        // is, both for balancing and for centring the tiles.
        cursor += frameHeight + 20.0f;
        frame.size = { frameWidth, frameHeight };
        frame.origin = position;
        sections.push_back (std::move (frame));
    }

    // Frames that overlap on one side are pushed apart, those set by hand last.
    for (int pass = 0; pass < 8; ++pass)
    {
        bool moved = false;
        for (auto& k : sections)
        {
            for (auto& d : sections)
            {
                if (&k == &d)
                    continue;
                // The side is judged by the frame's centre against x = 75, the middle of the tile
                // column, because a dragged frame may have left the side it was assigned.
                const bool kRight = k.origin.x + k.size.x / 2 >= 75.0f, dRight = d.origin.x + d.size.x / 2 >= 75.0f;
                const juce::Rectangle<float> kRect (k.origin.x, k.origin.y, k.size.x, k.size.y),
                    dRect (d.origin.x, d.origin.y, d.size.x, d.size.y);
                // Handles a pair with k as the upper frame; the reverse order comes up when the
                // loops swap roles.
                if (kRight != dRight || d.origin.y < k.origin.y || ! overlaps (dRect, grown (kRect, 16.0f)))
                    continue;
                const auto kKey = "g" + k.title, dKey = "g" + d.title;
                MmSection* moving = nullptr;
                // The lower frame gives way unless it was set by hand; then the upper one looks
                // for a free spot. If both were set by hand, neither moves. The new gap of 16 only
                // touches the grown rectangle, so the pair no longer counts as overlapping.
                if (movedKeys.count (dKey) == 0)
                {
                    d.origin.y = k.origin.y + k.size.y + 16.0f;
                    moving = &d;
                }
                else if (movedKeys.count (kKey) == 0)
                {
                    k.origin = findFreeSpotFor (k.origin.x, k.size.x, k.size.y, k.origin.y, kKey);
                    moving = &k;
                }
                if (moving != nullptr)
                {
                    // Both maps must follow the move, or later searches would avoid the old place
                    // and the next rebuild would restore it.
                    const auto key = "g" + moving->title;
                    layoutPositions[key] = moving->origin;
                    passRects[key] = { moving->origin.x, moving->origin.y, moving->size.x, moving->size.y };
                    moved = true;
                }
            }
        }
        if (! moved)
            break;
    }

    // The tiles, centred against the taller frame column.
    std::vector<int> shown;
    for (int s = 0; s < (int) nodes.size(); ++s)
        if (slotShown (s))
            shown.push_back (s);
    std::vector<float> extents;
    float total = 0.0f;
    for (int s : shown)
    {
        bool above = false, below = false;
        approxPinEdges (s, above, below);
        // Estimated column height of a tile: 130 without pins, up to 112 + 22 + 22 + 18 = 174 with
        // pins on both sides.
        const float extent = nodes[(size_t) s].pins.empty() ? 130.0f : 112.0f + (above ? 22.0f : 0.0f) + (below ? 22.0f : 0.0f) + 18.0f;
        extents.push_back (extent);
        total += extent;
    }
    // With a taller frame column of 400 and tiles totalling 260, the first tile starts at 70; a
    // longer tile column starts at 0.
    float y = juce::jmax (0.0f, (juce::jmax (leftCursor, rightCursor) - total) / 2.0f);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const int s = shown[i];
        const auto key = "s" + juce::String (s);
        bool above = false, below = false;
        approxPinEdges (s, above, below);
        // Only tiles without a stored place are searched for, but y advances past every shown
        // tile, so a new one is aimed at its turn in the list.
        if (layoutPositions.count (key) == 0)
            layoutPositions[key] = findFreeSpotFor (0.0f, tileWidth,
                                                    (above ? 134.0f : 112.0f) + (below ? 22.0f : 0.0f) + 18.0f,
                                                    y + (above ? 22.0f : 0.0f), key);
        auto& node = nodes[(size_t) s];
        node.pos = layoutPositions[key];
        passRects[key] = { node.pos.x, node.pos.y - tileTop, tileWidth, tileHeight };
        y += extents[i];
    }

    lastLayoutRects = passRects;
    // Runs last, since the checks index the sections and tiles just rebuilt.
    validateSelection();
}

juce::Rectangle<float> VeskModMatrix::worldBounds() const
{
    juce::Rectangle<float> bounds;
    const auto add = [&bounds] (juce::Rectangle<float> r) {
        if (r.isEmpty())
            return;
        bounds = bounds.isEmpty() ? r : bounds.getUnion (r);
    };
    // Tile bounds include 40 on either side and room above and below the tile for what is drawn
    // around it.
    for (int s = 0; s < (int) nodes.size(); ++s)
        if (slotShown (s))
            add ({ nodes[(size_t) s].pos.x - 40.0f, nodes[(size_t) s].pos.y - 46.0f, 230.0f, 174.0f });
    for (const auto& f : sections)
        add ({ f.origin.x, f.origin.y, f.size.x, f.size.y });
    // An empty graph yields a 200 by 200 square about the origin, so fitting has something to
    // centre.
    return bounds.isEmpty() ? juce::Rectangle<float> (-100.0f, -100.0f, 200.0f, 200.0f) : bounds;
}

// Leaves a margin of 40 on each side and doesn't zoom beyond 2. For an 880 by 680 area and bounds
// of 400 by 400 the ratios are 2 and 1.5; the smaller wins, and pan centres the 600 wide result
// with 140 left on either side.
void VeskModMatrix::fitToView()
{
    const auto b = worldBounds();
    const float W = graphArea.getWidth(), H = graphArea.getHeight();
    float z = juce::jmin (juce::jmax (W - 80.0f, 40.0f) / juce::jmax (b.getWidth(), 1.0f),
                          juce::jmax (H - 80.0f, 40.0f) / juce::jmax (b.getHeight(), 1.0f));
    z = juce::jlimit (veskmm::minZoom, veskmm::maxZoom, juce::jmin (z, 2.0f));
    zoom = z;
    pan = { (W - b.getWidth() * z) / 2.0f - b.getX() * z, (H - b.getHeight() * z) / 2.0f - b.getY() * z };
}

// Takes the position as given, without a search for free space, and marks the tile as moved.
void VeskModMatrix::pinNodeAt (int slot, juce::Point<float> position)
{
    const auto key = "s" + juce::String (slot);
    layoutPositions[key] = position;
    movedKeys.insert (key);
    writeLayoutToState();
    modelSig = {};
    pollModel();
    repaint();
    if (onRoutingsChanged)
        onRoutingsChanged();
}

void VeskModMatrix::resetLayoutAndFit()
{
    // Order matters: positions are dropped before the model is polled, the fit measures the tiles
    // and frames after that, and the write comes last so that it stores the new zoom and pan.
    layoutPositions.clear();
    movedKeys.clear();
    modelSig = {};
    pollModel();
    fitToView();
    writeLayoutQuietly();
    repaint();
}

void VeskModMatrix::writeLayoutToState()
{
    if (proc == nullptr)
        return;
    // A ValueTree is a handle to shared data, so changes made through this copy reach the
    // processor's state. The null undo manager keeps them out of the undo history.
    auto root = proc->getParameterState().state;
    auto layout = root.getChildWithName ("modMatrixLayout");
    if (! layout.isValid())
    {
        layout = juce::ValueTree ("modMatrixLayout");
        root.appendChild (layout, nullptr);
    }
    veskmm::writeLayout (layout, layoutPositions, movedKeys, zoom, pan, filter);
}

void VeskModMatrix::writeLayoutQuietly()
{
    if (proc == nullptr)
    {
        writeLayoutToState();
        return;
    }
    proc->withoutPresetModified ([this] { writeLayoutToState(); });
}

// Old positions are dropped first, so a patch without a stored layout begins with none. Without
// withView, zoom, pan and filter stay as they are.
void VeskModMatrix::loadLayoutFromState (bool withView)
{
    layoutPositions.clear();
    movedKeys.clear();
    if (proc == nullptr)
        return;
    const auto tree = proc->getParameterState().state.getChildWithName ("modMatrixLayout");
    if (! tree.isValid())
        return;
    auto stored = veskmm::readLayout (tree);
    layoutPositions = std::move (stored.positions);
    movedKeys = std::move (stored.moved);
    if (! withView)
        return;
    if (stored.zoom)
        zoom = *stored.zoom;
    if (stored.panX)
        pan.x = *stored.panX;
    if (stored.panY)
        pan.y = *stored.panY;
    filter = stored.filter;
    const auto& names = veskmm::filterNames();
    // The first button stands for no filter. Notifications are off because the filter has already
    // been set.
    for (size_t i = 0; i < names.size(); ++i)
        filterButtons[i].setToggleState (i == 0 ? filter.isEmpty() : filter == names[i], juce::dontSendNotification);
}

void VeskModMatrix::validateSelection()
{
    const auto valid = [this] (const Pick& p) {
        switch (p.kind)
        {
            case 0: return true;
            case 1: return p.a >= 0 && p.a < (int) nodes.size() && slotShown (p.a);
            case 2: return p.a >= 0 && p.a < (int) sections.size() && p.b >= 0
                           && p.b < (int) sections[(size_t) p.a].rows.size();
            case 3:
            {
                if (p.a < 0 || p.a >= (int) routes.size())
                    return false;
                const auto& r = routes[(size_t) p.a];
                // A routing must also lie on a layer that is switched on: layerTargets for one to
                // a target, layerControl for one to a slot.
                return slotShown (r.slot) && routePassesFilter (r) && (r.toSlot < 0 ? layerTargets : layerControl);
            }
            default: return false;
        }
    };
    // One stale pick clears both hover and selection; when both are empty already, the layout and
    // repaint are skipped.
    if ((valid (hover) && valid (selection)) || (hover.isEmpty() && selection.isEmpty()))
        return;
    hover = selection = {};
    resized();
    repaint();
}
