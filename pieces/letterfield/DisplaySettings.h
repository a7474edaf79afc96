#pragma once

#include <QString>
#include <QtGlobal>

namespace letterfield {

// The folder of the running executable, where "Alphabet.bmp" lies.
QString ProgramFolder();

// Switches the desktop to Width x Height: the first mode of exactly that size in the list of the
// output showing the desktop, for this session only. True on success.
bool SetResolution(quint16 Width, quint16 Height);

// Tests the refresh rate Hz at the current size and applies it when the test succeeds; reports
// a refused test in a plain message. Returns the test's result code (0 success, 1 restart needed,
// -1 failed, -2 mode not supported).
int SetRefreshRate(int Hz);

}
