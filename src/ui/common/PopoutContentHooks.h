#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a pop-out window's content offers its window: the title-strip drag
    hooks, the close hook and (pane-fitting contents) the pane-count hook,
    all filled by the window; and the content's own close routine. */
class VeskPopoutContentHooks
{
public:
    virtual ~VeskPopoutContentHooks() = default;

    std::function<void (const juce::MouseEvent&)> onDragHandleDown, onDragHandleDrag, onDragHandleUp;
    std::function<juce::MouseCursor (juce::Point<int>)> dragHandleCursor;
    std::function<void()> onClose;
    std::function<void()> onPanesChanged;

    /** The close routine, the same steps as the close button: stops the
        content's timer, settles any edit in progress, hides the content and
        calls `onClose`. */
    virtual void closeContent() = 0;

protected:
    /** The title strip's drag: a press inside the strip starts it and goes to
        the window, as do its drags and its release. */
    void dragStripPress (const juce::MouseEvent& e, bool insideStrip)
    {
        if (! insideStrip)
            return;
        stripDragging = true;
        if (onDragHandleDown)
            onDragHandleDown (e);
    }
    void dragStripDrag (const juce::MouseEvent& e)
    {
        if (stripDragging && onDragHandleDrag)
            onDragHandleDrag (e);
    }
    void dragStripRelease (const juce::MouseEvent& e)
    {
        if (! stripDragging)
            return;
        stripDragging = false;
        if (onDragHandleUp)
            onDragHandleUp (e);
    }
    /** The window's cursor over the strip, else the content's own. */
    juce::MouseCursor dragStripCursor (juce::Component& content, juce::Rectangle<int> strip)
    {
        const auto p = content.getMouseXYRelative();
        if (dragHandleCursor && strip.contains (p))
            return dragHandleCursor (p);
        return content.juce::Component::getMouseCursor();
    }

    bool stripDragging = false;

    /** The last two steps of every close routine. */
    void hideAndReportClosed (juce::Component& content)
    {
        content.setVisible (false);
        if (onClose)
            onClose();
    }
};

/** A content whose close routine has nothing to settle: it hides itself and
    reports it closed. */
class VeskPlainPopoutContent : public juce::Component, public VeskPopoutContentHooks
{
public:
    void closeContent() override { hideAndReportClosed (*this); }
};
