#pragma once

class QWidget;

namespace soundwindows {

// Activation as the old toolkit reported it to a form: a form is activated when it becomes the
// active window after another form of the program, or for the first time. Coming back to it from
// a message box or from another program is not an activation, so an error box shown by an
// activation handler does not run that handler again when it closes.
// Call on every QEvent::WindowActivate of every form; true when the form's FormActivate runs.
bool formActivated(QWidget* form);

}
