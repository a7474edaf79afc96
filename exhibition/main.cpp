/*
 * Starts the exhibition's web server from its command line. main gathers the options in one
 * settings object, derives the defaults that depend on several of them, checks combinations, reads
 * the secret files, looks for the programs sessions need and clears old leftovers, and only then
 * listens and enters the event loop. A failed check returns through refuse, with one message and
 * exit status 2, before any page is served. A termination signal stops the server first, and the
 * loop ends once that is done.
 */
#include "catalogue/Catalogue.h"
#include "desktop/TerminationSignals.h"
#include "exhibition/DescriptorBudget.h"
#include "exhibition/ExhibitionServer.h"
#include "exhibition/MachineName.h"
#include "exhibition/PlacesAgent.h"
#include "exhibition/ProgramReach.h"
#include "exhibition/SecretFile.h"
#include "exhibition/SessionBounds.h"
#include "exhibition/SessionPrograms.h"
#include "exhibition/StaleFolders.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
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
#include <unistd.h>

#include <sys/resource.h>

namespace {
// The name it was started by: "exhibition" in a build, the installed command's name once installed.
std::string commandName = "exhibition";

// Pages that may wait in the line for each place, unless told: the last of them waits about four
// sessions' length.
constexpr int WaitingPerPlace = 4;

// The descriptors the server may open (ulimit -n).
int descriptorLimit()
{
    rlimit limit {};
    // Without an answer or without a limit, 1 << 20 (1048576) is used as a finite figure to share
    // out.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    // The same ceiling applies to a larger limit, which also keeps the cast to int from
    // overflowing.
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

void printHelp(std::FILE* to)
{
    // These are the calculations main makes when no option is given, so the help shows the
    // defaults that would apply under the present limits and number of cores.
    const int descriptors = descriptorLimit();
    const int sessions = exhibition::DescriptorBudget::DefaultSessions(descriptors, QThread::idealThreadCount());
    const int connections = exhibition::DescriptorBudget::Connections(descriptors, sessions);
    // The arguments at the end must follow the order and types of the markers in the text: an
    // option inserted in the middle with a default of its own needs its argument at the same rank.
    // Several defaults are read from freshly made settings and limits, so changing them there
    // changes the help too. The memory limit is shifted by 20 bits to turn bytes into mebibytes.
    std::fprintf(to,
        "usage : %s [--port N] [--listen ADRESSE] [--sessions N] [--sessions-per-visitor N] [--line N]\n"
        "          [--ready-sessions N] [--connections N]"
        " [--connections-per-visitor N] [--proxy ADRESSE [--sound-address ADRESSE]] [--time-limit MINUTES]\n"
        "          [--turn turn://HÔTE:PORT --turn-secret-file FICHIER]\n"
        "          [--session-memory MIO] [--session-processes N] [--session-cpu PROCESSEURS]\n"
        "          [--name NOM [--agent-port N] [--drain-file FICHIER] [--pool redis://HÔTE:PORT [--pool-password-file FICHIER]]]\n"
        "Sert les pièces aux navigateurs web : la galerie, puis une séance par visiteur, chacune avec son\n"
        "propre serveur X (Xvnc) et sa pièce, montrée dans la page.\n"
        "  --port N          le port d'écoute (8080 par défaut ; 0 : un port libre)\n"
        "  --listen ADRESSE  l'adresse d'écoute (127.0.0.1 par défaut)\n"
        "  --sessions N      le nombre de séances à la fois (par défaut %d : deux par cœur, dans la limite\n"
        "                    des descripteurs de fichiers, ulimit -n, ici %d)\n"
        "  --sessions-per-visitor N  le nombre de séances à la fois d'un même visiteur (2 par défaut)\n"
        "  --line N          le nombre de pages qui attendent au plus dans la file quand toutes les places\n"
        "                    sont prises (par défaut %d par place ; 0 : pas de file) ; d'un même\n"
        "                    visiteur, autant que de séances\n"
        "  --ready-sessions N  le nombre de séances prêtes d'avance pour les visiteurs suivants, dans les\n"
        "                    places libres (%d par défaut ; 0 : aucune) : écran, gestionnaire de fenêtres\n"
        "                    déjà lancés, seule la pièce démarre au choix du visiteur\n"
        "  --connections N   le nombre de connexions à la fois (par défaut %d : ce que les descripteurs\n"
        "                    laissent à côté des séances)\n"
        "  --connections-per-visitor N  le nombre de connexions à la fois d'un même visiteur (par défaut\n"
        "                    un huitième des connexions, de 8 à 32)\n"
        "  --proxy ADRESSE   l'adresse du mandataire inverse (reverse proxy) devant le serveur, dont\n"
        "                    l'en-tête X-Forwarded-For donne l'adresse des visiteurs\n"
        "  --sound-address ADRESSE  l'adresse d'où le son part vers les visiteurs, quand ce n'est pas\n"
        "                    celle d'écoute (derrière un mandataire, le serveur écoute sur 127.0.0.1)\n"
        "  --time-limit MINUTES  la durée la plus longue d'une séance (30 par défaut ; 0.5 : trente secondes)\n"
        "  --turn turn://HÔTE:PORT  le serveur TURN qui relaie le son vers les visiteurs derrière un\n"
        "                    NAT strict\n"
        "  --turn-secret-file FICHIER  le fichier, lisible de son seul propriétaire, du secret partagé\n"
        "                    avec le serveur TURN (static-auth-secret de coturn) : chaque page en reçoit\n"
        "                    des identifiants qui expirent, jamais le secret\n"
        "  --session-memory MIO  la mémoire d'une séance, tous ses processus ensemble (%lld par défaut)\n"
        "  --session-processes N  ses processus et fils d'exécution (%d par défaut)\n"
        "  --session-cpu PROCESSEURS  le temps de processeur qu'elle peut prendre (%g par défaut ; 0.5 : la moitié d'un)\n"
        "  --name NOM        le nom de cette machine parmi celles d'une exposition derrière un frontal\n"
        "                    (HAProxy) : des lettres minuscules et des chiffres, 32 au plus ; les jetons de\n"
        "                    ses séances commencent par « NOM- », par quoi le frontal y mène leurs pages\n"
        "  --agent-port N    le port où le frontal demande les places libres (agent-check de HAProxy)\n"
        "  --drain-file FICHIER  tant que ce fichier existe, la machine ne prend plus de nouvelle séance\n"
        "                    (celles qu'elle a vont jusqu'au bout)\n"
        "  --pool redis://HÔTE:PORT  le serveur Redis où les machines de l'exposition partagent la file\n"
        "                    d'attente et leurs places libres\n"
        "  --pool-password-file FICHIER  le fichier, lisible de son seul propriétaire, du mot de passe de\n"
        "                    ce serveur Redis (requirepass)\n"
        "  --help            affiche cette aide\n",
        commandName.c_str(), sessions, descriptors, WaitingPerPlace, exhibition::ExhibitionSettings {}.readySessions, connections,
        static_cast<long long>(exhibition::SessionLimits {}.memoryBytes >> 20),
        exhibition::SessionLimits {}.processes, exhibition::SessionLimits {}.processors);
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> numberIn(const char* text, int low, int high)
{
    bool ok = false;
    // toInt must consume the whole text, so "12x", an empty text and a number too large for an int
    // all clear ok. Both bounds are included.
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

int refuse(const QString& message)
{
    // The message is an argument and not the format, so a percent sign typed by the user is
    // printed as it is. The function only prints and gives the exit status; callers must return it
    // for the program to end.
    std::fprintf(stderr, "%s : %s\n", commandName.c_str(), message.toLocal8Bit().constData());
    return 2;
}
}

int main(int argc, char** argv)
{
    // Done before any option is read, so that the help and the refusals carry this name. A missing
    // or empty argv[0] leaves the default, and a path is reduced to its last part.
    if (argc > 0 && argv[0][0] != '\0')
        commandName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    exhibition::ExhibitionSettings settings;
    const int descriptors = descriptorLimit();
    // Set before the options are read, so that --sessions simply replaces it.
    settings.maxSessions = exhibition::DescriptorBudget::DefaultSessions(descriptors, QThread::idealThreadCount());
    // An empty optional means that the option was not given. These defaults depend on the final
    // number of sessions or connections, known only after the loop, and 0 cannot mark absence
    // because --line accepts it.
    std::optional<int> connections;
    std::optional<int> waiting;
    std::optional<int> connectionsPerVisitor;
    QString turnSecretFile;
    std::optional<quint16> agentPort;
    QString poolPasswordFile;
    // Every option but --help takes one value, so each turn consumes two arguments. When an option
    // is repeated, the last value stands.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        // Tested before a value is looked for, since it takes none. An invalid option placed
        // earlier on the line is still refused first.
        if (std::strcmp(option, "--help") == 0) {
            printHelp(stdout);
            return 0;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option left without its value at the end of the line is reported here too. The value
        // itself is not tested for a dash, so "--port --help" is refused as an invalid port.
        if (!value || option[0] != '-')
            return refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(option)));
        ++i;
        if (std::strcmp(option, "--port") == 0) {
            // 0 is accepted and lets the system choose; the port really obtained comes back from
            // Listen.
            const auto port = numberIn(value, 0, 65535);
            if (!port)
                return refuse(QStringLiteral("port invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.port = static_cast<quint16>(*port);
        } else if (std::strcmp(option, "--listen") == 0) {
            // setAddress parses numeric addresses and looks up no names, so "localhost" is
            // refused.
            if (!settings.address.setAddress(QString::fromLocal8Bit(value)))
                return refuse(QStringLiteral("adresse invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--sessions") == 0) {
            const auto sessions = numberIn(value, 1, 1000);
            if (!sessions)
                return refuse(QStringLiteral("nombre de séances invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.maxSessions = *sessions;
        } else if (std::strcmp(option, "--sessions-per-visitor") == 0) {
            const auto sessions = numberIn(value, 1, 1000);
            if (!sessions)
                return refuse(QStringLiteral("nombre de séances par visiteur invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.maxSessionsPerVisitor = *sessions;
        } else if (std::strcmp(option, "--line") == 0) {
            // The result can be stored directly: an invalid value returns at once, so after the
            // loop an empty optional can only mean that the option was absent.
            waiting = numberIn(value, 0, 100000);
            if (!waiting)
                return refuse(QStringLiteral("longueur de file invalide « %1 » (de 0 à 100000).").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--ready-sessions") == 0) {
            const auto ready = numberIn(value, 0, 1000);
            if (!ready)
                return refuse(QStringLiteral("nombre de séances prêtes invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            settings.readySessions = *ready;
        } else if (std::strcmp(option, "--connections") == 0) {
            // Only the range is checked here. Whether this many connections fit beside the
            // sessions is settled after the loop, when --sessions is known wherever it stood on
            // the line.
            connections = numberIn(value, exhibition::DescriptorBudget::FewestConnections, 1 << 20);
            if (!connections)
                return refuse(QStringLiteral("nombre de connexions invalide « %1 » (%2 au moins).").arg(QString::fromLocal8Bit(value)).arg(exhibition::DescriptorBudget::FewestConnections));
        } else if (std::strcmp(option, "--connections-per-visitor") == 0) {
            connectionsPerVisitor = numberIn(value, 1, 1 << 20);
            if (!connectionsPerVisitor)
                return refuse(QStringLiteral("nombre de connexions par visiteur invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--proxy") == 0) {
            if (!settings.proxy.setAddress(QString::fromLocal8Bit(value)))
                return refuse(QStringLiteral("adresse de mandataire invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--sound-address") == 0) {
            if (!settings.soundAddress.setAddress(QString::fromLocal8Bit(value)))
                return refuse(QStringLiteral("adresse du son invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
        } else if (std::strcmp(option, "--time-limit") == 0) {
            // In minutes, a part of one allowed (0.5: thirty seconds), down to six seconds.
            bool ok = false;
            const double minutes = QString::fromLocal8Bit(value).toDouble(&ok);
            // Written as the negation of a valid range so that "nan" is refused as well: every
            // comparison with it is false.
            if (!ok || !(minutes >= 0.1 && minutes <= 24 * 60))
                return refuse(QStringLiteral("durée invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            // Rounded to the nearest second: 0.33 minutes is 19.8 s and becomes 20, where a plain
            // cast would give 19. The longest limit, 86400 s, fits an int easily.
            settings.timeLimitSeconds = static_cast<int>(std::lround(minutes * 60));
        } else if (std::strcmp(option, "--session-memory") == 0) {
            const auto mebibytes = numberIn(value, 64, 1024 * 1024);
            if (!mebibytes)
                return refuse(QStringLiteral("mémoire de séance invalide « %1 » (en Mio, de 64 à 1048576).").arg(QString::fromLocal8Bit(value)));
            // Widened to 64 bits before the shift, because 2048 MiB is already 2^31 bytes, one
            // more than a 32-bit int can hold.
            settings.limits.memoryBytes = static_cast<qint64>(*mebibytes) << 20;
        } else if (std::strcmp(option, "--session-processes") == 0) {
            const auto processes = numberIn(value, 32, 100000);
            if (!processes)
                return refuse(QStringLiteral("nombre de processus par séance invalide « %1 » (de 32 à 100000).").arg(QString::fromLocal8Bit(value)));
            settings.limits.processes = *processes;
        } else if (std::strcmp(option, "--session-cpu") == 0) {
            bool ok = false;
            const double processors = QString::fromLocal8Bit(value).toDouble(&ok);
            // The same negated form as for the time limit, which turns "nan" away.
            if (!ok || !(processors >= 0.1 && processors <= 1024))
                return refuse(QStringLiteral("temps de processeur par séance invalide « %1 » (de 0.1 à 1024).").arg(QString::fromLocal8Bit(value)));
            settings.limits.processors = processors;
        } else if (std::strcmp(option, "--turn") == 0) {
            QString refusal;
            // Only the host and port are known at this point; the secret and the resolved
            // addresses are added after the loop.
            settings.relay = exhibition::TurnRelay::FromUrl(QString::fromLocal8Bit(value), refusal);
            if (!settings.relay)
                return refuse(refusal);
        } else if (std::strcmp(option, "--turn-secret-file") == 0) {
            // Only the path is kept for now, so this option and --turn may come in either order.
            turnSecretFile = QString::fromLocal8Bit(value);
        } else if (std::strcmp(option, "--name") == 0) {
            settings.machineName = QString::fromLocal8Bit(value);
            if (!exhibition::IsMachineName(settings.machineName))
                return refuse(QStringLiteral("nom de machine invalide « %1 » (des lettres minuscules et des chiffres, 32 au plus).").arg(settings.machineName));
        } else if (std::strcmp(option, "--agent-port") == 0) {
            const auto port = numberIn(value, 0, 65535);
            if (!port)
                return refuse(QStringLiteral("port d'agent invalide « %1 ».").arg(QString::fromLocal8Bit(value)));
            // Kept as an optional because 0 is a valid request for a free port and must differ
            // from an agent that was not asked for.
            agentPort = static_cast<quint16>(*port);
        } else if (std::strcmp(option, "--drain-file") == 0) {
            // The file is not looked for here, since it normally appears only when the machine is
            // to be drained.
            settings.drainFile = QString::fromLocal8Bit(value);
        } else if (std::strcmp(option, "--pool") == 0) {
            QString refusal;
            settings.pool = exhibition::RedisAddress::FromUrl(QString::fromLocal8Bit(value), refusal);
            if (!settings.pool)
                return refuse(refusal);
        } else if (std::strcmp(option, "--pool-password-file") == 0) {
            poolPasswordFile = QString::fromLocal8Bit(value);
        } else {
            return refuse(QStringLiteral("argument inattendu « %1 ».").arg(QString::fromLocal8Bit(option)));
        }
    }

    settings.maxWaiting = waiting.value_or(WaitingPerPlace * settings.maxSessions);
    // Out of descriptors, the toolkit underneath ends the whole server: the sessions and the
    // connections share what the system gives, with room left for the server itself.
    const int fitting = exhibition::DescriptorBudget::Connections(descriptors, settings.maxSessions);
    // Without --connections, the server takes all that fits beside the sessions.
    settings.maxConnections = connections.value_or(fitting);
    // Two cases are refused: more connections asked for than fit, and sessions so numerous that
    // even the fewest connections do not. In the second the computed number may be below the
    // minimum, so the message shows at least that minimum.
    if (settings.maxConnections > fitting || fitting < exhibition::DescriptorBudget::FewestConnections)
        return refuse(QStringLiteral("trop peu de descripteurs de fichiers (%1, ulimit -n) pour %2 séances et %3 connexions à la fois ; "
                                     "augmentez la limite ou baissez --sessions ou --connections.")
                          .arg(descriptors).arg(settings.maxSessions).arg(std::max(settings.maxConnections, exhibition::DescriptorBudget::FewestConnections)));
    // Derived from the final number of connections, so it has to come after the lines that settle
    // it.
    settings.maxConnectionsPerVisitor = connectionsPerVisitor.value_or(exhibition::DescriptorBudget::ConnectionsPerVisitor(settings.maxConnections));

    // Presence is tested rather than value, so "--agent-port 0" needs a name too.
    if ((agentPort || !settings.drainFile.isEmpty() || settings.pool) && settings.machineName.isEmpty())
        return refuse(QStringLiteral("--agent-port, --drain-file et --pool vont avec --name."));
    // The reverse is allowed: a pool without a password file goes on with the default
    // poolPassword.
    if (!poolPasswordFile.isEmpty() && !settings.pool)
        return refuse(QStringLiteral("--pool-password-file va avec --pool."));
    if (!poolPasswordFile.isEmpty()) {
        // Read once, here, as the TURN secret is: it never leaves this process but to Redis.
        QString refusal;
        const auto password = exhibition::ReadSecretFile(poolPasswordFile, QStringLiteral("du mot de passe Redis"), refusal);
        if (!password)
            return refuse(refusal);
        settings.poolPassword = *password;
    }

    // Created after the options are parsed, so that --help and invalid options return without it.
    // The server and the agent are declared later and are therefore destroyed before it, as
    // objects that use the event loop should be.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromStdString(commandName));
    // Both sides are booleans, so this refuses when exactly one of the two options was given and
    // lets both or neither pass.
    if (settings.relay.has_value() != !turnSecretFile.isEmpty())
        return refuse(QStringLiteral("--turn et --turn-secret-file vont ensemble."));
    if (settings.relay) {
        // Read once, here: the secret never leaves this process but as credentials derived from it.
        QString refusal;
        const auto secret = exhibition::TurnRelay::ReadSecret(turnSecretFile, refusal);
        if (!secret)
            return refuse(refusal);
        settings.relay->secret = *secret;
        // fromName blocks until the lookup ends, which holds up no visitor because the event loop
        // is not running yet. The addresses are kept in the settings, so main looks the name up
        // only once.
        const QHostInfo found = QHostInfo::fromName(settings.relay->host);
        if (found.addresses().isEmpty())
            return refuse(QStringLiteral("le serveur TURN « %1 » est introuvable.").arg(settings.relay->host));
        settings.relay->addresses = found.addresses();
    }
    const QString programFolder = platform::ProgramFolder();
    const QFileInfo runner(programFolder + QStringLiteral("/contained"));
    // This check and the next ones make a missing program stop the start with a clear message,
    // rather than let it surface when a session needs it.
    if (!runner.isFile() || !runner.isExecutable())
        return refuse(QStringLiteral("le lanceur « contained » est introuvable dans %1.").arg(programFolder));
    // findExecutable searches the PATH of this process and gives an empty text when it finds
    // nothing.
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        return refuse(QStringLiteral("pulseaudio, le serveur de son de chaque séance, est introuvable ; installez le paquet pulseaudio."));
    if (QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty())
        return refuse(QStringLiteral("bubblewrap, qui isole chaque séance, est introuvable ; installez le paquet bubblewrap."));
    // One file stands for the whole viewer: the module whose address PiecePage puts in its pages.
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
    // A value here is the failure: it names what sessions cannot reach, and an empty optional lets
    // the start go on.
    if (const auto unreachable = exhibition::UnreachableForSessions(programFolder, programs))
        return refuse(QStringLiteral("les séances, qui tournent sous des utilisateurs sans droits, ne peuvent pas atteindre %1 ; "
                                     "rendez %2 et les dossiers qui y mènent lisibles et traversables par tous (chmod o+rx), "
                                     "ou installez les pièces.")
                          .arg(*unreachable, programFolder));
    // What sessions of a server that did not end left behind.
    if (const int stale = exhibition::RemoveStaleFolders(QDir::tempPath()); stale > 0)
        std::fprintf(stderr, "%s : %d dossier(s) de séance laissé(s) par un serveur précédent retiré(s) de %s.\n", commandName.c_str(),
            stale, QDir::tempPath().toLocal8Bit().constData());
    // Placed before this run makes bounds of its own, so that none of them can be among what it
    // removes.
    exhibition::SessionBounds::RemoveStale();
    {
        // Makes bounds once with the real limits, only to report on stderr how they will be held.
        // The block destroys both objects before the server exists, and the process number in the
        // name keeps two servers starting together apart.
        exhibition::SessionBounds trial(settings.limits, geteuid() == 0);
        const auto keeper = trial.Make(QStringLiteral("exhibition-essai-%1").arg(getpid()));
        std::fprintf(stderr, "%s : %s\n", commandName.c_str(),
            exhibition::SessionBounds::Describe(settings.limits, keeper, geteuid() == 0).toLocal8Bit().constData());
    }
    // The settings must be complete by now, since the server is built from them.
    exhibition::ExhibitionServer server(settings, exhibition::ConfinedPrograms(programFolder));
    // The port returned is the one to announce: it differs from settings.port when 0 was asked
    // for. A result of 0 means that listening failed.
    const quint16 port = server.Listen();
    if (port == 0)
        return refuse(QStringLiteral("impossible d'écouter sur %1, port %2.").arg(settings.address.toString()).arg(settings.port));
    // An IPv6 address needs brackets in the printed URL, or its colons would run into the port's.
    const QString host = settings.address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(settings.address.toString())
        : settings.address.toString();
    // Built in every case but listening only when --agent-port was given. Its callbacks hold a
    // reference to the server, which is declared first and so outlives it.
    exhibition::PlacesAgent agent(settings.maxSessions, [&server] { return server.FreePlaces(); },
        [&server] { return server.Draining(); }, settings.proxy);
    quint16 listenedAgentPort = 0;
    if (agentPort) {
        listenedAgentPort = agent.Listen(settings.address, *agentPort);
        if (listenedAgentPort == 0)
            return refuse(QStringLiteral("impossible d'écouter sur %1, port %2, pour le frontal.").arg(settings.address.toString()).arg(*agentPort));
    }
    std::printf("%s : ouvrez http://%s:%u/ dans un navigateur.\n", commandName.c_str(), host.toLocal8Bit().constData(), port);
    if (agentPort)
        std::printf("%s : machine « %s », places libres pour le frontal sur le port %u.\n", commandName.c_str(),
            settings.machineName.toLocal8Bit().constData(), listenedAgentPort);
    // Output to a pipe or a file is buffered in full, so without this a program waiting for the
    // address, for instance to learn a port chosen by the system, would not see it while the loop
    // runs.
    std::fflush(stdout);
    // The loop is ended only from Stop's callback, not by the signal itself, so exec keeps running
    // while the server closes its sessions. The reference to the server stays valid because main
    // does not leave its scope before exec returns.
    desktop::OnTerminationSignals([&server] {
        server.Stop([] { QCoreApplication::quit(); });
    });
    return QCoreApplication::exec();
}
