#include "mainwindow/RulesPreview.h"

#include "replay/CalibrationPlan.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

FigurePreview::FigurePreview(int areaWidth, int areaHeight, QWidget* parent)
    : QWidget(parent), m_width(areaWidth), m_height(areaHeight) {
    setMinimumSize(262, 165);
}

QSize FigurePreview::sizeHint() const {
    return QSize(m_width * 2 / 5, m_height * 2 / 5);
}

void FigurePreview::setOutline(std::shared_ptr<const lsystem::Outline> outline) {
    m_outline = std::move(outline);
    update();
}

void FigurePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The area at its own aspect ratio, as large as the widget allows.
    const double scale = std::min((width() - 2.0) / m_width, (height() - 2.0) / m_height);
    const QRectF area((width() - m_width * scale) / 2, (height() - m_height * scale) / 2,
                      m_width * scale, m_height * scale);
    p.fillRect(area, Qt::white);
    p.setPen(QColor(0xb0, 0xb0, 0xb0));
    p.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));
    if (!m_outline || m_outline->points.size() < 2) return;
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0));
    const double x0 = area.left() + m_width / 2.0 * scale, y0 = area.top() + m_height / 2.0 * scale;
    QPainterPath path(QPointF(x0, y0));
    for (const auto& point : m_outline->points)
        path.lineTo(x0 + point.x * scale, y0 + point.y * scale);
    p.drawPath(path);
}

PreviewWorker::PreviewWorker()
    : m_pool(std::min(WorkerPool::coreCount(), CalibrationPlan::candidates)),
      m_thread([this] { loop(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_cancel->store(true);
    }
    m_wake.notify_one();
    m_thread.join();
}

void PreviewWorker::setReceiver(Receiver receiver) {
    std::lock_guard lock(m_mutex);
    m_receiver = std::move(receiver);
}

// Under the lock, so that a receiver being replaced is never called after.
template <class Call> void PreviewWorker::deliver(const Call& call) {
    std::lock_guard lock(m_mutex);
    call(m_receiver);
}

void PreviewWorker::submit(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_cancel->store(true);
        m_next = std::move(job);
    }
    m_wake.notify_one();
}

void PreviewWorker::abandon() {
    std::lock_guard lock(m_mutex);
    m_cancel->store(true);
    m_next.reset();
}

void PreviewWorker::loop() {
    for (;;) {
        Job job;
        std::shared_ptr<std::atomic<bool>> cancel;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_next; });
            if (m_quit) return;
            job = std::move(*m_next);
            m_next.reset();
            m_cancel = std::make_shared<std::atomic<bool>>(false);
            cancel = m_cancel;
        }
        run(job, *cancel);
    }
}

void PreviewWorker::run(const Job& job, const std::atomic<bool>& cancel) {
    try {
        lsystem::Figure figure(job.description, &cancel);
        auto outline = std::make_shared<lsystem::Outline>(lsystem::outline(figure, &cancel));
        deliver([&](Receiver& r) {
            if (r.outlined) r.outlined(job.generation, outline);
        });
        // The angle of the bytes the file would hold, replayed as they
        // are made.
        const AngleChoice choice = chooseAngle(
            [&](const Blocks& blocks) {
                lsystem::LetterWriter writer([&](const char* data, std::size_t size) {
                    if (cancel.load(std::memory_order_relaxed)) throw lsystem::Cancelled{};
                    blocks(data, size);
                });
                figure.walk(writer);
                writer.finish();
            },
            job.description.width / 2.0, job.description.height / 2.0, 0, job.description.width / 2,
            job.description.height / 2, &m_pool);
        deliver([&](Receiver& r) {
            if (r.angled) r.angled(job.generation, choice.angle);
        });
    } catch (const lsystem::Cancelled&) {
    } catch (const lsystem::BadInput& bad) {
        deliver([&](Receiver& r) {
            if (r.failed) r.failed(job.generation, bad);
        });
    } catch (const std::exception& error) {
        const lsystem::BadInput other(error.what());
        deliver([&](Receiver& r) {
            if (r.failed) r.failed(job.generation, other);
        });
    }
}
