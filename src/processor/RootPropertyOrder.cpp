/*
 * Builds a new tree holding only root properties, in two passes split by kUiOnlyPresetProps, so
 * each name is taken from just one of the two inputs. Children are not copied.
 */
#include "processor/RootPropertyOrder.h"
#include "processor/StaticTables.h"

juce::ValueTree rootPropertiesInWrittenOrder (const juce::ValueTree& sound, const juce::ValueTree& view)
{
    juce::ValueTree ordered (sound.getType());
    // An interface-only property found in the sound is skipped here, even if the view lacks it.
    for (int i = 0; i < sound.getNumProperties(); ++i)
        if (const auto name = sound.getPropertyName (i); ! kUiOnlyPresetProps.contains (name.toString()))
            ordered.setProperty (name, sound.getProperty (name), nullptr);
    for (int i = 0; i < view.getNumProperties(); ++i)
        if (const auto name = view.getPropertyName (i); kUiOnlyPresetProps.contains (name.toString()))
            ordered.setProperty (name, view.getProperty (name), nullptr);
    return ordered;
}
