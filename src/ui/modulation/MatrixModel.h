#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The records of the MOD MATRIX display model: one node per MOD slot, one
    route per routing, and the section frames with one row per routed target.
    The matrix builds them from the processor and never keeps modulation data
    of its own. */

/** An input pin of a MOD tile: "IN B", or the label of a parameter of this slot another slot drives. */
struct MmPin
{
    juce::String label;
    juce::uint32 colour = 0;
    int fromSlot = -1;
};

/** The settings a MOD tile's chips stand for. */
enum class MmChipKind : int
{
    none = 0,
    anchor = 1,
    trigger = 2,
    envTime = 3,
    syncMultRange = 4,
    syncMultLive = 5,
    syncMultSwitch = 6
};

struct MmChip
{
    MmChipKind kind = MmChipKind::none;
    juce::String label, tooltip;
    bool notInEffect = false; ///< the setting does nothing under the slot's other settings; drawn dimmed
};

struct MmNode
{
    int slot = -1;
    int kind = 0; ///< the slot's source type
    juce::uint32 colour = 0;
    juce::String title, subtitle;
    bool inactive = true;
    bool bypassed = false;
    std::vector<MmPin> pins;
    std::vector<juce::String> tags;
    std::vector<MmChip> chips;
    juce::Point<float> pos;
};

struct MmRoute
{
    int slot = -1;
    int xyAxis = -1;
    int target = -1;
    int toSlot = -1; ///< control link: the slot that owns the target parameter
    juce::String toLabel;
    int rowTarget = -1;
    float depth = 0.0f;
    bool muted = false, ownBypass = false;
    bool dormant = false;
    juce::String dormantNote;
    bool remapOn = false, timeOn = false, valueCurve = false, timeBoth = false;
    bool retrig = false, retrigFirstKey = false;
    int timeSource = -1;
    bool timeSourceInactive = false;
};

struct MmTargetRow
{
    int target = -1;
    juce::String label;
    std::vector<int> routes;
    float centreY = 0.0f, halfSpan = 0.0f;
};

struct MmSection
{
    juce::String title;
    char side = 'R';
    std::vector<MmTargetRow> rows;
    juce::Point<float> size, origin;
};

namespace veskmm
{
/** LFO shape names 0..9. */
const juce::String& shapeName (int shape);
/** Context selection names 0..23. */
const juce::String& contextName (int selection);
/** PLAY output names 0..4. */
const juce::String& playOutputName (int output);
/** The ten section frames in the order the graph stacks them. */
const std::array<const char*, 10>& sectionOrder();
/** The twelve filter captions of the toolbar, ALL first and MOD last. */
const std::array<const char*, 12>& filterNames();
/** The section a target's row belongs to ("" for a MOD slot's own parameter). */
juce::String sectionOfTarget (int target);
} // namespace veskmm
