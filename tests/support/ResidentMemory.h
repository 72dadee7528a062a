#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <thread>

// The process's resident memory, now (from /proc/self/statm), in bytes.
[[nodiscard]] qint64 residentBytes();

// Watches how far the process's resident memory rises above what it was when the watch
// began, sampling it every millisecond from a thread of its own, so a rise that is freed
// again before the test looks is still seen. Past `limit` it calls `onPast` once, from that
// thread (for instance to stop a sender before the machine runs out of memory).
class ResidentMemoryWatch {
public:
    explicit ResidentMemoryWatch(qint64 limit, std::function<void()> onPast = {});
    ~ResidentMemoryWatch();
    ResidentMemoryWatch(const ResidentMemoryWatch &) = delete;
    ResidentMemoryWatch &operator=(const ResidentMemoryWatch &) = delete;

    // The highest rise seen so far, in bytes.
    [[nodiscard]] qint64 peakRise() const { return m_peak.load() - m_start; }

private:
    const qint64 m_start;
    const qint64 m_limit;
    std::function<void()> m_onPast;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stopped{false};
    std::thread m_sampler;
};
