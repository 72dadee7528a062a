/*
 * Checks that the settings launcher finds its program only through PATH. With an executable of
 * that name present, it reports that it can open camera settings and starts the program with the
 * one argument camera. With an empty folder as PATH, it offers nothing and starts nothing. PATH is
 * swapped in each test and restored in cleanup.
 */
#include "Platform/DesktopSystemSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The settings program is looked up on the PATH; these tests put a stand-in there that
// writes down the arguments it was started with.
class TestDesktopSystemSettings : public QObject {
    Q_OBJECT

private:
    // Taken when the test object is built, before any test alters PATH, so cleanup can put back
    // the value the process started with.
    QByteArray m_path = qgetenv("PATH");

private Q_SLOTS:
    void cleanup() { qputenv("PATH", m_path); }

    void opensTheCameraPageWhereTheProgramExists() {
        QTemporaryDir bin;
        const QString record = bin.filePath(QStringLiteral("arguments"));
        const QString program = bin.filePath(DesktopSystemSettings::programName());
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", bin.path().toUtf8());

        DesktopSystemSettings settings;
        QVERIFY(settings.canOpenCameraSettings());
        settings.openCameraSettings();
        const auto arguments = [&record] {
            QFile written(record);
            return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        };
        // Polled because the program runs in another process. printf writes each argument on a
        // line of its own, so the single argument camera gives exactly camera and a newline.
        QTRY_COMPARE(arguments(), QByteArray("camera\n"));
    }

    void offersNothingWithoutTheProgram() {
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        DesktopSystemSettings settings;
        QVERIFY(!settings.canOpenCameraSettings());
        settings.openCameraSettings();
        QCOMPARE(QDir(empty.path()).entryList(QDir::Files).size(), 0);
    }
};

QTEST_MAIN(TestDesktopSystemSettings)
#include "tst_DesktopSystemSettings.moc"
