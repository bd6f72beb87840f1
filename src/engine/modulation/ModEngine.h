#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tarvol
{
/** A MOD slot's source kind; the numbers are stored in saved states. */
enum class SourceType : int
{
    lfo = 0, env = 1, context = 2, step = 3, macro = 4,
    follow = 5, pachinko = 6, xy = 7, mseg = 8, play = 9
};

/** The modulation engine: Slots MOD slots reaching Targets modulation targets.
    Per-routing data lives in flat tables indexed slot * Targets + target. */
template <int Slots, int Targets>
class ModEngine
{
public:
    static constexpr int numSlots = Slots;
    static constexpr int numTargets = Targets;
    static constexpr int numRoutings = Slots * Targets;

    using ParamList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    /** Appends the MOD-slot host parameters to the layout's list. */
    static void addParams (ParamList& list);

    ModEngine()
    {
        for (auto& s : slots)
            s = {};
    }

    struct Slot
    {
        bool active = false;
        SourceType source = SourceType::lfo;
        bool bipolar = false;
    };

    std::array<Slot, Slots> slots {};
    std::array<float, numRoutings> depth {};
    std::array<bool, numRoutings> bypass {};
};

using VeskModEngine = ModEngine<12, 569>;
} // namespace tarvol
