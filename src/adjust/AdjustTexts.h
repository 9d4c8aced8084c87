#pragma once

#include <string>

namespace korvane {

// The adjustment's texts, as the operator sees them.
namespace adjust_text {

inline constexpr const char* Title = "Adjust";
inline constexpr const char* CSeriesNotice =
    "This function has not been verified for TDS30xxC scopes.\nIt has to be done manually.";
inline constexpr const char* DiscardWarning =
    "This will discard all previous cal constants and the sequence must be fully completed.\n\n"
    "Required cal standards are:\n"
    "DC calibrator (e.g. Fluke 5100).\n"
    "Levelled sinewave generator (e.g. SG 503, SG 5030).\n"
    "Fast Rise squarewave generator (e.g. PG506, CG50xx).\n\n"
    "Do you still want to continue.";
inline constexpr const char* AuxTrigCable =
    "\n\nAlso connect the System Aux Trig cable (#3) to the EXT TRIG input - Don't use "
    "terminator.";
inline constexpr const char* Failed = "Cal sequence FAILED.";
inline constexpr const char* Aborted = "Cal sequence ABORTED.";
inline constexpr const char* InvalidStatus =
    "\n\nWARNING - Cal status is probably invalid.\n"
    "Reboot the instrument before running another seguence.";
inline constexpr const char* Done = "Adjustment sequence done.\n\n"
                                    "Remove signals to all channels\n\n"
                                    "Do you wish to perform a Self Cal (SPC) ?";

} // namespace adjust_text

// "both" for a two-channel scope, "all four" otherwise.
std::string ChannelText(int channels);

// The confirmation asked before anything else.
std::string AdjustQuestion(const std::string& scopeModel);

// How the inputs must be connected before the first step: to the system's cables in automatic
// mode (and the Aux Trig cable to EXT TRIG where the scope has one), else to each other.
std::string ConnectionInstruction(int autoMode, int modelCode, int channels);

// The text of a running step: its number, the signal it needs and, when the step has an
// estimate, how long it takes.
std::string StepText(int step, int steps, float level, float frequency, bool squareWave,
                     const std::string& minutes);

} // namespace korvane
