#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace contained {

// The presentation's own way out, which no piece uses: Ctrl+Alt+Q held for a second. It is
// grabbed on the user's display, so that it works whatever has the keyboard inside the nested
// screen, and the piece never sees it.
class PresentationExit : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Grabs the combination on the root window of the screen `window` is on.
    explicit PresentationExit(std::uint32_t window);
    ~PresentationExit() override;

    // False when another program holds the combination already.
    bool Grabbed() const { return m_grabbed; }
    // How the presentation tells the user of its way out.
    static QString Hint();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Held();

private:
    void release();
    // True while Q, a Control and an Alt key are all down.
    bool combinationDown() const;

    std::uint32_t m_root { 0 };
    std::uint8_t m_key { 0 };
    bool m_grabbed { false };
    QTimer m_hold;
};

}
