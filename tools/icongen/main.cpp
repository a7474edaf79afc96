/*
 * Draws the master icons from the pictures under the given source folder and saves each as a PNG
 * per size, back under that same folder. The first failed save stops the run with 1, leaving the
 * files already written.
 */
#include "PieceIcons.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen <source folder>\n");
        return 2;
    }
    // Fonts and painting need a platform, not a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QDir source(QString::fromLocal8Bit(argv[1]));

    const std::vector<PieceIcon> icons = makePieceIcons(source);
    // makePieceIcons has already printed the reason.
    if (icons.empty())
        return 1;
    // The sizes desktops look up in the hicolor theme.
    for (const int size : { 16, 32, 48, 64, 128, 256 }) {
        const QString folder = source.filePath(QStringLiteral("packaging/icons/%1").arg(size));
        QDir().mkpath(folder);
        for (const PieceIcon& icon : icons) {
            // Each size is scaled from the 256-pixel master, so losses don't build up from one
            // size to the next.
            const QImage scaled = icon.master.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (!scaled.save(folder + QLatin1Char('/') + icon.name + QStringLiteral(".png"))) {
                std::fprintf(stderr, "icongen: %s could not be written\n", qPrintable(icon.name));
                return 1;
            }
        }
    }
    return 0;
}
