#pragma once

#include "engine/modulation/ModEngine.h"
#include "ui/common/VeskPopoutBase.h"
#include "ui/common/VeskWindowKnob.h"
#include "ui/modulation/VeskXyPad.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** The name of a MOD slot in the pop-outs: the user's name, else "MOD N". */
juce::String veskPopoutSlotName (VeskAudioProcessor& processor, int slot);

/** A pop-out with one pane per active MOD slot of one source kind. Its
    signature lists those slots with their names and colours, so renaming or
    recolouring a slot rebuilds the panes. */
class VeskSlotKindPopout : public VeskPopoutBase
{
public:
    VeskSlotKindPopout (tarvol::SourceType kind, const juce::String& title, const juce::String& closeTooltip,
                        const juce::String& emptyText);

    juce::String slotSignature() override;

    /** The active slots of the kind, in slot order. */
    std::vector<int> slotsOfKind() const;
    /** The slot's colour from the panel's table, violet without one. */
    juce::Colour colourOf (int slot) const;

private:
    tarvol::SourceType kind;
};

/** The X/Y PADS window's content: one large pad per X/Y slot, moving with
    the slot's pad in the MOD drawer. */
class VeskXyPopout : public VeskSlotKindPopout
{
public:
    /** One slot's pad with its name, edge letters and MIDI-learn state. */
    class Pane : public juce::Component
    {
    public:
        Pane (VeskXyPopout& owner, int slot);
        void paint (juce::Graphics&) override;
        void resized() override;
        /** The pad's MIDI LEARN / FORGET menu for its two axes. */
        void showMidiMenu();

        VeskXyPopout& owner;
        const int slot;
        juce::String name;
        juce::Colour colour;
        VeskXyPad pad;
        int midiState = 0; // 0 none, 1 X armed, 2 Y armed

    private:
        void edgeLine (juce::Graphics&, int edge, juce::Rectangle<int> area, float angle, float alpha);
        void pick (int item);
    };

    VeskXyPopout();
    ~VeskXyPopout() override;

    void rebuildPanes() override;
    void layoutBody() override;
    void refresh() override;
    int numPanes() const override { return (int) panes.size(); }

    static juce::Point<int> fitLogicalSize (int panes, double zoom, int requestedWidth, int areaWidth)
    {
        return veskpanefit::xyPads (panes, zoom, requestedWidth, areaWidth);
    }
    /** The squares of `count` panes in a content of width × height below its 30 px title band. */
    static std::vector<juce::Rectangle<int>> paneRectsFor (int width, int height, int count);

    std::function<juce::String (int target)> targetName;
    juce::Image skinImage;
    std::vector<std::unique_ptr<Pane>> panes;
};

/** The MACROS window's content: the macro knob of every MACRO slot, with a
    dot for the live value. */
class VeskMacroPopout : public VeskSlotKindPopout
{
public:
    class Pane : public juce::Component
    {
    public:
        Pane (VeskMacroPopout& owner, int slot);
        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        VeskMacroPopout& owner;
        const int slot;
        juce::String name;
        juce::Colour colour;
        VeskWindowKnob knob;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        float liveValue = 0.0f;
    };
    class Holder : public juce::Component
    {
    };

    VeskMacroPopout();
    ~VeskMacroPopout() override;

    void rebuildPanes() override;
    void layoutBody() override;
    void refresh() override;
    int numPanes() const override { return (int) panes.size(); }

    static juce::Point<int> fitLogicalSize (int panes, double zoom, int requestedWidth, int areaWidth)
    {
        return veskpanefit::macros (panes, zoom, requestedWidth, areaWidth);
    }
    /** The 120 × 112 pane cells of a body `width` wide; `height` gets the body height they need. */
    static std::vector<juce::Rectangle<int>> paneRectsFor (int width, int count, int& height);

    /** The live value of a slot as the audio side publishes it (0 without a source). */
    std::function<float (int slot)> liveValueOf;
    Holder holder;
    juce::Viewport viewport;
    std::vector<std::unique_ptr<Pane>> panes;
};
