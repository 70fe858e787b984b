// A console reporter that also keeps each benchmark's figures for ratios printed after the run:
// the median over repetitions when a benchmark repeats (on a shared machine the figure that
// stays put), the single run otherwise.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
  public:
    struct Figures {
        double cpu = 0;   // per iteration, in the benchmark's time unit
        double real = 0;  // likewise
        std::map<std::string, double> counters;
    };

    // Colours only on a terminal: a figure read from a file or a pipe has no escape codes.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto& run_name = run.run_name;
            Figures& figures = by_name_[run_name.function_name +
                                        (run_name.args.empty() ? "" : "/" + run_name.args)];
            figures.cpu = run.GetAdjustedCPUTime();
            figures.real = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
        }
    }

    // By function name and arguments ("voice_stretch/plain/104"), without repetitions or time
    // options; zeros for one that did not run.
    Figures operator[](const std::string& name) const {
        const auto found = by_name_.find(name);
        return found == by_name_.end() ? Figures{} : found->second;
    }

  private:
    std::map<std::string, Figures> by_name_;
};
