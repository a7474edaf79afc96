/*
 * Declares the credits page, which adds only a constructor to TPageForm.
 */
#pragma once

#include "hyperpages/PageFrame.h"

namespace hyperpages {

class TFormCopyright : public TPageForm {
    Q_OBJECT
public:
    TFormCopyright();
};

}
