#pragma once

class QQmlEngine;

// Makes the booth's QML modules importable by the engine (the app's and every test's) and
// registers the booth's fonts.
void prepareKilapoQmlEngine(QQmlEngine &engine);
