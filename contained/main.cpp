#include "catalogue/Catalogue.h"
#include "contained/ContainedRun.h"
#include "contained/ExitStatus.h"
#include "contained/RunRecording.h"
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
        "usage : contained [--present] <pièce>\n"
        "        contained [--present] --record FICHIER [--web-copy] <pièce>\n"
        "Lance une pièce dans un écran X imbriqué de 1024x768 (24 bits, 96 ppp), ouvert en fenêtre\n"
        "sur votre bureau : votre écran, son mode et votre pointeur restent tels quels. La fenêtre\n"
        "fermée, la pièce s'arrête ; la pièce finie, la fenêtre se ferme.\n"
        "  --present          mode présentation : l'écran imbriqué au centre d'un écran noir\n"
        "  --record FICHIER   enregistre l'écran imbriqué et le son de la pièce seule, sans perte,\n"
        "                     dans FICHIER.mkv (FFV1 et FLAC) ; le son reste audible\n"
        "  --web-copy         avec --record, fait aussi une copie légère FICHIER.webm (VP9 et Opus)\n"
        "  --help             affiche cette aide\n"
        "Les pièces : %s.\n",
        catalogue::PieceNames().toLocal8Bit().constData());
}
}

int main(int argc, char** argv)
{
    bool present = false;
    bool webCopy = false;
    const char* record = nullptr;
    const char* piece = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printHelp(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--present") == 0) {
            present = true;
        } else if (std::strcmp(argv[i], "--web-copy") == 0) {
            webCopy = true;
        } else if (std::strcmp(argv[i], "--record") == 0) {
            if (i + 1 == argc || record) {
                std::fprintf(stderr, "contained : --record s'écrit une fois, suivi du fichier où enregistrer.\n");
                printHelp(stderr);
                return 2;
            }
            record = argv[++i];
        } else if (argv[i][0] == '-' || piece) {
            std::fprintf(stderr, "contained : argument inattendu « %s ».\n", argv[i]);
            printHelp(stderr);
            return 2;
        } else {
            piece = argv[i];
        }
    }
    if (!piece || (webCopy && !record)) {
        if (piece)
            std::fprintf(stderr, "contained : --web-copy va avec --record.\n");
        printHelp(stderr);
        return 2;
    }

    const QString pieceName = QString::fromLocal8Bit(piece);
    if (const auto refusal = contained::CheckRun(platform::ProgramFolder(), pieceName)) {
        std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
        return refusal->status;
    }
    const QString recordFile = record ? QString::fromLocal8Bit(record) : QString();
    if (record) {
        if (const auto refusal = contained::CheckRecording(recordFile)) {
            std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
            return refusal->status;
        }
    }
    if (!desktop::prepareDisplay("contained"))
        return 3;
    const catalogue::Piece& found = *catalogue::FindPiece(pieceName);
    QApplication application(argc, argv);
    // Docks match the window to the piece's desktop entry by its class, and show its icon.
    QCoreApplication::setApplicationName(catalogue::DesktopName(found));
    QApplication::setWindowIcon(icons::WindowIcon(catalogue::DesktopName(found)));
    contained::ContainedRun run(platform::ProgramFolder(), found, present);
    std::unique_ptr<contained::RunRecording> recording;
    bool recordingFailed = false;
    int status = 0;
    if (record) {
        recording = std::make_unique<contained::RunRecording>(recordFile, webCopy);
        contained::RunRecording* recorder = recording.get();
        // The piece starts once the recording has its first picture, and plays into the
        // recording's sink.
        run.HoldPiece();
        QObject::connect(&run, &contained::ContainedRun::DisplayReady, recorder, [&run, recorder](const QString& display) {
            recorder->Start(display);
            run.AddPieceEnvironment(QStringLiteral("PULSE_SINK"), recorder->SinkName());
        });
        QObject::connect(recorder, &contained::RunRecording::Recording, &run, &contained::ContainedRun::ReleasePiece);
        QObject::connect(recorder, &contained::RunRecording::Failed, &run, [&run, &recordingFailed](const QString& message) {
            std::fprintf(stderr, "contained : %s\n", message.toLocal8Bit().constData());
            recordingFailed = true;
            run.Stop();
        });
        QObject::connect(&run, &contained::ContainedRun::DisplayEnding, recorder, &contained::RunRecording::Finish);
        QObject::connect(recorder, &contained::RunRecording::WebCopyDone, &application, [&status] {
            QCoreApplication::exit(status);
        });
    }
    QObject::connect(&run, &contained::ContainedRun::Finished, &application, [&](int ended) {
        status = recordingFailed ? contained::StatusRecordingFailed : ended;
        if (!recording) {
            QCoreApplication::exit(status);
            return;
        }
        if (!recordingFailed)
            std::fprintf(stderr, "contained : enregistré dans « %s ».\n", recording->FileName().toLocal8Bit().constData());
        recording->MakeWebCopy();
    });
    desktop::OnTerminationSignals([&run, &recording] {
        run.Stop();
        if (recording)
            recording->StopWebCopy();
    });
    QMetaObject::invokeMethod(&run, &contained::ContainedRun::Start, Qt::QueuedConnection);
    return application.exec();
}
