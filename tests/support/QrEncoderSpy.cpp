#include "support/QrEncoderSpy.h"

#include <qrencode.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> seenRuns{0};
std::atomic<qsizetype> seenLargest{0};

using Encode = QRcode *(*)(int, const unsigned char *, int, QRecLevel);

Encode realEncoder() {
    static const auto real = reinterpret_cast<Encode>(::dlsym(RTLD_NEXT, "QRcode_encodeData"));
    if (!real)
        qFatal("QrEncoderSpy: libqrencode's QRcode_encodeData not found");
    return real;
}

} // namespace

// Defined in the test's executable, this comes before the shared library's in the lookup of
// every caller; it hands the call on unchanged.
extern "C" QRcode *QRcode_encodeData(int size, const unsigned char *data, int version,
                                     QRecLevel level) {
    ++seenRuns;
    qsizetype largest = seenLargest.load();
    while (size > largest && !seenLargest.compare_exchange_weak(largest, size)) {
    }
    return realEncoder()(size, data, version, level);
}

namespace QrEncoderSpy {

void reset() {
    seenRuns = 0;
    seenLargest = 0;
}

int runs() {
    return seenRuns.load();
}

qsizetype largestInput() {
    return seenLargest.load();
}

} // namespace QrEncoderSpy
