#pragma once

// The objectNames screens give the items tests find and press, one header per area, so the
// QML and its tests spell each name once. A new screen adds ObjectNames/<Area>.h and its
// include here.
#include "support/ObjectNames/AdminCategories.h"
#include "support/ObjectNames/AdminDashboard.h"
#include "support/ObjectNames/AdminDrive.h"
#include "support/ObjectNames/AdminFrames.h"
#include "support/ObjectNames/AdminGuard.h"
#include "support/ObjectNames/AdminPackages.h"
#include "support/ObjectNames/AdminServerStatus.h"
#include "support/ObjectNames/AdminSessions.h"
#include "support/ObjectNames/AdminSetup.h"
#include "support/ObjectNames/AdminShell.h"
#include "support/ObjectNames/AdminStorage.h"
#include "support/ObjectNames/App.h"
#include "support/ObjectNames/Capture.h"
#include "support/ObjectNames/DesignSystem.h"
#include "support/ObjectNames/Duration.h"
#include "support/ObjectNames/ExtraPrint.h"
#include "support/ObjectNames/FrameDesigner.h"
#include "support/ObjectNames/FrameSelection.h"
#include "support/ObjectNames/Payment.h"
#include "support/ObjectNames/Rating.h"
#include "support/ObjectNames/Result.h"
#include "support/ObjectNames/Review.h"
#include "support/ObjectNames/SessionFlow.h"
#include "support/ObjectNames/SetupWizard.h"
#include "support/ObjectNames/UserInfo.h"

#include <QString>

namespace ObjectNames {

// The name of item `index` that a Repeater made from `prefix`: "retakeChip" and 2 give
// "retakeChip2".
[[nodiscard]] inline QString numbered(const char *prefix, int index) {
    return QLatin1String(prefix) + QString::number(index);
}

} // namespace ObjectNames
