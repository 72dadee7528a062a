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

    // Loops `url` unless it is the one already looping.
    function play(url) {
        const wanted = url.toString()
        if (wanted === root.current)
            return
        root.current = wanted
        player.stop()
        player.source = url
        player.play()
    }

    // Stops and lets go of the file; a later play of the same file starts again.
    function stop() {
        player.stop()
        player.source = ""
        root.current = ""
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
    }

    VideoOutput {
        id: output
        objectName: "loopingVideoOutput"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
}
