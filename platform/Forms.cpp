#include "platform/Forms.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

TForm::TForm(QWidget* parent) : QWidget(parent) {
    if (Application) Application->insertComponent(this);
}

TApplication::TApplication(int& argc, char** argv) : m_qt(new QApplication(argc, argv)) {
    Application = this;
}

TApplication::~TApplication() {
    for (auto& component : m_components)
        delete component.data(); // the forms still open
    delete m_qt;
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    const QString separator = QLocale::system().decimalPoint();
    DefaultFormatSettings.DecimalSeparator = separator.isEmpty() ? "." : separator.toStdString();
    const QIcon icon(":/MAINICON");
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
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

void TApplication::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(error.what());
    } catch (...) {
        reportError("Unknown error");
    }
}

void Halt(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}
