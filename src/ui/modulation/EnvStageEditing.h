#pragma once

#include "engine/modulation/Relaxed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

/** The edits every envelope graph makes to one stage of its shape: the bend
    drag and the curve-type menu (the MOD graph and the AMP and filter graphs). */
namespace veskenvedit
{
/** The stage's bend while a drag runs: moving up by the graph's height raises it by 2, held to -1..1. */
float draggedBend (float startBend, float startY, float y, float graphHeight) noexcept;

/** Ends a bend drag: the shapes are stored in the step the press began,
    unless the bend is back where it started (no empty step in the history). */
void finishBendDrag (VeskAudioProcessor& processor, veskmod::Relaxed<float>& bend, float startBend);

/** The stage's curve-type menu at a point of `owner`, the current type
    ticked; a pick reaches `onPick` (with the type) only while `owner` lives. */
void showCurveTypeMenu (juce::Component& owner, juce::Point<int> localPosition, int currentType,
                        std::function<void (int type)> onPick);

/** Sets a stage's curve type as one step of the given name; nothing when it has that type already. */
void commitCurveType (VeskAudioProcessor& processor, veskmod::Relaxed<int>& type, int newType, const juce::String& stepName);
} // namespace veskenvedit
