#pragma once

#include "processor/settings/FactoryBank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace veskfactory
{
/** Installs the built-in bank into the data folder on a thread of its own,
    so a host creating the plug-in never waits on the disk. One per process
    (held through juce::SharedResourcePointer): the first processor a host
    or the stand-alone application creates starts it, the others find it
    running or done. A failure is written to the log and kept for asking. */
class FactoryInstaller : private juce::Thread
{
public:
    FactoryInstaller();
    ~FactoryInstaller() override;

    /** Starts the install unless it was started before. Message thread. */
    void startOnce();

    /** What the install reported, once it has run. */
    std::optional<InstallReport> report() const;

private:
    void run() override;

    std::atomic<bool> started { false };
    mutable std::mutex reportLock;
    std::optional<InstallReport> last;
};
} // namespace veskfactory
