#pragma once

#include "pass/PassFields.h"

#include <QStringList>

#include <string>

class QLineEdit;
class QMimeData;
class TForm1;

// The pass reads and writes the window's own fields.
class FormFields : public PassFields {
public:
    explicit FormFields(TForm1& form) : m_form(form) {}
    std::string text(PassField field) const override;
    void setText(PassField field, const std::string& text) override;
    bool manual() const override;
    QLineEdit* edit(PassField field) const;

private:
    TForm1& m_form;
};

// A red frame and what the field accepts (a step or an angle), until
// clearMark.
void markInvalid(QLineEdit* edit, bool step);
bool markedInvalid(const QLineEdit* edit);
void clearMark(QLineEdit* edit);

// The designed edits are narrow for today's fonts. Where the widest text
// the program itself puts in an edit does not fit, the edit first gives up
// its inner margin of 2 pixels a side, then takes a font just small enough.
void fitText(QLineEdit* edit, const QStringList& texts);

// The one local file, not a folder, that a drop carries; empty otherwise.
QString droppedFile(const QMimeData* data);
