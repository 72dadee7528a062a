/*
 * Checks how BoothTestSeam::fromEnvironment reads three test variables from a process environment:
 * it either yields an AppEnvironment or a single-line error that names the variable at fault. Each
 * data row becomes a QProcessEnvironment through environmentWith and is handed to fromEnvironment.
 * The result is then compared with the row's accepted flag, backend URL, camera type or Google
 * client. init skips every row when KILAPO_TEST_SEAMS is off. The test bodies are compiled out in
 * that build too, so the file still builds without the seam headers.
 */
#include <QProcessEnvironment>
#include <QTest>

#ifdef KILAPO_TEST_SEAMS
#include "Services/Camera/FakeCamera.h"
#include "TestSeam/BoothTestSeam.h"
#endif

namespace {

// One name/value pair for the environment. A row's pairs keep their order, and the error check
// reads the name of the last pair.
struct Variable {
    QString name;
    QString value;
};

// Starts from an empty QProcessEnvironment rather than the system one, so variables set on the
// test machine cannot reach the seam. A repeated name keeps the later value, because insert
// overwrites.
QProcessEnvironment environmentWith(const QList<Variable> &variables) {
    QProcessEnvironment process;
    for (const Variable &variable : variables)
        process.insert(variable.name, variable.value);
    return process;
}

// The three variable names the rows set and the error checks look for.
const QString camera = QStringLiteral("KILAPO_TEST_CAMERA");
const QString google = QStringLiteral("KILAPO_TEST_GOOGLE");
const QString backend = QStringLiteral("KILAPO_TEST_BACKEND_URL");

} // namespace

// Registration lets QTest::addColumn and QFETCH carry a list of pairs as one column.
Q_DECLARE_METATYPE(QList<Variable>)

// The booth binary takes a fake camera and a backend on this machine from its environment,
// in test builds only; anything else it refuses in one line and does not start.
class TestBoothTestSeam : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row, so in a build without the seam every data row reports as skipped
    // rather than passed.
    void init() {
#ifndef KILAPO_TEST_SEAMS
        QSKIP("this build has no test seam (KILAPO_TEST_SEAMS is off)");
#endif
    }

    void readsTheVariables_data() {
        QTest::addColumn<QList<Variable>>("variables");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("backendUrl"); // empty: the build's
        QTest::addColumn<bool>("fakeCamera");

        QTest::newRow("nothing set: the booth as built")
            << QList<Variable>{} << true << QString() << false;
        QTest::newRow("the fake camera")
            << QList<Variable>{{camera, "fake"}} << true << QString() << true;
        QTest::newRow("a local backend with a port")
            << QList<Variable>{{backend, "http://127.0.0.1:41234"}} << true
            << "http://127.0.0.1:41234" << false;
        QTest::newRow("a local backend with a closing slash")
            << QList<Variable>{{backend, "http://127.0.0.1:41234/"}} << true
            << "http://127.0.0.1:41234" << false;
        QTest::newRow("both") << QList<Variable>{{camera, "fake"}, {backend, "http://127.0.0.1"}}
                              << true << "http://127.0.0.1" << true;
        QTest::newRow("another camera")
            << QList<Variable>{{camera, "front"}} << false << QString() << false;
        QTest::newRow("an empty camera")
            << QList<Variable>{{camera, ""}} << false << QString() << false;
        QTest::newRow("https, even locally")
            << QList<Variable>{{backend, "https://127.0.0.1:41234"}} << false << QString() << false;
        QTest::newRow("the real backend")
            << QList<Variable>{{backend, "https://api.kilapo.id"}} << false << QString() << false;
        QTest::newRow("another host over http")
            << QList<Variable>{{backend, "http://api.kilapo.id"}} << false << QString() << false;
        QTest::newRow("localhost by name")
            << QList<Variable>{{backend, "http://localhost:41234"}} << false << QString() << false;
        QTest::newRow("a host that begins like the loopback address")
            << QList<Variable>{{backend, "http://127.0.0.1.example.com"}} << false << QString()
            << false;
        QTest::newRow("credentials before another host")
            << QList<Variable>{{backend, "http://127.0.0.1@api.kilapo.id"}} << false << QString()
            << false;
        QTest::newRow("credentials on the loopback address")
            << QList<Variable>{{backend, "http://user:pw@127.0.0.1:41234"}} << false << QString()
            << false;
        QTest::newRow("a path") << QList<Variable>{{backend, "http://127.0.0.1:41234/api"}} << false
                                << QString() << false;
        QTest::newRow("a query") << QList<Variable>{{backend, "http://127.0.0.1:41234?x=1"}}
                                 << false << QString() << false;
        QTest::newRow("a port out of range")
            << QList<Variable>{{backend, "http://127.0.0.1:99999"}} << false << QString() << false;
        QTest::newRow("empty") << QList<Variable>{{backend, ""}} << false << QString() << false;
        QTest::newRow("not a URL")
            << QList<Variable>{{backend, "127.0.0.1:41234"}} << false << QString() << false;
        // A valid camera does not save the row: one bad backend rejects the whole environment. The
        // backend pair is listed last, so the error must name the backend variable.
        QTest::newRow("a good camera cannot carry a bad backend")
            << QList<Variable>{{camera, "fake"}, {backend, "http://10.0.0.8:80"}} << false
            << QString() << false;
    }

    void readsTheVariables() {
#ifdef KILAPO_TEST_SEAMS
        QFETCH(QList<Variable>, variables);
        QFETCH(bool, accepted);
        QFETCH(QString, backendUrl);
        QFETCH(bool, fakeCamera);

        // The result either holds a seam, reached through ->, or an error string read through
        // error(). has_value tells which.
        const auto seam = BoothTestSeam::fromEnvironment(environmentWith(variables));
        QCOMPARE(seam.has_value(), accepted);
        // Every rejecting row puts its offending variable last or alone, which is why checking the
        // last pair's name is enough.
        if (!accepted) {
            // One line that names the variable at fault.
            QVERIFY(!seam.error().contains(QLatin1Char('\n')));
            QVERIFY2(seam.error().contains(variables.last().name), qPrintable(seam.error()));
            return;
        }
        const AppEnvironment environment = seam->environment();
        // An empty backendUrl column means the seam must leave the build's own URL from
        // AppEnvironment::buildBackendBaseUrl untouched.
        const QUrl expected =
            backendUrl.isEmpty() ? AppEnvironment::buildBackendBaseUrl() : QUrl(backendUrl);
        QCOMPARE(environment.backendBaseUrl, expected);
        // Together the two checks require a null camera when the row has no fake camera, and a
        // FakeCamera instance when it does.
        QCOMPARE(qobject_cast<FakeCamera *>(environment.camera.get()) != nullptr, fakeCamera);
        QCOMPARE(environment.camera != nullptr, fakeCamera);
#endif
    }

    // A made-up Google client lets a test press "Connect" on the booth binary; its endpoints
    // lie on the loopback address, so nothing the sign-in sends reaches Google.
    void takesAGoogleClientThatReachesNoGoogle_data() {
        QTest::addColumn<QList<Variable>>("variables");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("fakeGoogle");
        QTest::newRow("not set: the build's client") << QList<Variable>{} << true << false;
        QTest::newRow("fake") << QList<Variable>{{google, "fake"}} << true << true;
        QTest::newRow("anything else") << QList<Variable>{{google, "real"}} << false << false;
        QTest::newRow("empty") << QList<Variable>{{google, ""}} << false << false;
    }

    void takesAGoogleClientThatReachesNoGoogle() {
#ifdef KILAPO_TEST_SEAMS
        QFETCH(QList<Variable>, variables);
        QFETCH(bool, accepted);
        QFETCH(bool, fakeGoogle);

        // The same reading path as above, but the error must name the Google variable, since each
        // rejecting row here sets only that one.
        const auto seam = BoothTestSeam::fromEnvironment(environmentWith(variables));
        QCOMPARE(seam.has_value(), accepted);
        if (!accepted) {
            QVERIFY(!seam.error().contains(QLatin1Char('\n')));
            QVERIFY2(seam.error().contains(google), qPrintable(seam.error()));
            return;
        }
        const AppEnvironment environment = seam->environment();
        // A default-constructed AppEnvironment supplies the build's values, which an unset
        // variable must leave in place.
        const AppEnvironment built;
        if (!fakeGoogle) {
            QCOMPARE(environment.googleClientId, built.googleClientId);
            QCOMPARE(environment.googleOAuth, built.googleOAuth);
            return;
        }
        // The fake client must carry a non-empty id and a non-empty secret, so the sign-in flow
        // has something to send.
        QVERIFY(environment.googleClientId.has_value() && !environment.googleClientId->isEmpty());
        QVERIFY(!environment.googleClientSecret.isEmpty());
        const auto &endpoints = environment.googleOAuth;
        for (const QUrl &url :
             {endpoints.authorize, endpoints.token, endpoints.revoke, endpoints.userInfo}) {
            // Beyond the loopback host, each of the four endpoints must keep the https scheme.
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        }
#endif
    }
};

QTEST_MAIN(TestBoothTestSeam)
#include "tst_BoothTestSeam.moc"
