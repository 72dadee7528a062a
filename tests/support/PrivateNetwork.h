#pragma once

#include <QString>
#include <QtGlobal>

// Moves the calling thread, and every thread it starts from then on, into a network of its own:
// a loopback interface that is up with an Ethernet's packet size, and TCP socket buffers no
// larger than `socketBufferBytes`.
// On 127.0.0.1 the system otherwise lets a sender hand megabytes to its socket at once, so a
// slow link played by the receiver would show a client its bytes as gone long before they
// are; with buffers a real slow uplink would give, a client's upload progress is real.
//
// Call it before the test starts any server, client or network thread (threads started
// earlier stay outside). Needs root, as the tests have under scripts/test and CI. Answers
// what failed, or an empty text.
[[nodiscard]] QString enterPrivateNetwork(qint64 socketBufferBytes);
