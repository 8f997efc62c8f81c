// A console reporter that also keeps the fastest time of each benchmark, which other
// work on the machine disturbs least, so that a benchmark can print ratios to a baseline
// measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class FastestReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double time = run.GetAdjustedRealTime();
            auto [it, added] = fastest.emplace(run.run_name.function_name, time);
            if (!added)
                it->second = std::min(it->second, time);
        }
    }

    std::map<std::string, double> fastest;
};
