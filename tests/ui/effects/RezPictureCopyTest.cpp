#include "engine/effects/RezModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

// The editor's copy of the resonator picture while the audio thread keeps
// publishing: two kinds of picture alternate, and every copy accepted must be
// wholly one of them.

namespace
{
veskfx::RezParams ringingSet (std::initializer_list<float> notes, int partials)
{
    veskfx::RezParams p;
    int id = 1;
    for (float hz : notes)
    {
        p.noteHz[(size_t) p.noteCount] = hz;
        p.noteId[(size_t) p.noteCount++] = id++;
    }
    p.decay = 1.0f;
    p.partials = partials;
    p.unison = 1;
    p.width = 0.35f;
    p.driftrate = 0.4f;
    p.gate = -80.0f;
    p.gaterel = 0.15f;
    p.duckrel = 0.4f;
    p.mix = 1.0f;
    p.size = 0;
    return p;
}
} // namespace

TEST (RezPictureCopy, AlternatingPicturesAreNeverTakenTornAndATickCopiesAtMostFourTimes)
{
    veskfx::RezModule module;
    module.prepare (48000.0);
    const auto low = ringingSet ({ 220.0f, 330.0f }, 4), high = ringingSet ({ 440.0f, 550.0f, 660.0f }, 2);

    std::atomic<bool> done { false };
    std::thread audio ([&] {
        std::mt19937 gen (3);
        std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
        std::vector<float> block (256);
        for (int b = 0; b < 800; ++b)
        {
            for (auto& s : block)
                s = noise (gen);
            module.request.store (3, std::memory_order_relaxed); // the editor asks on every tick
            module.process (block.data(), nullptr, (int) block.size(), (b / 8) % 2 == 0 ? low : high);
        }
        done.store (true);
    });

    veskfx::RezModule::Picture picture;
    std::uint32_t seen = 0;
    int accepted = 0, mostCopies = 0, retried = 0;
    bool whole = true;
    while (! done.load() && whole)
    {
        int copies = 0;
        if (module.readPicture (picture, seen, &copies))
        {
            ++accepted;
            const bool lowSet = picture.partialCount == 4;
            whole = (lowSet || picture.partialCount == 2) && picture.coarseCount == veskfx::RezModule::coarsePoints
                    && picture.fineCount == veskfx::RezModule::finePoints && picture.pitchCount <= (lowSet ? 2 : 3);
            for (int i = 0; i < picture.pitchCount && whole; ++i)
            {
                const float hz = picture.pitchHz[(size_t) i];
                whole = lowSet ? (hz == 220.0f || hz == 330.0f) : (hz == 440.0f || hz == 550.0f || hz == 660.0f);
            }
            for (int k = picture.partialCount; k < veskfx::RezModule::maxPartials && whole; ++k)
                whole = picture.partialWeight[(size_t) k] == 0.0f;
        }
        mostCopies = std::max (mostCopies, copies);
        retried += copies > 1 ? 1 : 0;
    }
    done.store (true);
    audio.join();

    EXPECT_TRUE (whole) << "a torn picture was taken";
    EXPECT_GT (accepted, 0);
    EXPECT_LE (mostCopies, veskfx::RezModule::maxPictureCopies);
    RecordProperty ("ticksThatRetried", retried);
}
