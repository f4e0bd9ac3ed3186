#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Image.h"
#include "turtle/RobotUnit.h"

#include "RasterHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The binding's failures end the program, so each runs in a child process;
// the tests' application writes its messages to standard error.
TEST(BindingDeathTest, NoFormAtAllEndsTheProgram) {
    EXPECT_EXIT({ TRobot robot; }, ::testing::ExitedWithCode(1),
                "\\[binding_tests\\] vadná aplikácia - Robot nenašiel formulár");
}

TEST(BindingDeathTest, AFormWithoutAnImageEndsTheProgram) {
    EXPECT_EXIT(
        {
            TForm* form;
            Application->CreateForm(form);
            new QWidget(form);
            TRobot robot(1, 2, 3);
        },
        ::testing::ExitedWithCode(1),
        "\\[binding_tests\\] vadná aplikácia - Robot nenašiel grafickú plochu");
}

// A form that makes a robot while it is being created: there is no main
// window yet, but the form already belongs to the application.
class FormThatDrawsAtCreation : public TForm {
public:
    FormThatDrawsAtCreation() {
        image = new TImage(this);
        image->setGeometry(0, 0, 30, 20);
        TRobot robot;
        startX = robot.X();
        foundMainForm = Application->MainForm() != nullptr;
    }
    TImage* image;
    double startX = 0;
    bool foundMainForm = true;
};

TEST(Binding, FindsTheFirstImageOfTheFormAndWhitensIt) {
    FormThatDrawsAtCreation* form;
    Application->CreateForm(form);
    EXPECT_FALSE(form->foundMainForm);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_EQ(MYIMAGE, &form->image->surface());
    EXPECT_EQ(form->startX, 15);
    EXPECT_TRUE(form->DoubleBuffered);
    EXPECT_EQ(form->image->picture().size(), QSize(30, 20));
    EXPECT_TRUE(inkedPixels(form->image->picture()).empty());

    // Later robots keep that binding, whatever other forms come.
    FormThatDrawsAtCreation second;
    EXPECT_EQ(MYIMAGE, &form->image->surface());
    EXPECT_FALSE(second.image->hasCanvas());
}

} // namespace
