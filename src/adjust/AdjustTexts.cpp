/*
 * Builds the operator's texts for the adjustment sequence from the constant strings in adjust_text
 * and the number formatters. Callers pass only counts, model codes and signal values; the
 * functions pick the wording from them.
 */
#include "adjust/AdjustTexts.h"

#include "core/NumberText.h"
#include "core/ResultFormat.h"

#include <cstdlib>

namespace korvane {

std::string ChannelText(int channels) {
    // Any count other than 2 gives "all four", including 1 or 0.
    return channels == 2 ? "both" : "all four";
}

std::string AdjustQuestion(const std::string& scopeModel) {
    return "You have selected to Adjust the " + scopeModel +
           ".\nAre you sure you want to continue ?";
}

std::string ConnectionInstruction(int autoMode, int modelCode, int channels) {
    const std::string which = ChannelText(channels);
    if (autoMode == 0)
        return "Connect " + which +
               " channels together using short BNC cables and BNC-T's so that one input will "
               "go to " +
               which + " channels..";
    std::string text = "Make sure " + which +
                       " channels are connected to the System as instructed when the program "
                       "started.";
    // The four-channel scopes of the first series have no EXT TRIG input.
    if (modelCode != 2 && modelCode != 4 && modelCode != 6) text += adjust_text::AuxTrigCable;
    return text;
}

std::string StepText(int step, int steps, float level, float frequency, bool squareWave,
                     const std::string& minutes) {
    std::string text = "Cal step" + Str(step) + " of" + Str(steps) + " now running ...\n";
    // frequency is in MHz and is multiplied by 1e6 to give Hz, so 0.05 is shown as 50 kHz. A
    // frequency of 0.01 or more is shown as a level at that frequency. Below that, squareWave
    // chooses the square-wave text, and otherwise the step is shown as a DC level.
    if (frequency >= 0.01f)
        text += EngFormat(frequency * 1e6f, "Hz", 103) + ", " + EngFormat(level, "V", 103) + ".";
    else if (squareWave)
        text += EngFormat(level, "V", 0) + "square wave into 1 Mohm, " +
                EngFormat(frequency * 1e6f, "Hz", 103) + ".";
    else
        text += EngFormat(level, "V DC", 0) + ".";
    // minutes comes in as text and atof decides the plural. "1" gives "minute", "1.5" or "2" give
    // "minutes", and a non-number reads as 0 and stays singular.
    if (!minutes.empty())
        text += "\nWill take about " + minutes + " minute" +
                (std::atof(minutes.c_str()) > 1 ? "s" : "") + ".";
    return text;
}

} // namespace korvane
