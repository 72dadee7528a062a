#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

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

// A venue's uplink: one queue in front of a slow link, as a congested mobile uplink has. What
// waits longer than `queue` in it is dropped.
struct VenueLink {
    qint64 bytesPerSecond = 0;
    std::chrono::milliseconds queue{2000};
};

// Moves the calling thread, and every thread it starts from then on, into a network of its own
// as a booth at a venue has it: the system's default TCP buffers (nothing clamped: a sender's
// buffer grows to megabytes, so at a slow link most of a photo is still in the booth when
// Qt has handed over its last byte), a loopback with an Ethernet's packet size, and `link` on
// the loopback. Only what is sent to a port put behind it (sendThroughUplink) goes through the
// link; answers, acknowledgements and all else pass at once. Needs root and the `tc` tool.
//
// Call it before the test starts any server, client or network thread, as
// enterPrivateNetwork. Answers what failed, or an empty text.
[[nodiscard]] QString enterVenueNetwork(const VenueLink &link);

// What is sent to 127.0.0.1:port from then on goes through the venue's uplink. Call it from
// the thread that entered the venue's network, once the server there listens.
[[nodiscard]] QString sendThroughUplink(quint16 port);

// Bytes that this network's TCP connections to 127.0.0.1:port have been handed and the other
// end has not yet acknowledged: what a client has sent that is still on its side of the link.
[[nodiscard]] qint64 bytesOnTheirWayTo(quint16 port);
