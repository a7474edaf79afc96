/*
 * Declares page 1, which adds only a constructor to TPageForm.
 */
#pragma once

#include "hyperpages/PageFrame.h"

namespace hyperpages {

class TForm1 : public TPageForm {
    Q_OBJECT
public:
    TForm1();
};

}
