#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>

namespace contained {

// The nested server's pointer, put where each click on the nested screen is before the nested
// server hears of the click. The nested server places its pointer by the motions over its window
// that it is told of, and not always by the first; a pointer that jumps into the window and
// clicks at once (tablets, touch screens, remote desktops) would click where the nested pointer
// last was.
class NestedPointer : public QAbstractNativeEventFilter {
public:
    // Holds each click on `screen`, the nested server's window on the user's display, until the
    // pointer of the nested display `display` is where the click is.
    NestedPointer(const QString& display, std::uint32_t screen);
    ~NestedPointer() override;
    NestedPointer(const NestedPointer&) = delete;
    NestedPointer& operator=(const NestedPointer&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void moveTo(std::int16_t x, std::int16_t y);

    xcb_connection_t* m_nested { nullptr };
    xcb_window_t m_nestedRoot { 0 };
    std::uint32_t m_screen { 0 };
};

}
