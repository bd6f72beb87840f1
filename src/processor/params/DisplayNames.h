#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Display names of parameter and modulation-target ids, derived from the id
    alone by a few naming rules and fixed tables. Pure; any thread. */
namespace vesktarget
{
struct Info
{
    bool isModSlot = false;  // a parameter or pad target of a MOD slot
    int slot = -1;           // the MOD slot 0..11, or -1
    juce::String slotParam;  // MOD-slot ids: the name within the slot (RATE, PAD X)
    juce::String label;      // the name within its section; empty for MOD-slot ids
    juce::String section;    // the panel section; empty for MOD-slot ids
    juce::String group;      // the module within the section, or empty
    juce::String full;       // the name to show where no section heading is visible
};

/** One row of the explicit table. */
struct Row
{
    const char* id;
    const char* name;
    const char* section;
};

Info describe (const juce::String& id);

/** `describe (id).full`, except that a MOD slot's own ids take the slot's
    user name from `slotName` when it gives a non-empty one. */
juce::String fullName (const juce::String& id, const std::function<juce::String (int)>& slotName);
} // namespace vesktarget
