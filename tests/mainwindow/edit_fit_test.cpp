// Every text the fields are given shows whole, none scrolled out of sight.
#include "FormFixture.h"

#include "platform/Conversions.h"

#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// What a line edit leaves for its text, worked out as it paints: the
// style's contents rectangle less the text margins and its own margin of 2.
// The style option comes from a twin of the edit, made to read it.
struct EditProbe : QLineEdit {
    using QLineEdit::initStyleOption;
};

int roomForText(QLineEdit* edit) {
    EditProbe twin;
    twin.setFont(edit->font());
    twin.setFrame(edit->hasFrame());
    twin.setTextMargins(edit->textMargins());
    twin.resize(edit->size());
    QStyleOptionFrame option;
    twin.initStyleOption(&option);
    const QRect r = edit->style()
                        ->subElementRect(QStyle::SE_LineEditContents, &option, &twin)
                        .marginsRemoved(edit->textMargins());
    return r.width() - 2 * 2;
}

// The width the edit scrolls beyond: the text, one pixel and the cursor.
int widthUsed(QLineEdit* edit, const QString& text) {
    return edit->fontMetrics().horizontalAdvance(text) + 1 + 1;
}

using EditFit = FormTest;

TEST_F(EditFit, EveryTextTheFieldsAreGivenShowsWhole) {
    std::vector<std::pair<QLineEdit*, QString>> cases = {
        {form->dlzkaKroku, "0.1"}, {form->uholDolava, "1"},   {form->uholDoprava, "1"},
        {form->suradnicaX, "x"},   {form->suradnicaY, "y"},   {form->uhol, "uhol"},
        {form->suradnicaX, "524"}, {form->suradnicaY, "330"}, {form->uhol, "0"},
    };
    const std::string saved = DefaultFormatSettings.DecimalSeparator;
    for (std::string separator : {".", ","}) {
        DefaultFormatSettings.DecimalSeparator = std::move(separator);
        for (int i = 50; i <= 80; ++i) {
            const QString angle = QString::fromStdString(FloatToStr(i / 1000.0));
            cases.push_back({form->uholDolava, angle});
            cases.push_back({form->uholDoprava, angle});
        }
    }
    DefaultFormatSettings.DecimalSeparator = saved;
    for (const auto& [edit, text] : cases) {
        edit->setText(text);
        EXPECT_LE(widthUsed(edit, text), roomForText(edit))
            << edit->objectName().toStdString() << " '" << text.toStdString() << "'";
    }
}

// Whole, and as legible as the labels beside them: letters as tall as the
// labels', narrower where they must be.
TEST_F(EditFit, TheAnglesAreAsTallAsTheLabels) {
    const int labels = QFontMetrics(form->Label2->font()).capHeight();
    for (QLineEdit* edit : {form->uholDolava, form->uholDoprava, form->dlzkaKroku}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_GE(QFontMetrics(edit->font()).capHeight(), labels);
    }
}

} // namespace
