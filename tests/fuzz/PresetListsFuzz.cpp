// The favourites, recent and ratings texts of the per-user settings: whatever
// they hold, the lists read from them write texts that read back to the same
// lists, and every rating read is 1 to 5 under a non-empty key.

#include "fuzz/support/FuzzProcessor.h"
#include "ui/presets/PresetLibraryLists.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = veskfuzz::textOf (data, size);

    const auto keys = VeskPresetLib::splitPresetKeys (text);
    for (const auto& k : keys)
        veskfuzz::require (k.trim().isNotEmpty(), "blank entries are dropped");
    veskfuzz::require (VeskPresetLib::splitPresetKeys (VeskPresetLib::joinPresetKeys (keys)) == keys, "key lists read back the same");

    const auto ratings = VeskPresetLib::parseRatings (text);
    for (const auto& [key, rating] : ratings)
        veskfuzz::require (key.isNotEmpty() && rating >= 1 && rating <= 5, "ratings are 1..5 under a key");
    veskfuzz::require (VeskPresetLib::parseRatings (VeskPresetLib::ratingsText (ratings)) == ratings, "ratings read back the same");
    return 0;
}
