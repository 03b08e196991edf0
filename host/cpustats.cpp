#include "host/cpustats.h"

#include <algorithm>

HostCpuSummary Host_SummariseFrameCpu(std::vector<double> ms) {
    HostCpuSummary out;
    if (ms.empty()) return out;
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double v : ms)
        sum += v;
    out.meanMs = sum / double(ms.size());
    // The smallest sample with at least 99% of the samples at or below it.
    size_t rank = (ms.size() * 99 + 99) / 100;
    out.p99Ms = ms[rank - 1];
    out.maxMs = ms.back();
    return out;
}
