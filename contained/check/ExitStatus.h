#pragma once

namespace contained {

// What the runner ends with when it fails on its own; otherwise it ends with the piece's status.
// The piece could not be started (unknown, missing, or its start failed).
inline constexpr int StatusNoPiece = 2;
// The nested display could not be set up, or went away.
inline constexpr int StatusNoDisplay = 3;
// The recording asked for could not be made or kept up (no FFmpeg, no sound server, a full disk).
inline constexpr int StatusRecordingFailed = 4;

}
