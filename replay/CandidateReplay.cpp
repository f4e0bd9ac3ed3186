#include "replay/CandidateReplay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "replay/WorkerPool.h"
#include "robot/Geometry.h"
#include "robot/Letters.h"
#include "robot/SineCache.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The workers take the file a chunk of bytes at a time; a few chunks are in
// flight, and a worker looks at the stop flag every few thousand bytes.
constexpr std::size_t chunkBytes = 128 * 1024;
constexpr int ringSize = 4;
constexpr std::size_t stopCheckBytes = 4096;
// The reading thread serves its monitor at least this often while it waits.
constexpr std::chrono::milliseconds serveEvery{20};

// Small, so that a candidate moves between cores cheaply.
using TrialSines = SineCache<8>;

// One candidate over a piece of the file: FD, LT and RT of a plain robot,
// operation for operation, every other byte skipped. A run of one letter
// is walked in one exact step where it can be.
// The letters from p on that repeat it, up to the end: p then stands on the
// last of them.
inline std::uint64_t runFrom(const char*& p, const char* end) {
    const char letter = *p;
    const char* from = p;
    while (p + 1 != end && p[1] == letter)
        ++p;
    return std::uint64_t(p - from) + 1;
}

template <bool smallTurns>
void walk(const char* p, const char* end, RobotPose& w, TrialSines& sines, double step,
          double angle) {
    const auto turn = [](double h) { return smallTurns ? nearHeading(h) : normalHeading(h); };
    const auto turns = [&](double h, double by, std::uint64_t n) {
        if (smallTurns) return runs::turnRun(h, by, n);
        for (; n > 0; --n)
            h = normalHeading(h + by);
        return h;
    };
    double x = w.x, y = w.y, h = w.heading;
    // A letter on its own as it always was; a run of one in one step.
    for (; p != end; ++p) {
        switch (*p) {
        case stepLetter: {
            const auto& e = sines.of(h);
            if (p + 1 == end || p[1] != stepLetter) {
                const StepEnd to = stepEnd(x, y, step, e.sin, e.cos);
                x = to.x;
                y = to.y;
            } else {
                // stepEnd's x + D·sin and y − D·cos, as additions.
                runs::stepRun(x, y, step * e.sin, -(step * e.cos), runFrom(p, end));
            }
            break;
        }
        case leftLetter:
            if (p + 1 == end || p[1] != leftLetter)
                h = turn(h - angle);
            else
                h = turns(h, -angle, runFrom(p, end));
            break;
        case rightLetter:
            if (p + 1 == end || p[1] != rightLetter)
                h = turn(h + angle);
            else
                h = turns(h, angle, runFrom(p, end));
            break;
        default:
            break;
        }
    }
    w = {x, y, h};
}

// The reading thread gathers the file into chunks; the workers take
// (chunk, candidate) tasks in order, whichever worker is free, so that none
// waits while another still has candidates. A candidate's chunks are walked
// one after the other; a few chunks are in flight at a time.
class Lockstep {
public:
    Lockstep(WorkerPool& pool, const std::vector<double>& angles, double step, RobotPose start,
             ReadMonitor* monitor)
        : m_pool(pool), m_monitor(monitor), m_step(step), m_candidates(angles.size()) {
        for (std::size_t c = 0; c < angles.size(); ++c) {
            m_candidates[c].walker = start;
            m_candidates[c].angle = angles[c];
            m_candidates[c].smallTurns =
                start.heading >= 0 && start.heading < 360 && std::abs(angles[c]) < 360;
        }
        m_building.reserve(chunkBytes);
        m_pool.start([this](int) { work(); });
    }
    // On every path out, the workers are stopped and have returned.
    ~Lockstep() {
        if (!m_finished) {
            m_stop.store(true, std::memory_order_relaxed);
            // Through the mutex, so that no worker misses the flag between
            // its test and its wait.
            { std::lock_guard lock(m_mutex); }
            m_produced.notify_all();
            try {
                m_pool.wait();
            } catch (...) {
                // Already on the way out with another error.
            }
        }
    }

    void read(const BlockSource& source) {
        source([&](const char* p, std::size_t count) {
            if (!m_stepped) m_stepped = std::memchr(p, stepLetter, count) != nullptr;
            while (count) {
                const std::size_t part = std::min(count, chunkBytes - m_building.size());
                m_building.insert(m_building.end(), p, p + part);
                p += part;
                count -= part;
                if (m_building.size() == chunkBytes) publish(false);
            }
        });
        publish(true);
        // The last chunk is on its way; wait for the workers, serving.
        while (!m_pool.waitFor(serveEvery))
            serve();
        m_finished = true;
        m_pool.wait(); // rethrows what a worker threw
    }

    CandidateReplays result() const {
        CandidateReplays r;
        r.stepped = m_stepped;
        for (const Candidate& c : m_candidates)
            r.ends.push_back(c.walker);
        return r;
    }

private:
    struct Chunk {
        std::vector<char> bytes;
        // Under the mutex: which chunk this is, how many candidates have
        // been handed it and how many have walked it.
        std::uint64_t seq = ~std::uint64_t(0);
        std::size_t claimed = 0, finished = 0;
    };
    struct alignas(64) Candidate {
        RobotPose walker;
        double angle;
        bool smallTurns; // its heading stays where nearHeading serves
        std::atomic<std::uint64_t> chunksDone{0};
        TrialSines sines;
    };

    void serve() {
        if (m_monitor) m_monitor->waiting();
    }

    // Hands the bytes gathered so far to the workers, once the chunk that last
    // used the slot has been walked by every candidate.
    void publish(bool last) {
        Chunk& chunk = m_ring[m_published % ringSize];
        std::unique_lock lock(m_mutex);
        const auto free = [&] {
            return m_published < ringSize || chunk.finished == m_candidates.size();
        };
        while (!free()) {
            if (!m_consumed.wait_for(lock, serveEvery, free)) {
                lock.unlock();
                serve();
                lock.lock();
            }
        }
        chunk.bytes.swap(m_building);
        chunk.seq = m_published;
        chunk.claimed = chunk.finished = 0;
        if (last) m_lastSeq = m_published;
        ++m_published;
        lock.unlock();
        m_produced.notify_all();
        m_building.clear();
    }

    void work() {
        // This thread's vector state comes from whoever started it.
        clearUpperVectorState();
        const std::size_t n = m_candidates.size();
        for (std::uint64_t seq = 0;; ++seq) {
            bool last;
            {
                std::unique_lock lock(m_mutex);
                m_produced.wait(lock, [&] {
                    return m_published > seq || m_stop.load(std::memory_order_relaxed);
                });
                if (m_stop.load(std::memory_order_relaxed)) return;
                last = seq == m_lastSeq;
            }
            Chunk& chunk = m_ring[seq % ringSize];
            for (;;) {
                std::size_t c;
                {
                    // The slot holds a later chunk once every candidate has
                    // walked this one.
                    std::lock_guard lock(m_mutex);
                    if (chunk.seq != seq || chunk.claimed == n) break;
                    c = chunk.claimed++;
                }
                Candidate& candidate = m_candidates[c];
                // Its previous chunk may still be on another worker.
                while (candidate.chunksDone.load(std::memory_order_acquire) != seq) {
                    if (m_stop.load(std::memory_order_relaxed)) return;
                    std::this_thread::yield();
                }
                const char* bytes = chunk.bytes.data();
                const std::size_t count = chunk.bytes.size();
                for (std::size_t from = 0; from < count; from += stopCheckBytes) {
                    if (m_stop.load(std::memory_order_relaxed)) return;
                    const char* to = bytes + std::min(count, from + stopCheckBytes);
                    if (candidate.smallTurns)
                        walk<true>(bytes + from, to, candidate.walker, candidate.sines, m_step,
                                   candidate.angle);
                    else
                        walk<false>(bytes + from, to, candidate.walker, candidate.sines, m_step,
                                    candidate.angle);
                }
                candidate.chunksDone.store(seq + 1, std::memory_order_release);
                bool complete;
                {
                    std::lock_guard lock(m_mutex);
                    complete = ++chunk.finished == n;
                }
                if (complete) m_consumed.notify_one();
            }
            if (last) return;
        }
    }

    WorkerPool& m_pool;
    ReadMonitor* m_monitor;
    const double m_step;
    std::vector<Candidate> m_candidates;

    std::mutex m_mutex;
    std::condition_variable m_produced, m_consumed;
    Chunk m_ring[ringSize];
    std::uint64_t m_published = 0;
    std::uint64_t m_lastSeq = ~std::uint64_t(0);
    std::atomic<bool> m_stop{false};
    bool m_finished = false;

    // Only the reading thread's.
    std::vector<char> m_building;
    bool m_stepped = false;
};

} // namespace

CandidateReplays replayCandidates(const BlockSource& source, double x, double y, double heading,
                                  double step, const std::vector<double>& angles,
                                  ReadMonitor* monitor, WorkerPool* pool) {
    WorkerPool& workers = pool ? *pool : WorkerPool::shared();
    // A pool runs one job at a time, whichever thread asks.
    const auto reserved = workers.reserve();
    Lockstep lockstep(workers, angles, step, {x, y, heading}, monitor);
    lockstep.read(source);
    return lockstep.result();
}

CandidateReplays replayCandidates(TTextFile& file, double x, double y, double heading, double step,
                                  const std::vector<double>& angles, WorkerPool* pool) {
    return replayCandidates([&file](const Blocks& blocks) { file.ReadBlocks(blocks); }, x, y,
                            heading, step, angles, file.monitor(), pool);
}
