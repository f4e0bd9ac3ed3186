// The script of a listening program's session: every line kind read, every
// line that is none refused with its number and why, and what the window
// records read back as the same session.
#include "program/EventScript.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {
using Kind = SessionEvent::Kind;

SessionEvent key(const char* name, int line) {
    SessionEvent e = SessionEvent::of(Kind::key, name);
    e.line = line;
    return e;
}
SessionEvent click(double x, double y, int line) {
    SessionEvent e = SessionEvent::of(Kind::click);
    e.x = x, e.y = y, e.line = line;
    return e;
}
SessionEvent wait(std::int64_t ms, int line) {
    SessionEvent e = SessionEvent::of(Kind::wait);
    e.milliseconds = ms, e.line = line;
    return e;
}
SessionEvent answer(const char* text, int line) {
    SessionEvent e = SessionEvent::of(Kind::answer, QString::fromUtf8(text));
    e.line = line;
    return e;
}
} // namespace

TEST(EventScript, ReadsEveryKindOfLineWithCommentsAndBlankLines) {
    const std::string script = "# a session\n"
                               "key Left            # a key\n"
                               "\n"
                               "  click 300 200\r\n"
                               "click 10.5 -3\n"
                               "wait 250\n"
                               "\twait 0\n"
                               "answer 7\n"
                               "answer 2,5\n"
                               "answer C# a jazyk\n"
                               "answer\n"
                               "key a\n"
                               "key F1\n";
    const std::vector<SessionEvent> expected{
        key("Left", 2), click(300, 200, 4), click(10.5, -3, 5), wait(250, 6),
        wait(0, 7),     answer("7", 8),     answer("2,5", 9),   answer("C# a jazyk", 10),
        answer("", 11), key("a", 12),       key("F1", 13)};
    EXPECT_EQ(readSession(script), expected);
}

TEST(EventScript, RefusesALineThatIsNoEventWithItsNumberAndWhy) {
    struct Case {
        const char* line;
        const char* said;
    };
    for (const Case& c :
         {Case{"press Left", "„press“ nie je udalosť"}, Case{"Key Left", "„Key“ nie je udalosť"},
          Case{"key", "za „key“ patrí názov jedného klávesu"},
          Case{"key Left Right", "za „key“ patrí názov jedného klávesu"},
          Case{"key Lefft", "„Lefft“ nie je názov klávesu"},
          Case{"key Ctrl+A", "„Ctrl+A“ nie je názov klávesu"},
          Case{"click 300", "za „click“ patria dve čísla"},
          Case{"click 300 200 1", "za „click“ patria dve čísla"},
          Case{"click 3,5 200", "za „click“ patria dve čísla"},
          Case{"click nan 200", "za „click“ patria dve čísla"},
          Case{"click 1e999 2", "za „click“ patria dve čísla"},
          Case{"wait", "za „wait“ patrí počet milisekúnd"},
          Case{"wait -1", "za „wait“ patrí počet milisekúnd"},
          Case{"wait 2.5", "za „wait“ patrí počet milisekúnd"},
          Case{"wait 99999999999999999999", "za „wait“ patrí počet milisekúnd"}}) {
        try {
            readSession(std::string("key Up\n# fine\n") + c.line + "\nkey Up\n");
            ADD_FAILURE() << c.line;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line(), 3) << c.line;
            EXPECT_TRUE(error.reason().startsWith(QString::fromUtf8(c.said)))
                << c.line << ": " << error.reason().toStdString();
        }
    }
}

TEST(EventScript, KeysAreNamedAsQtSpellsThemLettersInLowerCase) {
    struct Case {
        const char* given;
        const char* name; // nullptr: no key
    };
    for (const Case& c : {Case{"Left", "Left"}, Case{"left", "Left"}, Case{"Space", "Space"},
                          Case{"Return", "Return"}, Case{"F1", "F1"}, Case{"a", "a"},
                          Case{"A", "a"}, Case{"7", "7"}, Case{"+", "+"}, Case{"Esc", "Esc"},
                          Case{"", nullptr}, Case{"Lefft", nullptr}, Case{"Ctrl+A", nullptr},
                          Case{"Left Right", nullptr}, Case{"Shift", nullptr}}) {
        const std::optional<QString> name = keyName(QString::fromUtf8(c.given));
        if (!c.name)
            EXPECT_FALSE(name) << c.given;
        else
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.given;
    }
    // A key pressed is named as onKey names it, Shift or not.
    EXPECT_EQ(keyNameOf(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A")), "a");
    EXPECT_EQ(keyNameOf(QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier)), "Left");
    EXPECT_EQ(keyNameOf(QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ")), "Space");
    EXPECT_EQ(keyNameOf(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier)), "");
}

TEST(EventScript, AWrittenSessionReadsBackAsTheSameSession) {
    const std::vector<SessionEvent> session{
        key("Left", 0), wait(120, 0),    click(0.1, 659, 0),        answer("2.5", 0),
        wait(1, 0),     key("Space", 0), answer("Zuzka a Jožko", 0)};
    std::vector<SessionEvent> read = readSession(writeSession(session));
    for (SessionEvent& e : read)
        e.line = 0;
    EXPECT_EQ(read, session);
    // A wait of no time is no line.
    EXPECT_EQ(writeSession({wait(0, 0), key("a", 0)}), "key a\n");
}
