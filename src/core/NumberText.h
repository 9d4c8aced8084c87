#pragma once

#include <string>

namespace korvane {

// The runtime's decimal text of a whole number: a blank before a non-negative number, a minus
// sign before a negative one. Instrument commands, captions and messages rely on the blank.
std::string Str(long long value);
inline std::string Str(int value) { return Str(static_cast<long long>(value)); }
inline std::string Str(short value) { return Str(static_cast<long long>(value)); }
inline std::string Str(long value) { return Str(static_cast<long long>(value)); }

} // namespace korvane
