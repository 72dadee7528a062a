import QtQuick
import QtMultimedia
import Kilapo.Features.Capture

// The camera's live picture, filling the view's whole box with its proportions kept: what
// overflows is cut off equally on both sides. It only shows the picture; starting, stopping
// and configuring the camera belong to the camera. Made each time the capture screen shows
// its live layers and released when they go, handing the camera its sink and taking it back.
//
// A front camera's picture is shown as in a mirror, as the customer expects of a camera
// facing them; stills and clips are stored unmirrored all the same. A camera on this
// platform does not turn with the screen, so there is no rotation to follow.
Item {
    id: root

    // The PhotoCamera whose preview this shows.
    required property QtObject camera

    clip: true
    Accessible.ignored: true

    VideoOutput {
        id: output
        objectName: "cameraFeedOutput"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        transform: Scale {
            origin.x: output.width / 2
            xScale: -1
        }
    }

    Component.onCompleted: root.camera.previewSink = output.videoSink
    Component.onDestruction: {
        if (root.camera && root.camera.previewSink === output.videoSink)
            root.camera.previewSink = null
    }
}
