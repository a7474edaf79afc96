/*
 * Runs the picture makers one after another on the source folder given as the only argument, and
 * returns 2 for wrong usage, 1 for a failed write and 0 for success.
 */
#include "Pictures.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturegen <source folder>\n");
        return 2;
    }
    // Fonts and painting need a platform, not a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform here, so the variable has to be set before.
    QGuiApplication application(argc, argv);
    const QDir source(QString::fromLocal8Bit(argv[1]));

    // The first failure skips the remaining makers.
    const bool written = makeStillpicturePictures(source) && makePictureswapPictures(source)
        && makeCursororbitPictures(source) && makeHyperpagesPictures(source)
        && makeHyperpagesAnimatedPagesPictures(source)
        && makeLetterfieldPictures(source)
        && makeKalloPictures(source);
    if (!written) {
        std::fprintf(stderr, "picturegen: a picture could not be written\n");
        return 1;
    }
    return 0;
}
