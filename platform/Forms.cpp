#include "platform/Forms.h"

#include "platform/DesktopStart.h"

#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"
#include "platform/Messages.h"
#include "platform/Surface.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

struct TApplication::Data {
    QApplication* qt;
    // Qt's own texts (its file, save and print dialogs) in the user's language.
    std::unique_ptr<QTranslator> qtTexts;
    MessageSink messages;
    QPointer<TForm> mainForm;
    std::vector<QPointer<QObject>> components;
};

TForm::TForm(QWidget* parent) : QWidget(parent) {
    if (Application) Application->insertComponent(this);
}

TForm::~TForm() = default;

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

TApplication::TApplication(int& argc, char** argv) : TApplication(argc, argv, showInformationBox) {}

TApplication::TApplication(int& argc, char** argv,
                           std::function<void(const QString& title, const QString& text)> messages)
    : d(new Data{new QApplication(checkedForDisplay(argc, argv), argv),
                 nullptr,
                 std::move(messages),
                 nullptr,
                 {}}) {
    Application = this;
    setSurfaceFinder([this] { return offeredSurface(); });
}

void TApplication::formMade(TForm* form) {
    if (!d->mainForm) d->mainForm = form;
}

void TApplication::insertComponent(QObject* component) {
    d->components.push_back(component);
}

TForm* TApplication::MainForm() const {
    return d->mainForm;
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
        d->messages(Title(), "vadná aplikácia - Robot nenašiel formulár");
        Halt(1);
    }
    TImage* image = nullptr;
    for (QObject* child : form->children()) {
        image = qobject_cast<TImage*>(child);
        if (image) break;
    }
    if (!image) {
        d->messages(Title(), "vadná aplikácia - Robot nenašiel grafickú plochu");
        Halt(1);
    }
    form->DoubleBuffered = true;
    return &image->surface();
}

TApplication::~TApplication() {
    setSurfaceFinder({});
    for (auto& component : d->components)
        delete component.data(); // the forms still open
    d->qtTexts.reset();
    delete d->qt;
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
        d->qtTexts = std::move(texts);
    }
}

int TApplication::Run() {
    if (d->mainForm) d->mainForm->show();
    return QApplication::exec();
}

std::vector<QObject*> TApplication::Components() const {
    std::vector<QObject*> alive;
    for (const auto& component : d->components)
        if (component) alive.push_back(component.data());
    return alive;
}

QString TApplication::Title() const {
    return QFileInfo(QApplication::applicationFilePath()).completeBaseName();
}

void runGuarded(const std::function<void()>& handler, const ErrorBox& box) {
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
