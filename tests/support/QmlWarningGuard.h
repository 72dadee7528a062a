#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <memory>

// Collects every warning logged while it lives (QML engine, bindings, scripts), so a screen
// test can fail on a misspelt enum key or a broken binding, which QML only warns about.
class QmlWarningGuard {
public:
    QmlWarningGuard() {
        s_active = this;
        m_previous = qInstallMessageHandler(&QmlWarningGuard::handle);
    }
    ~QmlWarningGuard() {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    QmlWarningGuard(const QmlWarningGuard &) = delete;
    QmlWarningGuard &operator=(const QmlWarningGuard &) = delete;

    [[nodiscard]] QStringList messages() const {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

    // For a test's cleanup(): ends the guard started in init() and fails the test that just
    // ran if anything was caught.
    static void finish(std::unique_ptr<QmlWarningGuard> &guard) {
        const QStringList caught = guard ? guard->messages() : QStringList();
        guard.reset();
        QVERIFY2(caught.isEmpty(), qPrintable(caught.join(QLatin1Char('\n'))));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text) {
        QmlWarningGuard *self = s_active;
        // QStandardPaths and the keyboard's word prediction (its dictionaries) speak of the
        // machine the tests run on, never of a screen.
        if (self && type != QtDebugMsg && type != QtInfoMsg &&
            !text.startsWith(QLatin1String("QStandardPaths:")) &&
            qstrcmp(context.category, "qt.virtualkeyboard.hunspell") != 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_messages << text;
        }
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static inline QmlWarningGuard *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};
