#include "hyperpages/NavigationStrip.h"
#include "hyperpages/Page1.h"
#include "hyperpages/Page2.h"
#include "hyperpages/Page3.h"
#include "hyperpages/Page4.h"
#include "hyperpages/Page5.h"
#include "hyperpages/Page6.h"
#include "hyperpages/StatisticsPage.h"
#include "hyperpages/CreditsPage.h"
#include "hyperpages/ScreenCheck.h"

#include "desktop/Display.h"

#include <QApplication>

#include <memory>

using namespace hyperpages;

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("hyperpages"))
        return 1;
    QApplication application(argc, argv);
    // The application's title is its X class, the name a desktop lists it under; window titles
    // stay exactly as set (a display name would be appended to every one of them).
    QApplication::setApplicationName(QStringLiteral("Vantrisse"));

    // The windows live until the program ends; they are destroyed in the reverse order. The strip
    // makes itself the global Form0, through which the pages reach it; here it is only owned.
    std::unique_ptr<NavigationStrip> navigationStrip;
    std::unique_ptr<Page1> Form1;
    std::unique_ptr<Page2> Form2;
    std::unique_ptr<Page3> Form3;
    std::unique_ptr<Page4> Form4;
    std::unique_ptr<Page5> Form5;
    std::unique_ptr<Page6> Form6;
    std::unique_ptr<StatisticsPage> Form7;

    // The check window creates the strip and the seven pages when the display passes.
    ScreenCheckWindow FormTestEcran(measureDisplay, [&] {
        navigationStrip = std::make_unique<NavigationStrip>();
        Form1 = std::make_unique<Page1>();
        Form1->show(); // page 1 is created visible
        Form2 = std::make_unique<Page2>();
        Form3 = std::make_unique<Page3>();
        Form4 = std::make_unique<Page4>();
        Form5 = std::make_unique<Page5>();
        Form6 = std::make_unique<Page6>();
        Form7 = std::make_unique<StatisticsPage>();
    });
    if (FormTestEcran.plainMessage()) {
        // The toolkit cannot paint on this display: the message is shown without it, and closing
        // it ends the program.
        return FormTestEcran.ShowPlainMessage() ? 0 : 1;
    }
    CreditsPage FormCopyright;

    // The main window comes up active: on a pass the strip, maximised, which takes the
    // activation from page 1; on a failure the framed check window, already shown.
    if (FormTestEcran.passed()) {
        navigationStrip->showMaximized();
        navigationStrip->activateWindow();
        // Page 1 loses the activation to the strip here, whatever order the window manager
        // then gives the two windows the focus in.
        hideAllPages();
    }
    return application.exec();
}
