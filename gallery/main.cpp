#include "catalogue/Catalogue.h"
#include "gallery/GalleryWindow.h"
#include "desktop/Display.h"
#include "icons/WindowIcon.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
            "Échap ferme la galerie ; « Enregistrer… » demande un fichier et y enregistre la pièce\n"
            "choisie, image et son, sans perte ; « En boucle » la présente sans fin : finie, elle\n"
            "revient, jusqu'à Ctrl+Alt+Q maintenu une seconde.\n",
            help ? "" : "gallery : argument inattendu.\n");
        return help ? 0 : 2;
    }
    if (!desktop::prepareDisplay("gallery"))
        return 3;
    QApplication application(argc, argv);
    // The toolkit's own words (the file dialog's columns and places) in French, as the rest.
    QTranslator toolkitWords;
    if (toolkitWords.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitWords);
    // Docks match the window to the gallery's desktop entry by its class, and show its icon.
    QCoreApplication::setApplicationName(catalogue::GalleryDesktopName());
    QApplication::setWindowIcon(icons::WindowIcon(catalogue::GalleryDesktopName()));
    gallery::GalleryWindow window;
    window.show();
    return application.exec();
}
