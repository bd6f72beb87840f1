/*
 * Builds one table of setting names, types and defaults, and reads stored settings through it. The
 * table is a literal list plus a generated block of geometry keys for each pop-out window, made on
 * first use and constant afterwards. The typed readers look up a key's default there and pass it
 * to the settings store, which returns it when the key is absent. Two further readers also force
 * the result into a usable range, since the file may hold any text.
 */
#include "processor/settings/SettingsKeys.h"

namespace vesksettings
{
namespace
{
// The lowest int, written as a subtraction because 2147483648 does not fit an int literal. Zero
// could not mark a missing position, being a valid coordinate itself.
constexpr int noPosition = -2147483647 - 1; // a window position that was never stored

std::vector<KeyInfo> buildRegister()
{
    using T = KeyType;
    // An empty {} leaves the default void, while juce::String() is a real default that happens to
    // be empty text. The readers below turn both into empty text, but code that inspects the
    // fallback itself can tell them apart.
    std::vector<KeyInfo> keys {
        // Processor, MIDI, settings menu and update check.
        { "polyphony", T::integer, 64 },
        { "mpeInput", T::integer, 0 },
        { "ecoMode", T::integer, 1 },
        { "standaloneTempo", T::real, 120.0 },
        { "standaloneSyncId", T::text, juce::String() },
        { "standaloneSyncName", T::text, juce::String() },
        { "midiLearnMap", T::text, {} },
        { "uiScale", T::real, {} },
        { "uiWinWidth", T::integer, {} },
        { "lfoCollapsed", T::integer, {} },
        { "filterCollapsed", T::integer, {} },
        { "ampCollapsed", T::integer, {} },
        { "displayCollapsed", T::integer, {} },
        { "ctrlCollapsed", T::integer, {} },
        { "enginesCollapsed", T::integer, {} },
        { "fxCollapsed", T::integer, {} },
        { "postCollapsed", T::integer, {} },
        { "playCollapsed", T::integer, {} },
        { "fmCollapsed", T::integer, {} },
        { "showBodyAlways", T::integer, {} },
        { "postEqGridOctave", T::integer, {} },
        { "pauseAnimOnDrag", T::integer, 0 },
        { "highContrast", T::integer, 0 },
        { "zebra", T::integer, 0 },
        { "hidePlayheadTrails", T::integer, 0 },
        { "scrollPresetNames", T::integer, 1 },
        { "keyShortcuts", T::integer, 1 },
        { "skin", T::integer, 0 },
        { "modChainOpen", T::integer, 0 },
        { "syncMultShowLive", T::integer, 1 },
        { "displayRenderScale", T::real, {} },
        { "updateAutoCheck", T::integer, 1 },
        { "updateLastCheck", T::text, juce::String() },
        { "updateLatestKnown", T::text, juce::String() },
        { "updateNotified", T::text, juce::String() },
        { "wtFullTable", T::integer, 1 },
        { "autoPreview", T::integer, 0 },
        // Curve editors.
        { "simplifyAuto", T::integer, 0 },
        { "simplifyStrength", T::integer, 1 },
        // MOD MATRIX.
        { "modMatrixShowEmpty", T::integer, 0 },
        { "modMatrixAnimate", T::integer, 1 },
        { "modMatrixDepthArcs", T::integer, 1 },
        { "modMatrixTextOnly", T::integer, 0 },
        { "modMatrixLayout", T::integer, 1 },
        { "modMatrixLayerControl", T::integer, 1 },
        { "modMatrixLayerSettings", T::integer, 1 },
        { "modMatrixLayerTargets", T::integer, {} },
        // PATTERN and SEQUENCE windows.
        { "patternWindowPolymeter", T::integer, 0 },
        { "sequenceTimeGrid", T::integer, 0 },
        { "sequenceValueGrid", T::integer, 1 },
        { "sequenceSnap", T::integer, 1 },
        // RERE8R analyser.
        { "rezPopIn", T::integer, 1 },
        { "rezPopOut", T::integer, 1 },
        { "rezPopWf", T::integer, 1 },
        { "rezPopPeak", T::integer, 0 },
        { "rezPopRange", T::integer, 0 },
        { "rezPopDb", T::integer, 1 },
        // Preset library.
        { "presetFavorites", T::text, juce::String() },
        { "presetRatings", T::text, juce::String() },
        { "presetGenresCustom", T::text, juce::String() },
        { "presetCharacterCustom", T::text, juce::String() },
        { "presetGenresHidden", T::text, juce::String() },
        { "presetCharacterHidden", T::text, juce::String() },
        // Preset browser.
        { "presetBrowserFacets", T::text, juce::String() },
        { "sectionBrowserFacets", T::text, juce::String() },
        { "presetBrowserSort", T::text, "PACK" },
        { "sectionBrowserSort", T::text, "FAMILY" },
        { "presetBrowserSortFwd", T::integer, 1 },
        { "sectionBrowserSortFwd", T::integer, 1 },
        { "presetBrowserView", T::text, "PRESETS" },
        { "presetBrowserColumns", T::text, {} },
        { "sectionBrowserColumns", T::text, {} },
        { "presetAutoPreview", T::integer, 0 },
        { "presetLoopPreview", T::integer, 0 },
        { "presetMapField", T::integer, 0 },
        { "presetMapAxes", T::integer, 0 },
        { "presetBrowserZoom", T::real, 1.0 },
        { "presetBrowserW", T::integer, 0 },
        { "presetBrowserH", T::integer, 0 },
        { "presetBrowserX", T::integer, noPosition },
        { "presetBrowserY", T::integer, noPosition },
        // Preset files and save dialog; the save dialog's zoom defaults to the browser's.
        { "presetRecent", T::text, juce::String() },
        { "presetAuthor", T::text, juce::String() },
        { "presetSaveDialogZoom", T::real, {} },
    };

    // Each prefix yields five keys: "eqEditor" gives eqEditorZoom, eqEditorW, eqEditorH, eqEditorX
    // and eqEditorY, so the 13 windows add 65 entries. The prefixes are part of the stored key
    // names; renaming one would leave its saved geometry unread.
    for (auto* window : { "drawEditor", "remapEditor", "responseEditor", "msegEditor", "eqEditor", "modMatrix",
                          "patternWindow", "sequenceEditor", "xyPopout", "macroPopout", "rezPopout", "listenPanel",
                          "sampleBrowser" })
    {
        const juce::String n (window);
        keys.push_back ({ n + "Zoom", T::real, 1.0 });
        // A size of 0 stands for no stored size, as no window is 0 wide or high.
        keys.push_back ({ n + "W", T::integer, 0 });
        keys.push_back ({ n + "H", T::integer, 0 });
        keys.push_back ({ n + "X", T::integer, noPosition });
        keys.push_back ({ n + "Y", T::integer, noPosition });
    }
    return keys;
}
} // namespace

const std::vector<KeyInfo>& settingsKeys()
{
    // Built once on the first call, and by one thread even if several arrive together. As the
    // vector never changes afterwards, the pointers findKey hands out stay valid until the program
    // shuts down.
    static const std::vector<KeyInfo> keys = buildRegister();
    return keys;
}

const KeyInfo* findKey (const juce::String& name)
{
    // A linear search with case-sensitive comparison; the first match would win if a name were
    // listed twice.
    for (const auto& k : settingsKeys())
        if (k.name == name)
            return &k;
    return nullptr;
}

namespace
{
const juce::var& fallbackOf (const juce::String& key)
{
    // Static because the function returns a reference, which must outlive the call when the key is
    // not registered.
    static const juce::var none;
    const auto* info = findKey (key);
    // The assertion acts in debug builds only; a release build goes on with the void value, which
    // the readers turn into 0, 0.0 or empty text.
    jassert (info != nullptr); // every key read through here is registered
    return info != nullptr ? info->fallback : none;
}
} // namespace

int readInt (const GlobalUiSettings& settings, const juce::String& key)
{
    // A void default converts to 0, so an absent "uiWinWidth" reads as 0 here; a caller that must
    // tell absent from zero has to ask containsKey.
    return settings.getInt (key, static_cast<int> (fallbackOf (key)));
}

double readReal (const GlobalUiSettings& settings, const juce::String& key)
{
    return settings.getDouble (key, static_cast<double> (fallbackOf (key)));
}

juce::String readText (const GlobalUiSettings& settings, const juce::String& key)
{
    // The default applies to an absent key only: without an entry "presetBrowserSort" reads
    // "PACK", but a stored empty text comes back empty.
    return settings.getText (key, fallbackOf (key).toString());
}

int readPolyphony (const GlobalUiSettings& settings)
{
    const int p = readInt (settings, "polyphony");
    // A stored 128 passes, while 48, or text without a number, which reads as 0, becomes 64.
    return p == 32 || p == 64 || p == 128 || p == 256 ? p : 64;
}

double readStandaloneTempo (const GlobalUiSettings& settings)
{
    // A stored 500 gives 300 and an absent key gives 120. Text that is not a number reads as 0 and
    // so comes out as 20, not as the default.
    return juce::jlimit (20.0, 300.0, readReal (settings, "standaloneTempo"));
}
} // namespace vesksettings
