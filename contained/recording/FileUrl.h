#pragma once

#include <QString>

namespace contained {

// FFmpeg reads a name with a colon in it as a protocol's address: a path of the user's is given
// as a file's, whatever it holds.
inline QString FileUrl(const QString& path)
{
    return QStringLiteral("file:") + path;
}

}
