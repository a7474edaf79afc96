#include "gallery/RunReport.h"

#include <gtest/gtest.h>

// What the gallery says when a run ends other than with 0: the piece's own status, or the runner's
// reason, as a sentence of its own, after what became of the piece.
TEST(RunReport, SaysWhatBecameOfThePieceAndWhy)
{
    const struct {
        int status;
        const char* errors;
        const char* report;
    } cases[] = {
        { 1, "", "« Kallo 0 » s'est terminée avec le code 1." },
        // The piece's own words say why; the runner's notice in passing does not.
        { 1, "contained : le bureau est trop petit pour la fenêtre de l'écran imbriqué.\nletterfield : le fichier « Alphabet.bmp » est introuvable.\n",
            "« Kallo 0 » s'est terminée avec le code 1. Le fichier « Alphabet.bmp » est introuvable." },
        { 1, "contained : le bureau est trop petit pour la fenêtre de l'écran imbriqué.\n", "« Kallo 0 » s'est terminée avec le code 1." },
        { 139, "Kallo1 : données illisibles.\ncontained : la pièce « Kallo 0 » s'est arrêtée sur un signal.\n",
            "« Kallo 0 » s'est terminée avec le code 139. Données illisibles." },
        // The piece's own lines are not the runner's reasons.
        { 143, "Kallo0: something\n", "« Kallo 0 » s'est terminée avec le code 143." },
        { 2, "", "« Kallo 0 » s'est terminée avec le code 2." },
        { 2, "contained : impossible de lancer la pièce « Kallo 0 » : Permission denied.\n",
            "« Kallo 0 » n'a pas pu être lancée (code 2). Impossible de lancer la pièce « Kallo 0 » : Permission denied." },
        { 3, "contained : le serveur X imbriqué n'a pas pu démarrer sur l'affichage « :0 ».\nXephyr cannot start here\n",
            "L'écran imbriqué de « Kallo 0 » a fait défaut (code 3). Le serveur X imbriqué n'a pas pu démarrer sur l'affichage « :0 »." },
        // The runner's last line says why.
        { 3, "contained : first\nnoise\ncontained : le serveur X imbriqué ne répond pas.\n",
            "L'écran imbriqué de « Kallo 0 » a fait défaut (code 3). Le serveur X imbriqué ne répond pas." },
        { 4, "contained : le disque est presque plein : l'enregistrement s'est arrêté.\n",
            "L'enregistrement de « Kallo 0 » a échoué (code 4). Le disque est presque plein : l'enregistrement s'est arrêté." },
        { 139, "contained : la pièce « Kallo 0 » s'est arrêtée sur un signal.\n",
            "« Kallo 0 » s'est terminée avec le code 139. La pièce « Kallo 0 » s'est arrêtée sur un signal." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gallery::RunReport(QStringLiteral("Kallo 0"), c.status, QByteArray(c.errors)), QString::fromUtf8(c.report))
            << c.status << " " << c.errors;
    }
}
