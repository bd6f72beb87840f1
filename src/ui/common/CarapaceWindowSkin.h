#pragma once

#include "ui/common/CarapaceField.h"
#include "ui/common/CarapaceSkin.h"

#include <functional>
#include <memory>

namespace veskcarapace
{
/** The skin of one window (pop-out windows, the preset browser and save
    dialog, the house alert): it holds the window's share of the field while
    the skin mode is on, draws the texture fitted to the window at the
    window's own offset into it, and repaints the window when a newer frame
    has arrived (at most every 200 ms, never during a mouse drag). Message
    thread. */
class WindowSkin : public SkinHost
{
public:
    /** The seed name chooses which part of the texture this window shows. */
    WindowSkin (juce::Component& owner, const juce::String& seedName);
    ~WindowSkin() override;

    /** Called with the new active state whenever it changes. */
    std::function<void (bool)> onActiveChange;
    /** The window component; repainted by the ticker. */
    juce::Component* owner;
    /** The component the texture is fitted to; null means `owner`. */
    juce::Component* origin = nullptr;
    /** Which part of the over-sized texture the window shows, 0..1 per axis. */
    juce::Point<float> texOffset { 0.5f, 0.5f };

    mutable std::unique_ptr<juce::SharedResourcePointer<Field>> fieldRef;
    mutable juce::Image nativeFull, nativeHalf;
    mutable juce::uint32 lastFrameCount = 0xFFFFFFFFu;
    mutable juce::uint32 lastConvertMs = 0;
    mutable bool wasActive = false;

    struct Ticker : juce::Timer
    {
        explicit Ticker (WindowSkin& s) : skin (&s) {}
        void timerCallback() override;
        WindowSkin* skin;
    };
    Ticker ticker { *this };

    /** Called by the owner each time it shows its window. */
    void start();
    /** Takes or drops the share of the field to match the skin mode. */
    void syncRef() const;
    /** Drops the native copies and the share of the field. */
    void releaseAll() const;
    /** True when the native copies hold a frame that may be drawn. */
    bool ensureNative();
    /** Draws an image over the area, scaled to cover the reference component. */
    void drawField (juce::Graphics&, juce::Component&, juce::Rectangle<int> area, const juce::Image& image);

    bool carapaceActive() const override;
    float carapaceInkAlpha() const override;
    float carapaceModAlpha() const override;
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int> area) override;
    bool carapaceWindowBackground (juce::Graphics&, juce::Component&, juce::Rectangle<int> area) override;

    /** The texture offset a seed name gives: x in 0..1, y in 0.18..0.82. */
    static juce::Point<float> offsetForSeed (const juce::String& seedName);

private:
    /** Reports a changed active state; true when it changed. */
    bool refreshActive() const;
    void tick();

    JUCE_DECLARE_NON_COPYABLE (WindowSkin)
};
} // namespace veskcarapace
