/*
 * Gives up with exit code 1 when prepareDisplay fails; otherwise shows Form2 maximised with Form1
 * raised above it.
 */
#include "kallo1/Unit1.h"

#include "kallo0/Unit2.h"
#include "platform/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!platform::prepareDisplay("Kallo1"))
        return 1;
    QApplication application(argc, argv);
    kallo1::TForm1 Form1;
    kallo0::TForm2 Form2;
    Form2.showMaximized();
    Form1.show();
    Form1.raise();
    Form1.activateWindow();
    return application.exec();
}
