/*
 * Builds page 1 by passing its number to TPageForm.
 */
#include "hyperpages/Unit1.h"

namespace hyperpages {

TForm1::TForm1()
    : TPageForm(1)
{
}

}
