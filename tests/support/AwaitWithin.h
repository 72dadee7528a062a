#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// Awaits a task from a test function for at most `timeout`, turning the event loop meanwhile:
// none when it has not ended by then (it then goes on alone), so a test of something that
// must end fails instead of hanging.
template <typename T>
std::optional<T> awaitWithin(QCoro::Task<T> &&task, std::chrono::milliseconds timeout) {
    auto result = std::make_shared<std::optional<T>>();
    auto waiting = std::move(task).then([result](T value) { *result = std::move(value); });
    if (!QTest::qWaitFor([&result] { return result->has_value(); }, int(timeout.count())))
        return std::nullopt;
    return *result;
}
