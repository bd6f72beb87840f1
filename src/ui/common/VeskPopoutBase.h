#pragma once

#include "ui/common/PopoutContentHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

/** What a pop-out's pane knobs need of the processor's MIDI learn. */
struct VeskPopoutMidiLink
{
    std::function<juce::String()> armedParam;
    std::function<int (const juce::String&)> ccForParam;
    std::function<void (const juce::String&)> armParam;
    std::function<void (const juce::String&)> forgetParam;
    std::function<void()> cancelArm;
};

/** The logical size of a pop-out that shows one pane per MOD slot of a kind.
    `requestedWidth` of 500000 or more asks for no width; `areaWidth` is the
    physical width of a display's user area. */
namespace veskpanefit
{
/** X/Y PADS: square cells with gaps of 10, one row when no width is asked and it fits. */
juce::Point<int> xyPads (int panes, double zoom, int requestedWidth, int areaWidth);
/** MACROS: cells of 130 × 122 with their gaps. */
juce::Point<int> macros (int panes, double zoom, int requestedWidth, int areaWidth);
} // namespace veskpanefit

/** The title band of the pop-out windows, `height` pixels from the top. */
namespace veskpopout
{
/** Under the skin: the band shaded, a light line on its top row and a dark
    line on its last row. */
void paintSkinnedTitleBand (juce::Graphics&, int width, int height);
/** Without the skin: the panel colour, the band dark, and a line on the row below it. */
void paintPlainTitleBand (juce::Graphics&, int width, int height);
} // namespace veskpopout

/** The content base of the pop-outs with one pane per MOD slot: a 30 px title
    strip that drags the window, a close button, Escape to close (or first to
    cancel a pending MIDI-learn arm), and a 33 ms re-sync that rebuilds the
    panes only when the slot signature changes. */
class VeskPopoutBase : public juce::Component, public VeskPopoutContentHooks, private juce::Timer
{
public:
    VeskPopoutBase (const juce::String& title, const juce::String& closeTooltip, const juce::String& emptyText);
    ~VeskPopoutBase() override;

    virtual juce::String slotSignature() = 0;
    virtual void rebuildPanes() = 0;
    virtual void layoutBody() = 0;
    virtual void refresh() = 0;
    virtual int numPanes() const = 0;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** The plain close: stops the timer, hides the content, reports it closed. */
    void closeContent() override;

    /** Re-syncs the panes with the processor. */
    void sync (bool force);
    /** The lettering font of the pop-out at a height. */
    juce::Font lettersFontOf (float height) const;

    /** Starts the 33 ms re-sync (the opener does, after the first forced sync). */
    void startSync() { startTimer (33); }
    /** One tick of the re-sync timer. */
    void syncTick() { timerCallback(); }
    bool isSyncRunning() const { return isTimerRunning(); }

    juce::TextButton closeButton { "X" };
    VeskPopoutMidiLink midiLink;
    VeskAudioProcessor* processor = nullptr;
    const juce::Colour* slotColours = nullptr; // 12 colours, by MOD slot
    juce::String title, emptyText, lastSignature;
    int lastPaneCount = -1;
    bool titleDragging = false;
    juce::TooltipWindow tooltipWindow { this, 500 };

private:
    void timerCallback() override;
};

/** Connects the pop-out's MIDI-learn link to the processor's MIDI learn. */
void veskLinkPopoutMidiLearn (VeskPopoutBase& popout, VeskAudioProcessor& processor);
