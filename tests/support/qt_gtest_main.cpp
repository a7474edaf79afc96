#include <QApplication>
#include <gtest/gtest.h>

// Widgets, fonts and pictures need an application object; tests that need a real X server run
// under tests/xsession and set QT_QPA_PLATFORM themselves.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
