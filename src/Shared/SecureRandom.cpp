/*
 * Fills a buffer of `count` bytes from OpenSSL's generator, or reports OpenSSL's error code.
 */
#include "Shared/SecureRandom.h"

#include <openssl/err.h>
#include <openssl/rand.h>

namespace SecureRandom {

tl::expected<QByteArray, int> bytes(int count) {
    QByteArray buffer(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(buffer.data()), count) != 1) {
        // Masking to 31 bits keeps the int non-negative; an empty error queue gives 0, which
        // becomes -1.
        const int code = int(ERR_get_error() & 0x7fffffff);
        return tl::unexpected(code != 0 ? code : -1);
    }
    return buffer;
}

} // namespace SecureRandom
