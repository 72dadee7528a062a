#pragma once

// FFmpeg and libx264 print progress and statistics to standard error by default; the booth
// writes no log. Safe to call from any thread, any number of times.
void silenceMediaLibraries();
