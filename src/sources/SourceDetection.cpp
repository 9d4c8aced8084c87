#include "sources/SourceDetection.h"

#include "bus/DeviceSearch.h"
#include "bus/GpibSupport.h"
#include "core/Text.h"
#include "sources/BenchFiles.h"
#include "sources/SourceSupport.h"

namespace korvane {

namespace {

// FindDevice takes its texts by reference and strips their markers; each search gets fresh ones.
int16_t Search(Bench& bench, const char* query, const char* expected) {
    std::string q = query, e = expected;
    return FindDevice(bench, q, e);
}

} // namespace

void FindAttenuator(Bench& bench) {
    auto& s = bench.state;
    s.AttDev = Search(bench, "ID?", "!AT5010");
    s.AttDev2 = 0;
    s.AttModel = s.AttModel2 = 0;
    s.AttName.clear();
    s.AttName2.clear();
    if (s.AttDev == 0) return;
    s.AttModel = 5010;
    s.AttName = "AT 5010";
    // A second unit is not driven; claiming it keeps it out of the later searches.
    s.AttDev2 = Search(bench, "ID?", "!AT5010");
    if (s.AttDev2 != 0) {
        s.AttModel2 = 509;
        s.AttName2 = "PG 509";
    }
}

void FindSG(Bench& bench) {
    auto& s = bench.state;
    s.SGModel = 0;
    s.SGDev = Search(bench, "*IDN?", "!SME");
    if (s.SGDev != 0) {
        std::string answer = QueryDevice(bench, s.SGDev, "*IDN?");
        size_t p = UpperCase(answer).find("SME");
        std::string digits = p == std::string::npos ? "" : answer.substr(p + 3, 2);
        s.SGModel = ModelNumber(LeadingValue(digits) * 1000);
        s.SGName = "R&S SME" + digits;
        return;
    }
    s.SGDev = Search(bench, "ID?", "!606");
    if (s.SGDev != 0) {
        std::string answer = QueryDevice(bench, s.SGDev, "ID??");
        s.SGModel = ModelNumber(LeadingValue(answer));
        s.SGName = "Fluke " + answer;
        return;
    }
    s.SGDev = Search(bench, "ID?", "!SG5030");
    if (s.SGDev != 0) {
        s.SGModel = 5030;
        s.SGName = "SG 5030";
        return;
    }
    s.SGName = "Signal Generator";
}

void FindCG(Bench& bench) {
    auto& s = bench.state;
    s.CGModel = 0;
    s.CGName.clear();
    s.CGDev = Search(bench, "ID?", "!?CG50");
    if (s.CGDev == 0) return;
    std::string answer = QueryDevice(bench, s.CGDev, "ID?");
    size_t p = answer.find("50");
    // The search matched "CG50" in any case; a second answer without it names no model.
    s.CGName = "CG " + (p == std::string::npos ? std::string() : answer.substr(p, 4));
    s.CGModel = ModelNumber(LeadingValue(s.CGName.substr(3)));
}

void FindCalibrator(Bench& bench) {
    auto& s = bench.state;
    s.CalDev = Search(bench, "ID?", "!0.!");
    if (s.CalDev != 0) {
        s.CalModel = 5100;
        s.CalName = "Fluke 5100A/B";
    } else {
        s.CalModel = 0;
        s.CalName = "Calibrator";
    }
}

void FindSwitch(Bench& bench) {
    auto& s = bench.state;
    s.SwitchDev2 = 0;
    s.SwitchModel = 0;
    s.SwitchName.clear();
    s.SwitchConfig.clear();
    s.SwitchDev1 = Search(bench, "ID?", "!SI5020");
    if (s.SwitchDev1 != 0) s.SwitchDev2 = Search(bench, "ID?", "!SI5020");
    if (s.SwitchDev2 != 0) {
        std::string text;
        std::string path = BenchFilePath(s.BenchFolder, SwitchConfigFileName);
        if (ReadBenchFile(path, text) != BenchFileRead::Ok) {
            // Without its configuration the pair cannot route anything: treat it as absent.
            s.SwitchDev1 = s.SwitchDev2 = 0;
            return;
        }
        s.SwitchModel = 5020;
        s.SwitchName = "SI 5020";
        s.SwitchConfig = ParseSwitchConfig(text);
        return;
    }
    // A lone SI 5020 is not used; an SI 5010 takes its place when there is one.
    s.SwitchDev1 = Search(bench, "ID?", "!SI5010");
    if (s.SwitchDev1 != 0) {
        s.SwitchModel = 5010;
        s.SwitchName = "SI 5010";
    }
}

void FindAllSources(Bench& bench) {
    FindAttenuator(bench);
    FindSG(bench);
    FindCG(bench);
    FindCalibrator(bench);
    FindSwitch(bench);
}

bool AutoModePossible(const WorkbenchState& state) {
    return state.AttDev != 0 && state.CGDev != 0 && state.CalDev != 0 && state.SwitchDev2 != 0 &&
           state.SGDev != 0;
}

} // namespace korvane
