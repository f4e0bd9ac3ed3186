// A listening program a person plays, for the tests of recording: it posts
// to its own window what a person would do (keys, clicks, as fast as the
// window takes them, its timer running on the wall's clock meanwhile), then
// closes it, and writes the picture the window had.
#include <robot/forms.h>
#include <robot/robot.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string picture = argv[1];
    TRobotWindow okno(argc, argv, 400, 300);
    TRobot r;
    r.SETPW(2);
    okno.onKey("Up", [&] { r.FD(7); });
    okno.onKey("Left", [&] { r.LT(23); });
    okno.onKey("c", [&] { okno.clear(); });
    okno.onClick([&](double x, double y) {
        r.PU();
        r.SETXY(x, y);
        r.PD();
        r.CIRCLE(5);
    });
    int ticks = 0;
    okno.onTimer(3, [&] {
        r.RT(4);
        r.FD(2);
        if (++ticks == 500) okno.stopTimer();
    });
    const std::string plan = "UUUULUUkUUUUUcLUUUUkUULLUUUUkUUU";
    int next = 0;
    QTimer* person = new QTimer(okno.form());
    QObject::connect(person, &QTimer::timeout, [&] {
        TImage* image = okno.image();
        if (next == int(plan.size())) {
            person->stop();
            okno.form()->close();
            return;
        }
        const char step = plan[next++];
        if (step == 'k') {
            const QPointF at = image->toWidget(QPointF(40 * next % 400, 17 * next % 300));
            QCoreApplication::postEvent(
                image, new QMouseEvent(QEvent::MouseButtonPress, at, image->mapToGlobal(at),
                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            return;
        }
        const Qt::Key key = step == 'U' ? Qt::Key_Up : step == 'L' ? Qt::Key_Left : Qt::Key_C;
        QCoreApplication::postEvent(image, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    });
    person->start(5);
    const int status = okno.Run();
    if (!okno.image()->picture().save(QString::fromStdString(picture))) return 3;
    return status;
}
