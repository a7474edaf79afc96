/*
 * Builds a page with three right-aligned labels on one panel, then places the panel. The labels
 * are children of the panel, so moving it carries them along.
 */
#include "hyperpages/CreditsPage.h"

#include "platform/Arithmetic.h"

namespace hyperpages {

namespace {
constexpr int PanelWidth = 285;
}

QPoint creditsPanelPlace(QSize page)
{
    // On a page 768 high the panel's top lies at 480.
    return { platform::Round((page.width() - PanelWidth) * 0.5),
        platform::Round(page.height() * 0.625) };
}

CreditsPage::CreditsPage()
    : PageFrame(CreditsPageNumber)
{
    Panel1 = makePanel(this, { 0, 0, PanelWidth, 66 });
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    // The author and the address are invented; the address is under the reserved .example domain.
    Label1 = makeLabel(Panel1, QStringLiteral("Aurèle Pommerade 2000"), { 0, 0, 285, 22 }, right);
    Label2 = makeLabel(Panel1, QStringLiteral("Version du 24 avril 2000"), { 167, 22, 118, 14 }, right, 11);
    Label3 = makeLabel(Panel1, QStringLiteral("www.vantrisse.example"), { 134, 50, 151, 16 }, right, 13, Grey);
    // Called last, because it moves the panel made above.
    FormCreate();
}

void CreditsPage::FormCreate()
{
    Panel1->move(creditsPanelPlace(size()));
}

}
