// letterfield's input: the joystick's axis, the keys for left and right, nothing held while inactive.

#include "LetterWindowFixture.h"

#include "letterfield/DirectionInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>

#include <gtest/gtest.h>

using namespace letterfield;

// Full deflection maps to 1000. A raw 1638 would scale to about 50 and is taken as 0, while 1704
// gives 1704 x 1000 / 32767 = 52. The dead zone is not subtracted from what passes it.
TEST(Input, JoystickAxisIsScaledWithADeadZone)
{
    const struct {
        int raw, scaled;
    } cases[] = { { 0, 0 }, { 32767, 1000 }, { -32768, -1000 }, { 1638, 0 }, { -1638, 0 }, { 1704, 52 },
        { -1704, -52 }, { 16384, 500 } };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledJoystickAxis(c.raw), c.scaled) << c.raw;
}

TEST(Input, KeysAndJoystickGiveLeftAndRight)
{
    using S = InputState;
    // KeyOf folds the key and the keypad flag into one number, so a set can tell the keypad's 4
    // from the one in the top row.
    const auto key = [](int k, bool keypad = false) { return DirectionInput::KeyOf(k, keypad); };
    const struct {
        QSet<int> keys;
        int joystick;
        QSet<S> states;
    } cases[] = {
        { {}, 0, {} },
        { { key(Qt::Key_H) }, 0, { S::Left } },
        { { key('h') }, 0, { S::Left } },
        { { key(Qt::Key_Left) }, 0, { S::Left } },
        { { key(Qt::Key_4, true) }, 0, { S::Left } },
        { { key(Qt::Key_4) }, 0, {} }, // the 4 above the letters is not a direction
        { { key(Qt::Key_L) }, 0, { S::Right } },
        { { key(Qt::Key_Right) }, 0, { S::Right } },
        { { key(Qt::Key_6, true) }, 0, { S::Right } },
        { { key(Qt::Key_H), key(Qt::Key_L) }, 0, { S::Left, S::Right } },
        { {}, -600, { S::Left } },
        { {}, 600, { S::Right } },
        { { key(Qt::Key_A) }, 0, {} },
    };
    // Both directions may be held together; neither cancels the other.
    for (const auto& c : cases)
        EXPECT_EQ(DirectionInput::StatesFrom(c.keys, c.joystick), c.states);
}

// The event is sent straight to the window and so arrives without focus. The window was not shown
// and is not active, so Update must report nothing held.
TEST_F(FenetreFixture, NoInputIsHeldWhileTheWindowIsNotActive)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &right);
    fenetre->DXInput1->Update();
    EXPECT_FALSE(fenetre->isActiveWindow());
    EXPECT_FALSE(fenetre->DXInput1->Held(InputState::Right));
}
