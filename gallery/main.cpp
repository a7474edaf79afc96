#include "catalogue/Catalogue.h"
#include "gallery/GalleryWindow.h"
#include "desktop/Display.h"
#include "icons/WindowIcon.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        std::fprintf(help ? stdout : stderr,
            "%susage : gallery\n"
            "Montre les huit pièces ; les flèches en choisissent une, Entrée ou un clic la lance dans\n"
            "un écran imbriqué de 1024x768 (avec « Mode présentation », au centre d'un écran noir),\n"
            "Échap ferme la galerie.\n",
            help ? "" : "gallery : argument inattendu.\n");
        return help ? 0 : 2;
    }
    if (!desktop::prepareDisplay("gallery"))
        return 3;
    QApplication application(argc, argv);
    // Docks match the window to the gallery's desktop entry by its class, and show its icon.
    QCoreApplication::setApplicationName(catalogue::GalleryDesktopName());
    QApplication::setWindowIcon(icons::WindowIcon(catalogue::GalleryDesktopName()));
    gallery::GalleryWindow window;
    window.show();
    return application.exec();
}
