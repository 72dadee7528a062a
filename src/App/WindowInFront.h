#pragma once

#include <chrono>

class QWindow;
class WebAuthenticationSession;

// The booth's window over every other one. The Google sign-in opens the desktop's browser
// over the booth; a browser window left there, or one that shows up late, would face the next
// customer, so the booth comes back to the front when a sign-in ends, and again when another
// program's window comes over it shortly after.
namespace WindowInFront {

// How long after a sign-in ends a window that comes over the booth's is covered again: a
// browser that was still starting when the sign-in ended shows up within it.
inline constexpr std::chrono::milliseconds lateWindowWatch{10000};

// Restores the window if it was minimised, raises it and gives it the input focus. On X11 a
// window manager is asked as a pager asks (which its focus-stealing prevention lets
// through); without one the focus is taken at the server's own time.
void bring(QWindow &window);

// On an X display without a window manager (the virtual screen served over VNC), the keyboard
// goes wherever the focus was last set, and the booth's window takes it at its first show: a
// browser opened over it would get no key, not even after a click in it. This lets the
// keyboard follow the pointer instead, so the window under it gets the keys. With a window
// manager nothing is done: it gives the keyboard to the window clicked.
void releaseKeyboard(QWindow &window);

// For as long as both live: releaseKeyboard() while an attempt of the session is open;
// bring() when it ends (connected, refused, cancelled, timed out), and again each time
// another program's window comes over the booth's within `watch` of the end.
void aroundEverySignIn(QWindow &window, WebAuthenticationSession &session,
                       std::chrono::milliseconds watch = lateWindowWatch);

} // namespace WindowInFront
