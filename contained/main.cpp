#include "catalogue/Catalogue.h"
#include "contained/ContainedRun.h"
#include "contained/LoopRun.h"
#include "desktop/Display.h"
#include "desktop/TerminationSignals.h"
#include "icons/WindowIcon.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {
void printHelp(std::FILE* to)
{
    std::fprintf(to,
        "usage : contained [--present] <pièce>\n"
        "        contained --loop <pièce>[,<pièce>…]\n"
        "Lance une pièce dans un écran X imbriqué de 1024x768 (24 bits, 96 ppp), ouvert en fenêtre\n"
        "sur votre bureau : votre écran, son mode et votre pointeur restent tels quels. La fenêtre\n"
        "fermée, la pièce s'arrête ; la pièce finie, la fenêtre se ferme.\n"
        "  --present  mode présentation : l'écran imbriqué au centre d'un écran noir\n"
        "  --loop     les pièces l'une après l'autre, sans fin, en mode présentation : une pièce\n"
        "             finie, arrêtée, plantée ou qui ne répond plus laisse place à la suivante (après\n"
        "             la dernière, la première ; une seule pièce revient). Chaque départ et chaque fin\n"
        "             sont notés, datés, sur la sortie d'erreur. Pour quitter : maintenir Ctrl+Alt+Q\n"
        "             une seconde.\n"
        "  --help     affiche cette aide\n"
        "Les pièces : %s.\n",
        catalogue::PieceNames().toLocal8Bit().constData());
}

int refuse(const char* argument)
{
    std::fprintf(stderr, "contained : argument inattendu « %s ».\n", argument);
    printHelp(stderr);
    return 2;
}
}

int main(int argc, char** argv)
{
    bool present = false;
    const char* piece = nullptr;
    const char* loop = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printHelp(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--present") == 0) {
            present = true;
        } else if (std::strcmp(argv[i], "--loop") == 0 && !loop && !piece) {
            if (i + 1 == argc)
                return refuse(argv[i]);
            loop = argv[++i];
        } else if (argv[i][0] == '-' || piece || loop) {
            return refuse(argv[i]);
        } else {
            piece = argv[i];
        }
    }
    if (!piece && !loop) {
        printHelp(stderr);
        return 2;
    }

    // Every piece is checked before anything starts.
    const QStringList names = loop ? QString::fromLocal8Bit(loop).split(QLatin1Char(',')) : QStringList { QString::fromLocal8Bit(piece) };
    QList<const catalogue::Piece*> pieces;
    for (const QString& name : names) {
        if (const auto refusal = contained::CheckRun(platform::ProgramFolder(), name)) {
            std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
            return refusal->status;
        }
        pieces.append(catalogue::FindPiece(name));
    }
    if (!desktop::prepareDisplay("contained"))
        return 3;
    QApplication application(argc, argv);
    // Docks match the window to the piece's desktop entry by its class, and show its icon; a loop
    // of pieces is the gallery's.
    const QString desktopName = loop ? catalogue::GalleryDesktopName() : catalogue::DesktopName(*pieces.first());
    QCoreApplication::setApplicationName(desktopName);
    QApplication::setWindowIcon(icons::WindowIcon(desktopName));
    const auto quit = [](int status) { QCoreApplication::exit(status); };
    if (loop) {
        contained::LoopRun run(platform::ProgramFolder(), pieces);
        QObject::connect(&run, &contained::LoopRun::Finished, &application, quit);
        desktop::OnTerminationSignals([&run] { run.Stop(); });
        QMetaObject::invokeMethod(&run, &contained::LoopRun::Start, Qt::QueuedConnection);
        return application.exec();
    }
    contained::ContainedRun run(platform::ProgramFolder(), *pieces.first(), present);
    QObject::connect(&run, &contained::ContainedRun::Finished, &application, quit);
    desktop::OnTerminationSignals([&run] { run.Stop(); });
    QMetaObject::invokeMethod(&run, &contained::ContainedRun::Start, Qt::QueuedConnection);
    return application.exec();
}
