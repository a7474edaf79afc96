/*
 * Answers true only when the activated form differs from the last one recorded.
 */
#include "kallo0/FormActivation.h"

#include <QPointer>
#include <QWidget>

namespace kallo0 {

bool formActivated(QWidget* form)
{
    static QPointer<QWidget> lastActiveForm;
    if (lastActiveForm == form)
        return false;
    lastActiveForm = form;
    return true;
}

}
