#pragma once

#include <QByteArray>
#include <QString>

namespace contained {

// Small questions and settings put to an X server by its display name (":3").

// Replaces the server's resource database (the RESOURCE_MANAGER property of the first root
// window), as xrdb would, so that toolkits read their settings there.
bool SetResources(const QString& display, const QByteArray& resources);

// True while the window manager lists client windows (_NET_CLIENT_LIST) on the server; false
// when there are none or the server cannot be reached.
bool ClientWindowsShown(const QString& display);

// True once a window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool WindowManagerRunning(const QString& display);

}
