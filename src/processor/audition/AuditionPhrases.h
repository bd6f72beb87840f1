#pragma once

#include "processor/audition/AuditionPhrase.h"

#include <juce_core/juce_core.h>

struct VeskPresetMeta;

namespace VeskAudition
{
/** Parses a phrase text: entries "note:startTick:lengthTicks:velocity"
    joined by ",". Never fails: entries with fewer than four fields are
    skipped, numbers are read from their start and clamped to their ranges. */
AuditionPhrase veskParsePhrase (const juce::String& text);

/** The phrase text of a phrase, as the save dialog stores it. */
juce::String veskPhraseText (const AuditionPhrase& phrase);

/** The built-in phrase of a preset TYPE (whole name, any letter case);
    the template phrase for any other TYPE. */
AuditionPhrase veskAuditionPhraseForType (const juce::String& type);

AuditionPhrase veskPhraseDrum();
AuditionPhrase veskPhraseSequence();
AuditionPhrase veskPhraseTexture();
AuditionPhrase veskPhraseTemplate();
} // namespace VeskAudition

/** A preset's own stored phrase, or its TYPE's built-in one when it stores none. */
VeskAudition::AuditionPhrase veskAuditionPhraseForMeta (const VeskPresetMeta& meta);
