#include "exhibition/SessionPrograms.h"

#include "contained/check/RunCheck.h"
#include "exhibition/Confinement.h"

#include <QStandardPaths>

namespace exhibition {

namespace {
Command confined(const ConfinedFolders& folders, const QString& program, const QStringList& arguments)
{
    return { QStandardPaths::findExecutable(QStringLiteral("bwrap")),
        ConfinementArguments(folders) + QStringList { program } + arguments };
}
}

SessionPrograms ConfinedPrograms(const QString& programFolder)
{
    return {
        .missing = [programFolder](const catalogue::Piece& piece) -> std::optional<QString> {
            if (const auto refusal = contained::CheckRun(programFolder, piece.name, true))
                return refusal->message;
            return std::nullopt;
        },
        .runner = [programFolder](const QString& folder, const QString& vncSocket, const QString& piece) {
            return confined({ programFolder, folder }, programFolder + QStringLiteral("/contained"),
                { QStringLiteral("--vnc"), vncSocket, piece });
        },
    };
}

}
