/*
 * Attaches nothing and returns false for any pair of components.
 */
#include "platform/WindowOwner.h"

namespace veskplatform::windows
{
bool attachToOwner (juce::Component&, juce::Component&) { return false; }
} // namespace veskplatform::windows
