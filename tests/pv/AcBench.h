#pragma once

#include "bus/GpibDriver.h"
#include "pv/PvBench.h"
#include "sources/CompensationData.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace korvane::testing {

// The sources of the AC tests on top of the calibrator and switch pair: attenuator, generator
// and time-mark generator.
inline std::string AcSources(const std::string& generator = "SME03") {
    return std::string(AutoSources) +
           "attenuator address=9\ngenerator address=10 model=" + generator +
           "\ntimemark address=11 model=CG5011\n";
}

// A started bench with every programmable source, its compensation data loaded as when the
// operator accepts auto mode.
struct AcBench : PvBench {
    AcBench(const std::string& model, int autoMode, const std::string& more = {},
            const std::string& generator = "SME03")
        : PvBench(PvBenchText(model, AcSources(generator) + more), autoMode) {
        LoadCompData(*bench);
        f.op.boxes.clear();
        mark = TraceMark(f);
    }
};

// The lines of a run that contain a text.
inline std::vector<std::string> LinesWith(const std::vector<std::string>& lines,
                                          const std::string& text) {
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return out;
}

// A scope whose answers to one query are replaced: the reads that follow a write of the query
// get the given text instead (a malformed, empty or "no measurement" answer).
class AnswerSwap : public GpibDriver {
  public:
    AnswerSwap(GpibDriver& inner, std::string query, std::string answer)
        : inner_(inner), query_(std::move(query)), answer_(std::move(answer)) {}

    int ibdev(int b, int p, int s, int t, int eot, int eos) override {
        return inner_.ibdev(b, p, s, t, eot, eos);
    }
    int ibpad(int ud, int pad) override { return inner_.ibpad(ud, pad); }
    int ibwrt(int ud, const std::string& data) override {
        swap_ = data == query_;
        return inner_.ibwrt(ud, data);
    }
    int ibrd(int ud, std::string& buffer, long n) override {
        const int result = inner_.ibrd(ud, buffer, n);
        if (swap_) buffer = answer_ + "\n";
        return result;
    }
    int ibclr(int ud) override { return inner_.ibclr(ud); }
    int ibrsp(int ud, uint8_t& sb) override { return inner_.ibrsp(ud, sb); }
    int ibrdf(int ud, const std::string& f) override { return inner_.ibrdf(ud, f); }
    int ibwrtf(int ud, const std::string& f) override { return inner_.ibwrtf(ud, f); }
    int ibtmo(int ud, int code) override { return inner_.ibtmo(ud, code); }
    int ibask(int ud, int o, int& v) override { return inner_.ibask(ud, o, v); }
    int ibwait(int ud, int mask) override { return inner_.ibwait(ud, mask); }
    int ibsre(int b, int v) override { return inner_.ibsre(b, v); }
    int ibloc(int ud) override { return inner_.ibloc(ud); }
    int SendIFC(int b) override { return inner_.SendIFC(b); }
    int FindLstn(int b, const std::vector<uint16_t>& a, std::vector<int16_t>& r, int l) override {
        return inner_.FindLstn(b, a, r, l);
    }
    int DevClear(int b, uint16_t a) override { return inner_.DevClear(b, a); }
    GpibStatus status() const override { return inner_.status(); }
    std::vector<BusNote> TakeNotes() override { return inner_.TakeNotes(); }

  private:
    GpibDriver& inner_;
    std::string query_, answer_;
    bool swap_ = false;
};

} // namespace korvane::testing
