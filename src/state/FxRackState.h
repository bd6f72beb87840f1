#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>

/** The effects rack's structure as the root properties of a state tree hold
    it: which module runs in which slot, which modules are bypassed, and the
    SYNC MULT settings of CHORUS, DELAY and SMEAR. */
namespace veskstate
{
inline constexpr int numFxModules = 7;

/** SATURATE, GRIND, RERE8R, CHORUS, DELAY, REVERB, SMEAR packed three bits a slot. */
inline constexpr juce::uint32 defaultFxOrderWord = 1455496;

struct FxRackStructure
{
    juce::uint32 bypassMask = 0x7f;
    bool masterBypass = false;
    /** Indexed CHORUS, DELAY, SMEAR. */
    std::array<int, 3> syncMultSet {}, syncMultSwitch {};
    /** The slot order, or nothing when the stored one is no permutation. */
    std::optional<std::array<int, numFxModules>> order;
};

/** Reads the rack's root properties. The order comes in two forms: seven
    slots ("fxOrderSlot6" present), each naming a module 0..6, or six slots
    naming modules 0..5 from states made before the RERE8R existed, which
    gets the RERE8R right after GRIND. A value out of range or named twice
    makes the whole order unusable. */
FxRackStructure readFxRack (const juce::ValueTree& root);

/** The order as one word: module of slot s in bits 3s..3s+2. */
juce::uint32 packFxOrder (const std::array<int, numFxModules>& order) noexcept;
} // namespace veskstate
