#pragma once

#include <QtGlobal>

// Watches libqrencode's encoder in the test that includes this: the booth's QR code helper
// calls the real encoder through a stand-in of the same name that notes the size of every
// text it is handed. Linked into a test only when the test calls one of these.
namespace QrEncoderSpy {

// Forgets what was seen so far.
void reset();
// How many times the encoder ran since reset().
[[nodiscard]] int runs();
// The most bytes one run was handed since reset(); 0 when it did not run.
[[nodiscard]] qsizetype largestInput();

} // namespace QrEncoderSpy
