#include "sim/SimScope.h"

// The scope's status byte as IEEE 488.2 has it: ESB while an event enabled by DESE and *ESE
// stands in the event status register, MAV while an answer waits, and a service request (RQS)
// when one of them arises that *SRE enables. The request stays until a serial poll reads it or
// *CLS clears the status; the summary bits follow the state they stand for.

namespace korvane::sim {

uint8_t SimScope::summaryBits() const {
    uint8_t bits = 0;
    if (hasOutput()) bits |= MessageAvailableBit;
    if (status_.eventRegister & status_.eventEnable & status_.deviceEventEnable)
        bits |= EventSummaryBit;
    return bits;
}

void SimScope::raiseService(uint8_t bit) {
    uint8_t request = statusByte_ & ServiceRequestBit;
    if ((summaryBits() & bit) && (status_.serviceEnable & bit)) request = ServiceRequestBit;
    statusByte_ = static_cast<uint8_t>(summaryBits() | request);
}

uint8_t SimScope::serialPoll() {
    catchUp(clockNow());
    const uint8_t byte = static_cast<uint8_t>(summaryBits() | (statusByte_ & ServiceRequestBit));
    statusByte_ = summaryBits();
    return byte;
}

} // namespace korvane::sim
