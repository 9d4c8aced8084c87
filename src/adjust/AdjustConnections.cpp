/*
 * Brings the signal each adjustment step names to the scope. MakeConnection pairs each connection
 * kind with a switch list and an operator prompt. The switch list names the inputs followed by the
 * source. Route sends the list or shows the prompt, depending on AutoMode. For the fast-rise edge
 * in automatic mode, the time-mark generator is also programmed over the bus before routing.
 */
#include "adjust/AdjustConnections.h"

#include "adjust/AdjustTexts.h"
#include "bus/GpibSupport.h"
#include "framework/Prompts.h"
#include "sources/SwitchUnit.h"

namespace korvane {

namespace {

// Pause between the generator's INIT and the edge-mode command, so the reset finishes first.
constexpr float EdgeModeSettle = 2; // seconds after the time-mark generator's INIT
constexpr const char* EdgeMode = "MODE EDGE;VAR;PCT -9.9;OUT ON";

// In automatic mode the switch list, else the prompt.
void Route(Bench& bench, const std::string& connections, const std::string& prompt) {
    // Any nonzero AutoMode, including a negative one, takes the switch path.
    if (bench.state.AutoMode != 0)
        SetSwitch(bench, connections);
    else
        TestPrompt(bench, prompt, mb::OKCancel);
}

} // namespace

void MakeConnection(Bench& bench, const AdjustStep& step) {
    const WorkbenchState& s = bench.state;
    const std::string which = ChannelText(s.ScopeChannels);
    // Two channels give "CH1,CH2", and four give "CH1,CH2,CH3,CH4". The source name is then
    // appended, as in "CH1,CH2,CH3,CH4,CALIB".
    const std::string inputs = std::string("CH1,CH2") + (s.ScopeChannels == 4 ? ",CH3,CH4" : "");
    const std::string terminator = " (no 50 Ohm terminator).";
    switch (step.connection) {
    // No switch change and no prompt, so the previous step's routing stays in place.
    case AdjustConnection::None:
        return;
    case AdjustConnection::CalibratorToInputs:
        return Route(bench, inputs + ",CALIB",
                     "Connect the " + s.CalName + " to " + which + " channnels.");
    case AdjustConnection::InputsShorted:
        return Route(bench, inputs + ",SHORT",
                     "Connect a BNC short circuit adapter to " + which + " channels.");
    case AdjustConnection::FastRise:
        // In manual mode the generator is left alone; the prompt asks the operator for its
        // settings.
        if (s.AutoMode != 0) {
            SendCommand(bench, s.CGDev, "INIT");
            WaitSeconds(bench, EdgeModeSettle);
            SendCommand(bench, s.CGDev, EdgeMode);
        }
        return Route(bench, inputs + ",CG",
                     "Connect the PG506, -FAST RISE, Full Amplitude and 1 kHz to " + which +
                         " channels.");
    case AdjustConnection::GeneratorToChannel:
        // The channel comes from the step: 3 gives "CH3,SG".
        return Route(bench, "CH" + std::to_string(step.channel) + ",SG",
                     "Connect the " + s.SGName + " to CH" + std::to_string(step.channel) + " only" +
                         terminator);
    case AdjustConnection::GeneratorToBoth:
        return Route(bench, "CH1,CH2,SG",
                     "Connect the " + s.SGName + " to both channels" + terminator);
    case AdjustConnection::GeneratorToChannel1:
        return Route(bench, "CH1,SG", "Connect the " + s.SGName + " to CH1" + terminator);
    case AdjustConnection::CalibratorToExtTrig:
        return Route(bench, "AUXTR,CALIB", "Connect the " + s.CalName + " to EXT TRIG.");
    case AdjustConnection::ShortOnExtTrig:
        return Route(bench, "AUXTR,SHORT", "Connect a shortcircuit adapter to EXT TRIG.");
    }
}

} // namespace korvane
