#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Value grids a sequencer lane offers for one modulation target: the cell
    values (-1..1) at which the target reads OFF or ON, each menu choice,
    each whole semitone, or tidy display values, each with the text the
    target shows there. Message thread, on demand; nothing here reaches the
    audio thread. */
namespace veskseq
{
enum GridKind : int
{
    None = 0,
    PlaySlot = 1,
    Choice = 2,
    EngineMode = 3,
    Semitone = 4,
    OnOff = 5,
    Continuous = 6
};

/** The routing a grid serves. */
struct Route
{
    double depth = 0.0; // routing depth times slot depth
    bool bipolar = false;
    bool flip = false;
};

/** Target value = base + span x u for the cell's unit position u (0..1). */
struct Lin
{
    double span = 0.0;
    double base = 0.0;
};

/** A range of target values that deserves one row; open edges are +-1e30,
    and an anchor of 1e30 means no preferred value. */
struct Band
{
    double lo = -1.0e30, hi = 1.0e30, anchor = 1.0e30;
    juce::String label, detail;
    int id = 0;
};

struct Row
{
    float value = 0.0f; // the cell value producing the row's target value
    juce::String label, detail, caption;
    int id = 0;
    bool major = true;
    bool approximate = false;
    double target = 0.0; // in the builder's unit
};

struct TargetGrid
{
    int kind = None;
    int target = -1;
    juce::String title;
    std::vector<Row> rows; // ascending by value
    int valueCount = 0;
    juce::String note;
    double depth = 0.0;
    bool bipolar = false, flip = false;
    std::function<juce::String (float)> valueToLabel;
    /** Typed text to a cell value; an optional warning text; false when refused. */
    std::function<bool (const juce::String&, float&, juce::String*)> textToValue;
};

/** A cell value's unit position: (v + 1) / 2, mirrored when flipped, limited to 0..1. */
double unitOf (float cell, bool flip) noexcept;
/** The cell value (-1..1) that produces target value t through lin. span must not be 0. */
float cellFor (const Lin& lin, bool flip, double t) noexcept;
/** One row per band that the reachable range of lin meets, ascending by cell value. */
std::vector<Row> solveBands (const Lin& lin, bool flip, const std::vector<Band>& bands);

//============================================================================== discrete targets
TargetGrid onOffGrid (const Route& route, const juce::String& onLabel, const juce::String& offLabel);
TargetGrid choiceGrid (const Route& route, double current, int first, int count, const juce::StringArray& labels);
TargetGrid semitoneGrid (const Route& route, double rangeSemitones);
TargetGrid engineModeGrid (const Route& route, int currentMode);

/** One used PLAY slot. */
struct SlotInfo
{
    int index = 0;
    juce::String label, name;
};
TargetGrid playSlotGrid (const Route& route, const std::vector<SlotInfo>& slots);

//============================================================================== continuous targets
/** A display text read as number and unit, the unit in capitals and scaled
    to its base (KHZ to HZ, MS to S, SEC to S). */
struct Display
{
    bool ok = false;
    double value = 0.0;
    juce::String unit;
};
Display parseDisplay (const juce::String& text);

/** What the continuous builder needs of a target. */
struct ParamModel
{
    double norm = 0.0;
    std::function<juce::String (double)> toText;
    std::function<bool (const juce::String&, double&)> fromText; // may be empty
};

/** The target's display as the builder understands it. */
struct Curve
{
    bool valid = false;
    int dir = 1;
    juce::String unit;
    std::function<juce::String (double)> text;

    /** The display number at normalised x, or NaN when it shows no number of the unit. */
    double at (double x) const;
    /** The centre of the run of positions whose display shows the text nearest to y. */
    double invert (double y) const;
};

/** m x 10^i for every mantissa m and decade i that lies in lo..hi (lo > 0), ascending. */
std::vector<double> niceTicks (double lo, double hi, const std::vector<double>& mantissas);

TargetGrid continuousGrid (const Route& route, const ParamModel& model, int maxRows);
} // namespace veskseq
