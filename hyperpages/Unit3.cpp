/*
 * Builds page 3 by passing its number to TPageForm.
 */
#include "hyperpages/Unit3.h"

namespace hyperpages {

TForm3::TForm3()
    : TPageForm(3)
{
}

}
