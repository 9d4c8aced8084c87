#include "sources/GeneratorModels.h"

#include <algorithm>

namespace korvane {

namespace {

// Each step's nominal times its ratio is the working level: 3 V pp for the SG 5030 and
// 2.4 V pp for the others, so the generator always runs where its compensation was measured.
const std::vector<AttenuationStep> AttenuationAt2V4 = {
    {0.006, 400}, {0.012, 200}, {0.03, 80}, {0.06, 40}, {0.12, 20}, {0.3, 8}, {0.6, 4}, {1.2, 2},
};

const std::vector<GeneratorModel>& Models() {
    static const std::vector<GeneratorModel> models = {
        {{5030},
         "AMPL",
         "",
         false,
         "FRE",
         "",
         "OUT ON",
         "OUT OFF",
         5.5f,
         false,
         {{0.006, 500},
          {0.012, 250},
          {0.03, 100},
          {0.06, 50},
          {0.12, 25},
          {0.3, 10},
          {0.6, 5},
          {1.2, 2.5f}},
         {{2.94, 3.06, 0}, {4.9, 5.1, 1}},
         {"REFREQ OFF;AMPL .01;FRE 1000"},
         true,
         12},
        {{6060, 6061, 6062},
         "AP",
         "V",
         true,
         "FR",
         "HZ",
         "RO1",
         "RO0",
         1.0f,
         true,
         AttenuationAt2V4,
         {{2.352, 2.448, 0}},
         {"CL", "AP10MV;FR1MZ;RO0"},
         false,
         22},
        {{2000, 3000, 6000},
         "POW",
         "V",
         true,
         "FREQ",
         "",
         "OUTP ON",
         "OUTP OFF",
         3.5f,
         false,
         AttenuationAt2V4,
         {{2.352, 2.448, 0}},
         {"*RST", "UNIT:POW V", "POW 10 mV;FREQ 1E6"},
         false,
         22},
    };
    return models;
}

} // namespace

const GeneratorModel* FindGeneratorModel(int code) {
    for (const GeneratorModel& model : Models())
        if (std::find(model.codes.begin(), model.codes.end(), code) != model.codes.end())
            return &model;
    return nullptr;
}

} // namespace korvane
