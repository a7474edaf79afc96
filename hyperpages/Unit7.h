/*
 * Declares page 7, which adds only a constructor to TPageForm.
 */
#pragma once

#include "hyperpages/PageFrame.h"

namespace hyperpages {

class TForm7 : public TPageForm {
    Q_OBJECT
public:
    TForm7();
};

}
