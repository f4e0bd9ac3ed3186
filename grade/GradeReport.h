#pragma once

#include "grade/Grading.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

// The class on one page: a self-contained HTML file in Slovak (the
// pictures inlined), one row a student, the class's summary on top.
std::string classPage(const std::vector<Graded>& graded, const QImage& reference,
                      const QString& referenceName);
// The same for a spreadsheet: a header and a row a student, numbers with a
// point, fields quoted as RFC 4180 has them.
std::string classTable(const std::vector<Graded>& graded);
