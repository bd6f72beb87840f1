#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The main panel: the scrollable page of sections inside the editor.

    So far it holds what the house widgets rely on: the page scroll that the
    knobs hand wheel events to, and the look-and-feels of the panel's special
    sliders. Message thread only. */
class VeskEditorContent : public juce::Component
{
public:
    class SyncDivLnf;
    class SyncDivSlider;
    class SeedLnf;

    VeskEditorContent();
    ~VeskEditorContent() override;

    /** The page scroll: Ctrl, Alt or Cmd with the wheel does nothing; a page
        that fits passes the event up; otherwise the wheel stamps
        `lastWheelTime` and moves the page by the vertical delta times -300 px. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    int scrollY = 0;                 // current scroll offset, 0..maxScrollY
    int maxScrollY = 0;              // 0 or less when the page fits
    juce::uint32 lastWheelTime = 0;  // clock of the last wheel event the page scroll took; 0 = never

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskEditorContent)
};
