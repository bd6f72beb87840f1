#pragma once

#include <atomic>

/** The microtuning client calls the tuning code uses. The outside library is
    not available on this platform, so this layer stands in for it: every call
    behaves as the library does with no master connected, until a master is
    attached (tests attach a scriptable one). */
namespace veskplatform::mts
{
struct Client;

/** What a connected tuning master answers. */
class Master
{
public:
    virtual ~Master() = default;
    virtual double noteToFrequency (int note, int channel) const = 0;
    virtual bool shouldFilterNote (int note, int channel) const = 0;
    virtual bool useMultiChannelTuning (int /*channel*/) const { return false; }
    virtual const char* scaleName() const { return ""; }
};

/** True when the client library could be loaded. Our layer always provides the calls. */
bool libraryPresent() noexcept;

/** Connects a master (nullptr disconnects). The caller keeps it alive while attached. */
void attachMaster (const Master* master) noexcept;

/** Number of clients currently registered, for diagnostics and tests. */
int registeredClientCount() noexcept;

Client* MTS_RegisterClient();
void MTS_DeregisterClient (Client* client);
bool MTS_HasMaster (const Client* client) noexcept;
double MTS_NoteToFrequency (const Client* client, int note, int channel) noexcept;
bool MTS_ShouldFilterNote (const Client* client, int note, int channel) noexcept;
bool MTS_ShouldFilterNoteMultiChannel (const Client* client, int note, int channel) noexcept;
bool MTS_UseMultiChannelTuning (const Client* client, int channel) noexcept;
int MTS_FrequencyToNote (const Client* client, double hz, int channel) noexcept;
const char* MTS_GetScaleName (const Client* client) noexcept;
} // namespace veskplatform::mts
