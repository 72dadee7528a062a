#pragma once

class QWindow;
class WebAuthenticationSession;

// The booth's window over every other one. The Google sign-in opens the desktop's browser
// over the booth; a browser window left there would face the next customer, so the booth
// comes back to the front whenever a sign-in ends.
namespace WindowInFront {

// Restores the window if it was minimised, raises it and gives it the input focus. On X11 a
// window manager is asked as a pager asks (which its focus-stealing prevention lets
// through); without one the focus is taken at the server's own time.
void bring(QWindow &window);

// bring() the window each time an attempt of the session ends (connected, refused,
// cancelled, timed out), for as long as both live.
void afterEverySignIn(QWindow &window, WebAuthenticationSession &session);

} // namespace WindowInFront
