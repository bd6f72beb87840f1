#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace veskcarapace
{
/** The process-wide skin mode: -1 undecided (counts as off), 0 plain,
    1 animated carapace. */
std::atomic<int>& globalSkinMode();

/** A window surface that can answer the skin queries. Widgets find the
    nearest one among themselves and their parents. */
class SkinHost
{
public:
    virtual ~SkinHost() = default;

    virtual bool carapaceActive() const = 0;
    virtual float carapaceInkAlpha() const = 0;
    virtual float carapaceModAlpha() const = 0;
    /** Draws the soft texture behind a framed face. */
    virtual void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int> area) = 0;
    /** Draws the sharp texture as the background of the area; false when it did not. */
    virtual bool carapaceWindowBackground (juce::Graphics&, juce::Component&, juce::Rectangle<int>) { return false; }
};

/** The nearest skin host: the component itself or the first parent that is one. */
SkinHost* nearestSkinHost (const juce::Component& component);

/** True when the nearest skin host exists and shows the skin. */
bool skinActiveFor (const juce::Component& component);

/** The nearest host's ink alpha; 1.0 without a host. */
float inkAlphaFor (const juce::Component& component);

/** Paints a whole window background in the skin with a one-pixel bevel;
    false tells the caller to paint its plain background. */
bool paintWindowBackground (juce::Graphics&, juce::Component&, juce::Rectangle<int> bounds);

namespace style
{
/** Paints one framed face in the skin (glass over the soft texture, tinted,
    with light and dark edge lines); false when the skin is off. */
bool windowFace (juce::Graphics&, juce::Component&, juce::Rectangle<int> area, float cornerRadius, juce::Colour tint,
                 bool pressed, float edgeStrength);
} // namespace style
} // namespace veskcarapace
