#pragma once

#include <QObject>
#include <QSet>

class QWidget;
struct _SDL_Joystick;

namespace letterfield {

enum class InputState { Left, Right };

// Joystick 0's X axis as the input reads it: scaled to -1000 .. 1000, with values within the dead
// zone read as centred.
constexpr int JoystickRange = 1000;
constexpr int JoystickDeadZone = 50;
int ScaledJoystickAxis(int raw); // raw: SDL's -32768 .. 32767

// The left and right states from the keyboard (H, Left, keypad 4 / L, Right, keypad 6) and from
// joystick 0. Only while the owner window is the active window are any states held.
class DirectionInput : public QObject {
    Q_OBJECT
public:
    explicit DirectionInput(QWidget* owner);
    ~DirectionInput() override;

    // Reads the keyboard and the joystick once.
    void Update();
    bool Held(InputState state) const;

    // The states given by held keys and an X axis position (already scaled).
    static QSet<InputState> StatesFrom(const QSet<int>& heldKeys, int joystickX);
    // The key of a key event as the assignments name it (keypad keys apart from the others).
    static int KeyOf(int qtKey, bool keypad);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int joystickX();

    QWidget* m_owner = nullptr;
    QSet<int> m_heldKeys;
    QSet<InputState> m_states;
    bool m_joystickReady = false;
    _SDL_Joystick* m_joystick = nullptr;
};

}
