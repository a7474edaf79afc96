/*
 * Hands folder and display requests on to the platform and desktop layers; only the refresh-rate
 * change has steps of its own, testing first, applying on success and telling the user why a test
 * was refused.
 */
#include "letterfield/DisplaySettings.h"

#include "letterfield/Dialogs.h"
#include "desktop/DisplayModes.h"
#include "platform/ProgramFolder.h"

namespace letterfield {

QString ProgramFolder()
{
    return platform::ProgramFolder();
}

bool SetResolution(quint16 Width, quint16 Height)
{
    return desktop::SwitchDisplayMode(Width, Height);
}

int SetRefreshRate(int Hz)
{
    using desktop::DisplayChange;
    const DisplayChange test = desktop::TestRefreshRate(Hz);
    if (test == DisplayChange::Restart)
        ShowMessage(QStringLiteral("Ne peut modifier la résolution car nécessiterait un redémarrage de Windows"));
    if (test == DisplayChange::Successful)
        desktop::ApplyRefreshRate(Hz);
    if (test == DisplayChange::Failed)
        ShowMessage(QStringLiteral("Erreur"));
    if (test == DisplayChange::BadMode)
        ShowMessage(QStringLiteral("Mode Graphique non supporté"));
    // The caller gets the test's code; the outcome of ApplyRefreshRate does not change it.
    return static_cast<int>(test);
}

}
