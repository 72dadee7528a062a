import QtQuick
import QtMultimedia

// One video file in an endless, silent loop, fitted whole inside the view with empty bands
// where the proportions differ. Setting the same file again leaves the running loop alone;
// another file starts from its beginning; the player stops when the view goes.
Item {
    id: root

    // The video file to loop.
    property url source
    // The file now looping, as text; empty while stopped.
    property string current: ""
    readonly property MediaPlayer player: player

    // True from loading a file until its playback starts.
    property bool startPending: false
    // Loads of the current file after a stream error; see reload().
    property int reloads: 0
    readonly property int maxReloads: 3

    // Loops `url` unless it is the one already looping.
    function play(url) {
        const wanted = url.toString()
        if (wanted === root.current)
            return
        root.current = wanted
        root.reloads = 0
        root.load(url)
    }

    // Stops and lets go of the file; a later play of the same file starts again.
    function stop() {
        root.current = ""
        root.startPending = false
        player.stop()
        player.source = ""
    }

    function load(url) {
        root.startPending = false
        player.stop()
        player.source = ""
        player.source = url
        root.startPending = true
        root.startWhenLoaded()
    }

    // GStreamer links the decoder to the video output while the file loads; asking it to
    // play before that ends can leave the stream unlinked, so playback starts once the file
    // has loaded.
    function startWhenLoaded() {
        if (!root.startPending || player.mediaStatus !== MediaPlayer.LoadedMedia)
            return
        root.startPending = false
        player.play()
    }

    // When the window first draws the video output, GStreamer swaps in a sink for its
    // graphics context, and a stream starting just then ends in an error. The file is loaded
    // again, a few times at most, so one that cannot play does not spin.
    function reload() {
        if (root.current === "" || root.reloads >= root.maxReloads)
            return
        root.reloads += 1
        root.load(player.source)
    }

    Accessible.ignored: true

    onSourceChanged: root.play(root.source)
    Component.onCompleted: root.play(root.source)
    Component.onDestruction: root.stop()

    // No audio output: the booth never plays the clips' sound.
    MediaPlayer {
        id: player
        objectName: "loopingPlayer"
        loops: MediaPlayer.Infinite
        videoOutput: output
        onMediaStatusChanged: root.startWhenLoaded()
        onErrorOccurred: Qt.callLater(root.reload)
    }

    VideoOutput {
        id: output
        objectName: "loopingVideoOutput"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
}
