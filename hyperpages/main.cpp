#include "hyperpages/Unit0.h"
#include "hyperpages/Unit1.h"
#include "hyperpages/Unit2.h"
#include "hyperpages/Unit3.h"
#include "hyperpages/Unit4.h"
#include "hyperpages/Unit5.h"
#include "hyperpages/Unit6.h"
#include "hyperpages/Unit7.h"
#include "hyperpages/UnitCopyright.h"
#include "hyperpages/UnitTestEcran.h"

#include "platform/Display.h"

#include <QApplication>

#include <memory>

using namespace hyperpages;

int main(int argc, char* argv[])
{
    if (!platform::prepareDisplay("hyperpages"))
        return 1;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrisse"));

    // The windows live until the program ends; they are destroyed in the reverse order.
    std::unique_ptr<TForm0> Form0;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm5> Form5;
    std::unique_ptr<TForm6> Form6;
    std::unique_ptr<TForm7> Form7;

    // The check window creates the strip and the seven pages when the display passes.
    TFormTestEcran FormTestEcran(measureDisplay, [&] {
        Form0 = std::make_unique<TForm0>();
        Form1 = std::make_unique<TForm1>();
        Form1->show(); // page 1 is created visible
        Form2 = std::make_unique<TForm2>();
        Form3 = std::make_unique<TForm3>();
        Form4 = std::make_unique<TForm4>();
        Form5 = std::make_unique<TForm5>();
        Form6 = std::make_unique<TForm6>();
        Form7 = std::make_unique<TForm7>();
    });
    TFormCopyright FormCopyright;

    // The main window comes up active: on a pass the strip, maximised, which takes the
    // activation from page 1; on a failure the framed check window, already shown.
    if (FormTestEcran.passed()) {
        Form0->showMaximized();
        Form0->activateWindow();
        // Page 1 loses the activation to the strip here, whatever order the window manager
        // then gives the two windows the focus in.
        hideAllPages();
    }
    return application.exec();
}
