#include "processor/RealtimeAnnotations.h"

#include <gtest/gtest.h>

#include <vector>

// Only the RealtimeSanitizer build has a check to prove; scripts/test.sh
// requires this test to run there.
#if VESK_RTSAN_ACTIVE
namespace
{
std::vector<float>* volatile kept = nullptr;

void allocateInAudioContext (int size) VESK_NONBLOCKING
{
    kept = new std::vector<float> ((size_t) size);
}

void allocateUnchecked (int size) VESK_NONBLOCKING
{
    VESK_RT_UNCHECKED_SCOPE();
    kept = new std::vector<float> ((size_t) size);
}
} // namespace

TEST (RealtimeSanitizerDeathTest, AnAllocationInsideANonBlockingFunctionAborts)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (allocateInAudioContext (64), "RealtimeSanitizer.*malloc|RealtimeSanitizer.*new");

    allocateUnchecked (64); // the scoped exemption lets the same call through
    delete kept;
}
#endif
