#include "processor/block/LatencyReport.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST (LatencyReport, PollReportsTheLatestChangeOnce)
{
    std::vector<int> reports;
    veskblock::LatencyReport latency ([&reports] (int samples) { reports.push_back (samples); });

    latency.reportNow (197);
    EXPECT_EQ (reports, std::vector<int> ({ 197 })) << "prepare reports at once";

    // Changes made on another thread between two polls give one report of the last.
    std::thread audio ([&latency]
    {
        latency.setWanted (4437);
        latency.setWanted (1187);
    });
    audio.join();
    latency.poll();
    latency.poll();
    EXPECT_EQ (reports, std::vector<int> ({ 197, 1187 }));

    latency.setWanted (1187);
    latency.poll();
    EXPECT_EQ (reports.size(), 2u) << "an unchanged value is not reported again";
}

TEST (LatencyReport, TheMessageThreadTimerPolls)
{
    std::vector<int> reports;
    veskblock::LatencyReport latency ([&reports] (int samples) { reports.push_back (samples); });
    latency.setWanted (300);
    EXPECT_TRUE (reports.empty()) << "setting only stores";
    EXPECT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&reports] { return ! reports.empty(); }, 10000));
    EXPECT_EQ (reports, std::vector<int> ({ 300 }));

    latency.stop();
    latency.setWanted (400);
    vesktest::TestHost::pumpMessages (3 * veskblock::LatencyReport::pollIntervalMs);
    EXPECT_EQ (reports.size(), 1u) << "stopped";
}
