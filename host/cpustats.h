// The launcher's summary of the main thread's CPU time per presented frame.
#pragma once
#include <vector>

struct HostCpuSummary {
    double meanMs = 0.0;
    double p99Ms = 0.0; // nearest rank: 99% of the frames took at most this
    double maxMs = 0.0;
};

// Mean, 99th percentile and maximum of per-frame times in milliseconds; all zero when there
// is no frame.
HostCpuSummary Host_SummariseFrameCpu(std::vector<double> ms);
