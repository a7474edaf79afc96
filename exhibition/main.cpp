#include "desktop/TerminationSignals.h"
#include "catalogue/Catalogue.h"
#include "exhibition/ExhibitionServer.h"
#include "exhibition/ProgramReach.h"
#include "exhibition/SessionBounds.h"
#include "exhibition/SessionPrograms.h"
#include "exhibition/StaleFolders.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace {
// The name it was started by: "exhibition" in a build, the installed command's name once installed.
std::string commandName = "exhibition";

void printHelp(std::FILE* to)
{
    std::fprintf(to,
        "usage : %s [--port N] [--listen ADRESSE] [--sessions N] [--time-limit MINUTES] [--turn URL]\n"
        "       [--session-memory MIO] [--session-processes N] [--session-cpu PROCESSEURS]\n"
        "Sert les pièces aux navigateurs web : la galerie, puis une séance par visiteur, chacune avec son\n"
        "propre serveur X (Xvnc) et sa pièce, montrée dans la page.\n"
        "  --port N          le port d'écoute (8080 par défaut ; 0 : un port libre)\n"
        "  --listen ADRESSE  l'adresse d'écoute (127.0.0.1 par défaut)\n"
        "  --sessions N      le nombre de séances à la fois (par défaut %d, deux par cœur)\n"
        "  --time-limit MINUTES  la durée la plus longue d'une séance (30 par défaut ; 0.5 : trente secondes)\n"
        "  --turn turn://UTILISATEUR:MOT-DE-PASSE@HÔTE:PORT  le serveur TURN qui relaie le son vers les\n"
        "                    visiteurs derrière un NAT strict\n"
        "  --session-memory MIO  la mémoire d'une séance, tous ses processus ensemble (%lld par défaut)\n"
        "  --session-processes N  ses processus et fils d'exécution (%d par défaut)\n"
        "  --session-cpu PROCESSEURS  le temps de processeur qu'elle peut prendre (%g par défaut ; 0.5 : la moitié d'un)\n"
        "  --help            affiche cette aide\n",
        commandName.c_str(), 2 * std::max(1, QThread::idealThreadCount()), static_cast<long long>(exhibition::SessionLimits {}.memoryBytes >> 20),
        exhibition::SessionLimits {}.processes, exhibition::SessionLimits {}.processors);
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> numberIn(const char* text, int low, int high)
{
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

int refuse(const QString& message)
{
    std::fprintf(stderr, "%s : %s\n", commandName.c_str(), message.toLocal8Bit().constData());
    return 2;
}
}

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0][0] != '\0')
        commandName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    exhibition::ExhibitionSettings settings;
    settings.maxSessions = 2 * std::max(1, QThread::idealThreadCount());
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0) {
            printHelp(stdout);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value || option[0] != '-')
            return refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(option)));
        ++i;
        if (std::strcmp(option, "--port") == 0) {
            const auto port = numberIn(value, 0, 65535);
            if (!port)
                return refuse(QStringLiteral("port invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.port = static_cast<quint16>(*port);
        } else if (std::strcmp(option, "--listen") == 0) {
            if (!settings.address.setAddress(QString::fromLocal8Bit(value)))
                return refuse(QStringLiteral("adresse invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--sessions") == 0) {
            const auto sessions = numberIn(value, 1, 1000);
            if (!sessions)
                return refuse(QStringLiteral("nombre de séances invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.maxSessions = *sessions;
        } else if (std::strcmp(option, "--time-limit") == 0) {
            // In minutes, a part of one allowed (0.5: thirty seconds), down to six seconds.
            bool ok = false;
            const double minutes = QString::fromLocal8Bit(value).toDouble(&ok);
            if (!ok || !(minutes >= 0.1 && minutes <= 24 * 60))
                return refuse(QStringLiteral("durée invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.timeLimitSeconds = static_cast<int>(std::lround(minutes * 60));
        } else if (std::strcmp(option, "--session-memory") == 0) {
            const auto mebibytes = numberIn(value, 64, 1024 * 1024);
            if (!mebibytes)
                return refuse(QStringLiteral("mémoire de séance invalide « %1 » (en Mio, de 64 à 1048576).").arg(QString::fromLocal8Bit(value)));
            settings.limits.memoryBytes = static_cast<qint64>(*mebibytes) << 20;
        } else if (std::strcmp(option, "--session-processes") == 0) {
            const auto processes = numberIn(value, 32, 100000);
            if (!processes)
                return refuse(QStringLiteral("nombre de processus par séance invalide « %1 » (de 32 à 100000).").arg(QString::fromLocal8Bit(value)));
            settings.limits.processes = *processes;
        } else if (std::strcmp(option, "--session-cpu") == 0) {
            bool ok = false;
            const double processors = QString::fromLocal8Bit(value).toDouble(&ok);
            if (!ok || !(processors >= 0.1 && processors <= 1024))
                return refuse(QStringLiteral("temps de processeur par séance invalide « %1 » (de 0.1 à 1024).").arg(QString::fromLocal8Bit(value)));
            settings.limits.processors = processors;
        } else if (std::strcmp(option, "--turn") == 0) {
            const QUrl relay(QString::fromLocal8Bit(value), QUrl::StrictMode);
            if (!relay.isValid() || relay.scheme() != QLatin1String("turn") || relay.host().isEmpty() || relay.userName().isEmpty())
                return refuse(QStringLiteral("serveur TURN invalide « %1 » (turn://utilisateur:mot-de-passe@hôte:port).").arg(QString::fromLocal8Bit(value)));
            settings.relay = relay.toString();
        } else {
            return refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(option)));
        }
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(commandName));
    const QString programFolder = platform::ProgramFolder();
    const QFileInfo runner(programFolder + QStringLiteral("/contained"));
    if (!runner.isFile() || !runner.isExecutable())
        return refuse(QStringLiteral("le lanceur « contained » est introuvable dans %1.").arg(programFolder));
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        return refuse(QStringLiteral("pulseaudio, le serveur de son de chaque séance, est introuvable ; installez le paquet pulseaudio."));
    if (QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty())
        return refuse(QStringLiteral("bubblewrap, qui isole chaque séance, est introuvable ; installez le paquet bubblewrap."));
    if (!QFileInfo(settings.viewerFolder + QStringLiteral("/core/rfb.js")).isFile())
        return refuse(QStringLiteral("noVNC, qui montre l'écran des pièces dans les pages, est introuvable dans %1 ; installez le paquet novnc.").arg(settings.viewerFolder));
    // A session's user owns none of the programs: they must be open to all, as installed ones are
    // (not so in a checkout under a private folder such as /root).
    // A piece that is not there at all is said so when it is asked for.
    QStringList programs { QStringLiteral("contained") };
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        if (QFileInfo::exists(programFolder + QLatin1Char('/') + piece.name))
            programs << piece.name;
    }
    if (const auto unreachable = exhibition::UnreachableForSessions(programFolder, programs))
        return refuse(QStringLiteral("les séances, qui tournent sous des utilisateurs sans droits, ne peuvent pas atteindre %1 ; "
                                     "rendez %2 et les dossiers qui y mènent lisibles et traversables par tous (chmod o+rx), "
                                     "ou installez les pièces.")
                          .arg(*unreachable, programFolder));
    // What sessions of a server that did not end left behind.
    if (const int stale = exhibition::RemoveStaleFolders(QDir::tempPath()); stale > 0)
        std::fprintf(stderr, "%s : %d dossier(s) de séance laissé(s) par un serveur précédent retiré(s) de %s.\n", commandName.c_str(),
            stale, QDir::tempPath().toLocal8Bit().constData());
    exhibition::SessionBounds::RemoveStale();
    {
        exhibition::SessionBounds trial(settings.limits, geteuid() == 0);
        const auto keeper = trial.Make(QStringLiteral("exhibition-essai-%1").arg(getpid()));
        std::fprintf(stderr, "%s : %s\n", commandName.c_str(),
            exhibition::SessionBounds::Describe(settings.limits, keeper, geteuid() == 0).toLocal8Bit().constData());
    }
    exhibition::ExhibitionServer server(settings, exhibition::ConfinedPrograms(programFolder));
    const quint16 port = server.Listen();
    if (port == 0)
        return refuse(QStringLiteral("impossible d'écouter sur %1, port %2.").arg(settings.address.toString()).arg(settings.port));
    const QString host = settings.address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(settings.address.toString())
        : settings.address.toString();
    std::printf("%s : ouvrez http://%s:%u/ dans un navigateur.\n", commandName.c_str(), host.toLocal8Bit().constData(), port);
    std::fflush(stdout);
    desktop::OnTerminationSignals([&server] {
        server.Stop([] { QCoreApplication::quit(); });
    });
    return QCoreApplication::exec();
}
