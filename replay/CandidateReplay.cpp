#include "replay/CandidateReplay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "replay/LaneWalk.h"
#include "replay/WorkerPool.h"
#include "turtle/Geometry.h"
#include "turtle/Letters.h"
#include "turtle/SineCache.h"
#include "turtle/VectorSine.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The number of sines it looked up comes back.
template <bool smallTurns>
std::uint64_t walk(const char* p, const char* end, RobotPose& w, TrialSines& sines, double step,
                   double angle) {
    const auto turn = [](double h) { return smallTurns ? nearHeading(h) : normalHeading(h); };
    const auto turns = [&](double h, double by, std::uint64_t n) {
        if (smallTurns) return runs::turnRun(h, by, n);
        for (; n > 0; --n)
            h = normalHeading(h + by);
        return h;
    };
    double x = w.x, y = w.y, h = w.heading;
    std::uint64_t looked = 0;
    // A letter on its own as it always was; a run of one in one step.
    for (; p != end; ++p) {
        switch (*p) {
        case stepLetter: {
            ++looked;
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
    return looked;
}

// The same with the sines taken a batch at a time in vector lanes: a turn
// never looks at where the robot stands, so the headings of the next steps
// are known before their positions, and their sines go through the lanes
// together; the steps are then taken in their order, as walk() takes them.
template <bool smallTurns>
void walkInBatches(const char* p, const char* end, RobotPose& w, const VectorSine& lanes,
                   double step, double angle) {
    constexpr int batch = 128;
    double r[batch], s[batch], c[batch];
    std::uint64_t n[batch];
    int pending = 0;
    double x = w.x, y = w.y, h = w.heading;
    const auto take = [&] {
        lanes.batch(r, s, c, std::size_t(pending));
        for (int i = 0; i < pending; ++i) {
            if (n[i] == 1) {
                const StepEnd to = stepEnd(x, y, step, s[i], c[i]);
                x = to.x;
                y = to.y;
            } else {
                runs::stepRun(x, y, step * s[i], -(step * c[i]), n[i]);
            }
        }
        pending = 0;
    };
    for (; p != end; ++p) {
        switch (*p) {
        case stepLetter:
            r[pending] = h * RAD;
            n[pending] = p + 1 == end || p[1] != stepLetter ? 1 : runFrom(p, end);
            if (++pending == batch) take();
            break;
        case leftLetter:
            if (p + 1 == end || p[1] != leftLetter)
                h = smallTurns ? nearHeading(h - angle) : normalHeading(h - angle);
            else if (smallTurns)
                h = runs::turnRun(h, -angle, runFrom(p, end));
            else
                for (std::uint64_t k = runFrom(p, end); k > 0; --k)
                    h = normalHeading(h - angle);
            break;
        case rightLetter:
            if (p + 1 == end || p[1] != rightLetter)
                h = smallTurns ? nearHeading(h + angle) : normalHeading(h + angle);
            else if (smallTurns)
                h = runs::turnRun(h, angle, runFrom(p, end));
            else
                for (std::uint64_t k = runFrom(p, end); k > 0; --k)
                    h = normalHeading(h + angle);
            break;
        default:
            break;
        }
    }
    if (pending) take();
    w = {x, y, h};
}

// A chunk's letters F, L and R as runs of one letter, for a file made of
// long runs (a figure from rules): every candidate then walks a run in one
// step, and reads the chunk's bytes not at all. Each entry holds the letter
// in its top two bits and the run's length below; a byte that does nothing
// does not end a run.
using Run = std::uint32_t;
static_assert(int(Letter::step) == 1 && int(Letter::left) == 2 && int(Letter::right) == 3);
constexpr int runShift = 30;
constexpr Run longestRun = (Run(1) << runShift) - 1;

// The runs of the bytes, when there are few enough of them to pay: at most
// one for every `worthIt` letters. False (and no runs) otherwise.
// How many of the bytes from p on (at most n) are c: eight at a time.
std::size_t sameBytes(const char* p, std::size_t n, char c) {
    const std::uint64_t all = 0x0101010101010101u * static_cast<unsigned char>(c);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (const std::uint64_t differ = word ^ all) {
            // The first byte that differs, in memory's order.
            const int at = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                      : std::countl_zero(differ);
            return i + std::size_t(at / 8);
        }
    }
    while (i < n && p[i] == c)
        ++i;
    return i;
}

bool encodeRuns(const std::vector<char>& bytes, std::vector<Run>& runs) {
    constexpr std::size_t worthIt = 4;
    runs.clear();
    Run code = 0, length = 0;
    std::uint64_t letters = 0;
    const std::size_t count = bytes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        // Letter's step, left and right are 1, 2 and 3.
        const Run now = static_cast<Run>(letterOf(c));
        if (now == 0 || now > 3) continue;
        if (now == code && length < longestRun) {
            // The rest of the run at once, up to the longest one kept.
            const std::size_t same =
                1 + sameBytes(bytes.data() + i + 1,
                              std::min<std::size_t>(count - i - 1, longestRun - length - 1), c);
            letters += same;
            length += Run(same);
            i += same - 1;
            continue;
        }
        ++letters;
        if (code != 0) runs.push_back(code << runShift | length);
        code = now;
        length = 1;
        // Give up early on a file of short runs.
        if (runs.size() * worthIt > letters + 4096) {
            runs.clear();
            return false;
        }
    }
    if (code != 0) runs.push_back(code << runShift | length);
    if (runs.size() * worthIt > letters) {
        runs.clear();
        return false;
    }
    return true;
}

// Where a long run of turns ended, for the headings it started from lately:
// a figure from rules turns by the same runs from the same few headings
// over and over, and a run's end depends on nothing else.
class TurnRuns {
public:
    double after(double heading, double by, std::uint64_t n) {
        if (n < 16) return runs::turnRun(heading, by, n);
        const std::uint64_t key = std::bit_cast<std::uint64_t>(heading);
        const std::uint64_t turn = std::bit_cast<std::uint64_t>(by);
        Entry& e = m_entries[((key ^ turn * 3 ^ n * 0x9E3779B97F4A7C15u) * 0xBF58476D1CE4E5B9u) >>
                             (64 - log2Size)];
        if (e.heading != key || e.by != turn || e.n != n) {
            e = {key, turn, n, runs::turnRun(heading, by, n)};
        }
        return e.after;
    }

private:
    static constexpr int log2Size = 6;
    struct Entry {
        std::uint64_t heading = 0, by = 0, n = 0; // n = 0: empty
        double after = 0;
    };
    Entry m_entries[1 << log2Size];
};

// A candidate over runs, as walk() over the bytes they stand for.
template <bool smallTurns>
void walk(const Run* r, const Run* end, RobotPose& w, TrialSines& sines, TurnRuns& turns,
          double step, double angle) {
    double x = w.x, y = w.y, h = w.heading;
    for (; r != end; ++r) {
        const std::uint64_t n = *r & longestRun;
        switch (*r >> runShift) {
        case 1: {
            const auto& e = sines.of(h);
            if (n == 1) {
                const StepEnd to = stepEnd(x, y, step, e.sin, e.cos);
                x = to.x;
                y = to.y;
            } else {
                runs::stepRun(x, y, step * e.sin, -(step * e.cos), n);
            }
            break;
        }
        default: {
            const double by = *r >> runShift == 2 ? -angle : angle;
            if (smallTurns) {
                h = turns.after(h, by, n);
            } else {
                for (std::uint64_t i = 0; i < n; ++i)
                    h = normalHeading(h + by);
            }
            break;
        }
        }
    }
    w = {x, y, h};
}

// How many candidates a worker walks together: the pool's choice, or the
// widest lanes that still give every worker a group of its own; with the
// sines in lanes, never fewer than four (where the remembered sines are
// found, a group of four outruns four candidates alone however many workers
// wait; where they are not, the chunk is walked by candidates alone).
int laneWidth(const WorkerPool& pool, std::size_t candidates, bool vectorSines) {
    const auto groups = [&](int lanes) { return (candidates + lanes - 1) / std::size_t(lanes); };
    if (pool.lanes() == 0 && vectorSines && laneWalk(4) && groups(8) < std::size_t(pool.threads()))
        return 4;
    for (const int lanes : {8, 4}) {
        const bool fits =
            pool.lanes() > 0 ? pool.lanes() >= lanes : groups(lanes) >= std::size_t(pool.threads());
        if (fits && laneWalk(lanes)) return lanes;
    }
    return 1;
}

// The reading thread gathers the file into chunks; the workers take
// (chunk, group) tasks in order, whichever worker is free, so that none
// waits while another still has a group. A group is one candidate, or as
// many as a worker walks in vector lanes. From five workers up, a chunk
// whose sines the groups did not find remembered is handed out a candidate
// a task instead (its sines then in lanes along its own file). A
// candidate's chunks are walked one after the other; a few chunks are in
// flight at a time. A chunk of long runs is walked a run at a time,
// candidate by candidate; any other in lanes.
class Lockstep {
public:
    Lockstep(WorkerPool& pool, const std::vector<double>& angles, double step, RobotPose start,
             ReadMonitor* monitor)
        : m_pool(pool), m_monitor(monitor), m_step(step),
          m_sine(pool.vectorSines() ? vectorSine() : VectorSine{}), m_candidates(angles.size()) {
        for (std::size_t c = 0; c < angles.size(); ++c) {
            m_candidates[c].walker = start;
            m_candidates[c].angle = angles[c];
            m_candidates[c].smallTurns =
                start.heading >= 0 && start.heading < 360 && std::abs(angles[c]) < 360;
        }
        const int lanes = laneWidth(pool, angles.size(), bool(m_sine));
        const LaneWalk wide = lanes > 1 ? laneWalk(lanes) : nullptr;
        m_groups = std::vector<Group>((angles.size() + lanes - 1) / std::size_t(lanes));
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            Group& group = m_groups[g];
            group.first = g * std::size_t(lanes);
            group.count = std::min(std::size_t(lanes), angles.size() - group.first);
            bool small = true;
            for (std::size_t c = group.first; c < group.first + group.count; ++c)
                small = small && m_candidates[c].smallTurns;
            // A heading that may turn a whole turn at once is the scalar walk's.
            if (wide && small) {
                group.wide = wide;
                group.lanes = std::make_unique<LaneGroup>();
                clearLaneSines(*group.lanes);
                group.lanes->vectorSine = pool.vectorSines() && vectorSine(lanes);
            }
        }
        m_mayGoAlone = pool.lanes() == 0 && bool(m_sine) && pool.threads() > 4;
        m_building.reserve(chunkBytes);
        m_pool.start([this](int worker) { work(worker); });
    }
    // On every path out, the workers are stopped and have returned.
    ~Lockstep() {
        if (!m_finished) {
            m_stop.store(true, std::memory_order_relaxed);
            // Through the mutex, so that no worker misses the flag between
            // its test and its wait.
            { std::lock_guard lock(m_mutex); }
            m_produced.notify_all();
            m_producedForMore.notify_all();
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
        std::vector<Run> runs; // the same as runs, when it pays
        bool inRuns = false;
        bool alone = false; // a candidate a task, not a group
        // Under the mutex: which chunk this is, its tasks, how many have
        // been handed out and how many have been walked.
        std::uint64_t seq = ~std::uint64_t(0);
        std::size_t tasks = 0, claimed = 0, finished = 0;
    };
    struct alignas(64) Candidate {
        RobotPose walker;
        double angle;
        bool smallTurns; // its heading stays where nearHeading serves
        TrialSines sines;
        // Pieces still to walk with the sines in lanes, past the remembered
        // ones: the first, and those after a piece that mostly missed them.
        int piecesInBatches = 1;
        TurnRuns turnRuns;
        // The chunks it has walked; its next waits for the one before.
        std::atomic<std::uint64_t> chunksDone{0};
    };
    struct alignas(64) Group {
        std::size_t first = 0, count = 0; // its candidates
        LaneWalk wide = nullptr;          // with lanes of its own, when it has them
        std::unique_ptr<LaneGroup> lanes;
    };

    void serve() {
        if (m_monitor) m_monitor->waiting();
    }

    // Hands the bytes gathered so far to the workers, once the chunk that last
    // used the slot has been walked by every candidate.
    void publish(bool last) {
        // Before the slot is waited for: the workers walk meanwhile.
        const bool inRuns = encodeRuns(m_building, m_buildingRuns);
        Chunk& chunk = m_ring[m_published % ringSize];
        std::unique_lock lock(m_mutex);
        const auto free = [&] { return m_published < ringSize || chunk.finished == chunk.tasks; };
        while (!free()) {
            if (!m_consumed.wait_for(lock, serveEvery, free)) {
                lock.unlock();
                serve();
                lock.lock();
            }
        }
        chunk.bytes.swap(m_building);
        chunk.runs.swap(m_buildingRuns);
        chunk.inRuns = inRuns;
        // Only a hint: which way a chunk is walked changes no result. Most
        // walks since the last chunk missing their sines send the next
        // chunk's candidates alone; with none seen, as the last one went.
        const unsigned walked = m_walks.exchange(0, std::memory_order_relaxed),
                       missed = m_missedWalks.exchange(0, std::memory_order_relaxed);
        if (walked > 0) m_sinesMissing = 2 * missed > walked;
        // A chunk of runs is walked in groups: a candidate walks it so fast
        // that handing it out alone costs more than it gives.
        chunk.alone = m_mayGoAlone && !inRuns && m_sinesMissing;
        chunk.tasks = chunk.alone ? m_candidates.size() : m_groups.size();
        chunk.seq = m_published;
        chunk.claimed = chunk.finished = 0;
        if (last) m_lastSeq = m_published;
        ++m_published;
        const bool forMore = chunk.tasks > m_groups.size() || last;
        lock.unlock();
        m_produced.notify_all();
        if (forMore) m_producedForMore.notify_all();
        m_building.clear();
    }

    void work(int worker) {
        // This thread's vector state comes from whoever started it.
        clearUpperVectorState();
        for (std::uint64_t seq = 0;; ++seq) {
            bool last, idle;
            {
                std::unique_lock lock(m_mutex);
                // A worker beyond the groups is woken only by a chunk with a
                // task for it (or the last): it sleeps through the others.
                (std::size_t(worker) < m_groups.size() ? m_produced : m_producedForMore)
                    .wait(lock, [&] {
                        return m_published > seq || m_stop.load(std::memory_order_relaxed);
                    });
                if (m_stop.load(std::memory_order_relaxed)) return;
                // It goes straight to the newest chunk: those before have
                // workers of their own.
                if (std::size_t(worker) >= m_groups.size() && m_published > seq + 1)
                    seq = m_published - 1;
                last = seq == m_lastSeq;
                // A chunk of fewer tasks than workers is left to the first
                // ones: the others would only wait on a busy group, taking
                // its core's time (or its twin's).
                const Chunk& newest = m_ring[seq % ringSize];
                idle = newest.seq == seq && std::size_t(worker) >= newest.tasks;
            }
            Chunk& chunk = m_ring[seq % ringSize];
            if (idle) {
                if (last) return;
                continue;
            }
            for (;;) {
                std::size_t task;
                bool alone;
                {
                    // The slot holds a later chunk once every task has
                    // walked this one.
                    std::lock_guard lock(m_mutex);
                    if (chunk.seq != seq || chunk.claimed == chunk.tasks) break;
                    task = chunk.claimed++;
                    alone = chunk.alone;
                }
                const std::size_t first = alone ? task : m_groups[task].first;
                const std::size_t count = alone ? 1 : m_groups[task].count;
                // Their previous chunk may still be on another worker.
                for (std::size_t c = first; c < first + count; ++c)
                    while (m_candidates[c].chunksDone.load(std::memory_order_acquire) != seq) {
                        if (m_stop.load(std::memory_order_relaxed)) return;
                        std::this_thread::yield();
                    }
                if (!walkTask(chunk, first, count, alone ? nullptr : &m_groups[task])) return;
                for (std::size_t c = first; c < first + count; ++c)
                    m_candidates[c].chunksDone.store(seq + 1, std::memory_order_release);
                bool complete;
                {
                    std::lock_guard lock(m_mutex);
                    complete = ++chunk.finished == chunk.tasks;
                }
                if (complete) m_consumed.notify_one();
            }
            if (last) return;
        }
    }

    // A candidate over a piece of runs, by the walk its turns allow.
    void walkRuns(Candidate& c, const Run* from, const Run* to) const {
        if (c.smallTurns)
            walk<true>(from, to, c.walker, c.sines, c.turnRuns, m_step, c.angle);
        else
            walk<false>(from, to, c.walker, c.sines, c.turnRuns, m_step, c.angle);
    }

    // A candidate over bytes: with the sines remembered while they are found
    // there, else for the next 64 pieces in lanes.
    void walkBytes(Candidate& c, const char* from, const char* to) const {
        const VectorSine& lanes = m_sine;
        if (lanes && c.piecesInBatches > 0) {
            --c.piecesInBatches;
            if (c.smallTurns)
                walkInBatches<true>(from, to, c.walker, lanes, m_step, c.angle);
            else
                walkInBatches<false>(from, to, c.walker, lanes, m_step, c.angle);
            return;
        }
        const std::uint64_t missedBefore = c.sines.misses();
        const std::uint64_t looked =
            c.smallTurns ? walk<true>(from, to, c.walker, c.sines, m_step, c.angle)
                         : walk<false>(from, to, c.walker, c.sines, m_step, c.angle);
        if (lanes && (c.sines.misses() - missedBefore) * 4 > looked) c.piecesInBatches = 64;
    }

    // The candidates first .. first + count over a chunk: the group's (in
    // its lanes when it has them), or one alone (group null). False when
    // stopped part-way.
    bool walkTask(const Chunk& chunk, std::size_t first, std::size_t count, Group* group) {
        const auto stopped = [this] { return m_stop.load(std::memory_order_relaxed); };
        if (chunk.inRuns) {
            // A run is at most a chunk's bytes; a few hundred between looks
            // at the flag.
            constexpr std::size_t stopCheckRuns = 256;
            const Run* runs = chunk.runs.data();
            const std::size_t total = chunk.runs.size();
            for (std::size_t from = 0; from < total; from += stopCheckRuns) {
                if (stopped()) return false;
                const Run* to = runs + std::min(total, from + stopCheckRuns);
                for (std::size_t c = first; c < first + count; ++c)
                    walkRuns(m_candidates[c], runs + from, to);
            }
            return true;
        }
        const char* bytes = chunk.bytes.data();
        const std::size_t total = chunk.bytes.size();
        if (group && group->wide) {
            LaneGroup& lanes = *group->lanes;
            for (int i = 0; i < LaneGroup::most; ++i) {
                // Lanes beyond the group's walk a copy of its first.
                const Candidate& c =
                    m_candidates[first + (std::size_t(i) < count ? std::size_t(i) : 0)];
                lanes.x[i] = c.walker.x;
                lanes.y[i] = c.walker.y;
                lanes.h[i] = c.walker.heading;
                lanes.angle[i] = c.angle;
            }
            for (std::size_t from = 0; from < total; from += stopCheckBytes) {
                if (stopped()) return false;
                group->wide(bytes + from, bytes + std::min(total, from + stopCheckBytes), lanes,
                            m_step);
            }
            for (std::size_t i = 0; i < count; ++i)
                m_candidates[first + i].walker = {lanes.x[i], lanes.y[i], lanes.h[i]};
            tellSines(lanes.vectorSine && lanes.piecesDirect > 0);
            return true;
        }
        for (std::size_t c = first; c < first + count; ++c) {
            for (std::size_t from = 0; from < total; from += stopCheckBytes) {
                if (stopped()) return false;
                walkBytes(m_candidates[c], bytes + from,
                          bytes + std::min(total, from + stopCheckBytes));
            }
        }
        if (!group) tellSines(m_candidates[first].piecesInBatches > 0);
        return true;
    }

    WorkerPool& m_pool;
    ReadMonitor* m_monitor;
    const double m_step;
    const VectorSine m_sine; // for a candidate that walks alone
    std::vector<Candidate> m_candidates;
    std::vector<Group> m_groups;

    std::mutex m_mutex;
    std::condition_variable m_produced, m_producedForMore, m_consumed;
    Chunk m_ring[ringSize];
    std::uint64_t m_published = 0;
    std::uint64_t m_lastSeq = ~std::uint64_t(0);
    std::atomic<bool> m_stop{false};
    bool m_finished = false;
    // Whether a chunk may be walked a candidate a task, and whether the
    // last one walked in lanes missed its remembered sines.
    bool m_mayGoAlone = false;
    std::atomic<unsigned> m_walks{0}, m_missedWalks{0};
    bool m_sinesMissing = false; // the reading thread's
    void tellSines(bool missing) {
        m_walks.fetch_add(1, std::memory_order_relaxed);
        if (missing) m_missedWalks.fetch_add(1, std::memory_order_relaxed);
    }

    // Only the reading thread's.
    std::vector<char> m_building;
    std::vector<Run> m_buildingRuns;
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
