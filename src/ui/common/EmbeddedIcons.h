#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <utility>

/** An embedded SVG as a drawable with colours replaced in order; null when
    there is no such resource or it does not parse. */
std::unique_ptr<juce::Drawable> veskEmbeddedDrawable (const char* resourceName,
                                                      std::initializer_list<std::pair<juce::Colour, juce::Colour>> swaps);
