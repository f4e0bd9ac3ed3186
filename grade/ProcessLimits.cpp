#include "grade/ProcessLimits.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The process groups running now; the signal handler only reads them.
constexpr int groupSlots = 1024;
std::atomic<pid_t> runningGroups[groupSlots];

int takeSlot(pid_t group) {
    for (int i = 0; i < groupSlots; ++i) {
        pid_t none = 0;
        if (runningGroups[i].compare_exchange_strong(none, group)) return i;
    }
    return -1;
}

void endRunningAndDie(int signal) {
    for (auto& group : runningGroups)
        if (const pid_t g = group.load()) kill(-g, SIGKILL);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// The end of a file of standard error, read after the process ended.
std::string tail(int fd) {
    const off_t size = lseek(fd, 0, SEEK_END);
    const off_t from =
        size > off_t(ProcessEnd::errorBytes) ? size - off_t(ProcessEnd::errorBytes) : 0;
    lseek(fd, from, SEEK_SET);
    std::string text(std::size_t(size - from), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    text.resize(got);
    return text;
}

void limit(int resource, rlim_t value) {
    const rlimit l{value, value};
    setrlimit(resource, &l);
}
} // namespace

void adoptWhatProgramsLeave() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void endRunningOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        ::sigaction(signal, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = endRunningAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

ProcessEnd runLimited(const std::vector<std::string>& command, const std::string& folder,
                      const std::vector<std::string>& environment, const ProcessLimits& limits) {
    std::vector<std::string> argv = command, envp = environment;
    std::vector<char*> args = pointers(argv), env = pointers(envp);
    // Standard error in a file of its own, unlinked: nothing the program
    // can reach by name, and read whole once it has ended.
    const char* tmp = std::getenv("TMPDIR");
    std::string errName = std::string(tmp && *tmp ? tmp : "/tmp") + "/robot-grade-err-XXXXXX";
    const int err = mkstemp(errName.data());
    if (err < 0)
        throw std::runtime_error(std::string("cannot make a file: ") + std::strerror(errno));
    unlink(errName.c_str());
    const rlim_t cpu = rlim_t(limits.seconds) + 2;
    const pid_t pid = fork();
    if (pid < 0) {
        close(err);
        throw std::runtime_error(std::string("cannot start a process: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // Only what is safe between fork and exec.
        setsid();
        // The program's signals as a shell would give them: a file past its
        // limit ends it, whatever this process ignores.
        for (int s : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            std::signal(s, SIG_DFL);
        sigset_t all;
        sigemptyset(&all);
        sigprocmask(SIG_SETMASK, &all, nullptr);
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(err, 2);
        if (chdir(folder.c_str()) != 0) _exit(126);
        limit(RLIMIT_AS, rlim_t(limits.memoryBytes));
        limit(RLIMIT_FSIZE, rlim_t(limits.fileBytes));
        limit(RLIMIT_CPU, cpu);
        limit(RLIMIT_CORE, 0);
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    // Ended with this process too, should it be ended by a signal.
    const int slot = takeSlot(pid);
    ProcessEnd end;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            end.timedOut = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever it started ends with it, and is gone once this returns: left
    // by the program, it is this process's child (a subreaper), reaped here.
    kill(-pid, SIGKILL);
    while (waitpid(-pid, nullptr, 0) > 0) {
    }
    if (slot >= 0) runningGroups[slot] = 0;
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.err = tail(err);
    close(err);
    return end;
}
