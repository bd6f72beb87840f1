#pragma once

#include <juce_core/juce_core.h>

/** The product data folder and the one-time copy of the old Documents folder into it. */
namespace VeskPaths
{
/** What one migration did. */
struct MigrationResult
{
    bool attempted = false;
    bool sourceFound = false;
    bool destinationHadData = false;
    bool markerWritten = false;
    int copied = 0;
    int skipped = 0;
    int failed = 0;
};

/** The product data folder: Application Support / "TARVOL" / "Vesk". */
juce::File productDir();

/** Copies Documents/Vesk into the data folder once per machine; only the
    first call in a process does anything. */
void ensureMigrated();

namespace detail
{
inline constexpr const char* markerName = ".migrated_from_documents";

/** One migration from `source` into `destination`, under the inter-process
    lock "TARVOL_Vesk_migrate" (waiting at most lockTimeoutMs). */
MigrationResult migrate (const juce::File& source, const juce::File& destination, int lockTimeoutMs = 3000);

/** Copies a folder tree without overwriting or following symbolic links. */
void copyTree (const juce::File& source, const juce::File& destination, MigrationResult& result);
} // namespace detail
} // namespace VeskPaths
