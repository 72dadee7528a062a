/*
 * Sets FFmpeg's log level to quiet once per process, however often called.
 */
#include "Services/Media/MediaLibraries.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

void silenceMediaLibraries() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}
