#pragma once

// Clocks and the closing table the benchmarks share.
//
// On a shared machine wall time counts whatever else runs, so ratios are
// taken on the CPU time of the thread that does the work, and absolute
// figures are given as wall time beside CPU time. Each figure is a range
// (smallest / median / largest of its runs), never one lucky reading.
//
// Every program ends with a table of its figures, each beside its baseline
// or target, and says whether it met it.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline double ClockSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double ThreadCpuSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

inline double ProcessCpuSeconds()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

inline double WallSeconds()
{
    return ClockSeconds(CLOCK_MONOTONIC);
}

// Page faults of the whole process so far that the system served without
// reading a file: each is a fresh page touched for the first time, and costs
// a trap however busy the machine is.
inline double MinorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
}

// The most memory the process has held at once so far, in MB.
inline double PeakMemoryMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Wall, calling thread's CPU and whole process's CPU time of one stretch, and
// the process's minor page faults in it.
struct TimeSpan
{
    double Wall = 0, ThreadCpu = 0, ProcessCpu = 0, Faults = 0;
};

class Stopwatch
{
public:
    Stopwatch() { Restart(); }
    void Restart()
    {
        m_wall = WallSeconds();
        m_thread = ThreadCpuSeconds();
        m_process = ProcessCpuSeconds();
        m_faults = MinorFaults();
    }
    TimeSpan Elapsed() const
    {
        return {WallSeconds() - m_wall, ThreadCpuSeconds() - m_thread, ProcessCpuSeconds() - m_process,
                MinorFaults() - m_faults};
    }

private:
    double m_wall, m_thread, m_process, m_faults;
};

// Smallest, median and largest of a set of readings.
struct Range
{
    double Min = 0, Median = 0, Max = 0;

    static Range Of(std::vector<double> values)
    {
        if (values.empty())
            return {};
        std::sort(values.begin(), values.end());
        return {values.front(), values[values.size() / 2], values.back()};
    }

    std::string Text(const char* format = "%.1f") const
    {
        char a[32], b[32], c[32];
        std::snprintf(a, sizeof a, format, Min);
        std::snprintf(b, sizeof b, format, Median);
        std::snprintf(c, sizeof c, format, Max);
        return std::string(a) + " / " + b + " / " + c;
    }
};

inline Range RangeOf(const std::vector<TimeSpan>& spans, double TimeSpan::*field, double scale = 1000.0)
{
    std::vector<double> values;
    for (const TimeSpan& s : spans)
        values.push_back(s.*field * scale);
    return Range::Of(std::move(values));
}

// The closing table: one line per figure, beside what it is measured against.
class FigureTable
{
public:
    static void Add(std::string figure, std::string measured, std::string against, bool met)
    {
        Rows().push_back({std::move(figure), std::move(measured), std::move(against), met});
    }

    static void Print(const char* title)
    {
        if (Rows().empty())
            return;
        size_t w0 = 6, w1 = 8, w2 = 7;
        for (const Row& r : Rows()) {
            w0 = std::max(w0, r.Figure.size());
            w1 = std::max(w1, r.Measured.size());
            w2 = std::max(w2, r.Against.size());
        }
        std::printf("\n%s (ranges are min / median / max)\n", title);
        std::printf("%-*s  %-*s  %-*s  %s\n", int(w0), "figure", int(w1), "measured", int(w2), "against", "verdict");
        for (const Row& r : Rows())
            std::printf("%-*s  %-*s  %-*s  %s\n", int(w0), r.Figure.c_str(), int(w1), r.Measured.c_str(), int(w2),
                        r.Against.c_str(), r.Met ? "met" : "MISSED");
        std::fflush(stdout);
    }

private:
    struct Row
    {
        std::string Figure, Measured, Against;
        bool Met;
    };
    static std::vector<Row>& Rows()
    {
        static std::vector<Row> rows;
        return rows;
    }
};
