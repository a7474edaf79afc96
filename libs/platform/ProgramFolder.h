#pragma once

#include <QString>

namespace platform {

// The folder part of a full path; the root keeps its separator ("/x" gives "/").
QString folderOf(const QString& path);

// A folder and a file name joined with exactly one separator.
QString joinPath(const QString& folder, const QString& name);

// The folder of the running executable, where the pieces keep their data files.
QString ProgramFolder();

// A data file beside the running executable.
QString ProgramFile(const QString& name);

}
