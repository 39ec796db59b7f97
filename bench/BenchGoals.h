#pragma once
// What a benchmark promises, checked. A benchmark states its goals on the figures it measured
// (`AtMost`, `AtLeast`) and checks that it measured real work (`Check`: bodies moved, levels finished,
// frames drawn); `bench::Main` runs the cases, prints one table of goal, figure and verdict, and exits 1
// when a goal or a check is missed or a case stopped with an error.
//
// A goal that the code does not meet yet but an issue asks for is a target: its verdict is printed
// (MISSED or met, with the issue it belongs to) but it does not fail the run.
//
// SD_BENCH_SMOKE=1 runs each case briefly (see `Smoke()`): the work is still checked, the figures are not
// judged. SD_BENCH_GOALS=FILE appends the table to FILE, a row a line: program, goal, figure, verdict,
// and 1 when the row fails the run (tools/bench.sh gathers them). SD_BENCH_CPU=N pins the program to
// CPU N ("last": the last one it may run on), as `taskset` would.
#include <benchmark/benchmark.h>

#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A brief run for the smoke tests: fewer steps, levels and rounds.
inline bool Smoke() {
    const char* s = std::getenv("SD_BENCH_SMOKE");
    return s && *s && std::string(s) != "0";
}
// `full` normally, `smoke` in a smoke run.
template <typename T>
T Scaled(T full, T smoke) {
    return Smoke() ? smoke : full;
}

// A figure as the table shows it: three significant digits, whole numbers from 1,000 on.
inline std::string Figure(double value, const std::string& unit = {}) {
    char text[64];
    if (!std::isfinite(value))
        std::snprintf(text, sizeof text, "%s", "none");
    else if (std::abs(value) >= 1000)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.3g", value);
    return unit.empty() ? text : std::string(text) + " " + unit;
}

class Goals {
  public:
    struct Row {
        std::string key;  // what is measured and whose goal it is, without the limit
        std::string goal, figure;
        bool met = false;
        bool judged = true;  // false: a time goal in a smoke run
        std::string target;  // not empty: a goal of that issue, reported but not failing the run
        bool Fails() const { return judged && !met && target.empty(); }
        std::string Verdict() const {
            std::string v = !judged ? "not judged (smoke run)" : met ? "met" : "MISSED";
            return target.empty() || !judged ? v : v + " (target of " + target + ")";
        }
    };

    static Goals& Get() {
        static Goals goals;
        return goals;
    }
    // The library runs a case again and again until its time is long enough: the last run's row stands.
    void Add(Row row) {
        for (Row& r : rows_)
            if (r.key == row.key) {
                r = std::move(row);
                return;
            }
        rows_.push_back(std::move(row));
    }
    const std::vector<Row>& rows() const { return rows_; }

    // Figures a later comparison needs (a case against another of the same program), by name.
    void Keep(const std::string& name, double value) { kept_[name] = value; }
    const double* Kept(const std::string& name) const {
        auto it = kept_.find(name);
        return it == kept_.end() ? nullptr : &it->second;
    }
    // Runs after every case has run: goals that compare cases. Each finds the figures it needs with
    // Kept and states nothing when a case it needs did not run (a filter left it out).
    void AfterRun(std::function<void()> check) { after_.push_back(std::move(check)); }
    void RunAfterChecks() {
        for (auto& check : after_)
            check();
        after_.clear();
    }

    // Prints the table, appends it to SD_BENCH_GOALS's file, and says whether the run passes.
    bool Finish(const std::string& program) const {
        std::size_t width = 4;
        for (const Row& r : rows_)
            width = std::max(width, r.goal.size());
        std::printf("\n%-*s  %-14s  %s\n", static_cast<int>(width), "goal", "figure", "verdict");
        bool pass = true;
        for (const Row& r : rows_) {
            std::printf("%-*s  %-14s  %s\n", static_cast<int>(width), r.goal.c_str(), r.figure.c_str(),
                        r.Verdict().c_str());
            pass = pass && !r.Fails();
        }
        if (rows_.empty()) std::printf("(no goals or checks ran)\n");
        std::printf("%s: %s\n", program.c_str(), pass ? "every goal and check met" : "MISSED");
        std::fflush(stdout);
        if (const char* file = std::getenv("SD_BENCH_GOALS"); file && *file) {
            std::ofstream out(file, std::ios::app);
            for (const Row& r : rows_)
                out << program << '\t' << r.goal << '\t' << r.figure << '\t' << r.Verdict() << '\t'
                    << (r.Fails() ? 1 : 0) << '\n';
        }
        return pass;
    }

  private:
    std::vector<Row> rows_;
    std::map<std::string, double> kept_;
    std::vector<std::function<void()>> after_;
};

// What a goal is, beside its limit: a gate of this benchmark, or a target an issue set.
struct Target {
    std::string issue;  // empty: the run fails when the goal is missed
};
inline const Target kGate{};
inline const Target kIssue16{"issue 16"};
inline const Target kIssue27{"issue 27"};

// `goal` ≤ `limit` ("ours ÷ Bullet's, mean" becomes "ours ÷ Bullet's, mean ≤ 1.5"); true when met.
inline bool AtMost(const std::string& goal, double figure, double limit, const std::string& unit = {},
                   const Target& target = kGate) {
    const bool met = figure <= limit;
    Goals::Get().Add({goal + " <=|" + target.issue, goal + " <= " + Figure(limit, unit), Figure(figure, unit),
                      met, !Smoke(), target.issue});
    return met;
}
inline bool AtLeast(const std::string& goal, double figure, double limit, const std::string& unit = {},
                    const Target& target = kGate) {
    const bool met = figure >= limit;
    Goals::Get().Add({goal + " >=|" + target.issue, goal + " >= " + Figure(limit, unit), Figure(figure, unit),
                      met, !Smoke(), target.issue});
    return met;
}
// That the benchmark measured real work; judged in smoke runs too.
inline bool Check(const std::string& what, bool ok, const std::string& figure = {}) {
    Goals::Get().Add({what, what, figure.empty() ? (ok ? "yes" : "no") : figure, ok, true, {}});
    return ok;
}
// A work check on a figure: at least `least` of it.
inline bool CheckAtLeast(const std::string& what, double figure, double least, const std::string& unit = {}) {
    const bool ok = figure >= least;
    Goals::Get().Add({what, what + " >= " + Figure(least, unit), Figure(figure, unit), ok, true, {}});
    return ok;
}

inline bool CheckAtMost(const std::string& what, double figure, double most, const std::string& unit = {}) {
    const bool ok = figure <= most;
    Goals::Get().Add({what, what + " <= " + Figure(most, unit), Figure(figure, unit), ok, true, {}});
    return ok;
}

// The console table, and a failed check for every case that stopped with an error.
class CheckingReporter : public benchmark::ConsoleReporter {
  public:
    // In colour on a terminal only, as the library's own reporter.
    CheckingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred)
                Check(run.benchmark_name() + " ran to its end", false, "error: " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
};

inline void PinToCpu() {
#ifdef __linux__
    const char* want = std::getenv("SD_BENCH_CPU");
    if (!want || !*want) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int cpu = -1;
    if (std::string(want) == "last") {
        for (int i = 0; i < CPU_SETSIZE; ++i)
            if (CPU_ISSET(i, &allowed)) cpu = i;
    } else {
        cpu = std::atoi(want);
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    if (cpu >= 0 && cpu < CPU_SETSIZE) CPU_SET(cpu, &one);
    if (cpu < 0 || sched_setaffinity(0, sizeof one, &one) != 0)
        std::fprintf(stderr, "SD_BENCH_CPU=%s: cannot run on that CPU\n", want);
#endif
}

// The whole program: the cases, the comparisons between them, the table. 0 when all is met.
inline int Main(int argc, char** argv) {
    PinToCpu();
    const std::string program = argc > 0 ? std::string(argv[0]).substr(std::string(argv[0]).rfind('/') + 1)
                                         : std::string("benchmark");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Goals::Get().RunAfterChecks();
    return Goals::Get().Finish(program) ? 0 : 1;
}

}  // namespace bench

// In place of BENCHMARK_MAIN().
#define SD_BENCH_MAIN()                   \
    int main(int argc, char** argv) {     \
        return ::bench::Main(argc, argv); \
    }
