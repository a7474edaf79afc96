/*
 * Checks the start-up test of the display: its size, colour depth and dots per inch decide whether
 * the program may run, and each requirement is coloured by its result. The rules are tried first
 * as plain functions on made-up measurements. The window tests then pass in two callbacks, one
 * that supplies the measurement and one that counts the creation of the other windows. Both are
 * used during construction, so results can be read as soon as the form exists.
 */
#include "hyperpages/ScreenCheck.h"

#include <QCursor>
#include <gtest/gtest.h>

using namespace hyperpages;

namespace {
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// Builds a measurement in the struct's order, dots per inch first and then size, with the planes
// fixed at 1. The case with two planes therefore spells out its own values.
DeviceCaps caps(int width, int height, int bits, int dpiX = 96, int dpiY = 96)
{
    return { dpiX, dpiY, width, height, 1, bits };
}

QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct CheckCase {
    const char* name;
    DeviceCaps measured;
    bool passes;
    QColor size, depth, dpi; // Label3, Label5, Label7
};
}

class ScreenCheck : public testing::TestWithParam<CheckCase> { };

TEST_P(ScreenCheck, DecidesAndColoursTheRequirements)
{
    const CheckCase& c = GetParam();
    // The verdict and the colours come from two separate functions, so they are checked on the
    // same measurement: in the table a pass goes with three greens and a failure with at least one
    // red.
    EXPECT_EQ(TestEcran(c.measured), c.passes);
    const RequirementColours colours = requirementColours(c.measured);
    EXPECT_EQ(colours.Label3, c.size);
    EXPECT_EQ(colours.Label5, c.depth);
    EXPECT_EQ(colours.Label7, c.dpi);
}

// Depth is a minimum: 15 bits fail, while 16 (65536 colours), 24 and 32 pass. Dots per inch must
// be 96 on both axes, hence one case for each axis alone.
INSTANTIATE_TEST_SUITE_P(Displays, ScreenCheck,
    testing::Values(
        CheckCase { "required", caps(1024, 768, 24), true, Green, Green, Green },
        CheckCase { "wide32", caps(1280, 1024, 32), false, Red, Green, Green },
        CheckCase { "eightBits", caps(1024, 768, 8), false, Green, Red, Green },
        CheckCase { "largeFonts", caps(1024, 768, 16, 120, 120), false, Green, Green, Red },
        CheckCase { "fifteenBits", caps(1024, 768, 15), false, Green, Red, Green },
        CheckCase { "sixteenBits", caps(1024, 768, 16), true, Green, Green, Green },
        CheckCase { "thirtyTwoBits", caps(1024, 768, 32), true, Green, Green, Green },
        CheckCase { "tallerDpi", caps(1024, 768, 24, 96, 120), false, Green, Green, Red },
        CheckCase { "widerDpi", caps(1024, 768, 24, 120, 96), false, Green, Green, Red },
        // The size is an exact match, not a minimum.
        CheckCase { "larger", caps(1152, 864, 24), false, Red, Green, Green },
        CheckCase { "onlyWidth", caps(1024, 600, 24), false, Red, Green, Green },
        // Planes times bits: two planes of eight bits are sixteen.
        CheckCase { "twoPlanes", { 96, 96, 1024, 768, 2, 8 }, true, Green, Green, Green }),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(ScreenCheckPanel, SitsTwoThirdsDownAndCentredAcross)
{
    // Across: (1024 - 462) / 2 = 281. Down, the results fit two thirds of the space left by a
    // height of 154: 614 * 2 / 3 = 409.3 gives 409 here, and 870 * 2 / 3 = 580 on the 1024 high
    // screen.
    EXPECT_EQ(messagePanelPlace(1024, 768), QPoint(281, 409));
    // Halves go to the even neighbour: (1025 - 462) / 2 = 281.5 gives 282.
    EXPECT_EQ(messagePanelPlace(1025, 768).x(), 282);
    EXPECT_EQ(messagePanelPlace(1280, 1024), QPoint(409, 580));
}

TEST(ScreenCheckWindow, OnAPassCreatesTheWindowsOnceAndKeepsTheMessageHidden)
{
    int created = 0;
    ScreenCheckWindow form([] { return caps(1024, 768, 24); }, [&] { ++created; });
    EXPECT_TRUE(form.passed());
    EXPECT_EQ(created, 1);
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while its window is not shown.
    EXPECT_TRUE(form.Panel1->isHidden());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // The labels are coloured all the same.
    EXPECT_EQ(textColour(form.Label3), Green);
    EXPECT_EQ(textColour(form.Label5), Green);
    EXPECT_EQ(textColour(form.Label7), Green);
}

TEST(ScreenCheckWindow, OnAFailureCreatesNothingAndShowsTheFramedMessage)
{
    int created = 0;
    ScreenCheckWindow form([] { return caps(1280, 1024, 32); }, [&] { ++created; });
    EXPECT_FALSE(form.passed());
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(form.Panel1->isHidden());
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // The leading space belongs to the title.
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" Vantrisse"));
    EXPECT_EQ(textColour(form.Label3), Red);
    EXPECT_EQ(textColour(form.Label5), Green);
    EXPECT_EQ(textColour(form.Label7), Green);
    EXPECT_EQ(form.Label3->text(), QStringLiteral("1024 x 768 pixels"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Ce programme nécessite une configuration d'affichage"));
    EXPECT_EQ(form.Label1->x(), 0);
}

TEST(ScreenCheckWindow, EveryActivationRecolours)
{
    DeviceCaps measured = caps(1024, 768, 8);
    // The lambda holds a reference to the local, so changing it changes what the form measures
    // next.
    ScreenCheckWindow form([&] { return measured; }, [] { });
    EXPECT_EQ(textColour(form.Label5), Red);
    measured = caps(1024, 768, 16);
    // Going from 8 to 16 bits turns the label green only if activation measures again instead of
    // reusing the first result.
    form.FormActivate();
    EXPECT_EQ(textColour(form.Label5), Green);
}

TEST(ScreenCheckWindow, TheCursorStandsAt491_384WhetherTheCheckPassesOrFails)
{
    // One display that passes and one that fails on all three counts: the cursor's place does not
    // depend on the measured size.
    for (const DeviceCaps& measured : { caps(1024, 768, 24), caps(800, 600, 8, 120, 120) }) {
        // Moved away first, so that the expected position can only come from the form. It is done
        // again before FormActivate, which must set it too.
        QCursor::setPos(3, 3);
        ScreenCheckWindow form([&] { return measured; }, [] { });
        EXPECT_EQ(QCursor::pos(), QPoint(491, 384));
        QCursor::setPos(3, 3);
        form.FormActivate();
        EXPECT_EQ(QCursor::pos(), QPoint(491, 384));
    }
}

TEST(ScreenCheckWindow, AsABackdropItStaysBeneathAndTakesNoFocus)
{
    ScreenCheckWindow form([] { return caps(1024, 768, 24); }, [] { });
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

TEST(ScreenCheckWindow, TheFailureWindowTakesFocusAndIsNoBackdrop)
{
    ScreenCheckWindow form([] { return caps(1280, 1024, 32); }, [] { });
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnBottomHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(form.windowFlags() & Qt::Dialog);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    // A failure at 32 bits uses the toolkit's own window; the plain message is kept for depths it
    // cannot paint.
    EXPECT_FALSE(form.plainMessage());
}

TEST(ScreenCheckWindow, TheRequirementLinesAreThePanelsInTheirColours)
{
    // The size is right but 15 bits and 120 dpi are not, so the lines show both colours at once.
    ScreenCheckWindow form([] { return caps(1024, 768, 15, 120, 120); }, [] { });
    const std::vector<desktop::PlainMessageLine> lines = form.requirementLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Text, "Ce programme nécessite une configuration d'affichage");
    EXPECT_EQ(lines[1].Text, "de 1024 x 768 pixels");
    EXPECT_EQ(lines[2].Text, "en 65536 couleurs minimum");
    EXPECT_EQ(lines[3].Text, "et une taille de police de 96 dpi / petites polices");
    // Colours are written as red, green, blue. The first line is grey because it states no
    // requirement; 0x008000 is the panel's green (0, 128, 0) and 0xFF0000 its red.
    EXPECT_EQ(lines[0].Colour, 0xC0C0C0u);
    EXPECT_EQ(lines[1].Colour, 0x008000u);
    EXPECT_EQ(lines[2].Colour, 0xFF0000u);
    EXPECT_EQ(lines[3].Colour, 0xFF0000u);
}

TEST(ScreenCheckWindow, WhereTheToolkitCannotPaintTheWindowIsNeverShown)
{
    QCursor::setPos(3, 3);
    // At 8 bits the form still measures, colours its lines and places the cursor, but stays
    // unseen; requirementLines supplies the text for the plain message.
    ScreenCheckWindow form([] { return caps(1024, 768, 8); }, [] { });
    EXPECT_FALSE(form.passed());
    EXPECT_TRUE(form.plainMessage());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QCursor::pos(), QPoint(491, 384));
    EXPECT_EQ(form.requirementLines()[2].Colour, 0xFF0000u);
    // 15 and 16 bits: the toolkit paints.
    EXPECT_FALSE(ScreenCheckWindow([] { return caps(1024, 768, 15); }, [] { }).plainMessage());
}
