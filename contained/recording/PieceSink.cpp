/*
 * Drives the sound server through the pactl command, loading a null sink and a loopback that reads
 * its monitor, then unloading both. Each load gives a module number, kept for Close() and told to
 * the guardian when it runs. The calls block until pactl ends or its time runs out. Wake() needs
 * the name and the program that Open() finds.
 */
#include "contained/recording/PieceSink.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace contained {

namespace {
// Used for the command, then again for its end once killed, so one call may block for about twice
// this long.
constexpr int PactlMs = 10000;

// pactl, run from the forked guardian: only calls that are safe there.
void unloadModules(const std::string& pactl, std::span<const long> modules)
{
    for (const long module : modules) {
        const std::string number = std::to_string(module);
        char unload[] = "unload-module";
        char* const arguments[] = { const_cast<char*>(pactl.c_str()), unload, const_cast<char*>(number.c_str()), nullptr };
        const pid_t child = fork();
        if (child == 0) {
            // execve does not search PATH: the program must come as the full path that
            // findExecutable gave.
            execve(pactl.c_str(), arguments, environ);
            // Leaves at once if execve fails, without running the exit handlers inherited through
            // fork.
            _exit(127);
        }
        // Each unloading ends before the next begins; a module whose fork failed is passed over.
        if (child > 0)
            waitpid(child, nullptr, 0);
    }
}

// Runs pactl and gives what it printed; false with its complaint in `error`.
bool pactl(const QString& program, const QStringList& arguments, QByteArray& output, QString& error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(PactlMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QString::fromLocal8Bit(process.readAllStandardError().trimmed());
        if (error.isEmpty())
            error = process.errorString();
        process.kill();
        process.waitForFinished(PactlMs);
        return false;
    }
    output = process.readAllStandardOutput();
    return true;
}
}

PieceSink::~PieceSink()
{
    Close();
}

bool PieceSink::Open(QString& error)
{
    m_pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (m_pactl.isEmpty()) {
        error = QStringLiteral("pactl est introuvable ; installez le paquet pulseaudio-utils.");
        return false;
    }
    // Told of the modules as they are loaded, the guardian takes them off if the runner dies.
    const std::string program = m_pactl.toStdString();
    // Started before the first load, so that each number can be told as soon as it is known. If it
    // cannot start, the sink is still set up, without a guardian.
    m_guarded = m_guardian.Start([program](std::span<const long> modules) { unloadModules(program, modules); });
    // The process number keeps the sinks of two runs at once apart.
    m_name = QStringLiteral("pieces-enregistrement-%1").arg(QCoreApplication::applicationPid());
    // The order matters: the loopback's source exists only once the sink is loaded. If the
    // loopback fails, Close() takes the sink off again, and the reason in `error` stays, as
    // Close() uses a string of its own.
    if (!load({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + m_name,
                QStringLiteral("rate=44100"), QStringLiteral("channels=2"), QStringLiteral("format=s16le"),
                QStringLiteral("sink_properties=device.description=") + m_name },
            m_sinkModule, error)
        || !load({ QStringLiteral("module-loopback"), QStringLiteral("source=") + Monitor(),
                     QStringLiteral("latency_msec=40"), QStringLiteral("source_dont_move=true") },
            m_loopbackModule, error)) {
        Close();
        return false;
    }
    return true;
}

bool PieceSink::load(const QStringList& arguments, int& module, QString& error)
{
    QByteArray output;
    if (!pactl(m_pactl, QStringList { QStringLiteral("load-module") } + arguments, output, error))
        return false;
    bool number = false;
    module = output.trimmed().toInt(&number);
    if (!number) {
        error = QStringLiteral("pactl a répondu « %1 » au lieu d'un numéro de module.").arg(QString::fromLocal8Bit(output.trimmed()));
        // A failed toInt gives 0, which Close() would take for a module to unload.
        module = -1;
        return false;
    }
    if (m_guarded)
        m_guardian.Tell(module);
    return true;
}

void PieceSink::Wake()
{
    QByteArray output;
    QString error;
    // Suspending and then resuming forces the wake-up. A failure is ignored.
    for (const char* suspended : { "1", "0" })
        pactl(m_pactl, { QStringLiteral("suspend-sink"), m_name, QString::fromLatin1(suspended) }, output, error);
}

void PieceSink::Close()
{
    QByteArray output;
    QString error;
    // The loopback first: it reads from the sink.
    for (int* module : { &m_loopbackModule, &m_sinkModule }) {
        // -1 means nothing to unload, so Close() may follow a half-done Open() or another Close().
        if (*module >= 0)
            pactl(m_pactl, { QStringLiteral("unload-module"), QString::number(*module) }, output, error);
        *module = -1;
    }
    // Only after the unloading, so that the guardian still covers a death in the middle of it.
    if (m_guarded)
        m_guardian.StandDown();
    m_guarded = false;
}

}
