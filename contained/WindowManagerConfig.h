#pragma once

#include <QString>

#include <optional>

namespace contained {

// Writes the nested window manager's configuration (windowmanager/rc.xml, and the empty menu it
// names) into `folder`; the path to give openbox's --config-file, or nothing when it could not be
// written.
std::optional<QString> WriteWindowManagerConfig(const QString& folder);

}
