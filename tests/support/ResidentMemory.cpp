/*
 * Reads the resident set size from /proc/self/statm. A sampler thread tracks its peak and calls
 * the callback once the rise passes the limit. The destructor stops and joins that thread, so the
 * callback cannot run after destruction has returned.
 */
#include "support/ResidentMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

// The second statm field counts pages: 2500 resident pages × 4096-byte pages gives 10,240,000
// bytes. The zeroed buffer leaves one byte spare so sscanf always sees a terminated string.
qint64 residentBytes() {
    // "size resident shared text lib data dt", in pages.
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        qFatal("residentBytes: cannot open /proc/self/statm");
    char text[128] = {};
    const ssize_t got = ::read(file, text, sizeof(text) - 1);
    ::close(file);
    long long size = 0;
    long long resident = 0;
    if (got <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2)
        qFatal("residentBytes: cannot read /proc/self/statm");
    return qint64(resident) * ::sysconf(_SC_PAGESIZE);
}

ResidentMemoryWatch::ResidentMemoryWatch(qint64 limit, std::function<void()> onPast)
    : m_start(residentBytes()), m_limit(limit), m_onPast(std::move(onPast)), m_peak(m_start) {
    m_sampler = std::thread([this] {
        bool told = false;
        // Only this thread writes m_peak after construction, so a plain load-then-store cannot
        // lose a higher value. The local told keeps onPast to a single call.
        while (!m_stopped.load()) {
            const qint64 now = residentBytes();
            if (now > m_peak.load())
                m_peak.store(now);
            if (!told && now - m_start > m_limit) {
                told = true;
                if (m_onPast)
                    m_onPast();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

// The loop sleeps 1 ms between samples, so join returns soon after the flag is set.
ResidentMemoryWatch::~ResidentMemoryWatch() {
    m_stopped.store(true);
    m_sampler.join();
}
