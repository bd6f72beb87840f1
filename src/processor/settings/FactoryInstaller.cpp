#include "processor/settings/FactoryInstaller.h"

namespace veskfactory
{
FactoryInstaller::FactoryInstaller() : juce::Thread ("Vesk factory bank") {}

FactoryInstaller::~FactoryInstaller()
{
    // A few dozen small files: the install is over long before anyone waits here.
    stopThread (10000);
}

void FactoryInstaller::startOnce()
{
    if (! started.exchange (true))
        startThread (juce::Thread::Priority::low);
}

std::optional<InstallReport> FactoryInstaller::report() const
{
    const std::lock_guard<std::mutex> lock (reportLock);
    return last;
}

void FactoryInstaller::run()
{
    const auto result = install (factoryFolder(), embeddedBank());
    if (! result.ok())
        juce::Logger::writeToLog ("Vesk: the factory presets were not installed: " + result.error);
    const std::lock_guard<std::mutex> lock (reportLock);
    last = result;
}
} // namespace veskfactory
