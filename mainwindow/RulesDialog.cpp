#include "mainwindow/RulesDialog.h"

#include "mainwindow/RulesPreview.h"
#include "mainwindow/RulesText.h"
#include "view/BackgroundWrite.h"

#include "lsystem/Figure.h"
#include "lsystem/FigureFile.h"
#include "mainwindow/Services.h"
#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/OutputFile.h"
#include "replay/CalibrationPlan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

RulesDialog::RulesDialog(QWidget* parent, int areaWidth, int areaHeight, const QString& folder,
                         const Services& services, PreviewWorker* worker)
    : QDialog(parent), m_areaWidth(areaWidth), m_areaHeight(areaHeight), m_services(services),
      m_folder(folder) {
    setWindowTitle("Obrázok z pravidiel");
    build();
    // A worker handed in is used but not owned; without one the dialog makes its own, which
    // m_ownWorker keeps.
    if (!worker) {
        m_ownWorker = std::make_unique<PreviewWorker>();
        worker = m_ownWorker.get();
    }
    m_worker = worker;
    // The answers come on the worker's thread; they are shown on this one.
    m_worker->setReceiver(
        {[this](int generation, std::shared_ptr<const lsystem::Outline> outline) {
             // The queued call carries copies of its arguments and is tied to this dialog, so Qt
             // drops it if the dialog is destroyed first.
             QMetaObject::invokeMethod(
                 this, [=, this] { showPreview(generation, outline); }, Qt::QueuedConnection);
         },
         [this](int generation, double angle) {
             QMetaObject::invokeMethod(
                 this, [=, this] { showAngle(generation, angle); }, Qt::QueuedConnection);
         },
         [this](int generation, const lsystem::BadInput& bad) {
             // The text and the reason are copied out now, because the error is a reference that
             // need not live until the queued call runs.
             const QString message = QString::fromStdString(bad.what());
             const auto reason = bad.reason;
             QMetaObject::invokeMethod(
                 this, [=, this] { showFigureError(generation, reason, message); },
                 Qt::QueuedConnection);
         }});
    // Called by hand: the first preset became current while the list was filled, before its signal
    // was connected. It submits work at once, so the receiver has to be set by then.
    choosePreset(0);
    m_presets->setFocus();
}

RulesDialog::~RulesDialog() {
    // The work goes on without a receiver until the worker next looks.
    m_worker->setReceiver({});
    // A worker handed in may live on after this dialog, so what was submitted is given up here.
    m_worker->abandon();
}

void RulesDialog::build() {
    auto* form = new QFormLayout;
    auto errorLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setStyleSheet("color: #c00000;");
        label->setWordWrap(true);
        // Its place is kept while it says nothing, so that the fields stay
        // where they are when a message comes.
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        // Room for two lines, so that a longer message can wrap without moving the fields below.
        label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
        label->hide();
        return label;
    };
    // A label whose mnemonic reaches its field, and which names it to a
    // screen reader.
    auto buddy = [this](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        // The mark of the mnemonic and the colon are stripped for the spoken name: "P&redloha:"
        // becomes "Predloha".
        field->setAccessibleName(QString(text).remove('&').remove(':'));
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
        m_presets->addItem(QString::fromUtf8(p.slovak), QString(p.name));
    form->addRow(buddy("P&redloha:", m_presets), m_presets);

    m_axiom = new QLineEdit(this);
    m_axiom->setObjectName("axiom");
    form->addRow(buddy("Za&čiatok:", m_axiom),
                 withError(m_axiom, m_axiomError = errorLabel("axiomError")));

    m_rules = new QPlainTextEdit(this);
    m_rules->setObjectName("rules");
    // Tab moves on to the next field instead of typing a tab into the rules.
    m_rules->setTabChangesFocus(true);
    m_rules->setFixedHeight(m_rules->fontMetrics().lineSpacing() * 4 + 12);
    m_rules->setToolTip("Jedno pravidlo na riadok, napríklad F=F+F--F+F");
    form->addRow(buddy("&Pravidlá:", m_rules),
                 withError(m_rules, m_rulesError = errorLabel("rulesError")));

    m_turn = new QLineEdit(this);
    m_turn->setObjectName("turn");
    form->addRow(buddy("&Uhol:", m_turn), withError(m_turn, m_turnError = errorLabel("turnError")));

    m_depth = new QSpinBox(this);
    m_depth->setObjectName("depth");
    // A depth within this range can still be refused: the worker's answer then appears under this
    // field.
    m_depth->setRange(0, 1000);
    form->addRow(buddy("&Hĺbka:", m_depth),
                 withError(m_depth, m_depthError = errorLabel("depthError")));

    m_unit = new QComboBox(this);
    m_unit->setObjectName("unit");
    // The listed angles are suggestions, and other text can be typed. This is why the signal
    // connected below is the one for the text, not for the index.
    m_unit->setEditable(true);
    for (const double angle : CalibrationPlan::angles())
        m_unit->addItem(QString::fromStdString(FloatToStr(angle)));
    form->addRow(buddy("&Jednotka:", m_unit),
                 withError(m_unit, m_unitError = errorLabel("unitError")));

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
    segmentBox->addWidget(m_segmentError = errorLabel("segmentError"));
    form->addRow(buddy("&Dĺžka úsečky:", m_segment), segmentBox);

    m_return = new QCheckBox("&Vrátiť sa na začiatok", this);
    m_return->setObjectName("returnWalk");
    form->addRow(QString(), m_return);
    m_centre = new QCheckBox("Vy&centrovať", this);
    m_centre->setObjectName("centre");
    m_centre->setToolTip("Obrázok v strede plochy: štart okna sa nastaví pre tento súbor");
    form->addRow(QString(), m_centre);

    m_preview = new FigurePreview(m_areaWidth, m_areaHeight, this);
    m_preview->setObjectName("preview");
    m_preview->setAccessibleName("Ukážka obrázka");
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
    // Enter is to mean writing. The cancel button gives up auto-default, as it would otherwise
    // become the default while it has the focus.
    m_writeButton->setDefault(true);
    m_writeButton->setAutoDefault(true);
    QPushButton* cancel = m_buttons->addButton("Zrušiť", QDialogButtonBox::RejectRole);
    cancel->setAutoDefault(false);
    // Accepting leads to the write and not straight to accept(): the dialog closes as accepted
    // only after the file is written.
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

    // The signals are connected last, since filling the widgets above already emits them and
    // fieldsChanged() reads all of the fields.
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
    // A combo box reports -1 when nothing is chosen; the fields then stay as they are.
    if (index < 0 || index >= int(lsystem::presets().size())) return;
    const lsystem::Preset& p = lsystem::presets()[std::size_t(index)];
    // A preset gives the axiom, rules, turn and depth; the unit, the segment and the return walk
    // come from these defaults.
    const lsystem::Description defaults;
    // While this is set fieldsChanged() returns at once. Without it each field set below would
    // submit a mixture of the old figure and the new one; now a single call at the end submits the
    // whole preset.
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

// The fields read once: the system they describe, or what is wrong with
// each of them that can be said at once.
RulesReading RulesDialog::read() const {
    return readRules({m_axiom->text(), m_rules->toPlainText(), m_turn->text(),
                      m_unit->currentText(), m_segment->text(), m_depth->value(),
                      m_fit->isChecked(), m_return->isChecked(), m_areaWidth, m_areaHeight});
}

std::optional<lsystem::Description> RulesDialog::description() const {
    return read().description;
}

void RulesDialog::fieldsChanged() {
    if (m_filling) return;
    // When the figure is fitted to the area the segment's length is not the user's to type.
    m_segment->setEnabled(!m_fit->isChecked());
    auto mark = [](QLabel* label, const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    // What can be said at once; the rest (the letters a depth makes, a
    // figure that does not fit) comes from the worker.
    const RulesReading r = read();
    mark(m_axiomError, r.axiom);
    mark(m_rulesError, r.rules);
    mark(m_turnError, r.turn);
    mark(m_unitError, r.unit);
    mark(m_segmentError, r.segment);
    // Reading the fields finds no fault with the depth, so a message here is left from an earlier
    // answer of the worker and is cleared.
    mark(m_depthError, QString());

    // From here on answers to earlier fields are stale. If generation 7 is still being worked on
    // when an edit makes it 8, the late answer for 7 fails the comparison in the show methods and
    // changes nothing.
    ++m_generation;
    m_outline.reset();
    m_angle.reset();
    m_preview->setOutline(nullptr);
    // Stays off until an outline for these very fields arrives, so a figure cannot be written
    // before it has been worked out.
    m_writeButton->setEnabled(false);
    m_submitted = r.description;
    if (!r.description) {
        // The fields no longer describe a figure, so work on the previous one is pointless.
        m_worker->abandon();
        m_report->setText("Opravte vyznačené polia.");
        return;
    }
    m_report->setText("Počítam…");
    m_worker->submit({m_generation, *r.description});
}

void RulesDialog::showPreview(int generation, std::shared_ptr<const lsystem::Outline> outline) {
    if (generation != m_generation) return;
    m_outline = std::move(outline);
    m_preview->setOutline(m_outline);
    m_writeButton->setEnabled(true);
    // The angle may have come before the outline; it was kept then and enters the report now.
    updateReport();
    emit previewShown();
}

void RulesDialog::showAngle(int generation, double angle) {
    if (generation != m_generation) return;
    // Kept even if there is no outline yet, in which case updateReport() does nothing.
    m_angle = angle;
    updateReport();
    emit angleShown();
}

void RulesDialog::showFigureError(int generation, lsystem::BadInput::Reason reason,
                                  const QString& text) {
    if (generation != m_generation) return;
    const RulesRefusal refusal = refusalOf(reason, m_depth->value(), text);
    // The depth's label is the starting choice, so its case below has nothing to set.
    QLabel* label = m_depthError;
    switch (refusal.field) {
    case RulesRefusal::Field::depth:
        break;
    case RulesRefusal::Field::turn:
        label = m_turnError;
        break;
    case RulesRefusal::Field::unit:
        label = m_unitError;
        break;
    case RulesRefusal::Field::segment:
        label = m_segmentError;
        break;
    }
    label->setText(refusal.text);
    label->show();
    m_writeButton->setEnabled(false);
    m_report->setText("Opravte vyznačené polia.");
    // The same signal as for a preview: it tells that this generation has been answered, whether
    // with a figure or a refusal.
    emit previewShown();
}

std::optional<QPoint> RulesDialog::centredStart() const {
    // Without an outline for the present fields there is no centre to give, even if the box is
    // checked.
    if (!m_centre->isChecked() || !m_outline) return std::nullopt;
    return QPoint(int(m_outline->figures.centredX), int(m_outline->figures.centredY));
}

QString RulesDialog::reportText() const {
    return m_report->text();
}

void RulesDialog::updateReport() {
    if (!m_outline) return;
    // The outline belongs to the description last submitted, as fieldsChanged() replaces both
    // together; the 0.0 is only a fallback.
    m_report->setText(rulesReport(*m_outline, m_angle, m_submitted ? m_submitted->unit : 0.0,
                                  m_areaWidth, m_areaHeight));
}

void RulesDialog::writeAndDraw() {
    // One write at a time: a second press while one is on does nothing.
    if (m_write) return;
    const auto d = description();
    // The fields may be valid while their outline has not come yet, so both are asked for.
    if (!d || !m_outline || !m_writeButton->isEnabled()) return;
    const QString name = plainFileName(m_presets->currentText());
    const QDir folder(folderToSaveIn(m_folder, QStandardPaths::DocumentsLocation));
    const auto path = m_services.chooseCommandFile(this, folder.absoluteFilePath(name + ".txt"));
    // Closed meanwhile (the window closing): nothing is written.
    if (!path || path->isEmpty() || m_closing) return;
    if (write(*path, *d)) {
        // Stored before accept() ends the dialog, so that the path is there for whoever waited for
        // it.
        m_written = *path;
        accept();
    } else if (std::exchange(m_rejectAfterWrite, false)) {
        // Reached when closing was asked for during the write. Otherwise a stopped or failed write
        // leaves the dialog open, and the user can try again.
        QDialog::reject();
    }
}

void RulesDialog::reject() {
    // Seen by writeAndDraw() when the choice of a file returns, so that it does not start a write
    // for a closing dialog.
    m_closing = true;
    if (m_write) {
        m_rejectAfterWrite = true;
        // The write is a local object of a call still running further up the stack, so the dialog
        // only asks it to stop and lets writeAndDraw() do the closing.
        m_write->stop();
        return;
    }
    // The save dialog, if it is open, closes with this one.
    for (QDialog* open : findChildren<QDialog*>())
        if (open->isVisible()) open->reject();
    QDialog::reject();
}

// Written on a thread of its own, under a temporary name, while a progress
// window can stop it; a stopped or failed write leaves no file.
bool RulesDialog::write(const QString& path, const lsystem::Description& d) {
    const std::uint64_t letters = m_outline->figures.path.letters;
    // One more byte for each started run of 80 letters: 160 letters make 160 + 2 = 162 bytes, and
    // 161 make 161 + 3 = 164.
    const std::uint64_t bytes = letters + (letters + 79) / 80;
    const std::string target = path.toStdString();
    // The function captures locals and parameters of this call by reference, so it must not run
    // after the call has returned.
    BackgroundWrite write(*this, "Zapisujem príkazy…", target, bytes,
                          [&, &gate = m_services.writeGate](OutputFile& file,
                                                            const std::atomic<bool>& stop,
                                                            std::atomic<std::uint64_t>& written) {
                              // Comes before the figure is made, so that the rules cannot
                              // overwrite the command file the robot draws from.
                              BackgroundWrite::refuseCommandFile(target, m_commandFile);
                              // The figure gets the stop flag as well as the output, so a stop can
                              // also reach the work done before the first letter is written.
                              lsystem::Figure figure(d, &stop);
                              lsystem::FigureOutput out;
                              out.file = &file;
                              out.stop = &stop;
                              out.written = [&](std::uint64_t bytes) {
                                  // The count is stored before the gate is called, so whoever is
                                  // behind the gate finds it up to date.
                                  written = bytes;
                                  if (gate) gate(bytes);
                              };
                              lsystem::writeFigure(figure, out);
                          });
    // This pointer marks that a write is on, for writeAndDraw() and reject(). It points to a local
    // object, so it is cleared as soon as run() returns, before a warning is shown.
    m_write = &write;
    m_writeButton->setEnabled(false);
    const BackgroundWrite::Result result = write.run();
    m_write = nullptr;
    m_writeButton->setEnabled(true);
    // Only a failure is reported; a write the user stopped ends without a message.
    if (result.status == BackgroundWrite::Result::Status::failed)
        m_services.showWarning(
            "Súbor s príkazmi sa nepodarilo uložiť.\n\n" +
            BackgroundWrite::failureText(
                target, result, "ktorý robot kreslí: príkazy z pravidiel by ho prepísali."));
    return result.status == BackgroundWrite::Result::Status::written;
}
