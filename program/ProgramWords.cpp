#include "program/ProgramWords.h"

#include "platform/Conversions.h"
#include "platform/DesktopStart.h"
#include "platform/Errors.h"
#include "platform/Memory.h"
#include "platform/ShownName.h"

#include <stdexcept>

namespace programWords {

namespace {
// "1 operácia", "3 operácie", "5 operácií".
QString operationsText(std::uint64_t n) {
    const char* word = n == 1 ? "operácia" : n >= 2 && n <= 4 ? "operácie" : "operácií";
    return QString("%1 %2").arg(grouped(n), QString::fromUtf8(word));
}

QString bytes(std::uint64_t n) {
    return QString::fromStdString(bytesText(n));
}

// What an error means for the numbers a program gives its robot.
QString meaning(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EInvalidOp& e) {
        return QString::fromUtf8("číslo, ktoré robot dostal, nie je konečné alebo je príliš "
                                 "veľké pre súradnicu (%1). Skontrolujte jeho výpočet, "
                                 "napríklad delenie nulou")
            .arg(QString::fromUtf8(e.what()));
    } catch (const EOverflow& e) {
        return QString::fromUtf8("výsledok výpočtu je príliš veľký (%1). Skontrolujte "
                                 "čísla, ktoré robot dostal")
            .arg(QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        return QString::fromUtf8("programu došla pamäť");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString::fromUtf8("výnimka, ktorú program nezachytil");
    }
}
} // namespace

QString stillDrawing(const QString& program, std::uint64_t operations) {
    return QString::fromUtf8("Program %1 ešte kreslí: %2 · Esc zastaví")
        .arg(program, operationsText(operations));
}

QString stopped(const QString& program, std::uint64_t operations) {
    return QString::fromUtf8("Program %1 je zastavený klávesom Esc po %2. Okno ukazuje, čo "
                             "dovtedy nakreslil; zatvorením okna sa program skončí.")
        .arg(program, operations == 1
                          ? QString::fromUtf8("1 operácii")
                          : QString::fromUtf8("%1 operáciách").arg(grouped(operations)));
}

QString failed(const QString& program, const std::exception_ptr& error, const QString& call,
               std::uint64_t operation) {
    const QString where = call.isEmpty() ? QString()
                                         : QString::fromUtf8(" v operácii %1 (%2. operácia robota)")
                                               .arg(call, grouped(operation));
    return QString::fromUtf8("Program %1 zastavila chyba%2: %3. Obrázok ukazuje, čo program "
                             "dovtedy nakreslil.")
        .arg(program, where, meaning(error));
}

QString outside(const QString& program) {
    return QString::fromUtf8("Obrázok programu %1 je celý mimo plochy: robot kreslil mimo "
                             "nej. Plocha má súradnice od ľavého horného rohu, x doprava a y "
                             "dole.")
        .arg(program);
}

QString timelineCut(std::uint64_t kept, std::uint64_t all, std::uint64_t budget) {
    return QString::fromUtf8("Časová os ukazuje prvých %1 z %2: ďalšie sa nezmestili do "
                             "pamäte pre kreslenie programu (%3). Na konci osi je celý "
                             "obrázok.")
        .arg(grouped(kept), operationsText(all), bytes(budget));
}

QString noDisplay() {
    return QString::fromUtf8(programWithoutDesktop) +
           QString::fromUtf8("; ROBOT_OUTPUT=SÚBOR.png zapíše obrázok aj bez neho");
}

QString cannotWrite(const std::string& path, const std::string& reason) {
    return QString::fromUtf8("obrázok sa nedá zapísať do %1: %2")
        .arg(QString::fromLocal8Bit(path.c_str()), QString::fromLocal8Bit(reason.c_str()));
}

QString runNeverReached(bool output) {
    return QString::fromUtf8("program sa skončil bez okno.Run(), preto %1. Na koniec funkcie "
                             "main napíšte: return okno.Run();")
        .arg(output ? QString::fromUtf8("sa obrázok nezapísal")
                    : QString::fromUtf8("sa okno neukázalo"));
}

QString outputIsTheProgram(const std::string& path) {
    return QString::fromUtf8("ROBOT_OUTPUT=%1 je samotný program: obrázok by ho prepísal. "
                             "Zvoľte iný súbor, napríklad %1.png")
        .arg(QString::fromLocal8Bit(path.c_str()));
}

QString outputKind(const std::string& path) {
    return QString::fromUtf8("ROBOT_OUTPUT=%1: obrázok sa zapisuje ako PNG, SVG alebo GIF; "
                             "meno súboru má končiť .png, .svg alebo .gif")
        .arg(QString::fromLocal8Bit(path.c_str()));
}

QString animationTooLarge(int width, int height, std::uint64_t needed, std::uint64_t available) {
    return QString::fromUtf8("animácia plochy %1 x %2 pixelov potrebuje %3 pamäte, viac ako "
                             "%4, ktoré sú k dispozícii; zmenšite plochu alebo zapíšte obrázok "
                             "ako .png")
        .arg(width)
        .arg(height)
        .arg(bytes(needed), bytes(available));
}

QString areaSize(int width, int height) {
    return QString::fromUtf8("TRobotWindow: plocha má 1 až 16384 pixelov na šírku aj na výšku, "
                             "nie %1 x %2")
        .arg(width)
        .arg(height);
}

QString secondWindow() {
    return QString::fromUtf8(
        "TRobotWindow: program má jedno okno; druhé TRobotWindow nevytvárajte");
}

QString noSuchKey(const std::string& key) {
    return QString::fromUtf8("TRobotWindow::onKey: „%1“ nie je názov klávesu; píše sa, ako ho "
                             "píše Qt: \"Left\", \"Right\", \"Up\", \"Down\", \"Space\", "
                             "\"Return\", \"F1\", písmeno \"a\" alebo číslica \"7\"")
        .arg(QString::fromStdString(key));
}

QString escapeKey() {
    return QString::fromUtf8("TRobotWindow::onKey: kláves Esc zastavuje kreslenie programu, "
                             "preto naň program čakať nemôže; vyberte iný kláves");
}

QString timerPeriod(int milliseconds) {
    return QString::fromUtf8("TRobotWindow::onTimer: čas %1 ms nie je kladný; časovač potrebuje "
                             "aspoň 1 milisekundu, napríklad okno.onTimer(100, ...)")
        .arg(milliseconds);
}

QString otherThread(const char* what) {
    return QString::fromUtf8("TRobotWindow::%1: okno sa ovláda iba vo vlákne, v ktorom vzniklo; "
                             "volajte to z toho vlákna, napríklad z funkcie main")
        .arg(QString::fromLatin1(what));
}

QString notANumber(const QString& answer) {
    const QString example = QString::fromUtf8("napríklad 5 alebo 2") +
                            QString::fromStdString(DefaultFormatSettings.DecimalSeparator) + "5";
    if (answer.trimmed().isEmpty())
        return QString::fromUtf8("Odpoveď je prázdna: napíšte číslo, %1.").arg(example);
    return QString::fromUtf8("„%1“ nie je číslo: napíšte ho číslicami, %2.")
        .arg(answer.trimmed(), example);
}

QString scriptRefused(const std::string& path, int line, const QString& reason) {
    return QString::fromUtf8("ROBOT_EVENTS %1, riadok %2: %3. Program sa nespustil.")
        .arg(shownName(QString::fromStdString(path)))
        .arg(line)
        .arg(reason);
}

QString scriptUnreadable(const std::string& path, const std::string& reason) {
    return QString::fromUtf8("ROBOT_EVENTS %1 sa nedá prečítať: %2. Program sa nespustil.")
        .arg(shownName(QString::fromStdString(path)), QString::fromStdString(reason));
}

QString recordIsNot(const std::string& path, const QString& what) {
    return QString::fromUtf8("ROBOT_RECORD %1 je %2: záznam by ho prepísal. Zvoľte iný súbor.")
        .arg(shownName(QString::fromStdString(path)), what);
}

QString unansweredQuestion(const QString& question, const QString& byDefault) {
    return QString::fromUtf8("otázka „%1“ nemá odpoveď (bez okna ju dáva riadok answer v "
                             "ROBOT_EVENTS): platí predvolená %2")
        .arg(question, byDefault);
}

QString answerNotANumber(int line, const QString& reason) {
    return QString::fromUtf8("ROBOT_EVENTS, riadok %1: %2 Otázka sa pýta znova.")
        .arg(line)
        .arg(reason);
}

QString answersLeft(std::size_t count, int firstLine) {
    return QString::fromUtf8("ROBOT_EVENTS: %1 nevzala žiadna otázka (prvá na riadku %2)")
        .arg(count == 1 ? QString::fromUtf8("odpoveď answer")
                        : QString::fromUtf8("%1 odpovedí answer").arg(count))
        .arg(firstLine);
}

QString recordNotWritten(const QString& reason) {
    return QString::fromUtf8("záznam udalostí (ROBOT_RECORD) sa nezapísal: %1").arg(reason);
}

} // namespace programWords
