#pragma once

#include <juce_core/juce_core.h>

/** The notes the bank's sample-import presets are made from, synthesised
    here so the bank needs no recording: "felt" (a struck, damped string),
    "bowed" (a bowed string with vibrato) and "pluck" (a plucked string).
    Each is written as a 48 kHz mono WAV into `folder`; an invalid file for
    an unknown name or a failed write. */
juce::File writeSourceNote (const juce::String& name, const juce::File& folder);
