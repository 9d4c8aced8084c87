#include "pv/DcAccuracySteps.h"

namespace korvane {

const std::array<DcStep, 9>& DcSteps() {
    static const std::array<DcStep, 9> steps = {{
        {0.001f, "TWE", 0.0965f, 0.1f, 0.1f, 0.00075f, false, false},
        {0.002f, "TWE", 0.0f, -0.007f, -0.007f, 0.00054f, false, false},
        {0.005f, "TWE", -0.0825f, -0.1f, -0.1f, 0.00176f, false, false},
        {0.05f, "FULL", 0.825f, 1.0f, 1.0f, 0.0176f, false, false},
        {0.05f, "FULL", 0.825f, 0.65f, 0.65f, 0.0176f, false, false},
        {0.05f, "FULL", 0.825f, 0.0f, 0.35f, 0.0095f, false, true},
        {0.09f, "FULL", 0.0f, -0.315f, -0.315f, 0.0243f, false, false},
        {0.2f, nullptr, 9.3f, 10.0f, 10.0f, 0.1f, false, false},
        {1.0f, nullptr, -6.5f, 10.0f, -10.0f, 0.302f, true, false},
    }};
    return steps;
}

// The first-series 100 MHz and 300 MHz models (codes 1 to 4) have no 150 MHz limit: they
// refuse ONEF, so the high-voltage steps run at full bandwidth there.
std::string DcHighBandwidth(int modelCode) {
    return modelCode >= 1 && modelCode <= 4 ? "FULL" : "ONEF";
}

} // namespace korvane
