/*
 * Builds page 7 by passing its number to TPageForm.
 */
#include "hyperpages/Unit7.h"

namespace hyperpages {

TForm7::TForm7()
    : TPageForm(7)
{
}

}
