#pragma once

#include <QFont>

namespace korvane {

// True when "i", "W" and "." are equally wide in the font as it is drawn. QFontInfo's
// fixedPitch() cannot be trusted for this: it says false for common monospace families such as
// Noto Sans Mono.
bool HasFixedAdvances(const QFont& font);

// A fixed-pitch font of the given size for the result display and the printout: "Courier New"
// where it is there, else the first of the monospace families a Linux desktop has (Liberation
// Mono, DejaVu Sans Mono, Noto Sans Mono, Nimbus Mono PS), else the system's fixed font.
QFont FixedPitchFont(int points);

} // namespace korvane
