#include "soundwindows/FormActivation.h"

#include <QPointer>
#include <QWidget>

namespace soundwindows {

bool formActivated(QWidget* form)
{
    // QPointer turns null when the form is destroyed, so no dangling address is compared.
    static QPointer<QWidget> lastActiveForm;
    if (lastActiveForm == form)
        return false;
    lastActiveForm = form;
    return true;
}

}
