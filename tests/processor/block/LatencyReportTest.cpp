#include "processor/block/LatencyReport.h"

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

TEST (LatencyReport, AStoppedReportTellsNothingMore)
{
    // The processor's message-thread poll may still come once the instance
    // is being torn down: the report is stopped first and says nothing.
    std::vector<int> reports;
    veskblock::LatencyReport latency ([&reports] (int samples) { reports.push_back (samples); });
    latency.setWanted (300);
    EXPECT_TRUE (reports.empty()) << "setting only stores";
    latency.poll();
    EXPECT_EQ (reports, std::vector<int> ({ 300 }));

    latency.stop();
    latency.setWanted (400);
    latency.poll();
    EXPECT_EQ (reports.size(), 1u) << "stopped";
}
