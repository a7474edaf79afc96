#pragma once

#include <QString>

namespace letterfield {

// The toolkit's modal boxes as this piece shows them, each centred on the screen with one "OK"
// button; the program waits until the user closes them.

// The warning dialog: titled "Avertissement", with the warning sign.
void ShowWarning(const QString& text);

// The plain message box: no icon, titled with the application's title.
void ShowMessage(const QString& text);

// The error box in which the toolkit reports a failure it caught: the error sign, titled with the
// application's title.
void ShowError(const QString& text);

}
