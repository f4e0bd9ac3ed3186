#pragma once

#include <QImage>
#include <QPoint>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

// Frames drawn on the interface thread, waiting for the thread that writes
// them: a few at a time, so that memory stays flat however long the
// animation. Neither side ever waits for the other where a stop cannot end
// the wait.
class FrameQueue {
public:
    struct Frame {
        QImage part;
        QPoint place;
        int delay;
    };
    static constexpr std::size_t capacity = 8;
    bool full() {
        const std::lock_guard lock(m_mutex);
        return m_frames.size() >= capacity;
    }
    void push(Frame frame) {
        const std::lock_guard lock(m_mutex);
        m_frames.push_back(std::move(frame));
        m_changed.notify_one();
    }
    // No more frames: all were drawn, or drawing them failed.
    void end(std::string error = {}) {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_error = std::move(error);
        m_changed.notify_one();
    }
    // The next frame; nullopt at the end or on a stop; what failed is thrown.
    std::optional<Frame> pop(const std::atomic<bool>& stop) {
        std::unique_lock lock(m_mutex);
        while (m_frames.empty() && !(m_ended || stop))
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
        if (!m_error.empty()) throw std::runtime_error(m_error);
        if (m_frames.empty() || stop) return std::nullopt;
        Frame f = std::move(m_frames.front());
        m_frames.pop_front();
        return f;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Frame> m_frames;
    bool m_ended = false;
    std::string m_error;
};
