#include "FormFixture.h"

#include "platform/Conversions.h"

#include <QApplication>

#include <cstdlib>

namespace {

using AutomaticPass = FormTest;

// A ring of `circles` circles through the start, each closing after 360 /
// angle left turns, so the whole path closes for that angle only.
std::string rosette(int turnsPerCircle, int circles) {
    const std::string circle = repeat("FFL", turnsPerCircle);
    return repeat(circle + repeat("L", turnsPerCircle / circles), circles);
}

TEST_F(AutomaticPass, NothingToReplayKeepsTheFirstCandidate) {
    for (const char* commands : {"", "abc xyz\r\n", "FFFF"}) {
        useFile(commands);
        click();
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(fieldTexts(),
                  (std::vector<std::string>{"524", "330", local("0.05"), local("0.05"), "0"}))
            << '"' << commands << '"';
    }
}

TEST_F(AutomaticPass, FindsTheAngleAtWhichTheFigureCloses) {
    struct Case {
        std::string commands;
        const char* angle;
    } cases[] = {
        {rosette(6000, 4), "0.06"},  // 6000 x 0.06 = 360
        {rosette(5000, 5), "0.072"}, // 5000 x 0.072 = 360
        {example("ZAda.txt"), "0.06"},
        {example("stvorce-0.05.txt"), "0.05"},
        {example("patuholniky-0.072.txt"), "0.072"},
    };
    for (const Case& c : cases) {
        useFile(c.commands);
        click();
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(fieldTexts(),
                  (std::vector<std::string>{"524", "330", local(c.angle), local(c.angle), "0"}));
    }
}

TEST_F(AutomaticPass, DrawsWithTheAngleFoundAndLeavesNoTrialPaths) {
    useFile(rosette(6000, 3));
    click();
    ASSERT_EQ(form->uholDolava->text().toStdString(), local("0.06"));
    const QImage automatic = picture().copy();
    EXPECT_GT(inkedPixels(automatic).size(), 1000u);

    // The same file drawn by hand with that angle from the centre.
    manual("0.1", "0.06", "0.06");
    start("524", "330", "0");
    click();
    EXPECT_EQ(picture(), automatic);
}

TEST_F(AutomaticPass, KeepsTheTypedStartAndLeavesTheCentreForTheNextPass) {
    useFile(rosette(6000, 3));
    start("300", "250", "90");
    click();
    EXPECT_EQ(fieldTexts(),
              (std::vector<std::string>{"524", "330", local("0.06"), local("0.06"), "0"}));
    const QImage fromTypedStart = picture().copy();
    click(); // now from the centre the first pass wrote
    const QImage fromCentre = picture().copy();
    EXPECT_NE(fromTypedStart, fromCentre);

    manual("0.1", "0.06", "0.06");
    start("300", "250", "90");
    click();
    EXPECT_EQ(picture(), fromTypedStart);
    start("524", "330", "0");
    click();
    EXPECT_EQ(picture(), fromCentre);
}

TEST_F(AutomaticPass, NoCandidateWithin1000PixelsStillPicksTheNearest) {
    // Out 1500 pixels, a turn of about 180 degrees, back 400: every candidate
    // ends more than 1000 pixels away, 0.065 (a turn of 179.985) the nearest.
    useFile(repeat("F", 15000) + repeat("L", 2769) + repeat("F", 4000));
    click();
    EXPECT_EQ(fieldTexts(),
              (std::vector<std::string>{"524", "330", local("0.065"), local("0.065"), "0"}));
}

// The calibration writes the user's separator, and the manual mode reads
// back what it wrote: the same picture, no error.
TEST_F(AutomaticPass, CommaLocaleManualModeReadsTheAnglesItWrote) {
    const auto saved = DefaultFormatSettings;
    DefaultFormatSettings.DecimalSeparator = ",";
    useFile(rosette(6000, 3));
    click();
    EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"524", "330", "0,06", "0,06", "0"}));
    const QImage automatic = picture().copy();
    form->CheckBox1->setChecked(true);
    form->dlzkaKroku->setText("0,1");
    click();
    EXPECT_FALSE(inkedPixels(picture()).empty());
    EXPECT_EQ(picture(), automatic);
    EXPECT_TRUE(errors.empty());
    // The point stays valid, and the rest of the grammar stays as it was.
    for (const char* text : {"0.06", "0,06", "6e-2", "6,0e-2"}) {
        form->uholDolava->setText(text);
        form->uholDoprava->setText(text);
        click();
        EXPECT_EQ(picture(), automatic) << text;
    }
    for (const char* text : {"0,0,6", "0.0,6", ",", "0;06"}) {
        form->uholDolava->setText(text);
        click();
        EXPECT_TRUE(inkedPixels(picture()).empty()) << text;
    }
    DefaultFormatSettings = saved;
}

// Under a locale that writes a point, a comma is no number.
TEST_F(AutomaticPass, PointLocaleManualModeRefusesAComma) {
    const PointLocale point;
    useFile(rosette(6000, 3));
    manual("0,1", "0.06", "0.06");
    click();
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_TRUE(errors.empty());
}

TEST(RegionalSettingsDeathTest, TheSeparatorIsReadFromTheUsersLocaleAtStart) {
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    for (auto [locale, separator] : {std::pair{"sk_SK.UTF-8", ","}, std::pair{"C", "."}}) {
        setenv("LC_ALL", locale, 1);
        EXPECT_EXIT(std::exit(DefaultFormatSettings.DecimalSeparator == separator ? 0 : 3),
                    ::testing::ExitedWithCode(0), "")
            << locale;
    }
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(AutomaticPass, MissingFileLeavesEveryFieldAsItWas) {
    FILENAME = dir.path("missing.txt");
    start("100", "100", "0");
    const auto before = fieldTexts();
    click();
    EXPECT_EQ(errors, std::vector<std::string>{"File not found."});
    EXPECT_EQ(fieldTexts(), before);
    EXPECT_TRUE(inkedPixels(picture()).empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
