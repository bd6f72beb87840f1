/*
 * Turns wheel movement into a new scrollY and a fresh layout. Each event is ignored, passed to the
 * base class, dropped as having no effect, or added to the pending sum. applyPendingScroll empties
 * that sum, clamps the result to 0..maxScrollY and hands it to scrollTo, which does the layout
 * only when the position really changes.
 */
#include "ui/editor/VeskEditorContent.h"

#include "platform/MessageClock.h"
#include "ui/common/VeskClicks.h"
#include "ui/common/VeskDiagLog.h"

#include <cmath>

// The page scroll by the wheel. Wheel events arrive far faster than a
// relayout is worth, so their movement gathers in `pendingScroll` and is
// applied at most once per 16 ms, by the flush timer when it came early.

namespace
{
// Negative because a positive deltaY means wheel up, which lowers scrollY: a delta of 0.1 moves
// the page by -30 pixels.
constexpr float pixelsPerWheelUnit = -300.0f;
constexpr juce::uint32 flushSpacingMs = 16;
} // namespace

void VeskEditorContent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int n = ++VeskDiagLog::wheelCounters.content;
    const int before = scrollY;
    const auto trace = [&] (const char* verdict) {
        if (VeskDiagLog::wheelEventTraced (n))
            VeskDiagLog::line ("WHEEL-CONTENT #" + juce::String (n) + " " + verdict + " "
                               + VeskDiagLog::describeWheel (e, wheel) + " maxScrollY=" + juce::String (maxScrollY)
                               + " scrollY " + juce::String (before) + "->" + juce::String (scrollY)
                               + " pending=" + juce::String ((double) pendingScroll));
    };

    if (veskclick::isZoomWheel (e.mods))
    {
        trace ("IGNORED-MODIFIER");
        return;
    }
    if (maxScrollY <= 0)
    {
        trace ("PASSED-UP(maxScrollY<=0)");
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    lastWheelTime = veskclock::nowMs();
    const float step = wheel.deltaY * pixelsPerWheelUnit;
    if (step == 0.0f)
    {
        trace ("NO-OP(step==0)");
        return;
    }
    // Tested only while nothing is pending, since scrollY alone then tells where the page will be.
    // At scrollY 0 a step of -30 gives target 0, so no timer or layout is started.
    if (pendingScroll == 0.0f)
    {
        const float t = (float) scrollY + step;
        const int target = t < 0.0f ? 0 : (int) std::lround (juce::jmin ((float) maxScrollY, t));
        if (target == scrollY)
        {
            trace ("NO-OP(at limit)");
            return;
        }
    }
    pendingScroll += step;
    // Unsigned subtraction gives the right distance even when the millisecond counter wraps past
    // its maximum.
    const juce::uint32 since = veskclock::nowMs() - lastScrollFlush;
    if (since < flushSpacingMs)
    {
        // A running timer is left alone, or steady wheel movement would keep putting the flush
        // off. With 5 ms gone it is set to 12, just past the spacing.
        if (! scrollFlushTimer.isTimerRunning())
            scrollFlushTimer.startTimer ((int) (flushSpacingMs + 1 - since));
        trace ("SCROLL-QUEUED");
        return;
    }
    applyPendingScroll();
    trace ("SCROLLED");
}

void VeskEditorContent::applyPendingScroll()
{
    scrollFlushTimer.stopTimer();
    lastScrollFlush = veskclock::nowMs();
    // The sum is rounded once rather than per event, so small steps add up: three of 0.4 move the
    // page by 1 pixel. The rest after rounding is dropped.
    const int d = (int) std::lround (pendingScroll);
    pendingScroll = 0.0f;
    if (d == 0 || maxScrollY <= 0)
        return;
    const int target = juce::jlimit (0, maxScrollY, scrollY + d);
    scrollTo (target);
}

void VeskEditorContent::scrollTo (int target)
{
    if (target == scrollY)
        return;
    scrollY = target;
    lastScrollMs = veskclock::nowMs();
    resized();
    repaint();
}
