/*
 * Two pass-through wrappers let a test disturb a run without touching the code under test.
 * MisSettingHands forwards its operator calls to another Operator. After a "Set the Calibrator"
 * prompt whose text is a key of its map, it puts the manual calibrator on the signal path at the
 * mapped value. PowerCut forwards its bus calls to another GpibDriver until a set number of writes
 * to one device have passed; later writes to that device fail without reaching the inner driver,
 * and status() reports ENOL until the next forwarded call. Both hold references, so the wrapped
 * objects must outlive them.
 */
#pragma once

#include "bus/GpibDriver.h"
#include "core/Operator.h"
#include "sim/SignalPath.h"

#include <map>
#include <string>

namespace korvane::testing {

// A technician who sets the bench calibrator a little off: after the prompt with the given
// text has been followed, the calibrator is left at the value of the map instead.
class MisSettingHands : public Operator {
  public:
    MisSettingHands(Operator& inner, sim::SignalPath& path, std::map<std::string, double> actual)
        : inner_(inner), path_(path), actual_(std::move(actual)) {}
    int ShowMessage(const std::string& prompt, int code, const std::string& title) override {
        // The inner operator answers first, so whatever it sets on the path is then overwritten.
        // The override is applied whatever the answer, Cancel included.
        const int answer = inner_.ShowMessage(prompt, code, title);
        auto it = actual_.find(prompt);
        if (title == "Set the Calibrator" && it != actual_.end())
            path_.manualCalibrator().value = it->second;
        return answer;
    }
    void ShowInfo(const std::string& text) override { inner_.ShowInfo(text); }
    void SetBusy(bool busy) override { inner_.SetBusy(busy); }
    void Display(const std::string& line) override { inner_.Display(line); }
    void Note(const std::string& text) override { inner_.Note(text); }

  private:
    Operator& inner_;
    sim::SignalPath& path_;
    std::map<std::string, double> actual_;
};

// An instrument that stops listening after a number of messages, as one does when it is
// switched off: from then on every write to its handle finds no listener (ENOL).
class PowerCut : public GpibDriver {
  public:
    PowerCut(GpibDriver& inner, int device, int messages)
        : inner_(inner), device_(device), left_(messages) {}

    int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override {
        return passed(inner_.ibdev(board, pad, sad, tmo, eot, eos));
    }
    int ibpad(int ud, int pad) override { return passed(inner_.ibpad(ud, pad)); }
    int ibwrt(int ud, const std::string& data) override {
        // Post-decrement: with messages 4, writes one to four see 4, 3, 2 and 1 and pass, while
        // the fifth sees 0 and is cut, as is every later one. Writes to other handles are never
        // counted.
        if (ud == device_ && left_-- <= 0) {
            cut_ = true;
            return GpibStatusWord();
        }
        return passed(inner_.ibwrt(ud, data));
    }
    int ibclr(int ud) override { return passed(inner_.ibclr(ud)); }
    int ibrsp(int ud, uint8_t& sb) override { return passed(inner_.ibrsp(ud, sb)); }
    int ibrd(int ud, std::string& b, long n) override { return passed(inner_.ibrd(ud, b, n)); }
    int ibrdf(int ud, const std::string& f) override { return passed(inner_.ibrdf(ud, f)); }
    int ibwrtf(int ud, const std::string& f) override { return passed(inner_.ibwrtf(ud, f)); }
    int ibtmo(int ud, int code) override { return passed(inner_.ibtmo(ud, code)); }
    int ibask(int ud, int o, int& v) override { return passed(inner_.ibask(ud, o, v)); }
    int ibwait(int ud, int mask) override { return passed(inner_.ibwait(ud, mask)); }
    int ibsre(int board, int v) override { return passed(inner_.ibsre(board, v)); }
    int ibloc(int ud) override { return passed(inner_.ibloc(ud)); }
    int SendIFC(int board) override { return passed(inner_.SendIFC(board)); }
    int FindLstn(int board, const std::vector<uint16_t>& a, std::vector<int16_t>& r,
                 int limit) override {
        return passed(inner_.FindLstn(board, a, r, limit));
    }
    int DevClear(int board, uint16_t a) override { return passed(inner_.DevClear(board, a)); }
    // The cut shows only until the next forwarded call clears cut_, so the caller must read
    // status() straight after the failed write.
    GpibStatus status() const override {
        return cut_ ? GpibStatus{static_cast<uint16_t>(gpib::ERR | gpib::CMPL), gpib::ENOL, 0}
                    : inner_.status();
    }

  private:
    int passed(int result) {
        cut_ = false;
        return result;
    }
    static int GpibStatusWord() { return gpib::ERR | gpib::CMPL; }

    GpibDriver& inner_;
    int device_;
    int left_;
    bool cut_ = false;
};

} // namespace korvane::testing
