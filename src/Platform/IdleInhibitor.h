#pragma once

#include <QObject>

// Keeps the screen from blanking while the booth runs, through the desktop session's
// org.freedesktop.ScreenSaver service where one answers; elsewhere it does nothing.
class IdleInhibitor : public QObject {
    Q_OBJECT

public:
    explicit IdleInhibitor(QObject *parent = nullptr);
    ~IdleInhibitor() override;

    // Safe to call again: an inhibition already held is kept.
    void inhibit();
    [[nodiscard]] bool isHeld() const { return m_cookie != 0; }

private:
    uint m_cookie = 0;
};
