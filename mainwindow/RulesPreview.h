#pragma once

#include "lsystem/LSystem.h"
#include "lsystem/Outline.h"
#include "replay/WorkerPool.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The drawing area, small, with a figure's path where the automatic mode
// draws it: from the centre, heading up.
class FigurePreview : public QWidget {
public:
    FigurePreview(int areaWidth, int areaHeight, QWidget* parent = nullptr);
    void setOutline(std::shared_ptr<const lsystem::Outline> outline);
    QSize sizeHint() const override;
    // Where the area is shown within the widget.
    QRectF areaRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPath(QImage& image) const;

    int m_width, m_height;
    std::shared_ptr<const lsystem::Outline> m_outline;
    QImage m_drawn; // the path at the widget's size, drawn once, not at every paint
};

// One thread that computes previews, one after the other: a new request
// abandons the one being computed as soon as its walk next looks. Its
// answers go to its receiver, on that thread: the outline and figures
// first, then the angle the automatic mode chooses for the figure's bytes,
// or the reason the figure cannot be made. The thread lives as long as the
// worker, so that a dialog that closes only abandons its work and never
// waits for it; its candidates run on a pool of its own, so that a pass
// never waits for a preview, nor a preview for a pass.
class PreviewWorker {
public:
    struct Job {
        int generation;
        lsystem::Description description;
    };
    using Outlined = std::function<void(int, std::shared_ptr<const lsystem::Outline>)>;
    using Angled = std::function<void(int, double)>;
    using Failed = std::function<void(int, const lsystem::BadInput&)>;
    struct Receiver {
        Outlined outlined;
        Angled angled;
        Failed failed;
    };

    PreviewWorker();
    ~PreviewWorker();

    // Once this returns, only the new receiver hears of any job; an empty
    // one hears nothing.
    void setReceiver(Receiver receiver);
    void submit(Job job);
    void abandon();

private:
    void loop();
    void run(const Job& job, const std::atomic<bool>& cancel);
    template <class Call> void deliver(const Call& call);

    Receiver m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    bool m_quit = false;
    WorkerPool m_pool;
    std::thread m_thread;
};
