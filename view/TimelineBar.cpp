#include "view/TimelineBar.h"

#include "platform/Conversions.h"
#include "platform/Image.h"
#include "platform/ShownName.h"
#include "turtle/Place.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// One decimal, with the user's separator.
QString decimal(double value) {
    std::string text = fixedPoint(value, 1);
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, DefaultFormatSettings.DecimalSeparator);
    return QString::fromStdString(text);
}
} // namespace

QString robotReadout(const RobotPlace& place, std::uint64_t letters, bool operations,
                     const QString& event) {
    const double heading = shownHeading(place.pose.heading, 1);
    // Where the letter is in the file, for the editor it was written in.
    const QString text = place.text
                             ? QString::fromUtf8(" · riadok %1, stĺpec %2")
                                   .arg(grouped(place.text->line), grouped(place.text->column))
                         : event.isEmpty() ? QString()
                                           : QString::fromUtf8(" · ") + event;
    return QString::fromUtf8(operations ? "operácia %1 z %2%3 · x %4 · y %5 · smer %6°"
                                        : "písmeno %1 z %2%3 · x %4 · y %5 · smer %6°")
        .arg(grouped(place.letter), grouped(letters), text, decimal(place.pose.x),
             decimal(place.pose.y), decimal(heading));
}

namespace {
// The handle as a screen reader sees it: a slider whose value is the
// readout, so that every move is spoken as the bar reads it.
class HandleAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    HandleAccessible(QSlider* slider, const TimelineBar* bar)
        : QAccessibleWidget(slider, QAccessible::Slider), m_bar(bar) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return m_bar->readout();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }
    const TimelineBar* m_bar;
};

QAccessibleInterface* handleAccessible(const QString&, QObject* object) {
    auto* slider = qobject_cast<QSlider*>(object);
    if (!slider || slider->objectName() != "handle") return nullptr;
    const auto* bar = qobject_cast<const TimelineBar*>(slider->parent());
    return bar ? new HandleAccessible(slider, bar) : nullptr;
}
} // namespace

TimelineBar::TimelineBar(QWidget* area) : QWidget(area) {
    // Once for the program: factories are asked before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(handleAccessible);
        return true;
    }();
    (void)installed;
    setObjectName("timeline");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf4));
    setPalette(p);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    m_readout = new QLabel(this);
    m_readout->setObjectName("readout");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("handle");
    // A Tab stop, which the window's keys (its shortcuts) move as they move
    // the timeline anywhere, and PageUp and PageDown by a tenth.
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->setAccessibleName(QString::fromUtf8("Časová os: písmeno, po ktoré je obrázok"));
    row->addWidget(m_readout);
    row->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_setting) return;
        emit moved(letterAt(value));
    });
    hide();
    area->installEventFilter(this);
}

void TimelineBar::place() {
    auto* area = parentWidget();
    // As large as the view of the picture, so that it reads from afar.
    auto* image = qobject_cast<TImage*>(area);
    const double scale = image ? std::max(1.0, image->viewScale()) : 1;
    QFont font;
    if (scale != 1) {
        font = area->font();
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    setFont(font);
    const int height = int(std::lround(barHeight * scale));
    setGeometry(0, area->height() - height, area->width(), height);
    raise();
    if (image && isVisible()) image->setBottomInset(height);
}

bool TimelineBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible()) place();
    return false;
}

// Letters beyond what a slider counts are spread over its range.
std::uint64_t TimelineBar::letterAt(int value) const {
    if (m_letters <= std::uint64_t(INT_MAX)) return std::uint64_t(value);
    return std::uint64_t((long double)(value) / INT_MAX * m_letters);
}

int TimelineBar::valueAt(std::uint64_t letter) const {
    if (m_letters <= std::uint64_t(INT_MAX)) return int(letter);
    return int((long double)(letter) / m_letters * INT_MAX);
}

void TimelineBar::countOperations() {
    m_operations = true;
    m_slider->setAccessibleName(QString::fromUtf8("Časová os: operácia, po ktorú je obrázok"));
}

void TimelineBar::setLetters(std::uint64_t letters) {
    m_letters = letters;
    m_setting = true;
    m_slider->setRange(0, valueAt(letters));
    m_slider->setPageStep(std::max(1, valueAt(letters) / 10));
    m_setting = false;
}

void TimelineBar::setPlace(const RobotPlace& place) {
    m_letter = place.letter;
    m_setting = true;
    m_slider->setValue(valueAt(place.letter));
    m_setting = false;
    m_readout->setText(
        robotReadout(place, m_letters, m_operations,
                     m_eventOf && place.letter > 0 ? m_eventOf(place.letter) : QString()));
    // The handle carries the readout itself, as its value and description:
    // a reader speaks the handle, not the label beside it.
    m_slider->setAccessibleDescription(m_readout->text());
    // Said again now that the readout, the value a reader speaks, is new.
    QAccessibleValueChangeEvent said(m_slider, m_slider->value());
    QAccessible::updateAccessibility(&said);
}

QString TimelineBar::readout() const {
    return m_readout->text();
}
