#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The AIR COLOR popup: a small floating panel with the AIR COLOR slider of
    one engine under a caption. One instance serves both engines: it is bound
    to an engine's parameter while open and unbound when it closes. While open
    it listens to every mouse-down of the application and closes on one
    outside itself (the click still reaches what it hit), and on Escape. */
class VeskAirColorPopup : public juce::Component
{
public:
    VeskAirColorPopup();
    ~VeskAirColorPopup() override;

    /** Binds the slider to "aircolor" or "aircolor_b", colours and captions the
        popup for that engine, shows it at 176 x 78 (top-left kept), registers
        one global mouse listener and takes the focus. `opened` is the time of
        the mouse event that led here; that same event never closes it. */
    void openFor (juce::AudioProcessorValueTreeState& state, bool engineB, juce::Colour accentColour,
                  juce::Time opened);
    /** Closes it: unregisters the listener, drops the binding, hides it and calls `onClose`. */
    void dismiss();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    static constexpr int popupWidth = 176, popupHeight = 78;

    juce::Slider slider;
    juce::Label caption;
    std::function<void()> onClose;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool isOpen = false;
    bool forEngineB = false;
    juce::Colour accent { 0xFFFFFFFF };
    juce::Time openTime;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskAirColorPopup)
};
