// How soon the "Obrázok z pravidiel" dialog shows a preset's preview (its
// picture and figures) and then the automatic mode's angle, after the
// preset is chosen, and how long the preview takes to draw its path. One
// line a preset, the medians of five choices:
//   preset=NAME letters=N points=N preview_ms=... paint_ms=... angle_ms=...
#include "lsystem/LSystem.h"
#include "mainwindow/RulesDialog.h"
#include "mainwindow/RulesPreview.h"
#include "mainwindow/Services.h"
#include "platform/DesktopStart.h"
#include "platform/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    dropSessionNotes();
    TApplication application(argc, argv);
    Application->Initialize();
    const Services services;
    RulesDialog dialog(nullptr, 1048, 660, ".", services);
    auto* presets = dialog.findChild<QComboBox*>("presets");
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (int i = 0; i < presets->count(); ++i) {
        std::vector<double> preview, paint, angle;
        for (int run = 0; run < 5; ++run) {
            presets->setCurrentIndex(i == 0 ? 1 : 0); // a change every time
            QSignalSpy settled(&dialog, &RulesDialog::angleShown);
            settled.wait(120000);
            QSignalSpy shown(&dialog, &RulesDialog::previewShown);
            QSignalSpy angled(&dialog, &RulesDialog::angleShown);
            QElapsedTimer clock;
            clock.start();
            presets->setCurrentIndex(i);
            shown.wait(120000);
            preview.push_back(clock.nsecsElapsed() / 1e6);
            QElapsedTimer painting;
            painting.start();
            dialog.findChild<FigurePreview*>("preview")->grab();
            paint.push_back(painting.nsecsElapsed() / 1e6);
            if (angled.isEmpty()) angled.wait(120000);
            angle.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::printf("preset=%s letters=%llu points=%zu preview_ms=%.1f paint_ms=%.1f "
                    "angle_ms=%.1f\n",
                    lsystem::presets()[std::size_t(i)].name,
                    static_cast<unsigned long long>(dialog.outline()->figures.path.letters),
                    dialog.outline()->points.size(), median(preview), median(paint), median(angle));
    }
    // A path of one's own too long to keep every corner of: the dragon's
    // half a million corners, two pixels apart.
    QSignalSpy shown(&dialog, &RulesDialog::previewShown);
    QElapsedTimer clock;
    clock.start();
    dialog.findChild<QLineEdit*>("axiom")->setText("FX");
    dialog.findChild<QPlainTextEdit*>("rules")->setPlainText("X=X+YF+\nY=-FX-Y");
    dialog.findChild<QLineEdit*>("turn")->setText("90");
    dialog.findChild<QComboBox*>("unit")->setCurrentText("1.5");
    dialog.findChild<QCheckBox*>("fit")->setChecked(false);
    dialog.findChild<QLineEdit*>("segment")->setText("2");
    dialog.findChild<QCheckBox*>("returnWalk")->setChecked(false);
    dialog.findChild<QSpinBox*>("depth")->setValue(19);
    while (!dialog.outline() && shown.wait(120000)) {
    }
    const double previewMs = clock.nsecsElapsed() / 1e6;
    QElapsedTimer painting;
    painting.start();
    dialog.findChild<FigurePreview*>("preview")->grab();
    std::printf("rules=dragon-19 letters=%llu points=%zu cell=%g preview_ms=%.1f paint_ms=%.1f\n",
                static_cast<unsigned long long>(dialog.outline()->figures.path.letters),
                dialog.outline()->points.size(), dialog.outline()->cell, previewMs,
                painting.nsecsElapsed() / 1e6);
    return 0;
}
