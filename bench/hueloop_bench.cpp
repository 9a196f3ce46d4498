// Runs the benchmarks and makes their table: window_bench several times over (each run a
// separate process), and the two start-up probes many times each, alternating. Every figure is
// a median, printed beside its baseline and target with PASS or MISS; the same table, with the
// machine and the date, goes to the file given with --markdown. The exit code says nothing
// about the figures.
//
// This program links no toolkit: it stays small, so that the peak memory the kernel reports for
// a child it starts is the child's own.

#include "Quantile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Samples flow one way: runChild() starts a process and returns its output and resource use,
// measureStartup() and collect() turn those into vectors of doubles, main() wraps the vectors in
// Rows, and formatTable() first reduces them to medians and verdicts. Start-up samples are indexed
// by program, window figures by name. A figure with no samples still keeps its row, so a failed
// child shows in the table instead of stopping the run. The start-ups are measured before the
// window figures, while this process is still small.
extern char **environ;

namespace {

// ---- children

struct ChildRun
{
    bool Ok = false; // started, and exited with 0
    // Holds what was read even when Ok is false, so a caller that cares must look at Ok first.
    std::string Output;
    std::int64_t SpawnNs = 0; // CLOCK_MONOTONIC just before it was started
    // The child's ru_maxrss, which Linux gives in KiB; it stays 0 if the child never started.
    long MaxRssKiB = 0;
};

// The clock is shared by all processes on the machine, so a time taken here can be subtracted from
// one taken in a child.
std::int64_t monotonicNs()
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::int64_t>(Now.tv_sec) * 1'000'000'000LL + Now.tv_nsec;
}

// Runs Program with Args and collects its standard output; its error output goes to ours
// unless Quiet.
ChildRun runChild(const std::string &Program, const std::vector<std::string> &Args, bool Quiet)
{
    // Ok starts as false, so the early returns below report failure without setting anything.
    ChildRun Run;
    int Pipe[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on its
    // standard output does not inherit the flag and stays open.
    if (pipe2(Pipe, O_CLOEXEC) != 0) {
        std::perror("bench: pipe");
        return Run;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    if (Quiet)
        posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // Argv only borrows the strings of Program and Args, which outlive the spawn call. The casts
    // are there because posix_spawn wants pointers to non-const char, and the closing null pointer
    // marks the end of the list.
    std::vector<char *> Argv;
    Argv.push_back(const_cast<char *>(Program.c_str()));
    for (const std::string &Arg : Args)
        Argv.push_back(const_cast<char *>(Arg.c_str()));
    Argv.push_back(nullptr);

    pid_t Pid = 0;
    // Read as late as possible, so that setting up the pipe and the arguments is not charged to
    // the child.
    Run.SpawnNs = monotonicNs();
    // Program is used as a path and not looked up in PATH. The call returns the error number
    // instead of setting errno, hence strerror(Failed) below.
    const int Failed = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // Our copy of the write end must go before the reading starts: while it is open, read() would
    // never return 0 and the loop below would not end.
    close(Pipe[1]);
    if (Failed != 0) {
        std::fprintf(stderr, "bench: cannot start %s: %s\n", Program.c_str(),
                     std::strerror(Failed));
        close(Pipe[0]);
        return Run;
    }
    // The pipe is drained to its end before the wait. The other way round, a child that filled the
    // pipe would block on writing while we blocked on its exit.
    char Buffer[4096];
    for (;;) {
        const ssize_t Read = read(Pipe[0], Buffer, sizeof Buffer);
        // A read interrupted by a signal is tried again; end of file or another error ends the
        // loop.
        if (Read > 0)
            Run.Output.append(Buffer, static_cast<std::size_t>(Read));
        else if (Read == 0 || errno != EINTR)
            break;
    }
    close(Pipe[0]);
    int Status = 0;
    rusage Usage{};
    // wait4 reaps this one child and gives the usage of that child, where getrusage would give the
    // largest over all children so far.
    while (wait4(Pid, &Status, 0, &Usage) < 0 && errno == EINTR) {}
    Run.MaxRssKiB = Usage.ru_maxrss;
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal is ruled
    // out first. The message prints the raw status: an exit code of 1 appears there as 256.
    Run.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    if (!Run.Ok)
        std::fprintf(stderr, "bench: %s ended with status %d\n", Program.c_str(), Status);
    return Run;
}

// Finds a program in the directory of the running executable, whatever the current directory is.
// If the link cannot be read, the bare name is returned, which runChild() then takes relative to
// the current directory.
std::string siblingPath(const char *Name)
{
    char Self[4096];
    // readlink does not terminate its result, so the string is built from the returned length.
    const ssize_t Length = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (Length <= 0)
        return Name;
    std::string Path(Self, static_cast<std::size_t>(Length));
    // Keeps everything up to and including the last slash: "/a/b/bench" with the name "probe"
    // gives "/a/b/probe".
    return Path.substr(0, Path.rfind('/') + 1) + Name;
}

// ---- the figures

using Series = std::map<std::string, std::vector<double>>;

// Each run's "name value" lines, gathered by name.
void collect(const std::string &Output, Series &Into, std::string &QtVersion)
{
    std::istringstream Lines(Output);
    std::string Name, Value;
    while (Lines >> Name >> Value) {
        if (Name == "qt_version")
            QtVersion = Value;
        else
            Into[Name].push_back(std::strtod(Value.c_str(), nullptr));
    }
}

// The programs started, in this order: the yardstick, hueloop, and a window with one button.
enum { Minimal, Hueloop, Button, Programs };

// Both arrays are indexed by the enum above. A run adds to both or to neither, so the same
// position in Ms and MaxRssMiB is the same process. Positions need not match between programs,
// because a failed run is skipped for its own program only.
struct Startup
{
    std::vector<double> Ms[Programs];
    std::vector<double> MaxRssMiB[Programs];
};

Startup measureStartup(int Count)
{
    // The order must follow the enum, since Side indexes this array and the result alike.
    const std::string Probes[Programs] = {siblingPath("startup_minimal"),
                                          siblingPath("startup_hueloop"),
                                          siblingPath("startup_button")};
    Startup Result;
    // One unrecorded start each, so that neither pays alone for filling the file cache.
    for (const std::string &Probe : Probes)
        runChild(Probe, {}, true);
    for (int Round = 0; Round < Count; ++Round) {
        // Alternating, so that drifts in load fall on both alike.
        for (int Side = 0; Side < Programs; ++Side) {
            const ChildRun Run = runChild(Probes[Side], {}, true);
            // atoll reads a leading number and gives 0 for empty output, so the test below drops
            // such a run along with failed ones. Dropped runs are not repeated; they show as a
            // smaller n in the table.
            const long long Painted = std::atoll(Run.Output.c_str());
            if (!Run.Ok || Painted <= 0)
                continue;
            // Both times are nanoseconds of the same clock: a start at 1,000,000,000 and a paint
            // at 1,052,000,000 make a sample of 52.0 ms.
            Result.Ms[Side].push_back(static_cast<double>(Painted - Run.SpawnNs) / 1e6);
            Result.MaxRssMiB[Side].push_back(static_cast<double>(Run.MaxRssKiB) / 1024.0);
        }
    }
    return Result;
}

// ---- the table

enum class Check { None, AtMost, AtLeast, Equal, RatioAtMost };

// One line of the table, still holding raw samples. Medians, range and ratio are worked out from
// them only when the table is formatted.
struct Row
{
    std::string Figure;
    std::vector<double> Values;
    std::string Unit;
    int Digits;
    std::vector<double> Baseline; // none when empty
    // Column text naming what the baseline is; printed only when Baseline has values.
    std::string BaselineIs;
    Check Kind = Check::None;
    // In the row's own unit, except for RatioAtMost, where it is a multiple of the baseline's
    // median. Ignored for None.
    double Limit = 0;
};

// Builds a row compared with a baseline. The vectors are taken by value and moved on, so callers
// can pass temporaries or keep their own copy.
Row against(const char *Figure, std::vector<double> Values, const char *Unit, int Digits,
            std::vector<double> Baseline, const char *BaselineIs, Check Kind, double Limit)
{
    return Row{Figure, std::move(Values), Unit, Digits, std::move(Baseline), BaselineIs, Kind,
               Limit};
}

Row bounded(const char *Figure, std::vector<double> Values, const char *Unit, int Digits,
            Check Kind, double Limit)
{
    // The empty baseline makes the three baseline columns print as dashes. RatioAtMost therefore
    // has no use here: its ratio would be NaN and the row a miss.
    return against(Figure, std::move(Values), Unit, Digits, {}, "", Kind, Limit);
}

// For the reader only: no target.
Row shown(const char *Figure, std::vector<double> Values, const char *Unit, int Digits)
{
    return bounded(Figure, std::move(Values), Unit, Digits, Check::None, 0);
}

// Formats with a fixed number of decimals, so 3.14159 with 2 digits is "3.14". NaN, the median of
// no samples, becomes "n/a".
std::string number(double Value, int Digits)
{
    if (std::isnan(Value))
        return "n/a";
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.*f", Digits, Value);
    return Text;
}

std::string limitText(const Row &R)
{
    // Whole limits are printed without decimals and others with two: 100 gives "100", 1.5 gives
    // "1.50".
    const std::string Limit = number(R.Limit, R.Limit == std::floor(R.Limit) ? 0 : 2);
    // An "x" is attached to the number and other units get a space, as in ">= 3x" and "<= 100 B".
    const std::string Unit = R.Unit.empty() || R.Unit == "x" ? R.Unit : " " + R.Unit;
    switch (R.Kind) {
    case Check::None:
        return "-";
    case Check::AtMost:
        return "<= " + Limit + Unit;
    case Check::AtLeast:
        return ">= " + Limit + Unit;
    case Check::Equal:
        return "= " + Limit + Unit;
    case Check::RatioAtMost:
        // The row's unit is left out, since the limit is a factor: 1.15 on a row in ms reads "<=
        // 1.15x base".
        return "<= " + Limit + "x base";
    }
    // Reached only by a value that is none of the enumerators; without a default in the switch,
    // compilers can warn when a new enumerator is not handled.
    return "-";
}

// NaN compares false, so a figure that was not measured is a miss.
const char *result(const Row &R, double Value, double Ratio)
{
    // Compares the unrounded figures, not the printed ones. A ratio of 1.504 is shown as "1.50x"
    // and still misses a limit of 1.5.
    switch (R.Kind) {
    case Check::None:
        return "-";
    case Check::AtMost:
        return Value <= R.Limit ? "PASS" : "MISS";
    case Check::AtLeast:
        return Value >= R.Limit ? "PASS" : "MISS";
    case Check::Equal:
        // Exact equality suits a count. With an even number of runs the median may fall between
        // two counts: 40 and 41 give 40.5, which is a miss.
        return Value == R.Limit ? "PASS" : "MISS";
    case Check::RatioAtMost:
        return Ratio <= R.Limit ? "PASS" : "MISS";
    }
    return "-";
}

// Reduces every row to its median, range and ratio and lays them out in fixed columns. The samples
// are left as they are; median() sorts a copy.
std::string formatTable(const std::vector<Row> &Rows)
{
    std::string Out;
    char Line[512];
    // Heading and rows share this format, which is what keeps the columns aligned. The widths are
    // minimums: a longer text is not cut but pushes the rest of its line to the right.
    const char *Format = "%-44s %10s %-4s %3s  %-19s %10s %-16s %7s  %-13s %s\n";
    std::snprintf(Line, sizeof Line, Format, "figure", "median", "unit", "n", "min..max",
                  "baseline", "baseline is", "vs base", "target", "result");
    Out += Line;
    // The rule is as long as the heading without its newline.
    Out += std::string(std::strlen(Line) - 1, '-') + "\n";
    for (const Row &R : Rows) {
        const double Value = median(R.Values);
        double Min = NAN, Max = NAN;
        // minmax_element on an empty vector returns end iterators, which must not be dereferenced;
        // the range then stays NaN and prints as "n/a..n/a".
        if (!R.Values.empty()) {
            const auto [Low, High] = std::minmax_element(R.Values.begin(), R.Values.end());
            Min = *Low;
            Max = *High;
        }
        const double Base = median(R.Baseline);
        // The ratio of the two medians, not the median of paired ratios: 56 ms against 50 ms gives
        // 1.12. With no baseline it is NaN.
        const double Ratio = R.Baseline.empty() ? NAN : Value / Base;
        // The temporary strings behind these c_str() calls live until the end of the whole
        // statement, so the pointers hold for the call. Taking one into a variable beforehand
        // would leave it dangling.
        std::snprintf(Line, sizeof Line, Format, R.Figure.c_str(), number(Value, R.Digits).c_str(),
                      R.Unit.c_str(), std::to_string(R.Values.size()).c_str(),
                      (number(Min, R.Digits) + ".." + number(Max, R.Digits)).c_str(),
                      R.Baseline.empty() ? "-" : number(Base, R.Digits).c_str(),
                      R.Baseline.empty() ? "-" : R.BaselineIs.c_str(),
                      R.Baseline.empty() ? "-" : (number(Ratio, 2) + "x").c_str(),
                      limitText(R).c_str(), result(R, Value, Ratio));
        Out += Line;
    }
    return Out;
}

// Divides sample by sample, in the order they were gathered: {120, 90} over {40, 45} gives {3, 2}.
// Surplus samples of the longer vector are ignored, and an empty one gives no ratios at all.
std::vector<double> ratios(const std::vector<double> &Over, const std::vector<double> &Under)
{
    std::vector<double> Result;
    for (std::size_t Index = 0; Index < std::min(Over.size(), Under.size()); ++Index)
        Result.push_back(Over[Index] / Under[Index]);
    return Result;
}

// ---- the machine

std::string firstMatch(const char *File, const std::string &Key)
{
    // A file that cannot be opened yields no lines, so it ends in "unknown" just as a missing key
    // does.
    std::ifstream In(File);
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Key, 0) == 0) {
            // Cutting after the first ':' or '=' lets one function read both the /proc files and
            // os-release.
            std::string Value = Line.substr(Line.find_first_of(":=") + 1);
            // Strips blanks and quotes at both ends, so a line reading PRETTY_NAME="Some Linux"
            // gives Some Linux. A value made only of these characters becomes empty: the first
            // erase removes it all and the second starts at 0.
            Value.erase(0, Value.find_first_not_of(" \t\""));
            Value.erase(Value.find_last_not_of(" \t\"") + 1);
            return Value;
        }
    return "unknown";
}

// The first three fields of the file are the averages; the rest of the line is not read.
std::string loadAverage()
{
    std::ifstream In("/proc/loadavg");
    std::string One, Five, Fifteen;
    In >> One >> Five >> Fifteen;
    return One + " " + Five + " " + Fifteen;
}

// Builds the Markdown list of the conditions the figures were taken under. It must be called after
// the measuring, because it reads the closing load average itself.
std::string machine(const std::string &QtVersion, const std::string &Source,
                    const std::string &LoadBefore)
{
    // Counts the lines of cpuinfo that begin with "processor".
    int Processors = 0;
    {
        std::ifstream In("/proc/cpuinfo");
        std::string Line;
        while (std::getline(In, Line))
            Processors += Line.rfind("processor", 0) == 0;
    }
    utsname Uname{};
    uname(&Uname);
    // MemTotal is given in KiB with its unit behind it, where strtod stops. 16384000 kB divided by
    // 1024 twice is 15.625, printed as 15.6 GiB; an "unknown" would read as 0.
    const double MemoryGiB =
        std::strtod(firstMatch("/proc/meminfo", "MemTotal").c_str(), nullptr) / (1024.0 * 1024.0);
    std::string Out;
    Out += "- CPU: " + firstMatch("/proc/cpuinfo", "model name") + ", " + std::to_string(Processors)
        + " logical processors\n";
    Out += "- Memory: " + number(MemoryGiB, 1) + " GiB\n";
    Out += "- OS: " + firstMatch("/etc/os-release", "PRETTY_NAME") + ", Linux " + Uname.release
        + " (" + Uname.machine + ")\n";
    Out += "- Qt: " + QtVersion + " (offscreen platform)\n";
    // __VERSION__ is fixed when this program is compiled, so it names the compiler that built the
    // bench.
    Out += std::string("- Compiler: g++ ") + __VERSION__ + ", Release build\n";
    Out += "- Source measured: " + Source + "\n";
    Out += "- Load average (1, 5, 15 min): " + LoadBefore + " at the start, " + loadAverage()
        + " at the end\n";
    return Out;
}

// Uses gmtime, not local time, to agree with the "UTC" written in the format.
std::string today()
{
    const std::time_t Now = std::time(nullptr);
    char Text[64];
    std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M UTC", std::gmtime(&Now));
    return Text;
}

} // namespace

int main(int argc, char **argv)
{
    int Runs = 3;
    int Starts = 15;
    std::string Markdown;
    std::string Source = "unknown";
    std::vector<std::string> Only;
    // An option's value is consumed by the inner ++Index. An unknown argument, or an option at the
    // end without its value, prints the usage and returns 2 before anything is measured. Counts
    // are at least 1: "--runs 0" and "--runs abc" both mean one run.
    for (int Index = 1; Index < argc; ++Index) {
        const std::string Arg = argv[Index];
        if (Arg == "--runs" && Index + 1 < argc)
            Runs = std::max(1, std::atoi(argv[++Index]));
        else if (Arg == "--starts" && Index + 1 < argc)
            Starts = std::max(1, std::atoi(argv[++Index]));
        else if (Arg == "--markdown" && Index + 1 < argc)
            Markdown = argv[++Index];
        else if (Arg == "--source" && Index + 1 < argc)
            Source = argv[++Index];
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--starts N] [--markdown FILE] [--source TEXT]\n",
                         argv[0]);
            return 2;
        }
    }
    // Must come before the first child, since runChild() hands on the environment as it is at that
    // moment. The 1 replaces a value the user may have set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::int64_t Began = monotonicNs();
    // Taken before any child runs, so that it shows the machine's load without the bench's own.
    const std::string LoadBefore = loadAverage();

    std::fprintf(stderr, "bench: start-up, %d starts of each program ...\n", Starts);
    const Startup Start = measureStartup(Starts);
    // Read right after the start-ups, the only children whose peak memory is used: what this
    // process grows by later cannot have affected them.
    rusage Self{};
    getrusage(RUSAGE_SELF, &Self);
    const double OwnPeakMiB = static_cast<double>(Self.ru_maxrss) / 1024.0;

    Series Figures;
    std::string QtVersion = "unknown";
    for (int Run = 1; Run <= Runs; ++Run) {
        std::fprintf(stderr, "bench: run %d of %d of the window figures ...\n", Run, Runs);
        const ChildRun Child = runChild(siblingPath("window_bench"), {}, false);
        collect(Child.Output, Figures, QtVersion);
    }
    // Returns a copy. A name that was never reported gets an empty vector from the map, and its
    // row then shows n as 0 and "n/a".
    const auto get = [&](const char *Name) { return Figures[Name]; };

    const std::vector<double> Heap = get("heap_hueloop_bytes");
    const std::vector<double> Stock = get("heap_listwidget_text_bytes");
    // The table keeps this order, and a name indented by two spaces marks a detail of the row
    // above it. A changed limit changes both the target column and the verdict, as both come from
    // the Row.
    const std::vector<Row> Rows = {
        against("heap per event (recorder item + list entry)", Heap, "B", 2, Stock, "QListWidget",
                Check::AtMost, 100),
        bounded("  QListWidget / hueloop", ratios(Stock, Heap), "x", 2, Check::AtLeast, 3),
        shown("  the same, its items' text left unset", ratios(get("heap_listwidget_bytes"), Heap),
              "x", 2),
        against("press, 1,000,000 events", get("press_large_us"), "us", 2, get("press_small_us"),
                "10 events", Check::RatioAtMost, 1.5),
        against("  then its queued events", get("press_large_after_us"), "us", 2,
                get("press_small_after_us"), "10 events", Check::None, 0),
        against("list repaint, 1,000,000 events", get("repaint_large_us"), "us", 2,
                get("repaint_small_us"), "10 events", Check::RatioAtMost, 1.5),
        bounded("Delete of event 0, 1,000,000 events", get("delete_ms"), "ms", 3, Check::AtMost, 5),
        shown("  of which the key handler", get("delete_handler_ms"), "ms", 3),
        bounded("Clear Events, 1,000,000 events", get("clear_ms"), "ms", 2, Check::AtMost, 100),
        against("start-up to first paint", Start.Ms[Hueloop], "ms", 1, Start.Ms[Minimal],
                "empty Qt window", Check::RatioAtMost, 1.15),
        against("  beside a window with one button", Start.Ms[Hueloop], "ms", 1, Start.Ms[Button],
                "1-button window", Check::None, 0),
        against("start-up peak memory (max RSS)", Start.MaxRssMiB[Hueloop], "MiB", 1,
                Start.MaxRssMiB[Minimal], "empty Qt window", Check::RatioAtMost, 1.10),
        against("  beside a window with one button", Start.MaxRssMiB[Hueloop], "MiB", 1,
                Start.MaxRssMiB[Button], "1-button window", Check::None, 0),
        bounded("playback: replays seen", get("playback_replays"), "", 0, Check::Equal, 41),
        shown("playback interval", get("playback_interval_ms"), "ms", 2),
        bounded("playback |interval - 500 ms|, median", get("playback_error_median_ms"), "ms", 3,
                Check::AtMost, 1),
        bounded("playback |interval - 500 ms|, 95th pct", get("playback_error_p95_ms"), "ms", 3,
                Check::AtMost, 3),
        shown("fill: 1,000,000 presses, hidden window", get("fill_hidden_s"), "s", 2),
    };

    // Formatted once and written to both places, so the terminal and the file cannot differ.
    const std::string Table = formatTable(Rows);
    const double Seconds = static_cast<double>(monotonicNs() - Began) / 1e9;
    char Notes[1024];
    std::snprintf(
        Notes, sizeof Notes,
        "n: separate processes the median is taken over. Within one process a press or repaint\n"
        "is the median of 2000 samples, Delete the median of 21, Clear Events of 3 (each at\n"
        "1,000,000 events, refilled while hidden). This run took %.0f s. The bench's own peak\n"
        "memory was %.1f MiB; the kernel never reports a child's peak below it.\n",
        Seconds, OwnPeakMiB);
    // fputs writes the text as it is; given to printf as a format, a percent sign in it would be
    // interpreted.
    std::fputs(Table.c_str(), stdout);
    std::fputs(Notes, stdout);

    if (!Markdown.empty()) {
        // Opening the file discards its former contents. This happens only after all the
        // measuring, so a run broken off earlier leaves the last report in place.
        std::ofstream Out(Markdown);
        Out << "# Benchmarks\n\n"
            << "Written by `scripts/bench` on " << today() << ".\n\n"
            << "## Machine\n\n"
            << machine(QtVersion, Source, LoadBefore) << "\n"
            << "## Figures\n\n"
            << "```\n"
            << Table << "```\n\n"
            << Notes << "\n"
            << "## How they are measured\n\n"
            << "- Every window runs on Qt's offscreen platform. Presses call the buttons' click\n"
               "  handlers; the 1,000,000-event windows are filled while hidden and then shown\n"
               "  and exposed before anything on them is timed.\n"
            << "- Press and list repaint: timed in turn on a shown window with 10 events and one\n"
               "  with 1,000,000; the work a press leaves queued (its repaints) is timed apart.\n"
               "  The baseline is the same action at 10 events.\n"
            << "- Heap per event: glibc `mallinfo2()` (in-use chunks plus mmapped blocks) before\n"
               "  and after 1,000,000 presses on a hidden window, after one warm-up press,\n"
               "  divided by 1,000,000. It counts the recorded item and the list entry. The\n"
               "  baseline appends the same number of entries to a hidden `QListWidget`, one\n"
               "  `QListWidgetItem` each, made with its text (empty, as the list box's entries\n"
               "  are) and the brush pointer as `Qt::UserRole` data, measured the same way; it\n"
               "  holds only the list entries. Leaving the item's text unset saves one stored\n"
               "  value per item; that cheaper reading is shown for information.\n"
            << "- Delete: event 0 is made current by starting playback and stopping its timer at\n"
               "  once; then the Delete key handler runs and the repaint it queues is handled.\n"
               "  Clear Events: the button's handler and its queued repaint, at exactly\n"
               "  1,000,000 events.\n"
            << "- Start-up: from just before `posix_spawn` to the end of the first paint of the\n"
               "  window, as the child reports it (CLOCK_MONOTONIC), and the child's peak "
               "resident\n"
               "  memory from `wait4()`. The child ends right after that paint. `startup_hueloop`\n"
               "  is hueloop's own `main`; `startup_minimal` shows one empty `QWidget` of the "
               "same\n"
               "  size; `startup_button` the same with one push button, for the cost of showing\n"
               "  any text at all (fontconfig and the font database). The three are started in\n"
               "  turn after one unrecorded start each.\n"
            << "- Playback: 41 presses replayed; the interval is between consecutive repaints of\n"
               "  the colour panel in a new colour.\n";
        // A stream that failed to open ignores the writes and stays failed, so this one test after
        // them covers the opening too. The table has already gone to standard output by then.
        if (!Out)
            std::fprintf(stderr, "bench: could not write %s\n", Markdown.c_str());
    }
    return 0;
}
