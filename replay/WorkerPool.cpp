#include "replay/WorkerPool.h"
#include "replay/CalibrationPlan.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <utility>

WorkerPool::WorkerPool(int threads, int lanes, bool vectorSines)
    : m_lanes(lanes), m_vectorSines(vectorSines) {
    // Workers are born with the signals that end a program blocked, so that
    // the thread that handles them is one that may have a file to remove.
    sigset_t ending, old;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &old);
    m_threads.reserve(std::size_t(std::max(threads, 1)));
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this, i](std::stop_token stop) { run(i, stop); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WorkerPool::~WorkerPool() {
    for (std::jthread& t : m_threads)
        t.request_stop();
    m_wake.notify_all();
    m_threads.clear(); // joins
}

void WorkerPool::start(std::function<void(int)> job) {
    std::lock_guard lock(m_mutex);
    m_job = std::move(job);
    m_error = nullptr;
    m_running = threads();
    ++m_generation;
    m_wake.notify_all();
}

bool WorkerPool::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, timeout, [this] { return m_running == 0; });
}

void WorkerPool::wait() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_running == 0; });
    m_job = nullptr;
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

bool WorkerPool::busy() const {
    std::lock_guard lock(m_mutex);
    return m_running != 0;
}

void WorkerPool::run(int worker, std::stop_token stop) {
    unsigned seen = 0;
    for (;;) {
        std::function<void(int)>* job;
        {
            std::unique_lock lock(m_mutex);
            // Comparing with seen keeps a worker from running one job twice. A stop makes this
            // false only when no unseen job is left.
            if (!m_wake.wait(lock, stop, [&] { return m_generation != seen; })) return;
            seen = m_generation;
            // A pointer is enough: m_job stays in place until the last worker has lowered
            // m_running.
            job = &m_job;
        }
        std::exception_ptr error;
        try {
            (*job)(worker);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        if (error && !m_error) m_error = error;
        if (--m_running == 0) m_done.notify_all();
    }
}

int WorkerPool::coreCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the cores this process may use, not those installed.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(CPU_COUNT(&set), 1);
}

int WorkerPool::calibrationThreads(int wanted) {
    return std::min(wanted > 0 ? wanted : coreCount(), CalibrationPlan::candidates);
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool(calibrationThreads(0));
    return pool;
}
