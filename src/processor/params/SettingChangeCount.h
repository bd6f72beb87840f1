#pragma once

#include <atomic>
#include <cstdint>

namespace veskparams
{
/** One count that every stored parameter value, every response-curve change
    and every routing depth written in place raises, whichever path wrote it
    (host automation, the editor, MIDI learn, a restored state, a preset,
    undo). The audio thread keeps what it works out from settings until the
    count moves, instead of reading the settings again every block.

    Raised after the value is stored (release) and read with acquire, so a
    reader that sees the raise also sees the value; a value stored after the
    reader's look shows in its next look. Shared by every instance in the
    process: another instance's change only makes a reader look again. */
inline std::atomic<std::uint32_t> settingChangeCount { 0 };

inline void raiseSettingChange() noexcept { settingChangeCount.fetch_add (1, std::memory_order_release); }

/** A reader's view of the count: `moved` is true the first time and once
    after every raise since the last look. Owned by one thread. */
class SettingWatch
{
public:
    bool moved() noexcept
    {
        const auto now = settingChangeCount.load (std::memory_order_acquire);
        if (valid && now == seen)
            return false;
        seen = now;
        valid = true;
        return true;
    }

    /** The next look reports a move whatever the count (new sources attached). */
    void forget() noexcept { valid = false; }

private:
    std::uint32_t seen = 0;
    bool valid = false;
};
} // namespace veskparams
