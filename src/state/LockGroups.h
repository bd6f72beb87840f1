#pragma once

#include <juce_core/juce_core.h>

/** The 12 preset lock groups and which keys of the state tree belong to them.
    Every function compares whole names, byte for byte and case-sensitively;
    "no group" is -1. */
namespace vesklocks
{
/** A lock group; its number is its bit in the lock mask. */
enum Group : int
{
    engines = 0, controls = 1, filter = 2, amp = 3, mod = 4, fx = 5,
    post = 6, master = 7, play = 8, fm = 9, tuning = 10, curves = 11
};

constexpr int numGroups = 12;

/** The group of a host parameter, decided from its id alone. */
int groupForParam (const juce::String& id);

/** The group of a root property of the state tree. */
int groupForRootProp (const juce::String& name);

/** The group of a child tree of the state, by its type name. */
int groupForStateChild (const juce::String& type);

/** The group's name as the lock controls show it ("ENGINES" .. "CURVES"). */
const char* groupShortName (Group group);
} // namespace vesklocks
