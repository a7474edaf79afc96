/*
 * Turns key events and a polled joystick into left and right states. The event filter on the owner
 * window keeps the set of keys now down; Update combines that set with the joystick axis into a
 * snapshot, and Held answers from the snapshot. A key pressed and released between two calls of
 * Update therefore goes unseen.
 */
#include "letterfield/DirectionInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <SDL.h>

#include <algorithm>

namespace letterfield {

namespace {
// A bit outside the key codes used here, so that keypad 4 means left while the 4 of the top row
// does nothing.
constexpr int KeypadFlag = 0x40000000;
const QSet<int> LeftKeys { Qt::Key_H, Qt::Key_Left, Qt::Key_4 | KeypadFlag, Qt::Key_Left | KeypadFlag };
const QSet<int> RightKeys { Qt::Key_L, Qt::Key_Right, Qt::Key_6 | KeypadFlag, Qt::Key_Right | KeypadFlag };
}

int ScaledJoystickAxis(int raw)
{
    // Integer division truncates: raw 1671 scales to 50 and reads as centred, raw 1672 gives 51.
    const int scaled = std::clamp(raw * JoystickRange / 32767, -JoystickRange, JoystickRange);
    return std::abs(scaled) <= JoystickDeadZone ? 0 : scaled;
}

int DirectionInput::KeyOf(int qtKey, bool keypad)
{
    // H and L are the same key with or without shift.
    if (qtKey >= 'a' && qtKey <= 'z')
        qtKey -= 'a' - 'A';
    return keypad ? (qtKey | KeypadFlag) : qtKey;
}

QSet<InputState> DirectionInput::StatesFrom(const QSet<int>& heldKeys, int joystickX)
{
    // Both states can be present at once, for instance with Left held and the stick pushed right.
    QSet<InputState> states;
    for (int key : heldKeys) {
        if (LeftKeys.contains(key))
            states.insert(InputState::Left);
        if (RightKeys.contains(key))
            states.insert(InputState::Right);
    }
    if (joystickX < 0)
        states.insert(InputState::Left);
    if (joystickX > 0)
        states.insert(InputState::Right);
    return states;
}

DirectionInput::DirectionInput(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
    owner->installEventFilter(this);
    // The program handles its own termination signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window of its own here, so it would otherwise treat the program as in the
    // background and drop joystick input. Hints must precede the initialisation.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_joystickReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

DirectionInput::~DirectionInput()
{
    // The device has to be closed before its subsystem shuts down.
    if (m_joystick)
        SDL_JoystickClose(m_joystick);
    if (m_joystickReady)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int DirectionInput::joystickX()
{
    if (!m_joystickReady)
        return 0;
    SDL_JoystickUpdate();
    // An unplugged stick is released first, so the same call can open whichever one is now device
    // 0; a failed open is tried again at the next Update.
    if (m_joystick && !SDL_JoystickGetAttached(m_joystick)) {
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
    }
    if (!m_joystick && SDL_NumJoysticks() > 0)
        m_joystick = SDL_JoystickOpen(0);
    if (!m_joystick)
        return 0;
    return ScaledJoystickAxis(SDL_JoystickGetAxis(m_joystick, 0));
}

void DirectionInput::Update()
{
    const int x = joystickX();
    if (!m_owner->isActiveWindow()) {
        // Keys still down when the window becomes active again must be pressed anew to count.
        m_heldKeys.clear();
        m_states.clear();
        return;
    }
    m_states = StatesFrom(m_heldKeys, x);
}

bool DirectionInput::Held(InputState state) const
{
    return m_states.contains(state);
}

bool DirectionInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat can send release and press pairs for a key that stays down, which would make
        // it flicker in the set.
        if (key->isAutoRepeat())
            break;
        const int id = KeyOf(key->key(), key->modifiers() & Qt::KeypadModifier);
        if (event->type() == QEvent::KeyPress)
            m_heldKeys.insert(id);
        else
            m_heldKeys.remove(id);
        break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        // The release will go to another window, so the key would otherwise stay held.
        m_heldKeys.clear();
        break;
    default:
        break;
    }
    // The base filter returns false, so the owner still receives the event.
    return QObject::eventFilter(watched, event);
}

}
