#pragma once

#include "mainwindow/unit1.h"
#include "platform/Conversions.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"
#include "replay/WorkerPool.h"

#include "CommandText.h"
#include "RasterHelpers.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A decimal written with a point, as the window writes it: with the user's
// separator. And back.
inline std::string local(std::string pointed) {
    const std::string& separator = DefaultFormatSettings.DecimalSeparator;
    for (std::size_t at = pointed.find('.'); at != std::string::npos;
         at = pointed.find('.', at + separator.size()))
        pointed.replace(at, 1, separator);
    return pointed;
}
inline std::string pointed(const std::string& text) {
    return withPoint(text, DefaultFormatSettings.DecimalSeparator);
}

// For what a locale that writes a point does, in whatever locale the tests run.
class PointLocale {
public:
    PointLocale() { DefaultFormatSettings.DecimalSeparator = std::string(1, '.'); }
    ~PointLocale() { DefaultFormatSettings = m_saved; }

private:
    TFormatSettings m_saved = DefaultFormatSettings;
};

// The real window under the offscreen platform, with its error boxes and
// messages answered by the test instead of a person.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override { form = std::make_unique<TForm1>(nullptr, answeredServices()); }
    void TearDown() override { form.reset(); }

    // Boxes answered here; every other service is the real one.
    Services answeredServices() {
        Services s;
        s.errorBox = [this](const QString&, const QString& text) {
            errors.push_back(text.section('\n', 0, 0).toStdString());
            return ErrorAnswer::Ok;
        };
        s.message = s.warning = [this](const QString& title, const QString& text) {
            messageTitles.push_back(title.toStdString());
            messages.push_back(text.toStdString());
        };
        return s;
    }
    Services& services() { return form->services(); }

    // Points the window at a command file holding these bytes.
    void useFile(const std::string& bytes, const std::string& name = "ZAda.txt") {
        FILENAME = dir.write(name, bytes);
    }
    void manual(const char* step, const char* left, const char* right) {
        form->CheckBox1->setChecked(true);
        form->dlzkaKroku->setText(step);
        form->uholDolava->setText(left);
        form->uholDoprava->setText(right);
    }
    void start(const char* x, const char* y, const char* heading) {
        form->suradnicaX->setText(x);
        form->suradnicaY->setText(y);
        form->uhol->setText(heading);
    }
    void click() { form->kresli->click(); }
    // A pass of a file that draws, and the timeline shown over it, laid
    // out: its readout.
    QLabel* drawAndShowReadout() {
        useFile(repeat("FFFFFFFFFFL", 300));
        click();
        form->timelineAction()->trigger();
        QApplication::processEvents(); // the bar's layout
        return form->Image1->findChild<QLabel*>("readout");
    }
    const QImage& picture() const { return form->Image1->picture(); }
    std::vector<std::string> fieldTexts() const {
        return {form->suradnicaX->text().toStdString(), form->suradnicaY->text().toStdString(),
                form->uholDolava->text().toStdString(), form->uholDoprava->text().toStdString(),
                form->uhol->text().toStdString()};
    }

    TempDir dir;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> errors;   // first line of each error box
    std::vector<std::string> messages; // each message box
    std::vector<std::string> messageTitles;
};

// The same with the calibration's workers handed in, so that a test can see
// them at rest.
class FormWorkersTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        services().workers = &workers;
    }

    WorkerPool workers{WorkerPool::calibrationThreads(0)};
};
