#pragma once

#include "ui/modulation/AssignToModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class VeskAudioProcessor;

/** The modulation overlay: a transparent layer over a panel that draws each
    registered knob's modulation and takes the depth gestures over it. The
    owner registers the targets at every layout pass and tells it which MOD
    slot is focused. Message thread only.

    The class is split by job: queries and state (VeskModOverlay.cpp), live
    values and animation (ModOverlayLive.cpp), mouse editing
    (ModOverlayEditing.cpp), painting (ModOverlayPainting.cpp) and the remap
    menu (ModOverlayRemapMenu.cpp). */
class VeskModOverlay : public juce::Component, private juce::Timer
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

    struct LaneHit
    {
        int target = -1, slot = -1;
        bool onBar = false;
    };

    struct ShiftHit
    {
        int target = -1, slot = -1;
        bool isLane = false;
    };

    VeskModOverlay();
    ~VeskModOverlay() override;

    //============================================================================== registration and state
    /** The processor whose routings are shown and edited; null shows and edits nothing. */
    void setProcessor (VeskAudioProcessor* p);
    void setSlotColours (const std::array<juce::Colour, 12>& colours) { slotColours = colours; }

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
    void setAssignSlot (int slot);
    void setAssignMode (bool on);
    void setShowAll (bool on);

    /** One animation tick, from the owner's 33 ms timer: repaints the targets
        that move under live modulation, and once more when they stop. */
    void animate();

    //============================================================================== queries
    /** `assignSlot` in click-to-assign mode, else the focused slot. */
    int currentSlot() const noexcept { return assignSlot >= 0 ? assignSlot : focusedSlot; }
    /** A slot's own depth knob, which the overlay never offers to that slot. */
    static int ownDepthTarget (int slot) noexcept { return 71 + 24 * slot; }

    /** Whether slot s modulates target t: active slot, available target and a depth above 0.001. */
    bool routed (int slot, int target) const;
    /** The routing's depth, 0 unless the slot is active and the target available. */
    float liveDepth (int slot, int target) const;
    bool routingBypassed (int slot, int target) const;
    bool routingHasRemap (int slot, int target) const;

    int targetAt (juce::Point<float> p) const;
    int assignZoneAt (juce::Point<float> p, bool strict) const;
    bool shiftZoneAt (juce::Point<float> p) const;
    LaneHit laneAt (juce::Point<float> p, bool dials, bool bars) const;
    ShiftHit shiftHitAt (juce::Point<float> p) const;
    int pickSolo (juce::Point<float> p) const;
    std::vector<int> showAllLanes (int target) const;

    /** The target's position with the live modulation of the last block, 0..1. */
    float effNorm (int target) const;
    /** How far the live modulation moves the target, in normalised units. */
    float modDeltaNorm (int target) const;
    /** Whether the last block moved the target off its knob's position at all (false: its distance is nil). */
    bool movedInLastBlock (int target) const;
    /** The host parameter a target moves; null for one without (found by id once per processor). */
    juce::RangedAudioParameter* hostParameter (int target) const;

    //============================================================================== menus
    /** The popup menu of one routing: remap editor, reset, copy, paste, bypass, removal. */
    void showRemapMenu (int slot, int target, bool fromLane);
    /** The ASSIGN TO menu of a target: the MOD slots with a tick on those
        that drive it, NEW MOD of any source type, the target's own option and
        the owner's extra items. Shown at the mouse; the pick arrives later. */
    void showAssignToMenu (int target);
    /** Connect at depth 1 (an X/Y slot takes its first free pad edge) or
        disconnect; the caller opens the undo transaction. */
    void connectSlot (int slot, int target);
    void disconnectSlot (int slot, int target);

    //============================================================================== component
    bool hitTest (int x, int y) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    /** Strokes a depth arc or segment, dashed when its routing has a remap. */
    static void strokeDepthArc (juce::Graphics& g, const juce::Path& path, juce::PathStrokeType stroke, bool dashed);
    /** Everything drawn for one target. */
    void paintTarget (juce::Graphics& g, const Tgt& rec, int slot, int barSlot);
    /** Where a target's drawing can reach, its strokes' widths and smoothing
        included; empty when nothing is drawn for it. */
    juce::Rectangle<int> reachOf (const Tgt& rec, int slot) const;

    //============================================================================== owner callbacks
    std::function<void (int target, bool connected)> onRoutingChanged;
    std::function<void (int slot, int target)> onRemap;
    std::function<void (int slot, int target)> onDepthClick;
    std::function<bool (int target, juce::Time when)> onTargetOption;
    std::function<juce::String (int target)> targetOptionText;
    std::function<bool (int target)> targetOptionTicked;
    std::function<bool()> pendingAssign;
    std::function<bool (juce::Point<float>)> passThroughAt;
    std::function<bool (int target, float value, std::optional<float>& x)> barMarkerX;
    std::function<bool (int target, float& base, float& effective)> liveValuesFor;
    // ASSIGN TO menu: slot names, the owner's extra rows, new slots, X/Y pad changes.
    std::function<juce::String (int slot)> slotNameFor;
    std::function<std::vector<veskassign::ExtraItem> (int target)> extraItemsFor;
    std::function<void (int target, int item)> onExtraItem;
    std::function<int (int sourceType)> addSlotOfType;
    std::function<void (int slot)> onXySlotChanged;

    //============================================================================== state
    VeskAudioProcessor* processor = nullptr;
    mutable std::vector<juce::RangedAudioParameter*> hostParams; // by target; empty until first asked
    std::vector<Tgt> targets;
    int focusedSlot = 0;
    int assignSlot = -1;
    juce::Colour currentColour { juce::Colours::violet };
    std::array<juce::Colour, 12> slotColours;
    bool assignMode = false;
    bool showAll = false;

    int dragTarget = -1, dragSlot = -1;
    bool dragByHandle = false, dragVertical = false;
    juce::Point<float> laneOrigin, laneHalfSize { 1.0f, 1.0f };
    float startDepth = 0.0f;
    juce::Point<float> startPos, downPos;

    int hoverTarget = -1, hoverSlot = -1;
    int soloTarget = -1;
    int flashTarget = -1;
    float flashLevel = 0.0f;
    juce::Colour flashColour { juce::Colours::white };
    std::set<int> movingTargets;

    static constexpr float flashFadeStep = 0.06f;
    static constexpr int flashIntervalMs = 16;

    /** Starts the connect (white) or disconnect (red) flash on a target. */
    void startFlash (int target, juce::Colour colour);

private:
    void timerCallback() override;

    // Editing helpers (ModOverlayEditing.cpp)
    void writeDepth (int slot, int target, float value);
    void writeRoutingsWithUndo();
    void beginUndo (const juce::String& name);
    void startBarGesture (const Tgt& rec, int target, int slot);
    void removeRouting (int slot, int target);
    void plainPress (const juce::MouseEvent& e, juce::Point<float> p);
    void popupPress (juce::Point<float> p, const juce::ModifierKeys& mods);
    void remapMenuPicked (int id, int slot, int target, bool fromLane);

    // ASSIGN TO menu (ModOverlayAssignMenu.cpp)
    veskassign::Model gatherAssignModel (int target) const;
    void assignMenuPicked (int id, const veskassign::Model& model, int target);
    bool isXySlot (int slot) const;

    // Solo and hover (ModOverlayLive.cpp)
    void pollSolo();
    void recomputeSolo (juce::Point<float> p, bool shift, bool positionCounts);

    // Geometry (VeskModOverlay.cpp)
    const Tgt* firstRecordOf (int target) const;
    float outerLaneReach (const Tgt& rec, float radius) const;
};
