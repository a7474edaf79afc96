#pragma once

#include <QString>

#include <functional>

namespace letterfield {

// The toolkit's modal boxes as this piece shows them, each centred on the screen with one "OK"
// button; the program waits until the user closes them.

// The warning dialog: titled "Avertissement", with the warning sign.
void ShowWarning(const QString& text);

// The plain message box: no icon, titled with the application's title.
void ShowMessage(const QString& text);

// The plain message box of a start refused because another letterfield runs: above that one's
// windows, leaving it the keyboard, so that its animation goes on.
void ShowRefusal(const QString& text);

// The error box in which the toolkit reports a failure it caught: the error sign, titled with the
// application's title.
void ShowError(const QString& text);

// Sends every box to a function (title, text) instead of the screen, so that tests can read what
// would have been shown; an empty function puts the boxes back on the screen.
void InterceptDialogs(std::function<void(const QString& title, const QString& text)> interceptor);

}
