#include "letterfield/DisplaySettings.h"

#include "letterfield/Dialogs.h"
#include "platform/DisplayModes.h"
#include "platform/ProgramFolder.h"

namespace letterfield {

QString ProgramFolder()
{
    return platform::ProgramFolder();
}

bool SetResolution(quint16 Width, quint16 Height)
{
    return platform::SwitchDisplayMode(Width, Height);
}

int SetRefreshRate(int Hz)
{
    using platform::DisplayChange;
    const DisplayChange test = platform::TestRefreshRate(Hz);
    if (test == DisplayChange::Restart)
        ShowMessage(QStringLiteral("Ne peut modifier la résolution car nécessiterait un redémarrage de Windows"));
    if (test == DisplayChange::Successful)
        platform::ApplyRefreshRate(Hz);
    if (test == DisplayChange::Failed)
        ShowMessage(QStringLiteral("Erreur"));
    if (test == DisplayChange::BadMode)
        ShowMessage(QStringLiteral("Mode Graphique non supporté"));
    return static_cast<int>(test);
}

}
