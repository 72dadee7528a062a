#include "App/WindowInFront.h"

#include "Platform/WebAuthenticationSession.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window) {
    const XcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// A window manager that follows the freedesktop conventions names its check window on the
// root window.
bool hasWindowManager(xcb_connection_t *connection, xcb_window_t root) {
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const auto cookie = xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

void askWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // the request comes from a pager: the user asked for it
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

xcb_connection_t *qtConnection() {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void bringToFrontOnX11(QWindow &window) {
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    if (hasWindowManager(connection, root)) {
        askWindowManager(connection, root, id);
    } else {
        // Qt stamps its focus request with the last time it heard from the server, which can
        // be older than the browser's own request: X would then ignore ours.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

// The child of the root window that holds `window`: the window itself without a window
// manager, the frame one puts around it otherwise.
xcb_window_t topLevelOf(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root) {
    for (xcb_window_t current = window; current != XCB_WINDOW_NONE;) {
        const XcbReply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr),
            &std::free);
        if (!reply)
            return XCB_WINDOW_NONE;
        if (reply->parent == root || reply->parent == XCB_WINDOW_NONE)
            return current;
        current = reply->parent;
    }
    return XCB_WINDOW_NONE;
}

// Whether a window another program shows (not a menu or tooltip, which go by themselves) lies
// over `ours` among the root window's children.
bool isCovered(xcb_connection_t *connection, xcb_window_t root, xcb_window_t ours) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // From the bottom of the stack to its top.
    int index = 0;
    while (index < count && children[index] != ours)
        ++index;
    for (++index; index < count; ++index) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[index]), nullptr),
            &std::free);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            !attributes->override_redirect)
            return true;
    }
    return false;
}

// Watches, for a while, the windows other programs put on the screen, and brings the booth's
// window back over any that comes over it. It reads the root window's notices of its
// children on a connection of its own: asked for on Qt's, each would make Qt read the
// screens anew.
class LateWindowWatch final : public QObject {
public:
    explicit LateWindowWatch(QWindow &window) : QObject(&window), m_window(&window) {
        m_end.setSingleShot(true);
        connect(&m_end, &QTimer::timeout, this, [this] { stop(); });
    }
    ~LateWindowWatch() override { stop(); }
    LateWindowWatch(const LateWindowWatch &) = delete;
    LateWindowWatch &operator=(const LateWindowWatch &) = delete;

    void start(std::chrono::milliseconds duration) {
        if (!m_connection && !connectToServer())
            return;
        m_end.start(duration);
        // A window mapped before the notices were asked for sends none.
        coverIfOvertaken();
    }

    void stop() {
        m_end.stop();
        m_notifier.reset();
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    bool connectToServer() {
        // Only where Qt itself runs on X11, on the display it uses.
        if (!qtConnection())
            return false;
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        m_connection = connection;
        m_root = rootOf(m_connection, static_cast<xcb_window_t>(m_window->winId()));
        if (m_root == XCB_WINDOW_NONE) {
            stop();
            return false;
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                       QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
        return true;
    }

    void readEvents() {
        bool windowMoved = false;
        while (m_connection) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event)
                break;
            windowMoved = windowMoved || movesAnotherWindow(event);
            std::free(event);
        }
        if (m_connection && xcb_connection_has_error(m_connection)) {
            stop();
            return;
        }
        if (windowMoved && !m_checkQueued) {
            m_checkQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_checkQueued = false;
                coverIfOvertaken();
            });
        }
    }

    // A window other than the booth's was mapped or restacked among the root's children.
    [[nodiscard]] bool movesAnotherWindow(const xcb_generic_event_t *event) const {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            return map->event == m_root && !map->override_redirect && map->window != m_ours;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            return configure->event == m_root && !configure->override_redirect &&
                   configure->window != m_ours;
        }
        default:
            return false;
        }
    }

    void coverIfOvertaken() {
        if (!m_connection)
            return;
        m_ours = topLevelOf(m_connection, static_cast<xcb_window_t>(m_window->winId()), m_root);
        if (m_ours != XCB_WINDOW_NONE && isCovered(m_connection, m_root, m_ours))
            WindowInFront::bring(*m_window);
        // The replies above may have read notices the socket no longer announces.
        readEvents();
    }

    QWindow *m_window;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_ours = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_end;
    bool m_checkQueued = false;
};

} // namespace

namespace WindowInFront {

void bring(QWindow &window) {
    if (window.windowStates() & Qt::WindowMinimized)
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.raise();
    window.requestActivate();
    bringToFrontOnX11(window);
}

void releaseKeyboard(QWindow &window) {
    xcb_connection_t *connection = qtConnection();
    if (!connection || !window.isVisible())
        return;
    const xcb_window_t root = rootOf(connection, static_cast<xcb_window_t>(window.winId()));
    if (root == XCB_WINDOW_NONE || hasWindowManager(connection, root))
        return;
    // PointerRoot: each key goes to the window under the pointer, the booth's included.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void aroundEverySignIn(QWindow &window, WebAuthenticationSession &session,
                       std::chrono::milliseconds watch) {
    auto *lateWindows = new LateWindowWatch(window);
    QObject::connect(&session, &WebAuthenticationSession::signInStarted, lateWindows,
                     [target = &window, lateWindows] {
                         // The new sign-in's browser is welcome over the booth.
                         lateWindows->stop();
                         releaseKeyboard(*target);
                     });
    QObject::connect(&session, &WebAuthenticationSession::signInEnded, lateWindows,
                     [target = &window, lateWindows, watch] {
                         bring(*target);
                         lateWindows->start(watch);
                     });
}

} // namespace WindowInFront
