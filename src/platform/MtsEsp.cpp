/*
 * Answers tuning queries from the attached master or, without one, with equal temperament and no
 * filtered notes. All clients share one atomic master pointer, which the queries load anew on each
 * call, so attaching or detaching affects existing clients too. A null client is answered as if no
 * master were attached.
 */
#include "platform/MtsEsp.h"

#include <cmath>

namespace veskplatform::mts
{
namespace
{
std::atomic<const Master*> currentMaster { nullptr };
std::atomic<int> clientCount { 0 };

// Note 69 is 440 Hz and 12 notes double it, so note 81 gives 880 Hz.
double equalTemperament (int note) noexcept
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}
} // namespace

// Holds no state: its address is the registration, and the queries only test it for null.
struct Client
{
};

bool libraryPresent() noexcept { return true; }

// The release store pairs with the acquire loads in the queries, so a thread that sees the pointer
// also sees the master as set up before this call.
void attachMaster (const Master* master) noexcept { currentMaster.store (master, std::memory_order_release); }

int registeredClientCount() noexcept { return clientCount.load(); }

Client* MTS_RegisterClient()
{
    clientCount.fetch_add (1);
    return new Client();
}

void MTS_DeregisterClient (Client* client)
{
    if (client == nullptr)
        return;
    clientCount.fetch_sub (1);
    delete client;
}

bool MTS_HasMaster (const Client* client) noexcept
{
    return client != nullptr && currentMaster.load (std::memory_order_acquire) != nullptr;
}

double MTS_NoteToFrequency (const Client* client, int note, int channel) noexcept
{
    // Clamped before the master is asked, so noteToFrequency only receives notes 0 to 127.
    note = note < 0 ? 0 : (note > 127 ? 127 : note);
    if (auto* m = client != nullptr ? currentMaster.load (std::memory_order_acquire) : nullptr)
        return m->noteToFrequency (note, channel);
    return equalTemperament (note);
}

bool MTS_ShouldFilterNote (const Client* client, int note, int channel) noexcept
{
    if (auto* m = client != nullptr ? currentMaster.load (std::memory_order_acquire) : nullptr)
        return m->shouldFilterNote (note, channel);
    return false;
}

bool MTS_ShouldFilterNoteMultiChannel (const Client* client, int note, int channel) noexcept
{
    return MTS_ShouldFilterNote (client, note, channel);
}

bool MTS_UseMultiChannelTuning (const Client* client, int channel) noexcept
{
    if (auto* m = client != nullptr ? currentMaster.load (std::memory_order_acquire) : nullptr)
        return m->useMultiChannelTuning (channel);
    return false;
}

int MTS_FrequencyToNote (const Client* client, double hz, int channel) noexcept
{
    // Nearest unfiltered note in log frequency; between two neighbours the
    // lower one wins when hz lies below their geometric mean.
    const double f = hz > 1.0e-6 ? hz : 1.0e-6;
    // Stays -1 when every note is filtered, so callers must be ready for a result that is no note.
    int best = -1;
    double bestDistance = 1.0e30;
    for (int n = 0; n < 128; ++n)
    {
        if (MTS_ShouldFilterNote (client, n, channel))
            continue;
        // Distance is in octaves. Without a master, 450 Hz lies about 0.032 from note 69 and 0.051
        // from note 70, so 69 is returned.
        const double d = std::abs (std::log2 (MTS_NoteToFrequency (client, n, channel)) - std::log2 (f));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

const char* MTS_GetScaleName (const Client* client) noexcept
{
    if (auto* m = client != nullptr ? currentMaster.load (std::memory_order_acquire) : nullptr)
        return m->scaleName();
    return "";
}
} // namespace veskplatform::mts
