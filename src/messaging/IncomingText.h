#pragma once

#include <string>

namespace korvane {

// The incoming message window keeps at most this many characters.
inline constexpr long IncomingLimit = 32768;

// The size a reply of n characters will take in the window: n plus six characters (address,
// ": " and the line end) for each of about n/50 lines, rounded halves to even, plus one line.
long ReplyEstimate(long n);

// The lines of one reply as the window shows them: "05: " and up to 50 characters each, ended
// with carriage return and line feed; an empty reply gives no line.
std::string ReplyLines(int address, const std::string& reply);

// The help text put on top of the incoming window, its lines ended with CR LF.
const std::string& HelpText();

// An identification answer as Id All shows it: blanks trimmed, every line end removed, trimmed
// again.
std::string CleanIdReply(const std::string& raw);

// The byte count label: the runtime's number text (a blank before it) and one blank after.
std::string ByteCountText(long count);

} // namespace korvane
