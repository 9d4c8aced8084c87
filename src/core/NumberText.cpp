#include "core/NumberText.h"

namespace korvane {

std::string Str(long long value) {
    std::string digits = std::to_string(value);
    return value >= 0 ? " " + digits : digits;
}

} // namespace korvane
