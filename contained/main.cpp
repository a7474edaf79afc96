/*
 * Turns the command line into a single run of a piece, a recorded run or an endless loop of
 * pieces, and hands the run's end back as the program's exit status. main reads the options,
 * refuses those that do not go together, checks the pieces and the recording, and then makes the
 * Qt application and the run. Signals carry the rest: a plain run or a loop leaves the event loop
 * at its Finished, a recorded one at the recording's Completed. The status and the signal flag
 * live in main and are shared by reference with the recording's handlers, so they must last until
 * exec returns.
 */
#include "catalogue/Catalogue.h"
#include "contained/ContainedRun.h"
#include "contained/check/ExitStatus.h"
#include "contained/loop/LoopRun.h"
#include "contained/recording/RunRecording.h"
#include "desktop/Display.h"
#include "desktop/TerminationSignals.h"
#include "icons/WindowIcon.h"
#include "platform/ProgramFolder.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Goes to standard output when asked for with --help, to standard error when the command line is
// refused.
void printHelp(std::FILE* to)
{
    // The text is a printf format: a percent sign added to it must be doubled. The bytes of the
    // names are a temporary of this same expression, so they last until the call returns.
    std::fprintf(to,
        "usage : contained [--present | --vnc <prise>] <pièce>\n"
        "        contained [--present] --record FICHIER [--archive DOSSIER] [--web-copy] <pièce>\n"
        "        contained --loop <pièce>[,<pièce>…]\n"
        "Lance une pièce dans un écran X imbriqué de 1024x768 (24 bits, 96 ppp), ouvert en fenêtre\n"
        "sur votre bureau : votre écran, son mode et votre pointeur restent tels quels. La fenêtre\n"
        "fermée, la pièce s'arrête ; la pièce finie, la fenêtre se ferme.\n"
        "  --present          mode présentation : l'écran imbriqué au centre d'un écran noir\n"
        "  --record FICHIER   enregistre l'écran imbriqué et le son de la pièce seule, sans perte,\n"
        "                     dans FICHIER.live.mkv (H.264 sans perte et FLAC), puis en fait après\n"
        "                     la pièce le fichier d'archive FICHIER.mkv (FFV1 et FLAC), avec à côté\n"
        "                     ses sommes de contrôle FICHIER.framemd5 et le rapport\n"
        "                     FICHIER.report.json ; le son reste audible\n"
        "  --archive DOSSIER  avec --record, range aussi l'enregistrement, ses sommes de contrôle\n"
        "                     et son rapport dans un sac BagIt, le DOSSIER (nouveau ou vide)\n"
        "  --web-copy         avec --record, fait aussi une copie légère FICHIER.webm (VP9 et Opus)\n"
        "  --vnc <prise>      l'écran de la pièce servi en VNC par la prise Unix donnée, sans\n"
        "                     fenêtre ni affichage X de bureau\n"
        "  --loop             les pièces l'une après l'autre, sans fin, en mode présentation : une\n"
        "                     pièce finie, arrêtée, plantée ou qui ne répond plus laisse place à la\n"
        "                     suivante (après la dernière, la première ; une seule pièce revient).\n"
        "                     Chaque départ et chaque fin sont notés, datés, sur la sortie d'erreur.\n"
        "                     Pour quitter : maintenir Ctrl+Alt+Q une seconde.\n"
        "  --help             affiche cette aide\n"
        "Les pièces : %s.\n",
        catalogue::PieceNames().toLocal8Bit().constData());
}

// Returns the status of a wrong command line, so that main can refuse and leave in one statement.
int refuse(const char* argument)
{
    std::fprintf(stderr, "contained : argument inattendu « %s ».\n", argument);
    printHelp(stderr);
    return 2;
}

// Like refuse, for a whole sentence: options that exclude or need one another, and an option whose
// value is missing or given twice.
int refuseTogether(const char* why)
{
    std::fprintf(stderr, "contained : %s\n", why);
    printHelp(stderr);
    return 2;
}

// What ended a recorded run, for its report.
QString endingOf(int status, bool signalled, bool failed)
{
    // The order decides which cause is told when several hold. A failed recording stops the run
    // itself, so the status that follows says little; likewise a run stopped by a signal may end
    // with 0, which would otherwise read as a piece that finished.
    if (failed)
        return QStringLiteral("l'enregistrement s'est arrêté de lui-même (voir les messages du programme)");
    if (signalled)
        return QStringLiteral("le programme a été arrêté par un signal (Ctrl+C, SIGTERM)");
    if (status == 0)
        return QStringLiteral("la pièce a fini, ou sa fenêtre a été fermée");
    return QStringLiteral("la pièce s'est arrêtée avec le statut %1").arg(status);
}

// Records the run into `file` (the archive file, the bag and the web copy after it): the piece
// starts once the recording has its first picture, and plays into the recording's sink. The
// program's status is set when all is done, the web copy included.
std::unique_ptr<contained::RunRecording> recordRun(contained::ContainedRun& run, const catalogue::Piece& piece, const QString& file,
    bool webCopy, const QString& archiveFolder, const bool& signalled, int& status)
{
    auto recording = std::make_unique<contained::RunRecording>(file, webCopy, archiveFolder, piece);
    contained::RunRecording* recorder = recording.get();
    // Shared by two handlers that outlive this function, hence on the heap and not a local taken
    // by reference.
    auto failed = std::make_shared<bool>(false);
    // Must come before the run starts; the piece is then let go by the recorder's Recording
    // signal, connected below.
    run.HoldPiece();
    // The display's name is known only from this signal, so the recorder starts here. PULSE_SINK
    // is what PulseAudio's client library reads to choose where a program's sound goes.
    QObject::connect(&run, &contained::ContainedRun::DisplayReady, recorder, [&run, recorder](const QString& display) {
        recorder->Start(display);
        run.AddPieceEnvironment(QStringLiteral("PULSE_SINK"), recorder->SinkName());
    });
    QObject::connect(recorder, &contained::RunRecording::Recording, &run, &contained::ContainedRun::ReleasePiece);
    // The flag is set before Stop, so that a Finished emitted from within Stop already sees the
    // failure.
    QObject::connect(recorder, &contained::RunRecording::Failed, &run, [&run, failed](const QString& message) {
        std::fprintf(stderr, "contained : %s\n", message.toLocal8Bit().constData());
        *failed = true;
        run.Stop();
    });
    QObject::connect(&run, &contained::ContainedRun::DisplayEnding, recorder, &contained::RunRecording::Finish);
    // The status is read when Completed arrives, not when this is connected, so it holds what the
    // Finished handler below wrote. A piece that ended with 0 but whose recording was not made
    // gives StatusRecordingFailed.
    QObject::connect(recorder, &contained::RunRecording::Completed, recorder, [&status](bool made) {
        QCoreApplication::exit(made ? status : contained::StatusRecordingFailed);
    });
    // The status is written before Complete is called, since Completed reads it. The recording
    // gets the piece's own status, even where the program's is replaced by StatusRecordingFailed.
    QObject::connect(&run, &contained::ContainedRun::Finished, recorder, [recorder, failed, &signalled, &status](int ended) {
        status = *failed ? contained::StatusRecordingFailed : ended;
        recorder->Complete(ended, endingOf(ended, signalled, *failed));
    });
    return recording;
}
}

int main(int argc, char** argv)
{
    bool present = false;
    bool webCopy = false;
    const char* record = nullptr;
    const char* archive = nullptr;
    const char* piece = nullptr;
    const char* loop = nullptr;
    QString vncSocket;
    // Read from left to right: --help wins over whatever follows it, but a refusal met earlier
    // comes first.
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
            // An option after it is no file name ("--record --help" records into nothing).
            if (i + 1 == argc || record || argv[i + 1][0] == '-')
                return refuseTogether("--record s'écrit une fois, suivi du fichier où enregistrer.");
            record = argv[++i];
        } else if (std::strcmp(argv[i], "--archive") == 0) {
            // The end of the arguments is tested first, as there is no text to look into after the
            // last one. A value that is empty or starts with a dash is refused.
            if (i + 1 == argc || archive || argv[i + 1][0] == '-' || argv[i + 1][0] == '\0')
                return refuseTogether("--archive s'écrit une fois, suivi du dossier de l'archive.");
            archive = argv[++i];
        } else if (std::strcmp(argv[i], "--vnc") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            // Without a value, or with an empty one, --vnc misses this branch and is refused below
            // as an unexpected argument.
            vncSocket = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--loop") == 0 && !loop && !piece) {
            if (i + 1 == argc)
                return refuse(argv[i]);
            loop = argv[++i];
        } else if (argv[i][0] == '-' || piece || loop) {
            // Catches unknown options, a second piece, a piece beside --loop, and a --loop given
            // twice or after a piece.
            return refuse(argv[i]);
        } else {
            piece = argv[i];
        }
    }
    if (!piece && !loop) {
        printHelp(stderr);
        return 2;
    }
    // Tested once all the arguments are read, so that options may come in any order: --web-copy
    // may stand before its --record.
    if (webCopy && !record)
        return refuseTogether("--web-copy va avec --record.");
    if (archive && !record)
        return refuseTogether("--archive va avec --record.");
    if (loop && record)
        return refuseTogether("--loop et --record ne vont pas ensemble.");
    const bool vnc = !vncSocket.isEmpty();
    if (vnc && present)
        return refuseTogether("--present et --vnc ne vont pas ensemble.");
    if (vnc && (loop || record))
        return refuseTogether("--vnc ne va ni avec --loop ni avec --record.");

    // Every piece is checked before anything starts.
    const QStringList names = loop ? QString::fromLocal8Bit(loop).split(QLatin1Char(','))
                                   : QStringList { QString::fromLocal8Bit(piece) };
    // Never empty past the check below: split keeps empty parts, so even an empty list gives one
    // name, and "a,,b" gives three, the middle one empty. A name given twice is kept twice.
    QList<const catalogue::Piece*> pieces;
    for (const QString& name : names) {
        // The first refusal ends the program with that refusal's own status.
        if (const auto refusal = contained::CheckRun(platform::ProgramFolder(), name, vnc)) {
            std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
            return refusal->status;
        }
        // Looked up only after CheckRun has let the name through: the pointer is dereferenced
        // further down without another test.
        pieces.append(catalogue::FindPiece(name));
    }
    const QString recordFile = record ? QString::fromLocal8Bit(record) : QString();
    const QString archiveFolder = archive ? QString::fromLocal8Bit(archive) : QString();
    if (record) {
        if (const auto refusal = contained::CheckRecording(recordFile, webCopy, archiveFolder)) {
            std::fprintf(stderr, "contained : %s\n", refusal->message.toLocal8Bit().constData());
            return refusal->status;
        }
    }
    // Has to come before the QApplication, which connects to the display in its constructor.
    if (!vnc && !desktop::prepareDisplay("contained"))
        return 3;
    // Served over VNC, the runner shows no window: it needs no display of its own.
    const std::unique_ptr<QCoreApplication> application = vnc
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    // Docks match the window to the piece's desktop entry by its class, and show its icon; a loop
    // of pieces is the gallery's.
    const QString desktopName = loop ? catalogue::GalleryDesktopName() : catalogue::DesktopName(*pieces.first());
    QCoreApplication::setApplicationName(desktopName);
    // Over VNC there is only a QCoreApplication, which has no windows and so no icon to set.
    if (!vnc)
        QApplication::setWindowIcon(icons::WindowIcon(desktopName));
    const auto quit = [](int status) { QCoreApplication::exit(status); };
    if (loop) {
        contained::LoopRun run(platform::ProgramFolder(), pieces);
        QObject::connect(&run, &contained::LoopRun::Finished, application.get(), quit);
        // A signal only asks the loop to stop; the program leaves when Finished follows.
        desktop::OnTerminationSignals([&run] { run.Stop(); });
        // Queued, so that Start runs inside the event loop: an exit asked for before exec has
        // begun would have no effect.
        QMetaObject::invokeMethod(&run, &contained::LoopRun::Start, Qt::QueuedConnection);
        return QCoreApplication::exec();
    }
    contained::ContainedRun run(platform::ProgramFolder(), *pieces.first(), present);
    if (vnc)
        run.ServeOverVnc(vncSocket);
    int status = 0;
    bool signalled = false;
    // Declared after the run and the two variables its handlers refer to, so it is destroyed
    // before them.
    std::unique_ptr<contained::RunRecording> recording;
    // With a recording, Finished is not tied to quit: leaving there would cut short the work that
    // Complete starts.
    if (record)
        recording = recordRun(run, *pieces.first(), recordFile, webCopy, archiveFolder, signalled, status);
    else
        QObject::connect(&run, &contained::ContainedRun::Finished, application.get(), quit);
    // The flag is set before Stop, for endingOf to name the signal even if the run finishes within
    // that call. The pointer is null without --record.
    desktop::OnTerminationSignals([&run, &recording, &signalled] {
        signalled = true;
        run.Stop();
        if (recording)
            recording->StopAfterRun();
    });
    QMetaObject::invokeMethod(&run, &contained::ContainedRun::Start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
