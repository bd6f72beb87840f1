#pragma once

#include "ui/presets/GlyphData.h"
#include "ui/presets/PresetLibraryScan.h"

#include <functional>
#include <memory>
#include <vector>

namespace veskfp
{
/** The glyph of a preset file, or null while it is not rendered yet. */
using GlyphLookup = std::function<std::shared_ptr<const VeskGlyphData> (const juce::File&)>;

/** The library entries that sound most like the reference preset, nearest
    first, at most maxRows of them: every entry of the library (the whole
    scan) with a fingerprint, except the reference itself in any letter case.
    Fingerprints of another length rank last. No rows while the reference
    has no fingerprint. The pointers point into `library`. */
std::vector<const PresetEntry*> veskNearestPresets (const juce::File& reference, const std::vector<PresetEntry>& library,
                                                    const GlyphLookup& glyphOf, size_t maxRows = 6);
} // namespace veskfp
