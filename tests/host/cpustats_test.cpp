// The launcher's per-frame CPU summary: mean, nearest-rank 99th percentile and maximum.
#include <gtest/gtest.h>

#include "host/cpustats.h"

namespace {

// Counts down from n to 1, so a percentile read by position from unsorted input would be wrong.
std::vector<double> Ramp(int n) {
    std::vector<double> v;
    for (int i = n; i >= 1; i--)
        v.push_back(double(i)); // out of order on purpose
    return v;
}

TEST(CpuStats, SummaryOfFrameTimes) {
    struct Case {
        const char* what;
        std::vector<double> ms;
        double mean, p99, max;
    } cases[] = {
        {"no frame", {}, 0, 0, 0},
        {"one frame", {2.5}, 2.5, 2.5, 2.5},
        {"1..100: the 99th of 100", Ramp(100), 50.5, 99, 100},
        {"1..101: rank 100 of 101", Ramp(101), 51, 100, 101},
        {"ten frames: the slowest is the p99", {1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, 4.9, 40, 40},
    };
    // The rank is 0.99 times the count, rounded up: 101 frames give 99.99, so rank 100; ten give
    // 9.9, so the tenth, 40. An empty list must give zeros, not a division by zero.
    for (const Case& c : cases) {
        HostCpuSummary s = Host_SummariseFrameCpu(c.ms);
        EXPECT_DOUBLE_EQ(s.meanMs, c.mean) << c.what;
        EXPECT_DOUBLE_EQ(s.p99Ms, c.p99) << c.what;
        EXPECT_DOUBLE_EQ(s.maxMs, c.max) << c.what;
    }
}

} // namespace
