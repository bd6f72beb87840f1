#pragma once

#include "ui/common/VeskDiagLog.h"
#include "ui/common/VeskDisplays.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/editor/VeskTopBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VeskAudioProcessor;

/** The window's size constrainer; its display cap keeps the window on the
    display that shows it. */
class VeskWindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    /** The largest editor height allowed on the display that shows most of
        the window (the editor's screen bounds with the frame around them):
        95 % of its user area less the frame's height, or 100000 without
        displays. The frame is what the stand-alone window adds around the
        editor; a plug-in host's window is the host's, and there it is empty.
        The peer scale only goes into the trace. */
    static int displayCapPx (juce::Rectangle<int> screenBounds, double peerScale, const veskdisplays::List& displays,
                             juce::BorderSize<int> frame = {});

    /** The position at which a window lies wholly inside the user area of the
        display that shows most of it (or as much of it as fits, from the
        top left); its own position without displays. */
    static juce::Point<int> positionOnDisplay (juce::Rectangle<int> windowBounds, const veskdisplays::List& displays);
};

/** The dimming layer over the whole window while an editor window is open. */
class VeskInputBlocker : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};

/** How the window fits a panel of a given design height at a given width. */
struct VeskWindowFit
{
    int height = 0;          // window height in pixels
    int viewportDesignH = 0; // design pixels of the panel the window shows
    int maxScrollY = 0;      // design pixels the panel can scroll
};

/** The height follows the width (panel design height × width / 900), capped
    by the display and never below 92 design pixels. */
VeskWindowFit veskFitEditorWindow (int panelDesignHeight, int width, int capPx);

/** The plug-in window: shows the main panel and the top bar at one zoom of
    width / 900, no taller than its display allows (the panel scrolls inside
    instead), and dims itself while one of the panel's editor windows is open. */
class VeskAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::FileDragAndDropTarget,
                                 private juce::Timer
{
public:
    explicit VeskAudioProcessorEditor (VeskAudioProcessor& processor);
    ~VeskAudioProcessorEditor() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Fits the window, the panel and the top bar to the width and display. */
    void applyScale();

    VeskEditorContent& panel() noexcept { return content; }
    VeskTopBar& bar() noexcept { return topBar; }
    VeskInputBlocker& blocker() noexcept { return inputBlocker; }

    // Files dragged from the desktop: one preset document, or audio to import as a patch.
    // A drop only posts the load; it runs once the drop handler has returned.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    VeskAudioProcessor& processor;
    bool fileDragHover = false;

private:
    void timerCallback() override;
    /** Shows the blocker in front (without focus) or hides it. */
    void setInputBlocked (bool blocked);
    /** The stand-alone application's window around the editor; null in a
        plug-in host, whose window belongs to the host. */
    juce::ResizableWindow* standaloneWindow() const;
    /** What the stand-alone window adds around the editor: its title bar and
        borders, anything it shows above the editor (its input-muted notice)
        and the window manager's frame. Empty in a plug-in host. */
    juce::BorderSize<int> standaloneFrame() const;
    /** After the editor grew: moves the stand-alone window back onto its
        display when the growth took part of it, the resize corner with it,
        off the display. */
    void keepStandaloneWindowOnDisplay (juce::BorderSize<int> frame);
    /** The "SCALE" trace text of one fit. */
    juce::String scaleTrace (juce::Rectangle<int> screenBounds, double peerScale, int natH, int h, int cap,
                             int viewportDesignH) const;

    VeskEditorContent content;
    VeskTopBar topBar;
    VeskInputBlocker inputBlocker;
    VeskDiagLog::WheelSpy wheelSpy;
    VeskWindowConstrainer constrainer;
    juce::ResizableCornerComponent resizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAudioProcessorEditor)
};
