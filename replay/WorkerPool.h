#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of worker threads, started once, that run one job at a time
// on every worker together. Workers compute only: they never touch a
// widget, the canvas or the drawing surface.
class WorkerPool {
public:
    // lanes: how many candidates of a calibration one worker walks together
    // in vector lanes (1, 4 or 8; more than the processor runs counts as
    // one); 0 for the width that keeps every worker busy. vectorSines: the
    // sines in vector lanes where this machine passed their check (see
    // turtle/VectorSine.h); false for the C library's call alone.
    explicit WorkerPool(int threads, int lanes = 0, bool vectorSines = true);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return int(m_threads.size()); }
    int lanes() const { return m_lanes; }
    bool vectorSines() const { return m_vectorSines; }

    // Runs job(worker) on each worker, worker = 0 .. threads() - 1, and
    // returns at once. The previous job must have ended.
    void start(std::function<void(int worker)> job);
    // Waits until the job has ended on every worker, at most timeout: true
    // when it has.
    bool waitFor(std::chrono::milliseconds timeout);
    // Waits for the job's end, then rethrows the first exception a worker
    // threw.
    void wait();
    bool busy() const;
    // One caller's jobs at a time: held for as long as a caller's jobs run.
    std::unique_lock<std::mutex> reserve() { return std::unique_lock(m_reserved); }

    // The pool a calibration given none uses: calibrationThreads(0)
    // workers, started at its first use.
    static WorkerPool& shared();
    // How many workers a calibration's pool has when asked for wanted:
    // the cores this process may run on when 0, never more than 31.
    static int calibrationThreads(int wanted);
    static int coreCount();

private:
    void run(int worker, std::stop_token stop);

    int m_lanes;
    bool m_vectorSines;
    std::mutex m_reserved;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_done;
    std::function<void(int)> m_job;
    unsigned m_generation = 0;
    int m_running = 0;
    std::exception_ptr m_error;
    std::vector<std::jthread> m_threads;
};
