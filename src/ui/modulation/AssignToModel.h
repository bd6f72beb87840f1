#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What one ASSIGN TO menu showed, kept by its pick callback so that a pick
    acts on exactly the rows the user saw. */
namespace veskassign
{
struct SlotInfo
{
    bool active = false;
    bool routed = false;
    bool canTake = true; // false only for an X/Y slot whose four pad edges all have a target
    juce::String name;
    juce::String typeName;
};

struct Entry
{
    int slot = 0;
    bool routed = false;
    bool enabled = false; // a full X/Y slot can still be disconnected
    juce::String rowText;
};

/** A row the overlay's owner adds to a target's menu; a non-empty `group`
    puts it in a submenu of that caption. */
struct ExtraItem
{
    juce::String text;
    bool ticked = false;
    bool enabled = true;
    juce::String group;
};

struct Model
{
    std::vector<Entry> entries;
    std::vector<juce::String> newTypes;
    bool canAddNew = false;
    int activeCount = 0;
    int slotCount = 12;
    int firstFreeSlot = -1;
    juce::String optionText;
    bool optionTicked = false;
    std::vector<ExtraItem> extras;
};

constexpr int slotItemBase = 1000;
constexpr int newModItemBase = 2000;
constexpr int optionItem = 3000;
constexpr int firstExtraItem = 3001;
constexpr int maxExtras = 24;
} // namespace veskassign
