/*
 * Per-tick animation steps of the editor panel: the fading scrollbar, the live skin with its
 * impact glows, the playhead trail and the modulation overlays. Each step compares the current
 * state with what it last saw, stores the new state in members and requests a repaint only of the
 * area that changed. Most steps take a paused flag, the kind of answer animationPaused gives, and
 * hold back their painting while it is set. Glow spots made by spawnImpact are stored in scrolled
 * content coordinates, so whoever paints them has to subtract scrollY.
 */
#include "ui/editor/VeskEditorContent.h"

#include "platform/MessageClock.h"

namespace
{
/** A uniform draw in [0, 1): the generator's next 32-bit output over 2^32, at most 1 - 2^-23. */
float uniformDraw (juce::Random& random)
{
    // The cast turns negative draws into the upper half of the range, so -1 becomes 4294967295.
    // Without the cap below, that value over 2^32 would round to exactly 1.0f when narrowed to
    // float.
    const auto bits = (juce::uint32) random.nextInt();
    return (float) juce::jmin ((double) bits / 4294967296.0, 1.0 - 1.0 / 8388608.0);
}
} // namespace

// Pausing is opt-in through pauseAnimOnDrag. With it set, either a drag whose pointer is over a
// slider or a scroll less than 200 ms ago pauses; a drag over other components does not.
bool VeskEditorContent::animationPaused() const
{
    if (! pauseAnimOnDrag)
        return false;
    const bool dragging = juce::Desktop::getInstance().getMainMouseSource().isDragging()
                          && dynamic_cast<juce::Slider*> (juce::Desktop::getInstance()
                                                              .getMainMouseSource()
                                                              .getComponentUnderMouse())
                                 != nullptr;
    return dragging || veskclock::nowMs() - lastScrollMs < 200u;
}

// The component is taller than its visible part by maxScrollY: with a height of 1000 and
// maxScrollY 300, V is 700. Without a scroll range the target stays 0, so a bar that was showing
// fades out.
void VeskEditorContent::tickScrollbarFade()
{
    const auto now = veskclock::nowMs();
    const int W = getWidth(), H = getHeight(), V = H - maxScrollY;
    float target = 0.0f;
    if (maxScrollY > 0)
    {
        bool hover = false;
        if (isMouseOverOrDragging (false))
        {
            const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
            const int mx = juce::roundToInt (mouse.x), my = juce::roundToInt (mouse.y);
            hover = mx >= W - 18 && my >= 52 && my <= V;
        }
        // The conditional covers the whole chain of tests: a drag, a hover or a scroll within the
        // last 900 ms aims at 0.22.
        target = scrollbarDragging || hover || now - lastScrollMs < 900u ? 0.22f : 0.0f;
    }
    // Each tick covers a quarter of the remaining distance, so from 0 towards 0.22 the fade runs
    // 0.055, 0.09625 and so on. Once a step is 0.002 or less, at most 0.008 remains, and the value
    // snaps to the target without another repaint.
    const float a = scrollbarFade, next = a + (target - a) * 0.25f;
    if (std::abs (next - a) > 0.002f)
    {
        scrollbarFade = next;
        const int x = juce::jmax (W, 22) - 22;
        repaint (juce::Rectangle<int> (x, 44, W - x, H - 44).getIntersection (getLocalBounds()));
    }
    else
        scrollbarFade = target;
}

// The skin mode is shared by the whole process, so a panel adopts here a change made elsewhere; a
// negative mode means undecided and is ignored. The rest runs only while the skin is live, and the
// switch to or from live is handled before the early return so that the processor also learns when
// it ends.
void VeskEditorContent::tickCarapaceSkin (bool paused)
{
    const int mode = veskcarapace::globalSkinMode().load();
    if (mode >= 0 && (mode > 0 ? 1 : 0) != skinMode)
        applySkinMode (mode);

    const bool live = skinMode == 1 && fieldRef != nullptr && ! paused && showingWatch.showing ((double) veskclock::nowMs());
    auto& onsets = processor.skinOnsets;
    if (live != skinLiveSeen)
    {
        skinLiveSeen = live;
        processor.reactiveSkin = live;
        // Taking over the current counter keeps onsets counted while the skin was not live from
        // spawning an impact on the first live tick.
        if (live)
            impactCounterSeen = (juce::uint32) onsets.events.load();
    }
    if (! live)
        return;

    const auto counter = (juce::uint32) onsets.events.load();
    // Several onsets between two ticks give a single impact, with the level stored at the time of
    // reading.
    if (counter != impactCounterSeen)
    {
        impactCounterSeen = counter;
        spawnImpact (onsets.eventLevel.load());
    }
    auto& field = fieldRef->get();
    field.demandMs.store (juce::Time::getMillisecondCounter());
    field.poll();
    // A live glow changes on every tick; the field only repaints once it has
    // drifted visibly from the frame on screen.
    const bool newFrame = field.frameCount != fieldFrameSeen;
    fieldFrameSeen = field.frameCount;
    // The short circuit means takeIfVisible is asked only about a new frame; a live glow repaints
    // even when the picture has not moved.
    const bool moved = newFrame && fieldShown.takeIfVisible (field.fullImage);
    if (moved || glowLive ((double) veskclock::nowMs()))
    {
        const int W = getWidth(), V = juce::jmax (52, getHeight() - maxScrollY);
        juce::RectangleList<int> area (juce::Rectangle<int> (0, 0, W, V));
        if (! sectionCollapsed[Wavetable] && wavetableBodyRect.getWidth() > 0 && wavetableBodyRect.getHeight() > 0)
        {
            // The wavetable body has its own repaint in tickPlayheadTrail, so all but a 6 px
            // border of it is left out here.
            const auto d = wavetableBodyRect;
            area.subtract ({ d.getX() + 6, d.getY() + 6, juce::jmax (0, d.getWidth() - 12),
                             juce::jmax (0, d.getHeight() - 12) });
        }
        for (const auto& r : area)
            repaint (r.getIntersection (getLocalBounds()));
        if (auto* bar = presetBox.getParentComponent(); bar != nullptr && bar != this)
            bar->repaint (0, 0, juce::jmin (bar->getWidth(), 900), juce::jmin (bar->getHeight(), 52));
    }
}

// A spot lives 3.5 seconds. Expired spots stay in the list until spawnImpact compacts it, so a
// count above zero does not mean that a glow is live.
bool VeskEditorContent::glowLive (double nowMs) const
{
    for (int i = 0; i < glow.count; ++i)
        if ((nowMs - glow.spots[(size_t) i].startMs) * 0.001 < 3.5)
            return true;
    return false;
}

// Expired spots are dropped first, keeping the order of the rest. If two are still live the impact
// is discarded, and its onset is not retried because the caller has already stored the counter.
void VeskEditorContent::spawnImpact (float strength)
{
    const double t = (double) veskclock::nowMs();
    int kept = 0;
    for (int i = 0; i < glow.count; ++i)
        if ((t - glow.spots[(size_t) i].startMs) * 0.001 < 3.5)
            glow.spots[(size_t) kept++] = glow.spots[(size_t) i];
    glow.count = kept;
    const int W = getWidth();
    if (glow.count >= 2 || W <= 0)
        return;

    const int V = getHeight() - maxScrollY;
    const float top = (float) (scrollY + 52), A = (float) juce::jmax (1, juce::jmax (V, 53) - 52);
    juce::Point<float> candidate ((float) W / 2.0f, top + A / 2.0f);
    float best = -1.0f;
    // Up to twelve random places are tried, and the first at least a quarter of the width from the
    // remembered impacts wins: 300 px on a 1200 px panel. If none qualifies, the farthest one
    // found is used. With no remembered impacts the distance is 1e9, so the first try is taken.
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        const float x = uniformDraw (impactRandom) * (float) W;
        const float y = top + uniformDraw (impactRandom) * A;
        float d = 1.0e9f;
        for (int k = 0; k < recentImpactCount; ++k)
            d = juce::jmin (d, recentImpacts[(size_t) k].getDistanceFrom ({ x, y }));
        if (d > best)
            candidate = { x, y };
        if (d >= 0.25f * (float) W)
            break;
        best = juce::jmax (best, d);
    }
    const float size = (uniformDraw (impactRandom) * 0.07f + 0.18f) * (float) W;
    glow.spots[(size_t) glow.count++] = { candidate.x, candidate.y, size, strength, t };
    recentImpacts[(size_t) recentImpactNext] = candidate;
    recentImpactNext = (recentImpactNext + 1) % 6;
    // The count saturates at 6, the length of the ring: 3 becomes 4, while 6 becomes 5 + 1 = 6.
    recentImpactCount = juce::jmin (recentImpactCount, 5) + 1;
}

// Trail entries pair a position with its age in seconds. Age grows by a fixed 1/30 per call rather
// than by the clock, so the half-second life holds only at about 30 calls a second.
void VeskEditorContent::tickPlayheadTrail (bool paused)
{
    auto& generator = processor.getTableGenerator();
    const auto* set = generator.publishedSet.load (std::memory_order_acquire);
    const auto& feed = processor.panelFeed;
    const float m = feed.morphPosition;

    float c = 0.0f;
    if (auto* position = pollReads.pointer (positionRead))
    {
        c = position->load();
        const auto& bank = processor.getCurveBank();
        if (bank.activeCount() > 0)
            c = bank.effSlow (position, c);
    }

    for (auto& entry : playheadTrail)
        entry.second += 1.0f / 30.0f;
    playheadTrail.erase (std::remove_if (playheadTrail.begin(), playheadTrail.end(),
                                         [] (const auto& entry) { return entry.second >= 0.5f; }),
                         playheadTrail.end());

    const auto clamp01 = [] (float v) { return juce::jlimit (0.0f, 1.0f, v); };
    const float p = clamp01 (set != nullptr && (set->layout == 1 || set->layout == 3) ? c : m);
    // The last position is stored only when a point is added, so slow drift adds up: at 0.002 per
    // tick, every second tick adds a point. A negative value means no point yet.
    if (lastTrailPos < 0.0f || std::abs (p - lastTrailPos) > 0.003f)
    {
        playheadTrail.emplace_back (p, 0.0f);
        lastTrailPos = p;
    }

    std::array<float, veskvoice::DisplayPositions::maxShown> voicePositions {};
    const int n = processor.getDisplayPositions().read (voicePositions.data());
    // The list only grows, and new entries start at -1 so that a voice index seen for the first
    // time adds a point at once.
    if ((size_t) n > voiceTrailPos.size())
        voiceTrailPos.resize ((size_t) n, -1.0f);
    for (int i = 0; i < n; ++i)
    {
        const float v = clamp01 (voicePositions[(size_t) i]);
        auto& seen = voiceTrailPos[(size_t) i];
        if (seen < 0.0f || std::abs (v - seen) > 0.003f)
        {
            playheadTrail.emplace_back (v, 0.0f);
            seen = v;
        }
    }
    // New points go to the back and all age alike, so trimming from the front removes the oldest.
    if (playheadTrail.size() > 48)
        playheadTrail.erase (playheadTrail.begin(), playheadTrail.end() - 48);

    const auto* display = generator.publishedDisplay.load (std::memory_order_acquire);
    if (set != tableSetSeen || std::abs (m - displayPosSeen) > 0.0005f || display != displayTableSeen
        || ! playheadTrail.empty())
    {
        displayPosSeen = m;
        displayTableSeen = display;
        displayDirty = true;
    }
    // While paused the dirty flag stays set, so a change made in the meantime is painted on the
    // first call that is not paused.
    if (displayDirty && ! paused)
    {
        repaint (wavetableBodyRect);
        displayDirty = false;
    }
    tableSetSeen = set;
}

void VeskEditorContent::animateOverlays (bool paused)
{
    // Each overlay repaints only the knobs its live modulation moves, so an
    // overlay with nothing moving costs a walk over its targets and no paint.
    if (! paused)
    {
        mainOverlay.animate();
        if (drawerOverlay.isShowing())
            drawerOverlay.animate();
        if (veskPopoutShowing (popouts.patternWindow))
            patternOverlay.animate();
        for (auto& surface : windowSurfaces)
            if (auto* window = surface->window.getComponent(); surface->ownsOverlay && window != nullptr && window->isVisible())
                surface->overlay->animate();
    }
    // Surfaces are refreshed even while paused; only the overlay animation above is held back.
    for (auto& surface : windowSurfaces)
        refreshWindowSurface (*surface);
}
