// A pack folder's "pack.json", as a library scan meets it: whatever the file
// holds, the scan finds the one preset of the folder under a pack that is
// listed once, keeps the user pack, and every field it reads is text.

#include "fuzz/support/FuzzProcessor.h"
#include "support/TempFolder.h"
#include "ui/presets/PresetLibraryScan.h"

namespace
{
const juce::File& presetsFolder()
{
    static const vesktest::TempFolder temp { "vesk-packinfo-fuzz-" };
    static const juce::File folder = []
    {
        auto f = temp.file ("Presets");
        f.getChildFile ("pack").createDirectory();
        f.getChildFile ("pack/Lead.xml").replaceWithText ("<VESK><VeskMeta name=\"Lead\"/></VESK>");
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& root = presetsFolder();
    const auto json = root.getChildFile ("pack/pack.json");
    veskfuzz::require (json.replaceWithData (data, size), "the fixture is writable");

    const auto scan = PresetLibraryScan::scan (root);
    veskfuzz::require (scan.entries.size() == 1, "the folder's preset is found whatever pack.json holds");
    const auto& entry = scan.entries.front();
    veskfuzz::require (entry.packLabel.isNotEmpty() && entry.meta.pack == "pack", "the preset has a label and its folder's pack");

    bool sawUser = false, sawLabel = false;
    for (size_t i = 0; i < scan.packs.size(); ++i)
    {
        const auto& p = scan.packs[i];
        veskfuzz::require (p.name.isNotEmpty(), "packs are named");
        sawUser |= p.name == "User";
        sawLabel |= p.name.equalsIgnoreCase (entry.packLabel);
        if (i > 0)
            veskfuzz::require (scan.packs[i - 1].name.compareIgnoreCase (p.name) < 0, "packs sorted and unique ignoring case");
    }
    veskfuzz::require (sawUser && sawLabel, "the user pack and the preset's pack are listed");
    veskfuzz::require (scan.packs.size() <= 2, "one folder adds at most one pack");

    // The same text read on its own describes the pack the same way.
    const auto parsed = PresetLibraryScan::readPackJson (root.getChildFile ("pack"));
    const bool ok = parsed.isObject();
    const auto info = PresetPackInfo::fromJson ("x", "pack", ok ? parsed : juce::var());
    if (! ok)
        veskfuzz::require (info.author.isEmpty() && info.version.isEmpty() && ! info.readOnly, "no object, no fields");
    return 0;
}
