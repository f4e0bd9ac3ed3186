#include "mainwindow/RulesText.h"

#include "platform/ShownName.h"

#include "lsystem/Figure.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"

#include <QStringList>

#include <cmath>
#include <map>

namespace {

// A decimal number as the window's fields take it; a finite value.
std::optional<double> number(const QString& text) {
    double value = 0;
    int code = 0;
    try {
        ValField(text.toStdString(), value, code);
    } catch (const EOverflow&) {
        return std::nullopt;
    }
    // A non-zero code means the text did not parse. Infinity and NaN are refused here too, so
    // callers can compare the value without further checks.
    if (code != 0 || !std::isfinite(value)) return std::nullopt;
    return value;
}
// Asked only once a field has been refused, to choose between two messages. A unit of -1 parses
// without overflow, so it is told to be positive, not that it is too large.
bool tooLarge(const QString& text) {
    double value = 0;
    int code = 0;
    try {
        ValField(text.toStdString(), value, code);
    } catch (const EOverflow&) {
        return true;
    }
    return false;
}

// The first character of a text, whole: a letter beyond the basic plane is
// two halves in a QString.
QString firstCharacter(const QString& text) {
    // The size is tested first because text[1] must exist. An empty text gives an empty result.
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return text.left(2);
    return text.left(1);
}

// What is wrong with the brackets of a text, or nothing.
QString bracketError(const QString& text) {
    // The result is empty when the brackets pair, which is what callers test for.
    switch (lsystem::bracketsOf(text.toStdString())) {
    case lsystem::Brackets::closesUnopened:
        return "Zátvorka ] nemá pár.";
    case lsystem::Brackets::leftOpen:
        return "Zátvorka [ nie je zatvorená.";
    case lsystem::Brackets::paired:
        break;
    }
    return QString();
}

} // namespace

RulesReading readRules(const RulesFields& f) {
    RulesReading r;
    lsystem::Description d;
    d.width = f.areaWidth;
    d.height = f.areaHeight;
    d.axiom = f.axiom.toStdString();
    r.axiom = f.axiom.isEmpty() ? "Začiatok je prázdny." : bracketError(f.axiom);
    const QStringList lines = f.rules.split('\n');
    std::map<QChar, int> heads; // the line of each letter's rule
    // Stops at the first bad line, so the rules have one message at most. Blank lines are skipped
    // but still counted, to keep the numbers those the user sees in the field.
    for (int i = 0; i < lines.size() && r.rules.isEmpty(); ++i) {
        const QString rule = lines[i].trimmed();
        if (rule.isEmpty()) continue;
        const QString where = QString("Riadok %1: ").arg(i + 1);
        switch (lsystem::ruleFormOf(rule.toStdString())) {
        case lsystem::RuleForm::notARule:
            r.rules = where + "pravidlo je písmeno, „=“ a to, čím sa písmeno nahradí, "
                              "napríklad F=F+F--F+F.";
            break;
        case lsystem::RuleForm::notALetter:
            r.rules =
                where +
                QString("„%1“ nie je písmeno, ktoré sa dá nahradiť.").arg(firstCharacter(rule));
            break;
        case lsystem::RuleForm::rule:
            if (const QString brackets = bracketError(rule.mid(2)); !brackets.isEmpty()) {
                r.rules = where + brackets;
            } else if (const auto first = heads.find(rule[0]); first != heads.end()) {
                // A second rule would silently replace the first.
                r.rules = where + QString("druhé pravidlo pre písmeno „%1“; prvé je na riadku %2.")
                                      .arg(rule[0])
                                      .arg(first->second);
            } else {
                heads.emplace(rule[0], i + 1);
                try {
                    // The engine may still refuse a rule of the right form; its text is then shown
                    // after the line number instead of leaving this function as an exception.
                    lsystem::addRule(d, rule.toStdString());
                } catch (const lsystem::BadInput& bad) {
                    r.rules = where + QString::fromStdString(bad.what());
                }
            }
            break;
        }
    }
    const auto turn = number(f.turn);
    // Any finite turn is accepted, zero and negative ones included, unlike the unit and the
    // segment.
    if (!turn) r.turn = tooLarge(f.turn) ? "Uhol je príliš veľký." : "Uhol nie je číslo.";
    const auto unit = number(f.unit);
    if (!(unit && *unit > 0))
        r.unit = tooLarge(f.unit) ? "Jednotka je príliš veľká." : "Jednotka musí byť kladné číslo.";
    const auto segment = number(f.segment);
    const bool segmentGiven = segment && *segment > 0;
    // When the figure is fitted to the area, the segment may be empty or malformed without a
    // message.
    if (!f.fit && !segmentGiven)
        r.segment = tooLarge(f.segment) ? "Dĺžka úsečky je príliš veľká."
                                        : "Dĺžka úsečky musí byť kladné číslo.";
    // Past this return turn and unit surely hold values, since a missing one has left its message;
    // that is why they are dereferenced below without a test.
    if (!r.axiom.isEmpty() || !r.rules.isEmpty() || !r.turn.isEmpty() || !r.unit.isEmpty() ||
        !r.segment.isEmpty())
        return r;
    d.turn = *turn;
    d.unit = *unit;
    // A valid segment is passed on even when fitting; otherwise the description keeps its default.
    if (segmentGiven) d.segment = *segment;
    d.depth = f.depth;
    d.fit = f.fit;
    d.returnWalk = f.returnWalk;
    r.description = d;
    return r;
}

RulesRefusal refusalOf(lsystem::BadInput::Reason reason, int depth, const QString& engineText) {
    using Reason = lsystem::BadInput::Reason;
    // The limit is that of a default description, which readRules leaves unchanged; a job given
    // another maxLetters would make these messages wrong.
    const QString limit = grouped(lsystem::Description().maxLetters);
    RulesRefusal r;
    using Field = RulesRefusal::Field;
    // The engine's own words stay where a case below sets none, as for Reason::other. Cases that
    // set no field leave the one RulesRefusal starts with.
    r.text = engineText;
    switch (reason) {
    case Reason::nesting:
        r.text = QString("Zátvorky sú vnorené príliš hlboko pre hĺbku %1.").arg(depth);
        break;
    // Both limits get the same sentence, since for the user the remedy is a smaller depth either
    // way.
    case Reason::letters:
    case Reason::symbols:
        r.text = QString("Pri hĺbke %1 by mal obrázok viac ako %2 písmen.").arg(depth).arg(limit);
        break;
    case Reason::doesNotFit:
        r.field = Field::segment;
        r.text = "Obrázok sa na plochu nevojde ani s úsečkou jedného kroku.";
        break;
    case Reason::segmentTooShort:
        r.field = Field::segment;
        r.text = "Úsečka je kratšia ako pol kroku: nenakreslila by nič.";
        break;
    case Reason::segmentLetters:
        r.field = Field::segment;
        r.text = QString("Jedna úsečka by mala viac ako %1 písmen.").arg(limit);
        break;
    case Reason::turnLetters:
        r.field = Field::turn;
        r.text = QString("Jedno otočenie by malo viac ako %1 písmen.").arg(limit);
        break;
    case Reason::unitTooSmall:
        r.field = Field::unit;
        r.text = QString("Jednotka je príliš malá: jedno otočenie by malo viac ako %1 písmen.")
                     .arg(limit);
        break;
    case Reason::other:
        break;
    }
    return r;
}

QString rulesReport(const lsystem::Outline& outline, std::optional<double> angle, double unit,
                    int areaWidth, int areaHeight) {
    const lsystem::Figures& f = outline.figures;
    QStringList lines;
    lines << QString("Písmen: %1.").arg(grouped(f.path.letters));
    switch (f.returnWalk) {
    case lsystem::Figures::Return::notNeeded:
        lines << "Obrázok sa sám vracia na začiatok.";
        break;
    case lsystem::Figures::Return::added:
        lines << QString("Obrázok sa vracia na začiatok spätnou cestou (%1 písmen).")
                     .arg(grouped(f.returnLetters));
        break;
    case lsystem::Figures::Return::open:
        // An end nearer to the start than closeEnough counts as a return, so a rounding error in
        // the walk is not reported as an open figure.
        lines << (f.openEnd < lsystem::Figure::closeEnough
                      ? QString("Obrázok sa sám vracia na začiatok.")
                      : QString("Obrázok sa nevracia na začiatok."));
        break;
    }
    // The path's end is an offset from the centre. In an 800 by 600 area an end at 10.4, -20 is
    // reported as 410, 280.
    lines << QString("Končí v bode %1, %2 plochy.")
                 .arg(std::llround(areaWidth / 2.0 + f.path.x))
                 .arg(std::llround(areaHeight / 2.0 + f.path.y));
    // The worker delivers the angle after the outline, so a report made in between says that the
    // search is still going on.
    if (!angle) {
        lines << "Automatický režim: hľadám uhol…";
    } else {
        const QString shown = QString::fromStdString(FloatToStr(*angle));
        // The tolerance lets an angle that differs from the unit only by rounding count as the
        // unit itself.
        lines << (std::abs(*angle - unit) < 1e-12
                      ? QString("Automatický režim zvolí uhol %1, jednotku.").arg(shown)
                      : QString("Automatický režim zvolí uhol %1, nie jednotku: nakreslí "
                                "iný obrázok.")
                            .arg(shown));
    }
    // Finer squares than a pixel of the area are finer than the preview's.
    if (outline.cell > 1)
        lines << QString("Ukážka je zjednodušená: body v jednom štvorci %1 × %1 pixelov sú "
                         "spojené do jedného.")
                     .arg(outline.cell);
    return lines.join('\n');
}
