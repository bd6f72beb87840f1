/*
 * An audio thread runs 800 noise blocks through the module, switching set-ups every eight blocks,
 * while the test thread keeps polling readPicture() into one reused Picture. The partial count, 4
 * or 2, tells which set-up a copy came from, and its other contents must then agree with that
 * count. Polling ends when the audio thread sets `done` or at the first mixed copy, and the
 * results are checked after the join.
 */
#include "engine/effects/RezModule.h"
#include "engine/effects/RezRinging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

// The editor's copy of the resonator picture while the audio thread keeps
// publishing: two kinds of picture alternate, and every copy accepted must be
// wholly one of them.

TEST (RezPictureCopy, AlternatingPicturesAreNeverTakenTornAndATickCopiesAtMostFourTimes)
{
    veskfx::RezModule module;
    module.prepare (48000.0);
    const auto low = vesktest::fx::ringingRez ({ 220.0f, 330.0f }, 1.0f, 4, 0),
               high = vesktest::fx::ringingRez ({ 440.0f, 550.0f, 660.0f }, 1.0f, 2, 0);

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
            // The pitch count is only bounded from above, so a picture with fewer pitches than its
            // set-up still passes.
            whole = (lowSet || picture.partialCount == 2) && picture.coarseCount == veskfx::RezModule::coarsePoints
                    && picture.fineCount == veskfx::RezModule::finePoints && picture.pitchCount <= (lowSet ? 2 : 3);
            for (int i = 0; i < picture.pitchCount && whole; ++i)
            {
                const float hz = picture.pitchHz[(size_t) i];
                whole = lowSet ? (hz == 220.0f || hz == 330.0f) : (hz == 440.0f || hz == 550.0f || hz == 660.0f);
            }
            // Weights past the count must be zero: one left at index 2 or 3 of a two-partial
            // picture would come from the other set-up.
            for (int k = picture.partialCount; k < veskfx::RezModule::maxPartials && whole; ++k)
                whole = picture.partialWeight[(size_t) k] == 0.0f;
        }
        mostCopies = std::max (mostCopies, copies);
        retried += copies > 1 ? 1 : 0;
    }
    done.store (true);
    // The join precedes the checks, since destroying a joinable std::thread terminates the
    // program.
    audio.join();

    EXPECT_TRUE (whole) << "a torn picture was taken";
    EXPECT_GT (accepted, 0);
    EXPECT_LE (mostCopies, veskfx::RezModule::maxPictureCopies);
    RecordProperty ("ticksThatRetried", retried);
}
