/*
 * Paints a figure's path, scaled down, into a cached image, and computes such paths on a
 * background thread. A submitted job waits in a single slot under the mutex and cancels the one
 * being computed. The thread takes it, delivers the outline, then the chosen angle, or a failure
 * in place of what is still missing. The mutex also guards the receiver, the quit mark and the
 * pointer to the current cancel flag, while the widget takes no lock.
 */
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
    // An empty image does not match the widget's pixel size, so the next paint draws the new path.
    m_drawn = QImage();
    update();
}

// The area at its own aspect ratio, as large as the widget allows.
QRectF FigurePreview::areaRect() const {
    // Two pixels are held back so that the border of paintEvent, just outside the area, stays
    // within the widget. A 402 by 302 widget with a 1000 by 1000 area gets the smaller scale, 0.3:
    // a 300 by 300 square at 51, 1.
    const double scale = std::min((width() - 2.0) / m_width, (height() - 2.0) / m_height);
    return QRectF((width() - m_width * scale) / 2, (height() - m_height * scale) / 2,
                  m_width * scale, m_height * scale);
}

void FigurePreview::drawPath(QImage& image) const {
    // A new QImage holds undefined pixels, so it is cleared even when there is no path to draw.
    image.fill(Qt::transparent);
    if (!m_outline || m_outline->points.size() < 2) return;
    const QRectF area = areaRect();
    const double scale = area.width() / m_width;
    QPainter p(&image);
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0));
    const double x0 = area.left() + m_width / 2.0 * scale, y0 = area.top() + m_height / 2.0 * scale;
    // In pieces, each starting where the last ended: a cosmetic polyline is
    // drawn line by line, with no stroke of the whole path to compute.
    constexpr std::size_t piece = 4096;
    QList<QPointF> line;
    line.reserve(piece + 1);
    const auto& points = m_outline->points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        line.append(QPointF(x0 + points[i].x * scale, y0 + points[i].y * scale));
        // With 5000 points the first piece is 0 to 4096 and the second 4096 to 4999; the shared
        // point leaves no gap.
        if (line.size() > qsizetype(piece) || i + 1 == points.size()) {
            p.drawPolyline(line.constData(), int(line.size()));
            const QPointF last = line.back();
            line.clear();
            line.append(last);
        }
    }
}

void FigurePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF area = areaRect();
    p.fillRect(area, Qt::white);
    p.setPen(QColor(0xb0, 0xb0, 0xb0));
    p.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // A resize or a move to a screen of another pixel ratio also makes the image stale. The ratio
    // is set before drawing, so that drawPath can work in the widget's own coordinates.
    if (m_drawn.size() != pixels || m_drawn.devicePixelRatio() != ratio) {
        m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawn.setDevicePixelRatio(ratio);
        drawPath(m_drawn);
    }
    p.drawImage(QPointF(0, 0), m_drawn);
}

PreviewWorker::PreviewWorker()
    : m_pool(std::min(WorkerPool::coreCount(), CalibrationPlan::candidates)),
      m_thread([this] { loop(); }) {}

PreviewWorker::~PreviewWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        // Ends a running job at its next check of the flag; loop then sees m_quit before it would
        // take a waiting job.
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
    // The mutex is not recursive: a receiver must not call submit, abandon or setReceiver from
    // within its answer.
    std::lock_guard lock(m_mutex);
    call(m_receiver);
}

void PreviewWorker::submit(Job job) {
    {
        std::lock_guard lock(m_mutex);
        // With no job running this sets a spent flag, which is harmless, as each job gets a fresh
        // one. A job still waiting is simply replaced.
        m_cancel->store(true);
        m_next = std::move(job);
    }
    m_wake.notify_one();
}

void PreviewWorker::abandon() {
    std::lock_guard lock(m_mutex);
    // Nothing here waits, and deliver does not look at the flag, so an answer may still arrive
    // afterwards; its generation tells which job it belongs to.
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
            // Made under the same lock that empties the slot: a later submit cancels exactly this
            // job, an earlier one has already replaced it.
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
                    // The exception carries a cancel out of the walk and of chooseAngle, up to the
                    // silent catch below.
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
        // This can follow a delivered outline, when the walk for the angle is what fails.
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
