#include "platform/Forms.h"

#include "platform/DesktopStart.h"

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

TForm::TForm(QWidget* parent) : QWidget(parent) {
    if (Application) Application->insertComponent(this);
}

namespace {
// Qt would abort without a display to open: the program says so and ends.
int& checkedForDisplay(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !displayNamed()) {
        const QString name =
            QFileInfo(QString::fromLocal8Bit(argc > 0 && argv[0] ? argv[0] : "robot")).fileName();
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), programWithoutDesktop);
        Halt(1);
    }
    return argc;
}
} // namespace

TApplication::TApplication(int& argc, char** argv, MessageSink messages)
    : m_qt(new QApplication(checkedForDisplay(argc, argv), argv)), m_messages(std::move(messages)) {
    Application = this;
    setSurfaceFinder([this] { return offeredSurface(); });
}

// A robot bound to no surface draws on the first image control of the main
// window, or of the first form while none is main yet; without one the
// program cannot draw, says so and ends.
TSurface* TApplication::offeredSurface() {
    TForm* form = MainForm();
    for (QObject* component : Components()) {
        if (form) break;
        form = qobject_cast<TForm*>(component);
    }
    if (!form) {
        m_messages(Title(), "vadná aplikácia - Robot nenašiel formulár");
        Halt(1);
    }
    TImage* image = nullptr;
    for (QObject* child : form->children()) {
        image = qobject_cast<TImage*>(child);
        if (image) break;
    }
    if (!image) {
        m_messages(Title(), "vadná aplikácia - Robot nenašiel grafickú plochu");
        Halt(1);
    }
    form->DoubleBuffered = true;
    return &image->surface();
}

TApplication::~TApplication() {
    setSurfaceFinder({});
    for (auto& component : m_components)
        delete component.data(); // the forms still open
    m_qtTexts.reset();
    delete m_qt;
    if (Application == this) Application = nullptr;
}

namespace {
// Qt's translations as the distribution ships them. Some languages' files
// (Slovak among them) still hold the dialogs' standard buttons under their
// older context, so "Cancel" would stay English: asked there too.
class QtTexts : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", source, disambiguation, n);
        return text;
    }
};
} // namespace

void TApplication::Initialize() {
    const QString separator = QLocale::system().decimalPoint();
    DefaultFormatSettings.DecimalSeparator = separator.isEmpty() ? "." : separator.toStdString();
    const QIcon icon(":/MAINICON");
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    // Where the distribution has them (qt6-translations-l10n); English else.
    auto texts = std::make_unique<QtTexts>();
    if (texts->load(QLocale::system(), "qt", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(texts.get());
        m_qtTexts = std::move(texts);
    }
}

int TApplication::Run() {
    if (m_mainForm) m_mainForm->show();
    return QApplication::exec();
}

std::vector<QObject*> TApplication::Components() const {
    std::vector<QObject*> alive;
    for (const auto& component : m_components)
        if (component) alive.push_back(component.data());
    return alive;
}

QString TApplication::Title() const {
    return QFileInfo(QApplication::applicationFilePath()).completeBaseName();
}

void TApplication::guard(const std::function<void()>& handler, const ErrorBox& box) {
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(error.what(), box);
    } catch (...) {
        reportError("Unknown error", box);
    }
}

void Halt(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
