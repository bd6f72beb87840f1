#pragma once

#include "engine/modulation/ModEngine.h"
#include "play/Pattern.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>
#include <vector>

class VeskAudioProcessor;

/** The factory bank's voicing hand: every change goes through the same
    processor calls the editor makes (parameters by their plain value with the
    host told, MOD slots and routings through the modulation commands, PLAY
    through its live content and slot commands, sample import through the
    real import), so a saved factory preset is what a user's save writes. */
class FactoryPatch
{
public:
    explicit FactoryPatch (VeskAudioProcessor& processor) : p (processor) {}

    using Values = std::initializer_list<std::pair<const char*, float>>;

    /** Parameters by their plain values (a choice by its index). */
    FactoryPatch& set (Values plainValues);

    /** Switches MOD slot `slot` (0..11) on with a source and sets its knobs
        (ids without the "lfoN_" prefix: "rate", "depth", "atk", ...). */
    FactoryPatch& slot (int slot, tarvol::SourceType source, Values knobs = {});
    /** A routing from a MOD slot to a parameter's target, depth -1..1. */
    FactoryPatch& route (int slot, const char* targetId, float depth);
    /** A STEP slot's values (-1..1), its length the number given. */
    FactoryPatch& steps (int slot, std::initializer_list<float> values);
    /** An MSEG slot's shape in the node-curve text the MSEG editor writes. */
    FactoryPatch& mseg (int slot, const juce::String& curveText);
    /** An X/Y slot's pad position and one edge (0 top, 1 right, 2 bottom, 3 left) aimed at a target. */
    FactoryPatch& xyEdge (int slot, int edge, const char* targetId, bool positive);
    FactoryPatch& xyPad (int slot, float x, float y);

    /** Effect modules on (veskfx::Module values); their knobs through set(). */
    FactoryPatch& effects (std::initializer_list<int> modulesOn);
    /** The post chain's COMP, EQ and IMAGE (0..2) switched on. */
    FactoryPatch& post (std::initializer_list<int> stagesOn);
    /** Filter 2 switched on (its knobs through set()). */
    FactoryPatch& filter2();

    /** The live PLAY pattern: steps (index, or rest when `rest` holds it) and lanes. */
    FactoryPatch& pattern (const VeskPlay::Pattern& pattern, const VeskPlay::Lanes& lanes = {});
    /** Stores the live PLAY state into PLAY slot `slot` (0..11). */
    FactoryPatch& captureSlot (int slot, const juce::String& name);

    /** A scale in the Scala text form as the tuning menu stores it. */
    FactoryPatch& tuning (const juce::String& name, const juce::String& sclText);

    /** Imports a synthesised note as the sample import does; false with the reason on failure. */
    bool importNote (const juce::File& wavFile, juce::String& why);

    VeskAudioProcessor& processor() noexcept { return p; }

private:
    VeskAudioProcessor& p;
};
