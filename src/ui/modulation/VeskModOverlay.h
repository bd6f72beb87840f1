#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The modulation overlay: a transparent layer over a panel that draws each
    registered knob's modulation and takes the depth gestures over it. The
    owner registers the targets at every layout pass and tells it which MOD
    slot is focused. Message thread only. */
class VeskModOverlay : public juce::Component
{
public:
    /** One registered control. A dial is hit by its distance from the centre
        of `bounds`; a bar's lanes run along `bounds`, and `area` is the whole
        control the bar belongs to. `label` is the control's value text box,
        empty when it has none. */
    struct Tgt
    {
        int target = -1;
        juce::Rectangle<int> bounds;
        bool bar = false;
        bool vertical = false;
        juce::Rectangle<int> area, label;
    };

    VeskModOverlay();

    void clearTargets() { targets.clear(); }
    void addTarget (int target, juce::Rectangle<int> bounds, bool bar, bool vertical, juce::Rectangle<int> area,
                    juce::Rectangle<int> label);

    // Partial re-registration -------------------------------------------------
    /** Removes every target whose index satisfies `shouldRemove`; the kept
        targets keep their order. */
    void removeTargets (const std::function<bool (int target)>& shouldRemove);

    /** Wraps a re-registration of one area of the panel: on destruction it
        repaints, 56 px around, only the targets that appeared or went away
        meanwhile (compared by index, bounds, shape and area), so re-registering
        an unchanged area repaints nothing. */
    class RetargetScope
    {
    public:
        explicit RetargetScope (VeskModOverlay& overlay);
        ~RetargetScope();

        static constexpr int repaintMargin = 56;

    private:
        VeskModOverlay& overlay;
        std::vector<Tgt> before;

        JUCE_DECLARE_NON_COPYABLE (RetargetScope)
    };

    /** The focused MOD slot and its colour, which the overlay highlights. */
    void setFocusedSlot (int slot, juce::Colour colour);

    std::vector<Tgt> targets;
    int focusedSlot = 0;
    juce::Colour focusColour;
};
