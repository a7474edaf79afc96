/*
 * Declares page 3, which adds only a constructor to TPageForm.
 */
#pragma once

#include "hyperpages/PageFrame.h"

namespace hyperpages {

class TForm3 : public TPageForm {
    Q_OBJECT
public:
    TForm3();
};

}
