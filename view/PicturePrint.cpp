#include "view/PicturePrint.h"

#include "platform/SvgLines.h"
#include "view/PictureServices.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QPrintDialog>
#include <QPrinter>

#include <sys/stat.h>

bool printPicture(QPrinter& printer, const QImage& picture, const SvgLines* lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Lines on white: no lossy compression blurring them.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.x() + (page.width() - size.width()) / 2,
                       page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
    if (!lines) {
        painter.drawImage(target, picture);
        return painter.end();
    }
    // Each pixel a square of the page, the lines through their centres, a
    // pixel wide: the picture as the SVG draws it.
    const double scale = double(target.width()) / picture.width();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    lines->forEachPolyline([&](const SvgLines::Polyline& line) {
        QPolygonF points;
        points.reserve(qsizetype(line.size()));
        for (auto [x, y] : line)
            points << QPointF(double(x), double(y));
        painter.drawPolyline(points);
    });
    return painter.end();
}

// Qt's dialog tries the file it prints to by opening it, when its print
// button is pressed, which for a pipe waits for a reader. Such a file (no
// regular file, no folder) is tried as a new file of the program's own
// instead; the print is written to the file asked for afterwards, as a
// picture is saved, where waiting can end.
PrintDialog::PrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    // Qt completes the file's name from a model of the file system, which
    // reads what is typed (/proc/version, a device) to show it, and can
    // hang the window on a special file: the name is typed whole, or
    // chosen with the dialog's own button.
    if (auto* name = findChild<QLineEdit*>("filename")) {
        name->setCompleter(nullptr);
        for (QFileSystemModel* model : name->findChildren<QFileSystemModel*>())
            delete model;
    }
    // The press is heard before the dialog's own check.
    if (auto* buttons = findChild<QDialogButtonBox*>())
        connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton* b) {
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) divertPipe();
        });
}

void PrintDialog::divertPipe() {
    auto* name = findChild<QLineEdit*>("filename");
    if (!name || !name->isEnabled() || !m_scratch.isValid()) return;
    const QString asked = name->text();
    struct stat st {};
    if (::stat(QFile::encodeName(asked).constData(), &st) != 0 || S_ISREG(st.st_mode) ||
        S_ISDIR(st.st_mode))
        return;
    m_asked = asked;
    name->setText(m_scratch.filePath("print.pdf"));
    // Shown as asked again once the check is over, whatever it found.
    QMetaObject::invokeMethod(
        this, [name, asked] { name->setText(asked); }, Qt::QueuedConnection);
}

void PrintDialog::accept() {
    QPrintDialog::accept();
    if (!m_asked.isEmpty()) printer()->setOutputFileName(m_asked);
    m_asked.clear();
}

// The print dialog on the printer: true when the user chose to print.
bool PictureServices::defaultPrinterChoice(QPrinter& printer, QWidget* parent) {
    PrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
