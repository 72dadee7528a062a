#pragma once

#include <QByteArray>

#include <tl/expected.hpp>

// Bytes from the system's cryptographically secure generator (OpenSSL's, seeded by the
// kernel). The error is OpenSSL's error code, never 0.
namespace SecureRandom {
[[nodiscard]] tl::expected<QByteArray, int> bytes(int count);
}
