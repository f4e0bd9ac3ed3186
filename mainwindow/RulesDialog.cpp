#include "mainwindow/RulesDialog.h"

#include "mainwindow/RulesPreview.h"

#include "lsystem/Figure.h"
#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/OutputFile.h"
#include "replay/CalibrationPlan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// The presets in the order robot-lsystem lists them, by their Slovak names.
const char* slovakName(const std::string& preset) {
    static const std::pair<const char*, const char*> names[] = {
        {"koch", "Kochova krivka"},
        {"snowflake", "Kochova vločka"},
        {"island", "Kochov ostrov"},
        {"sierpinski", "Sierpińského trojuholník"},
        {"arrowhead", "Sierpińského šípka"},
        {"dragon", "Dračia krivka"},
        {"levy", "Lévyho krivka"},
        {"hilbert", "Hilbertova krivka"},
        {"gosper", "Gosperova krivka"},
        {"plant", "rastlina"},
        {"bush", "ker"},
    };
    for (const auto& [name, slovak] : names)
        if (preset == name) return slovak;
    return nullptr;
}

// A decimal number with a point or a comma, nothing else around it.
std::optional<double> number(QString text) {
    const std::string s = text.replace(',', '.').toStdString();
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    if (*end || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

// 1234567 as "1 234 567".
QString grouped(std::uint64_t n) {
    QString digits = QString::number(n);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00A0));
    return digits;
}

// What is wrong with the brackets of a text, or nothing.
QString bracketError(const QString& text) {
    switch (lsystem::bracketsOf(text.toStdString())) {
    case lsystem::Brackets::closesUnopened:
        return "Zátvorka ] nemá pár.";
    case lsystem::Brackets::leftOpen:
        return "Zátvorka [ nie je zatvorená.";
    case lsystem::Brackets::paired:
        break;
    }
    return QString();
}

std::function<void(std::uint64_t)>& writeGate() {
    static std::function<void(std::uint64_t)> gate;
    return gate;
}

struct WriteStopped {};

} // namespace

RulesDialog::RulesDialog(QWidget* parent, int areaWidth, int areaHeight, const QString& folder)
    : QDialog(parent), m_areaWidth(areaWidth), m_areaHeight(areaHeight), m_folder(folder) {
    setWindowTitle("Obrázok z pravidiel");
    build();
    m_worker = std::make_unique<PreviewWorker>(
        [this](int generation, std::shared_ptr<const lsystem::Outline> outline) {
            QMetaObject::invokeMethod(
                this, [=, this] { showPreview(generation, outline); }, Qt::QueuedConnection);
        },
        [this](int generation, double angle) {
            QMetaObject::invokeMethod(
                this, [=, this] { showAngle(generation, angle); }, Qt::QueuedConnection);
        },
        [this](int generation, lsystem::BadInput::Field field, const std::string& text) {
            const QString message = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [=, this] { showFigureError(generation, field, message); },
                Qt::QueuedConnection);
        });
    choosePreset(0);
    m_presets->setFocus();
}

RulesDialog::~RulesDialog() = default;

void RulesDialog::build() {
    auto* form = new QFormLayout;
    auto errorLabel = [this] {
        auto* label = new QLabel(this);
        label->setStyleSheet("color: #c00000;");
        label->setWordWrap(true);
        label->hide();
        return label;
    };
    // A label whose mnemonic reaches its field.
    auto buddy = [this](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        return label;
    };
    auto withError = [&](QWidget* field, QLabel* error) {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(2);
        box->addWidget(field);
        box->addWidget(error);
        return box;
    };

    m_presets = new QComboBox(this);
    m_presets->setObjectName("presets");
    for (const lsystem::Preset& p : lsystem::presets())
        m_presets->addItem(QString::fromUtf8(slovakName(p.name)), QString(p.name));
    form->addRow(buddy("P&redloha:", m_presets), m_presets);

    m_axiom = new QLineEdit(this);
    m_axiom->setObjectName("axiom");
    form->addRow(buddy("Za&čiatok:", m_axiom), withError(m_axiom, m_axiomError = errorLabel()));

    m_rules = new QPlainTextEdit(this);
    m_rules->setObjectName("rules");
    m_rules->setTabChangesFocus(true);
    m_rules->setFixedHeight(m_rules->fontMetrics().lineSpacing() * 4 + 12);
    m_rules->setToolTip("Jedno pravidlo na riadok, napríklad F=F+F--F+F");
    form->addRow(buddy("&Pravidlá:", m_rules), withError(m_rules, m_rulesError = errorLabel()));

    m_turn = new QLineEdit(this);
    m_turn->setObjectName("turn");
    form->addRow(buddy("&Uhol:", m_turn), withError(m_turn, m_turnError = errorLabel()));

    m_depth = new QSpinBox(this);
    m_depth->setObjectName("depth");
    m_depth->setRange(0, 1000);
    form->addRow(buddy("&Hĺbka:", m_depth), withError(m_depth, m_depthError = errorLabel()));

    m_unit = new QComboBox(this);
    m_unit->setObjectName("unit");
    m_unit->setEditable(true);
    for (const double angle : CalibrationPlan::angles())
        m_unit->addItem(QString::fromStdString(FloatToStr(angle)));
    form->addRow(buddy("&Jednotka:", m_unit), withError(m_unit, m_unitError = errorLabel()));

    m_segment = new QLineEdit(this);
    m_segment->setObjectName("segment");
    m_fit = new QCheckBox("Prispôsobiť pl&oche", this);
    m_fit->setObjectName("fit");
    auto* segmentRow = new QHBoxLayout;
    segmentRow->addWidget(m_segment);
    segmentRow->addWidget(m_fit);
    auto* segmentBox = new QVBoxLayout;
    segmentBox->setSpacing(2);
    segmentBox->addLayout(segmentRow);
    segmentBox->addWidget(m_segmentError = errorLabel());
    form->addRow(buddy("&Dĺžka úsečky:", m_segment), segmentBox);

    m_return = new QCheckBox("&Vrátiť sa na začiatok", this);
    m_return->setObjectName("returnWalk");
    form->addRow(QString(), m_return);

    m_preview = new FigurePreview(m_areaWidth, m_areaHeight, this);
    // A fixed width keeps the fields in place as the report's lines change.
    m_preview->setFixedSize(m_preview->sizeHint());
    m_report = new QLabel(this);
    m_report->setFixedWidth(m_preview->width());
    m_report->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_report->setMinimumHeight(m_report->fontMetrics().lineSpacing() * 6);
    m_report->setObjectName("report");
    m_report->setWordWrap(true);
    m_report->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_buttons = new QDialogButtonBox(this);
    m_writeButton = m_buttons->addButton("Uložiť a &nakresliť", QDialogButtonBox::AcceptRole);
    m_writeButton->setObjectName("write");
    m_writeButton->setDefault(true);
    m_writeButton->setAutoDefault(true);
    QPushButton* cancel = m_buttons->addButton("Zrušiť", QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &RulesDialog::writeAndDraw);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(m_preview);
    right->addWidget(m_report);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(right, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addWidget(m_buttons);

    connect(m_presets, &QComboBox::currentIndexChanged, this, &RulesDialog::choosePreset);
    for (QLineEdit* e : {m_axiom, m_turn, m_segment})
        connect(e, &QLineEdit::textChanged, this, &RulesDialog::fieldsChanged);
    connect(m_rules, &QPlainTextEdit::textChanged, this, &RulesDialog::fieldsChanged);
    connect(m_depth, &QSpinBox::valueChanged, this, &RulesDialog::fieldsChanged);
    connect(m_unit, &QComboBox::currentTextChanged, this, &RulesDialog::fieldsChanged);
    for (QCheckBox* c : {m_fit, m_return})
        connect(c, &QCheckBox::toggled, this, &RulesDialog::fieldsChanged);
}

// A preset fills every other field with what robot-lsystem --preset NAME
// --fit uses.
void RulesDialog::choosePreset(int index) {
    if (index < 0 || index >= int(lsystem::presets().size())) return;
    const lsystem::Preset& p = lsystem::presets()[std::size_t(index)];
    const lsystem::Description defaults;
    m_filling = true;
    m_axiom->setText(p.axiom);
    QStringList rules;
    for (const char* r : p.rules)
        rules << r;
    m_rules->setPlainText(rules.join('\n'));
    m_turn->setText(QString::fromStdString(FloatToStr(p.turn)));
    m_depth->setValue(p.depth);
    m_unit->setCurrentText(QString::fromStdString(FloatToStr(defaults.unit)));
    m_segment->setText(QString::fromStdString(FloatToStr(defaults.segment)));
    m_fit->setChecked(true);
    m_return->setChecked(defaults.returnWalk);
    m_filling = false;
    fieldsChanged();
}

std::optional<lsystem::Description> RulesDialog::description() const {
    lsystem::Description d;
    d.width = m_areaWidth;
    d.height = m_areaHeight;
    d.axiom = m_axiom->text().toStdString();
    if (d.axiom.empty() || !bracketError(m_axiom->text()).isEmpty()) return std::nullopt;
    try {
        for (const QString& line : m_rules->toPlainText().split('\n')) {
            const QString rule = line.trimmed();
            if (!rule.isEmpty()) lsystem::addRule(d, rule.toStdString());
        }
    } catch (const lsystem::BadInput&) {
        return std::nullopt;
    }
    const auto turn = number(m_turn->text());
    const auto unit = number(m_unit->currentText());
    const auto segment = number(m_segment->text());
    if (!turn || !unit || !(*unit > 0)) return std::nullopt;
    if (!m_fit->isChecked() && !(segment && *segment > 0)) return std::nullopt;
    d.turn = *turn;
    d.unit = *unit;
    if (segment && *segment > 0) d.segment = *segment;
    d.depth = m_depth->value();
    d.fit = m_fit->isChecked();
    d.returnWalk = m_return->isChecked();
    return d;
}

void RulesDialog::fieldsChanged() {
    if (m_filling) return;
    m_segment->setEnabled(!m_fit->isChecked());
    auto mark = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    // What can be said at once; the rest (the letters a depth makes, a
    // figure that does not fit) comes from the worker.
    mark(m_axiomError,
         m_axiom->text().isEmpty() ? "Začiatok je prázdny." : bracketError(m_axiom->text()));
    QString rulesError;
    const QStringList lines = m_rules->toPlainText().split('\n');
    for (int i = 0; i < lines.size() && rulesError.isEmpty(); ++i) {
        const QString rule = lines[i].trimmed();
        if (rule.isEmpty()) continue;
        const QString where = QString("Riadok %1: ").arg(i + 1);
        switch (lsystem::ruleFormOf(rule.toStdString())) {
        case lsystem::RuleForm::notARule:
            rulesError = where + "pravidlo je písmeno, „=“ a to, čím sa písmeno nahradí, "
                                 "napríklad F=F+F--F+F.";
            break;
        case lsystem::RuleForm::notALetter:
            rulesError = where + QString("„%1“ nie je písmeno, ktoré sa dá nahradiť.").arg(rule[0]);
            break;
        case lsystem::RuleForm::rule:
            if (const QString brackets = bracketError(rule.mid(2)); !brackets.isEmpty())
                rulesError = where + brackets;
            break;
        }
    }
    mark(m_rulesError, rulesError);
    mark(m_turnError, number(m_turn->text()) ? QString() : "Uhol nie je číslo.");
    const auto unit = number(m_unit->currentText());
    mark(m_unitError, unit && *unit > 0 ? QString() : "Jednotka musí byť kladné číslo.");
    const auto segment = number(m_segment->text());
    mark(m_segmentError, m_fit->isChecked() || (segment && *segment > 0)
                             ? QString()
                             : "Dĺžka úsečky musí byť kladné číslo.");
    mark(m_depthError, QString());

    ++m_generation;
    m_outline.reset();
    m_angle.reset();
    m_preview->setOutline(nullptr);
    m_writeButton->setEnabled(false);
    const auto d = description();
    if (!d) {
        m_worker->abandon();
        m_report->setText("Opravte vyznačené polia.");
        return;
    }
    m_report->setText("Počítam…");
    m_worker->submit({m_generation, *d});
}

void RulesDialog::showPreview(int generation, std::shared_ptr<const lsystem::Outline> outline) {
    if (generation != m_generation) return;
    m_outline = std::move(outline);
    m_preview->setOutline(m_outline);
    m_writeButton->setEnabled(true);
    updateReport();
    emit previewShown();
}

void RulesDialog::showAngle(int generation, double angle) {
    if (generation != m_generation) return;
    m_angle = angle;
    updateReport();
    emit angleShown();
}

void RulesDialog::showFigureError(int generation, lsystem::BadInput::Field field,
                                  const QString& text) {
    if (generation != m_generation) return;
    QLabel* label = m_depthError;
    QString message;
    switch (field) {
    case lsystem::BadInput::Field::depth:
        message =
            text.contains("nested")
                ? QString("Zátvorky sú vnorené príliš hlboko pre hĺbku %1.").arg(m_depth->value())
                : QString("Pri hĺbke %1 by mal obrázok viac ako %2 písmen.")
                      .arg(m_depth->value())
                      .arg(grouped(lsystem::Description().maxLetters));
        break;
    case lsystem::BadInput::Field::segment:
        label = m_segmentError;
        message = text.contains("fit") ? "Obrázok sa na plochu nevojde ani s úsečkou jedného kroku."
                                       : "Úsečka je kratšia ako pol kroku: nenakreslila by nič.";
        break;
    default:
        message = text;
        break;
    }
    label->setText(message);
    label->show();
    m_writeButton->setEnabled(false);
    m_report->setText("Opravte vyznačené polia.");
    emit previewShown();
}

QString RulesDialog::reportText() const {
    return m_report->text();
}

void RulesDialog::updateReport() {
    if (!m_outline) return;
    const lsystem::Figures& f = m_outline->figures;
    QStringList lines;
    lines << QString("Písmen: %1.").arg(grouped(f.path.letters));
    switch (f.returnWalk) {
    case lsystem::Figures::Return::notNeeded:
        lines << "Obrázok sa sám vracia na začiatok.";
        break;
    case lsystem::Figures::Return::added:
        lines << QString("Obrázok sa vracia na začiatok spätnou cestou (%1 písmen).")
                     .arg(grouped(f.returnLetters));
        break;
    case lsystem::Figures::Return::open:
        lines << (f.openEnd < lsystem::Figure::closeEnough
                      ? QString("Obrázok sa sám vracia na začiatok.")
                      : QString("Obrázok sa nevracia na začiatok."));
        break;
    }
    lines << QString("Končí v bode %1, %2 plochy.")
                 .arg(std::llround(m_areaWidth / 2.0 + f.path.x))
                 .arg(std::llround(m_areaHeight / 2.0 + f.path.y));
    if (!m_angle) {
        lines << "Automatický režim: hľadám uhol…";
    } else {
        const QString angle = QString::fromStdString(FloatToStr(*m_angle));
        const auto unit = description() ? description()->unit : 0.0;
        lines << (std::abs(*m_angle - unit) < 1e-12
                      ? QString("Automatický režim zvolí uhol %1, jednotku.").arg(angle)
                      : QString("Automatický režim zvolí uhol %1, nie jednotku: nakreslí "
                                "iný obrázok.")
                            .arg(angle));
    }
    if (m_outline->stride > 1)
        lines << QString("Ukážka je zjednodušená: obrázok má viac ako %1 písmen, ukazuje sa "
                         "každý %2. bod.")
                     .arg(grouped(lsystem::sampledAbove))
                     .arg(m_outline->stride);
    m_report->setText(lines.join('\n'));
}

void RulesDialog::writeAndDraw() {
    const auto d = description();
    if (!d || !m_outline || !m_writeButton->isEnabled()) return;
    const QString name = m_presets->currentData().toString();
    const auto path = chooseCommandFile(this, QDir(m_folder).absoluteFilePath(name + ".txt"));
    if (!path || path->isEmpty()) return;
    if (write(*path, *d)) {
        m_written = *path;
        accept();
    }
}

// Written on a thread of its own, under a temporary name, while a progress
// window can stop it; a stopped or failed write leaves no file.
bool RulesDialog::write(const QString& path, const lsystem::Description& d) {
    const std::uint64_t letters = m_outline->figures.path.letters;
    const std::uint64_t bytes = letters + (letters + 79) / 80;
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> written{0};
    std::string error;
    bool committed = false;
    QProgressDialog progress("Zapisujem príkazy…", "Zrušiť", 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    connect(&progress, &QProgressDialog::canceled, this, [&] { cancel = true; });
    QEventLoop loop;
    std::thread writer([&] {
        OutputFile file(path.toStdString());
        try {
            if (!file.create()) throw WriteStopped{};
            lsystem::Figure figure(d);
            figure.write([&](const char* data, std::size_t size) {
                if (cancel.load()) throw lsystem::Cancelled{};
                file.write(data, size);
                if (file.failed()) throw WriteStopped{};
                written += size;
                if (writeGate()) writeGate()(written);
            });
            if (cancel.load()) throw lsystem::Cancelled{};
            if (!file.commit()) throw WriteStopped{};
            committed = true;
        } catch (const lsystem::Cancelled&) {
            file.discard();
        } catch (const WriteStopped&) {
            error = file.errorText();
            file.discard();
        } catch (const std::exception& e) {
            error = e.what();
            file.discard();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        progress.setValue(
            int(std::min<std::uint64_t>(999, written * 1000 / std::max<std::uint64_t>(bytes, 1))));
    });
    poll.start(50);
    loop.exec();
    writer.join();
    if (!error.empty())
        ShowWarning("Súbor s príkazmi sa nepodarilo uložiť.\n\n" + QString::fromStdString(error));
    return committed;
}

void RulesDialog::setWriteGate(std::function<void(std::uint64_t bytes)> gate) {
    writeGate() = std::move(gate);
}
