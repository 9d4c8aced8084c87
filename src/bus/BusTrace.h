#pragma once

#include "bus/GpibDriver.h"
#include "core/Clock.h"

#include <map>
#include <mutex>
#include <ostream>

namespace korvane {

// Wraps a driver and writes one line per call, tab-separated: time (s, three decimals, from
// the bench's clock), call, primary address ('-' for the board), ibsta in hex, data. The
// instrument gets every byte; the trace masks passwords (MaskSecrets).
class BusTrace : public GpibDriver {
  public:
    BusTrace(GpibDriver& inner, Clock& clock, std::ostream& out);

    int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
    int ibpad(int ud, int pad) override;
    int ibclr(int ud) override;
    int ibrsp(int ud, uint8_t& statusByte) override;
    int ibwrt(int ud, const std::string& data) override;
    int ibrd(int ud, std::string& buffer, long count) override;
    int ibrdf(int ud, const std::string& file) override;
    int ibwrtf(int ud, const std::string& file) override;
    int ibtmo(int ud, int code) override;
    int ibask(int ud, int option, int& value) override;
    int ibwait(int ud, int mask) override;
    int ibsre(int board, int value) override;
    int ibloc(int ud) override;
    int SendIFC(int board) override;
    int FindLstn(int board, const std::vector<uint16_t>& addresses, std::vector<int16_t>& result,
                 int limit) override;
    int DevClear(int board, uint16_t address) override;
    GpibStatus status() const override { return inner_.status(); }

  private:
    void line(const char* call, const std::string& address, const std::string& data);
    std::string addressOf(int ud) const;

    GpibDriver& inner_;
    Clock& clock_;
    std::ostream& out_;
    std::map<int, int> pads_; // primary address of each open handle
    std::mutex mutex_;
};

// A message as the trace shows it: the word of a password command ("PASSWORD ...", in any case
// and abbreviation, anywhere in a chain of commands) is replaced by asterisks, so that a trace
// can be passed on without the instrument's service password.
std::string MaskSecrets(const std::string& message);

// C-style escape of bytes for one trace line: \r, \n, \t, \\ and \xNN for the rest.
std::string EscapeBytes(const std::string& bytes);

} // namespace korvane
