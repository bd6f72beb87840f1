#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

namespace veskstate
{
/** Root properties of the state tree that the audio thread needs, each
    mirrored into an atomic flag (absent property: false). */
struct RootMirrors
{
    std::atomic<bool> filterBypass { false }, fmBypass { false }, filter2Active { false }, filter1Bypass { false },
        filter2Bypass { false }, ampEnvBypass { false }, fxMasterBypass { false }, postMasterBypass { false },
        modMasterBypass { false };
    /** "unisonBypass": read only by the bypass loader, so no tree change mirrors it. */
    std::atomic<bool> unisonBypass { false };

    /** The flag that mirrors this property, or nullptr. */
    std::atomic<bool>* find (const juce::Identifier& property) noexcept
    {
        for (auto& e : entries())
            if (property.toString() == e.name)
                return &(this->*e.flag);
        return nullptr;
    }

    /** Re-reads one mirrored property from the root. */
    void refresh (const juce::ValueTree& root, const juce::Identifier& property) noexcept
    {
        if (auto* flag = find (property))
            flag->exchange ((bool) root.getProperty (property, false));
    }

private:
    struct Entry
    {
        const char* name;
        std::atomic<bool> RootMirrors::*flag;
    };

    static const std::array<Entry, 9>& entries() noexcept
    {
        static const std::array<Entry, 9> e { { { "filterBypass", &RootMirrors::filterBypass },
                                                { "fmBypass", &RootMirrors::fmBypass },
                                                { "filter2Active", &RootMirrors::filter2Active },
                                                { "filter1Bypass", &RootMirrors::filter1Bypass },
                                                { "filter2Bypass", &RootMirrors::filter2Bypass },
                                                { "ampEnvBypass", &RootMirrors::ampEnvBypass },
                                                { "fxMasterBypass", &RootMirrors::fxMasterBypass },
                                                { "postMasterBypass", &RootMirrors::postMasterBypass },
                                                { "modMasterBypass", &RootMirrors::modMasterBypass } } };
        return e;
    }
};
} // namespace veskstate
