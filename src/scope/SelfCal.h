#pragma once

#include "bus/Bench.h"

#include <string>

namespace korvane {

// The scope's signal path compensation ("*CAL?"), which wants free inputs and takes minutes.
// The duration text steers the dialogue: a positive number asks first and shows it as the
// expected minutes; a negative one does not ask and shows the minutes without the minus sign
// (which is taken off the caller's text); zero with a text (a word) asks without minutes; the
// empty text neither asks nor shows minutes. Sets SelfCalDone only on the scope's success and
// StopRequested when the operator declines. Returns the scope's answer: -1 when it was not
// performed, 1 for success, anything else a failure.
int SelfCal(Bench& bench, std::string& duration);

// The Self Cal menu command: a fresh stop request, then the self calibration with its question
// and a ten-minute estimate.
void SelfCalCommand(Bench& bench);

// The scope's answer to "*CAL?" from the two bytes read: the runtime's Val of the buffer (a
// leading number, 0 when there is none).
int CalAnswerValue(const std::string& buffer);

} // namespace korvane
