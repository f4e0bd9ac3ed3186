#include "app/GradeOptions.h"

#include "platform/Conversions.h"

const char* const gradeUsage =
    R"(Usage: robot-grade --reference REFERENCE [OPTIONS] PROGRAM|FOLDER...

Builds every student's robot program (each .cpp file named, and every .cpp
file in each FOLDER) against the installed robot library, runs it without a
display with limits, and compares the picture it draws with the reference's:
the teacher's program REFERENCE.cpp, built and run the same way, or the
picture REFERENCE.png. Ink matches ink within one pixel, of a like colour.
Writes the class on one page, hodnotenie.html (Slovak, pictures inlined),
and the same as a table beside it, hodnotenie.csv.

Options:
  --reference FILE    the teacher's program (.cpp) or picture (.png)
  --events FILE       a script of events (key, click, wait, answer) that
                      every program, the reference too, replays
                      (ROBOT_EVENTS)
  --exact             only equal pictures match
  --time SECONDS      the longest a program may run (default 10; a point
                      for decimals)
  --memory MIB        the memory a program may take (default 1024)
  --output-size MIB   the largest file a program may write (default 64)
  --jobs N            programs built and run at once (default: one for each
                      core this process may run on)
  --report FILE.html  the page (default hodnotenie.html); the table goes
                      beside it with .csv
  --help              show this help
  --version           show the version

Each program is built with the compiler in $CXX (default g++) and the
flags of pkg-config robot (robot-forms for a program with windows of its
own), in a folder of its own; it runs in an empty folder, with its standard
input closed, and what it leaves running is ended with it. This keeps
mistakes apart, not hostile code: see robot-grade(1).

Exit status: 0 when every program was built and run (whatever it drew), 1
when a program did not compile, the reference failed or the page could not
be written, 2 for bad arguments.
)";

namespace {
ArgumentsExit wrong(const std::string& text) {
    return {2, text};
}
} // namespace

Parsed<GradeOptions> parseGradeArguments(const std::vector<std::string>& arguments) {
    GradeOptions o;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            (void)name;
            return arguments[++i];
        };
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            o.programs.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help") {
            return ArgumentsExit{0, gradeUsage};
        } else if (a == "--version") {
            return ArgumentsExit{0, std::string("robot-grade ") + ROBOT_VERSION + "\n"};
        } else if (a == "--exact") {
            o.exact = true;
        } else if (a == "--reference" || a == "--events" || a == "--report") {
            const auto v = value(a.c_str());
            if (!v || v->empty()) return wrong(a + " needs a file");
            (a == "--reference" ? o.reference : a == "--events" ? o.events : o.report) = *v;
        } else if (a == "--time") {
            const auto v = value("--time");
            const std::optional<double> seconds = v ? readDecimal(*v) : std::nullopt;
            if (!seconds || *seconds <= 0 || *seconds > 3600)
                return wrong("--time needs seconds above 0, at most 3600");
            o.seconds = *seconds;
        } else if (a == "--memory" || a == "--output-size" || a == "--jobs") {
            const auto v = value(a.c_str());
            const long long limit = a == "--jobs" ? 1024 : 1 << 20;
            const std::optional<long long> n = v ? wholeArgument(*v, limit) : std::nullopt;
            if (!n || *n < 1)
                return wrong(a + " needs a whole number from 1 to " + std::to_string(limit));
            if (a == "--memory") o.memoryMiB = (unsigned long long)*n;
            if (a == "--output-size") o.outputMiB = (unsigned long long)*n;
            if (a == "--jobs") o.jobs = unsigned(*n);
        } else {
            return wrong("unknown option " + a);
        }
    }
    if (o.reference.empty())
        return wrong("--reference FILE is needed: the teacher's program or picture");
    if (o.programs.empty()) return wrong("no program to grade: name .cpp files or their folder");
    const std::string& r = o.reference;
    auto endsWith = [](const std::string& s, const char* e) {
        const std::string end = e;
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    if (!endsWith(r, ".cpp") && !endsWith(r, ".png"))
        return wrong("the reference is a program (.cpp) or a picture (.png): " + r);
    if (!endsWith(o.report, ".html")) return wrong("the report's name ends in .html: " + o.report);
    return o;
}
