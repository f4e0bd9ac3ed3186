// How soon the "Obrázok z pravidiel" dialog shows a preset's preview (its
// picture and figures) and then the automatic mode's angle, after the
// preset is chosen. One line a preset, the medians of five choices:
//   preset=NAME letters=N preview_ms=... angle_ms=...
#include "lsystem/LSystem.h"
#include "mainwindow/RulesDialog.h"
#include "mainwindow/Services.h"
#include "platform/DesktopStart.h"
#include "platform/Forms.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>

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
        std::vector<double> preview, angle;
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
            if (angled.isEmpty()) angled.wait(120000);
            angle.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::printf("preset=%s letters=%llu preview_ms=%.1f angle_ms=%.1f\n",
                    lsystem::presets()[std::size_t(i)].name,
                    static_cast<unsigned long long>(dialog.outline()->figures.path.letters),
                    median(preview), median(angle));
    }
    return 0;
}
