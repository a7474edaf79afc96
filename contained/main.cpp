#include "catalogue/Catalogue.h"
#include "contained/ContainedRun.h"
#include "desktop/Display.h"
#include "desktop/TerminationSignals.h"
#include "icons/WindowIcon.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
void printHelp(std::FILE* to)
{
    std::fprintf(to,
        "usage : contained [--present | --vnc <prise>] <pièce>\n"
        "Lance une pièce dans un écran X imbriqué de 1024x768 (24 bits, 96 ppp), ouvert en fenêtre\n"
        "sur votre bureau : votre écran, son mode et votre pointeur restent tels quels. La fenêtre\n"
        "fermée, la pièce s'arrête ; la pièce finie, la fenêtre se ferme.\n"
        "  --present  mode présentation : l'écran imbriqué au centre d'un écran noir\n"
        "  --vnc <prise>  l'écran de la pièce servi en VNC par la prise Unix donnée, sans fenêtre\n"
        "                 ni affichage X de bureau\n"
        "  --help     affiche cette aide\n"
        "Les pièces : %s.\n",
        catalogue::PieceNames().toLocal8Bit().constData());
}
}

int main(int argc, char** argv)
{
    bool present = false;
    QString vncSocket;
    const char* piece = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printHelp(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--present") == 0) {
            present = true;
        } else if (std::strcmp(argv[i], "--vnc") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            vncSocket = QString::fromLocal8Bit(argv[++i]);
        } else if (argv[i][0] == '-' || piece) {
            std::fprintf(stderr, "contained : argument inattendu « %s ».\n", argv[i]);
            printHelp(stderr);
            return 2;
        } else {
            piece = argv[i];
        }
    }
    if (present && !vncSocket.isEmpty()) {
        std::fprintf(stderr, "contained : --present et --vnc ne vont pas ensemble.\n");
        return 2;
    }
    if (!piece) {
        printHelp(stderr);
        return 2;
    }

    const QString pieceName = QString::fromLocal8Bit(piece);
    const bool vnc = !vncSocket.isEmpty();
    if (const auto refusal = contained::CheckRun(platform::ProgramFolder(), pieceName, vnc)) {
        std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
        return refusal->status;
    }
    if (!vnc && !desktop::prepareDisplay("contained"))
        return 3;
    const catalogue::Piece& found = *catalogue::FindPiece(pieceName);
    // Served over VNC, the runner shows no window: it needs no display of its own.
    const std::unique_ptr<QCoreApplication> application = vnc
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    // Docks match the window to the piece's desktop entry by its class, and show its icon.
    QCoreApplication::setApplicationName(catalogue::DesktopName(found));
    if (!vnc)
        QApplication::setWindowIcon(icons::WindowIcon(catalogue::DesktopName(found)));
    contained::ContainedRun run(platform::ProgramFolder(), found, present);
    if (vnc)
        run.ServeOverVnc(vncSocket);
    QObject::connect(&run, &contained::ContainedRun::Finished, application.get(), [](int status) {
        QCoreApplication::exit(status);
    });
    desktop::OnTerminationSignals([&run] { run.Stop(); });
    QMetaObject::invokeMethod(&run, &contained::ContainedRun::Start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
