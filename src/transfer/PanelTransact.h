#pragma once

#include <cstdint>
#include <span>

#include "compile/DownloadResult.h"

// Sends one request frame and waits for its reply, with the tries, waiting and
// cancellation of the transfer state (g_SendRetries, g_LinkEvent,
// g_LinkAlive). `reply` has the exact length of the reply frame expected
// (4 to 2058 bytes) and is laid out like a frame: on Done the reply's payload
// is copied to reply[2 ..]; bytes 0 and 1 and the trailer are not written.
// In download-file mode the frame is appended to the download file instead
// and `reply` keeps what the caller put there.
// Results: Done, Cancelled, NoReply, or 0x80 + the panel's refusal error.
DownloadResult TransactFrame(std::span<const uint8_t> frame, std::span<uint8_t> reply);
