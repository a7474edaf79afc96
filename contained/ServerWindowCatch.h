#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace contained {

// Takes the nested server's window into ours as soon as the server names it, before the server
// maps it: mapped in our window, it is never seen bare on the user's desktop, as it would be for
// the moment between the window manager's showing it and our taking it. A thread of its own, on a
// connection of its own, watches the user's root window for new windows and their names, so that
// no work of the runner's event loop can make it late; it holds the display server still while
// it looks at a window and takes it, so that neither the nested server nor the window manager can
// map or frame it meanwhile.
class ServerWindowCatch {
public:
    // Watches for a window titled `title` and reparents it into `into` at (x, y); `caught` is told
    // which window it was, through the event loop of `context`'s thread, unless `context` is gone.
    ServerWindowCatch(const QString& title, std::uint32_t into, std::int16_t x, std::int16_t y, QObject* context,
        std::function<void(std::uint32_t)> caught);
    ~ServerWindowCatch();
    ServerWindowCatch(const ServerWindowCatch&) = delete;
    ServerWindowCatch& operator=(const ServerWindowCatch&) = delete;

private:
    void watch();

    QByteArray m_title;
    std::uint32_t m_into { 0 };
    std::int16_t m_x { 0 };
    std::int16_t m_y { 0 };
    QPointer<QObject> m_context;
    std::function<void(std::uint32_t)> m_caught;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

}
