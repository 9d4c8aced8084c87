/*
 * Gives the bandwidth test its per-model and per-scale choices: the ten scales, the frequency
 * reduction at the sensitive scales, the generator amplitude in divisions, the horizontal scale,
 * and the manual-run texts. Lookups compare model codes against fixed lists, and scales by exact
 * float equality. This works because callers pass values taken from BandwidthScales, whose
 * literals match the ones tested here.
 */
#include "pv/BandwidthPlan.h"

#include <algorithm>
#include <initializer_list>

namespace korvane {

namespace {

// One row per group of model codes, holding the MHz reductions at 1, 2 and 5 mV/div.
struct Reduction {
    std::initializer_list<int> codes;
    int at1mV, at2mV, at5mV;
};

// The fast models lose most at the sensitive scales.
constexpr std::initializer_list<int> Models100MHz = {1, 2, 10, 11, 21, 22};
// Each code appears in exactly one row, so the first match found is the only one.
const Reduction Reductions[] = {
    {Models100MHz, 10, 0, 0},
    {{12}, 50, 0, 0},
    {{3, 4, 13, 14, 23, 24}, 150, 50, 0},
    {{16}, 250, 150, 0},
    {{5, 6, 15, 18}, 325, 200, 0},
    {{25, 26}, 350, 250, 100},
    {{20}, 425, 300, 100},
};

bool In(std::initializer_list<int> codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Models whose bandwidth asks for the SG 504 from 2 mV/div on.
constexpr std::initializer_list<int> Sg504Models = {16, 5, 6, 15, 18, 20, 25, 26};

} // namespace

const std::array<float, 10>& BandwidthScales() {
    static const std::array<float, 10> scales = {0.001f, 0.002f, 0.005f, 0.01f, 0.02f,
                                                 0.05f,  0.1f,   0.2f,   0.5f,  1.0f};
    return scales;
}

// Model code 16 gives 250 at 0.001, 150 at 0.002 and 0 at 0.005 or any larger scale.
int BandwidthReduction(int modelCode, float scale) {
    for (const Reduction& r : Reductions) {
        if (!In(r.codes, modelCode)) continue;
        if (scale == 0.001f) return r.at1mV;
        if (scale == 0.002f) return r.at2mV;
        if (scale == 0.005f) return r.at5mV;
        return 0;
    }
    return 0;
}

float BandwidthDivisions(float scale, bool programmableGenerator, int sgModel) {
    // With a programmable generator other than the SG 5030, 0.5 V/div × 4.8 and 1 V/div × 2.4 both
    // give 2.4 V pp; otherwise 1 V/div × 5 gives 5 V pp.
    if (programmableGenerator && sgModel != 5030) {
        if (scale == 0.5f) return 4.8f;
        if (scale == 1.0f) return 2.4f;
    }
    return scale == 1.0f ? 5.0f : 6.0f;
}

std::string BwTimeDiv(int scopeBandwidth) {
    // Keyed on the nominal bandwidth in MHz: 300, 400 and 500 share 2 ns/div.
    switch (scopeBandwidth) {
    case 100:
        return "10E-9";
    case 200:
        return "4E-9";
    case 300:
    case 400:
    case 500:
        return "2E-9";
    case 600:
        return "1E-9";
    default:
        return "";
    }
}

std::string FirstSettingBelowSg504(int modelCode) {
    // Only the codes listed in these two sets get a warning; every other code gets an empty
    // string, and no warning follows.
    if (In({5, 6, 15, 18, 20}, modelCode)) return "175";
    if (In({16, 25, 26}, modelCode)) return "150";
    return "";
}

std::string ManualBandwidthHint(int modelCode) {
    // The two-generator hint goes only to the Sg504Models codes; every other code gets the
    // single-generator hint starting at 3.0 Vpp.
    if (In(Sg504Models, modelCode))
        return "A hint as you are doing this test manually and using an SG 503 and SG 504 is to "
               "do the first test with the SG 503 and then\n"
               "on 2 mV/div and up use the SG 504 with two X10, one X2.5 and one X2 attenuators "
               "in various combinations\n"
               "staring with the X2.5, both X10 and the generator set to 3 Vpp. For each scope "
               "setting you then remove in turn\n"
               "the X2.5 and a X10. As a X10 is removed you reconnect the X2 and the X2.5.  If "
               "done like this you only have to set the \n"
               "generator amplitude twice per channel  -  First at 2 mV/div and last at 1 V/div.";
    return "A hint as you are doing this test manually is to start with two X10, one X2.5 and "
           "one X2 attenuator connected\n"
           "to the generator output.  For each scope setting you then remove in turn the X2 then "
           "the X2.5 and last\n"
           "a X10.  As a X10 is removed you reconnect the X2 and the X2.5.  If done like this you "
           "only have to set the \n"
           "generator amplitude twice per channel  -  First at 1 mV/div and last at 1 V/div.\n"
           "Start with the generator set to 3.0 Vpp.";
}

} // namespace korvane
