#pragma once

#include "bus/Bench.h"

#include <cstdint>
#include <string>

namespace korvane {

// Brings the signal on the scope's selected channel into tolerance by measuring it with the
// scope itself: a programmable generator is corrected in proportional steps, a manual one by
// telling the operator which way to turn it. The scope's measurement and acquisition settings
// are saved first and restored at the end.
//
// The signs carry the options:
//   device < 0        the same handle; the large-amplitude warning only when nothing is measured
//   frequency < 0     its magnitude is the nominal (MHz); with a generator on the bus the
//                     frequency is trusted and not measured
//   tolerance < 0     its magnitude is the tolerance (%); the part is operator-guided (prompts
//                     with "Try again ?" instead of generator steps, no large-error warning)
//   0 in a frequency or amplitude, or in its tolerance, leaves that part out.
// The outcome is StopRequested: set when the operator refused to go on. A stop in the
// frequency part skips the amplitude part.
void SetSourceByScope(Bench& bench, int16_t device, float frequency, float frequencyTolerance,
                      float amplitude, float amplitudeTolerance);

// A saved measurement setting as it can be sent back: the query-only units field (from "UNI"
// up to and including the next ";") taken out. Without "UNI", or without a ";" after it, the
// text is returned unchanged.
std::string WithoutUnits(const std::string& setting);

} // namespace korvane
