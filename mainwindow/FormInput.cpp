#include "mainwindow/FormInput.h"

#include "mainwindow/unit1.h"
#include "platform/Conversions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>

#include <algorithm>

std::string FormFields::text(PassField field) const {
    return edit(field)->text().toStdString();
}

void FormFields::setText(PassField field, const std::string& text) {
    edit(field)->setText(QString::fromStdString(text));
}

bool FormFields::manual() const {
    return m_form.CheckBox1->isChecked();
}

QLineEdit* FormFields::edit(PassField field) const {
    switch (field) {
    case PassField::suradnicaX:
        return m_form.suradnicaX;
    case PassField::suradnicaY:
        return m_form.suradnicaY;
    case PassField::uhol:
        return m_form.uhol;
    case PassField::dlzkaKroku:
        return m_form.dlzkaKroku;
    case PassField::uholDolava:
        return m_form.uholDolava;
    case PassField::uholDoprava:
        break;
    }
    return m_form.uholDoprava;
}

namespace {
// What an invalid manual field accepts, with an example.
QString acceptedText(bool step) {
    const QString separator = QString::fromStdString(DefaultFormatSettings.DecimalSeparator);
    const QString example = step ? "0.1" : "0.06";
    QString text = step ? "Dĺžka kroku v pixeloch: " : "Uhol otočenia v stupňoch: ";
    if (separator == ".") return text + "desatinné číslo s bodkou, napríklad " + example;
    return text + "desatinné číslo s bodkou alebo s „" + separator + "“, napríklad " + example +
           " alebo " + QString(example).replace(".", separator);
}

// What a line edit leaves for its text, as it works it out when it paints:
// the style's contents rectangle, less the text margins and its own 2 pixels
// a side, less one pixel and the cursor's.
int roomForText(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect r = edit->style()
                        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                        .marginsRemoved(edit->textMargins());
    return r.width() - 2 * 2 - 2;
}
} // namespace

void markInvalid(QLineEdit* edit, bool step) {
    edit->setStyleSheet("QLineEdit { border: 2px solid #d01010; }");
    edit->setToolTip(acceptedText(step));
    edit->setProperty("invalidMark", true);
}

bool markedInvalid(const QLineEdit* edit) {
    return edit->property("invalidMark").toBool();
}

void clearMark(QLineEdit* edit) {
    if (!markedInvalid(edit)) return;
    edit->setStyleSheet(QString());
    edit->setToolTip(QString());
    edit->setProperty("invalidMark", false);
}

void fitText(QLineEdit* edit, const QStringList& texts) {
    QFont font = edit->font();
    auto widest = [&] {
        const QFontMetrics metrics(font);
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, metrics.horizontalAdvance(t));
        return w;
    };
    if (widest() <= roomForText(edit)) return;
    edit->setTextMargins(-2, 0, -2, 0);
    // Narrower letters of the same height first, as legible as the labels';
    // a smaller font only where even the narrowest do not fit.
    for (int stretch = QFont::Unstretched; widest() > roomForText(edit) && stretch > 50;) {
        stretch -= 5;
        font.setStretch(stretch);
    }
    while (widest() > roomForText(edit) && font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    if (font != edit->font()) edit->setFont(font);
}

QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir()) return {};
    return path;
}
