#include "desktop/TerminationSignals.h"
#include "exhibition/ExhibitionServer.h"
#include "exhibition/SessionPrograms.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {
// The name it was started by: "exhibition" in a build, the installed command's name once installed.
std::string commandName = "exhibition";

void printHelp(std::FILE* to)
{
    std::fprintf(to,
        "usage : %s [--port N] [--listen ADRESSE] [--sessions N] [--time-limit MINUTES]\n"
        "       [--turn turn://HÔTE:PORT --turn-secret-file FICHIER]\n"
        "Sert les pièces aux navigateurs web : la galerie, puis une séance par visiteur, chacune avec son\n"
        "propre serveur X (Xvnc) et sa pièce, montrée dans la page.\n"
        "  --port N          le port d'écoute (8080 par défaut ; 0 : un port libre)\n"
        "  --listen ADRESSE  l'adresse d'écoute (127.0.0.1 par défaut)\n"
        "  --sessions N      le nombre de séances à la fois (par défaut %d, deux par cœur)\n"
        "  --time-limit MINUTES  la durée la plus longue d'une séance (30 par défaut ; 0.5 : trente secondes)\n"
        "  --turn turn://HÔTE:PORT  le serveur TURN qui relaie le son vers les visiteurs derrière un\n"
        "                    NAT strict\n"
        "  --turn-secret-file FICHIER  le fichier, lisible de son seul propriétaire, du secret partagé\n"
        "                    avec le serveur TURN (static-auth-secret de coturn) : chaque page en reçoit\n"
        "                    des identifiants qui expirent, jamais le secret\n"
        "  --help            affiche cette aide\n",
        commandName.c_str(), 2 * std::max(1, QThread::idealThreadCount()));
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
    QString turnSecretFile;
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
        } else if (std::strcmp(option, "--turn") == 0) {
            QString refusal;
            settings.relay = exhibition::TurnRelay::FromUrl(QString::fromLocal8Bit(value), refusal);
            if (!settings.relay)
                return refuse(refusal);
        } else if (std::strcmp(option, "--turn-secret-file") == 0) {
            turnSecretFile = QString::fromLocal8Bit(value);
        } else {
            return refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(option)));
        }
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(commandName));
    if (settings.relay.has_value() != !turnSecretFile.isEmpty())
        return refuse(QStringLiteral("--turn et --turn-secret-file vont ensemble."));
    if (settings.relay) {
        // Read once, here: the secret never leaves this process but as credentials derived from it.
        QString refusal;
        const auto secret = exhibition::TurnRelay::ReadSecret(turnSecretFile, refusal);
        if (!secret)
            return refuse(refusal);
        settings.relay->secret = *secret;
        const QHostInfo found = QHostInfo::fromName(settings.relay->host);
        if (found.addresses().isEmpty())
            return refuse(QStringLiteral("le serveur TURN « %1 » est introuvable.").arg(settings.relay->host));
        settings.relay->addresses = found.addresses();
    }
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
