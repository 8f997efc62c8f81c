// Ratios gathered round by round, each against a baseline measured in the same round, and
// their summary: the median with the 10th and 90th percentiles as the spread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct RatioSummary
{
    double median = 0;
    double low = 0;   // 10th percentile
    double high = 0;  // 90th percentile
    std::size_t rounds = 0;
};

inline RatioSummary Summarize(std::vector<double> ratios)
{
    RatioSummary s;
    s.rounds = ratios.size();
    if (ratios.empty())
        return s;
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double fraction) {
        return ratios[static_cast<std::size_t>(fraction * static_cast<double>(ratios.size() - 1) + 0.5)];
    };
    s.median = ratios.size() % 2 ? ratios[ratios.size() / 2]
                                 : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    s.low = at(0.1);
    s.high = at(0.9);
    return s;
}

// "load/memcpy 1.42 (1.30-1.71)"
inline std::string FormatRatio(const char* label, const RatioSummary& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %.2f (%.2f-%.2f)", label, s.median, s.low, s.high);
    return text;
}

// "LABEL  1.42 (1.30-1.71)  bound 1.50  PASS  NOTE": a figure beside the bound its median
// should keep to, and a note on the bound when there is one.
inline void PrintFigure(const char* label, const RatioSummary& s, double bound, const std::string& note = {})
{
    std::printf("%-64s %5.2f (%.2f-%.2f)  bound %.2f  %s%s%s\n", label, s.median, s.low, s.high, bound,
                s.median <= bound ? "PASS" : "OVER", note.empty() ? "" : "  ", note.c_str());
}
