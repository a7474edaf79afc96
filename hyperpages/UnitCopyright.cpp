/*
 * Builds the page that TPageForm knows by the constant CreditsPage.
 */
#include "hyperpages/UnitCopyright.h"

namespace hyperpages {

TFormCopyright::TFormCopyright()
    : TPageForm(CreditsPage)
{
}

}
