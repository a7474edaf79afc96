#pragma once

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>

// A stand-in piece for measuring how well a recording keeps picture and sound in step: every two
// seconds its whole window turns white and, at the same moment, a click starts through the sound
// engine the pieces use; a fifth of a second later the window is black again. Two seconds apart,
// a flash and its click cannot be mistaken for the next ones even a second apart.
class FlashClickWindow : public QWidget {
public:
    FlashClickWindow();
    ~FlashClickWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The engine's stream procedure: silence, or the click once asked for.
    static std::uint32_t ClickProc(std::uint32_t handle, void* buffer, std::uint32_t length, std::uint32_t user);
    void flash();
    void darken();

    QTimer m_beat;
    bool m_white { false };
    std::uint32_t m_stream { 0 };
};
