#include "mainwindow/PicturePrint.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {
PrinterChooser& printerChooser() {
    static PrinterChooser chooser;
    return chooser;
}
} // namespace

bool printPicture(QPrinter& printer, const QImage& picture) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Lines on white: no lossy compression blurring them.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(page.x() + (page.width() - size.width()) / 2,
                       page.y() + (page.height() - size.height()) / 2, size.width(), size.height());
    painter.drawImage(target, picture);
    return painter.end();
}

bool choosePrinter(QPrinter& printer, QWidget* parent) {
    if (printerChooser()) return printerChooser()(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void setPrinterChooser(PrinterChooser chooser) {
    printerChooser() = std::move(chooser);
}
