#include "FlashClickWindow.h"

#include "audioengine/AudioEngine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int BeatMs = 2000;
constexpr int FlashMs = 200;
// 20 ms of a 1 kHz tone at about two thirds of full scale: loud, and sharp at its start.
constexpr int ClickFrames = 882;
constexpr double ClickHz = 1000.0;
constexpr double ClickAmplitude = 20000.0;
constexpr int SampleRate = 44100;

// Frames of the click still to play; set to the click's length to start it.
std::atomic<int> clickLeft { 0 };
}

FlashClickWindow::FlashClickWindow()
{
    setWindowTitle(QStringLiteral("éclair et clic"));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (BASS_Init(-1, SampleRate, 0, nullptr) && BASS_Start()) {
        m_stream = BASS_StreamCreate(SampleRate, 0, ClickProc, 0);
        BASS_StreamPlay(m_stream, 0, 0);
    }
    m_beat.setTimerType(Qt::PreciseTimer);
    m_beat.setInterval(BeatMs);
    connect(&m_beat, &QTimer::timeout, this, &FlashClickWindow::flash);
    m_beat.start();
}

FlashClickWindow::~FlashClickWindow()
{
    BASS_Free();
}

std::uint32_t FlashClickWindow::ClickProc(std::uint32_t, void* buffer, std::uint32_t length, std::uint32_t)
{
    auto* samples = static_cast<std::int16_t*>(buffer);
    const int frames = static_cast<int>(length / 4);
    int left = clickLeft.load();
    const int played = ClickFrames - left;
    const int sounding = std::min(left, frames);
    for (int frame = 0; frame < frames; ++frame) {
        double value = 0.0;
        if (frame < sounding)
            value = ClickAmplitude * std::sin(2.0 * std::numbers::pi * ClickHz * (played + frame) / SampleRate);
        samples[2 * frame] = samples[2 * frame + 1] = static_cast<std::int16_t>(value);
    }
    // A click asked for meanwhile starts at the next call.
    clickLeft.compare_exchange_strong(left, left - sounding);
    return length;
}

void FlashClickWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_white ? Qt::white : Qt::black);
}

void FlashClickWindow::flash()
{
    m_white = true;
    // Painted and sent to the server now, not at the event loop's next turn: the click starts as
    // the picture changes.
    repaint();
    clickLeft = ClickFrames;
    QTimer::singleShot(FlashMs, this, &FlashClickWindow::darken);
}

void FlashClickWindow::darken()
{
    m_white = false;
    repaint();
}
