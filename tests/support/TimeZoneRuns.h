#pragma once

#include <QByteArray>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <initializer_list>

// Runs a whole test object once per time zone, with TZ set as the booth's system would
// have it, so calendar figures are checked on both sides of the date line and through
// clock changes. Needs the tzdata zone files.
inline int runInTimeZones(QObject &test, int argc, char **argv,
                          std::initializer_list<const char *> zones) {
    int failures = 0;
    for (const char *zone : zones) {
        qputenv("TZ", zone);
        tzset();
        std::printf("--- TZ=%s\n", zone);
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

// One zone with daylight saving time and the booth's own, which has none.
#define KILAPO_TEST_MAIN_IN_TIME_ZONES(TestClass)                                                  \
    int main(int argc, char **argv) {                                                              \
        QCoreApplication app(argc, argv);                                                          \
        TestClass test;                                                                            \
        return runInTimeZones(test, argc, argv, {"Europe/Berlin", "Asia/Jakarta"});                \
    }
