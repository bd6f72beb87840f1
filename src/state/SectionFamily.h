#pragma once

#include <juce_core/juce_core.h>

/** The seven section families a section preset can hold, and which keys of
    the state tree belong to each. A key belongs to at most one family;
    "no family" is -1. */
namespace vesksections
{
enum Family : int
{
    engines = 0, envelopes = 1, effects = 2, post = 3, modulation = 4, play = 5, curves = 6
};

constexpr int numFamilies = 7;

/** The name a file stores ("ENGINES" .. "RESPONSE CURVES"); out-of-range values are clamped. */
const char* familyName (int family);

/** The family a stored name stands for, ignoring case; -1 for any other text. */
int familyFromName (const juce::String& name);

/** The family of a host parameter: the 17 envelope ids first, then by lock group. */
int familyForParam (const juce::String& id);

/** The family of a child tree of the state ("modEnvShapes" is in none: ENVELOPES takes three of its nodes). */
int familyForStateChild (const juce::String& type);

/** The family of a root property of the state. */
int familyForRootProp (const juce::String& name);

/** The child trees a section preset may carry, in the order a file holds them. */
const juce::StringArray& candidateChildTypes();

/** The envelope-shape nodes of "modEnvShapes" that ENVELOPES carries, in order. */
const juce::StringArray& envelopeShapeNodes();
} // namespace vesksections
