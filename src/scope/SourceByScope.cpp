#include "scope/SourceByScope.h"

#include "bus/GpibSupport.h"
#include "core/Operator.h"
#include "core/Readings.h"
#include "core/ResultFormat.h"
#include "scope/ScopeRoutines.h"
#include "scope/Settle.h"
#include "sources/SignalGenerator.h"

#include <cmath>
#include <optional>

namespace korvane {

namespace {

constexpr int OpcTimeout = 13; // 10 s
// The scope answers 9.9E37 when it cannot make a measurement.
constexpr double NoMeasurementAbove = 1e15;
// Steps with the generator before the operator is asked whether to go on.
constexpr int StepsBeforeQuestion = 5;
// The pass that asks the question; the one after it re-measures without a step.
constexpr int QuestionPass = StepsBeforeQuestion + 1;
constexpr int RemeasurePass = QuestionPass + 1;

// What differs between the frequency and the amplitude part.
struct Quantity {
    const char* word;          // "frequency" / "amplitude"
    const char* title;         // of the out-of-limit and "Unable set" boxes
    const char* largeTitle;    // of the large-error question
    const char* largeText;     // its first lines, up to "Do you wish to continue ?"
    float largeLimit;          // percent
    const char* immediateType; // the immediate measurement of the part
    const char* readoutType;   // measurement 1 while the operator turns the knob
};

const Quantity Frequency = {
    "frequency",
    "Frequency Error",
    "Large Frequency Error",
    "The frequency error is greater than 25% !\nThe cause is probably an incorrect setup. ",
    25,
    "FREQ",
    "FREQ",
};

const Quantity Amplitude = {
    "amplitude",
    "Amplitude Error",
    "Large Amplitude Error",
    "The amplitude error is greater than 35% !\nThe cause is probably a bad or not connected 50 "
    "ohm terminator or an incorrect setup. ",
    35,
    "PK2PK",
    "PK2",
};

// One part as the arguments ask for it.
struct Part {
    bool on = false;
    bool guided = false;
    float nominal = 0;
    float tolerance = 0;
};

Part PartOf(float value, float tolerance, const WorkbenchState& s) {
    Part part;
    part.on = value != 0 && tolerance != 0;
    // A negative value means the generator on the bus can be trusted with it.
    if (value < 0 && s.SGDev != 0) part.on = false;
    part.guided = tolerance < 0;
    part.nominal = std::fabs(value);
    part.tolerance = std::fabs(tolerance);
    return part;
}

class SourceSetting {
  public:
    SourceSetting(Bench& bench, int16_t device, float nominalFrequency, bool negativeDevice)
        : bench_(bench), s_(bench.state), scope_(device), settleFrequency_(nominalFrequency),
          negativeDevice_(negativeDevice) {}

    void Prepare() {
        channel_ = QueryDevice(bench_, scope_, "SEL?");
        if (channel_.size() > 3) channel_ = channel_.substr(channel_.size() - 3);
        SendCommand(bench_, scope_, "HEAD ON");
        savedMeas1_ = WithoutUnits(QueryDevice(bench_, scope_, "MEASU:MEAS1?"));
        savedMeas2_ = WithoutUnits(QueryDevice(bench_, scope_, "MEASU:MEAS2?"));
        savedImmediate_ = WithoutUnits(QueryDevice(bench_, scope_, "MEASU:IMM?"));
        savedMethod_ = QueryDevice(bench_, scope_, "MEASU:METH?");
        savedAcquire_ = QueryDevice(bench_, scope_, "ACQ?");
        SendCommand(bench_, scope_, "HEAD OFF");
        SendCommand(bench_, scope_, "MEASU:IMM:TYP FREQ;SOU " + channel_);
        SendCommand(bench_, scope_, "MEASU:METH MINM");
        Settle();
        frequency_ = Measured() / 1e6;
        SendCommand(bench_, scope_, "MEASU:IMM:TYP PK2");
        amplitude_ = Measured();
        SendCommand(bench_, scope_, "ACQ:MODE SAM");
    }

    void Run(const Part& part, const Quantity& q) {
        const bool isFrequency = &q == &Frequency;
        // The amplitude is measured on the channel the frequency part has already named.
        SendCommand(bench_, scope_,
                    std::string("MEASU:IMM:TYP ") + q.immediateType +
                        (isFrequency ? ";SOU " + channel_ : std::string()));
        float measured = isFrequency ? frequency_ : amplitude_;
        float setting = part.nominal;
        int pass = 0;
        for (;;) {
            ++pass;
            if (pass >= 2) {
                Settle();
                measured = isFrequency ? Measured() / 1e6 : Measured();
                SendCommand(bench_, scope_, "ACQ:MODE SAM");
                if (isFrequency) SettleAfterSetting(bench_, 1);
            }
            const double error = std::fabs(static_cast<double>(measured) / part.nominal - 1) * 100;
            if (error <= part.tolerance) break;

            if (LargeError(part, q, error)) {
                if (Ask(std::string(q.largeText) + "\n\nDo you wish to continue ?", q.largeTitle) ==
                    mb::IdNo) {
                    s_.StopRequested = true;
                    break;
                }
                if (s_.SGDev != 0) pass = RemeasurePass;
            }

            if (s_.SGDev == 0 || part.guided) {
                const int answer = OperatorPrompt(part, q, measured, pass);
                if (answer == mb::IdCancel) {
                    s_.StopRequested = true;
                    break;
                }
                if (answer == mb::IdNo) break; // the signal is accepted as it is
                continue;
            }
            if (pass >= QuestionPass) {
                if (pass == QuestionPass &&
                    Ask("Unable set the " + s_.SGName + " " + q.word + " to within" +
                            NumberFormat(part.tolerance, 103) + "%.\n\nDo you wish to try again ?",
                        q.title) == mb::IdNo) {
                    s_.StopRequested = true;
                    break;
                }
                pass = 1; // this pass only measures again
                continue;
            }
            setting = static_cast<float>(static_cast<double>(part.nominal) * setting / measured);
            if (isFrequency)
                SetSG(bench_, setting, 0);
            else
                SetSG(bench_, 0, setting);
        }
        if (readout_) {
            SendBack(savedMeas1_);
            SendBack(savedMeas2_);
            readout_ = false;
        }
    }

    void Close() {
        SendBack(savedImmediate_);
        SendBack(savedMethod_);
        SendBack(savedAcquire_);
        WaitOpc(bench_, OpcTimeout);
    }

  private:
    bool LargeError(const Part& part, const Quantity& q, double error) const {
        if (&q == &Frequency) return error > q.largeLimit && !part.guided;
        // Nothing measured at all is worth a word even when the operator guides the signal.
        return error == 100 || (error > q.largeLimit && !part.guided && !negativeDevice_);
    }

    int OperatorPrompt(const Part& part, const Quantity& q, float measured, int pass) {
        const bool isFrequency = &q == &Frequency;
        const std::string direction = part.nominal <= measured ? "De" : "In";
        std::string prompt = std::string("The ") + q.word + " is out of limit!\n" + direction +
                             "crease the " + (part.guided ? "signal" : s_.SGName + " output") +
                             " " + q.word;
        if (isFrequency)
            prompt += " to " + EngFormat(part.nominal * 1e6f, ";Hz", 103) + ".";
        else
            prompt += " to" + EngFormat(part.nominal, "V", 103) + " " + "P-P.";
        if (part.guided) prompt += "\n\nTry again ?";
        if (pass == 1) {
            // The scope shows the quantity while the operator turns the knob.
            SendCommand(bench_, scope_,
                        std::string("MEASU:MEAS1:TYPE ") + q.readoutType + ";SOU " + channel_ +
                            ";STATE ON");
            SendCommand(bench_, scope_, "MEASU:MEAS2:STATE OFF");
            readout_ = true;
        }
        return bench_.op.ShowMessage(
            prompt, mb::Critical + (part.guided ? mb::YesNoCancel : mb::OKCancel), q.title);
    }

    int Ask(const std::string& prompt, const char* title) {
        return bench_.op.ShowMessage(prompt, mb::Critical + mb::YesNo, title);
    }

    // Before every measurement: the trigger at the signal's middle, and averaging for the
    // slower signals, with the time the scope needs to settle.
    void Settle() {
        const float F = settleFrequency_;
        if (F >= 0.0001f) SendCommand(bench_, scope_, "TRIG:MAI SETL");
        if (F <= 50) {
            SendCommand(bench_, scope_, "ACQ:MODE AVE;NUMAV 16");
            // A slow signal takes longer to give its average.
            SettleAfterSetting(bench_, F > 0 && F < 0.0001f ? 4.0f : 2.0f);
        }
        if (F > 50) SettleAfterSetting(bench_, 6);
    }

    // The immediate measurement; the scope's "no measurement" value (and anything else that is
    // no reading) counts as nothing measured.
    float Measured() {
        const double value = MeasurementValue(QueryDevice(bench_, scope_, "MEASU:IMM:VAL?"));
        if (!(std::fabs(value) <= NoMeasurementAbove)) return 0;
        return static_cast<float>(value);
    }

    // A setting the scope did not give back (a bus error) is not sent: there is nothing to
    // restore it with.
    void SendBack(const std::string& setting) {
        if (!setting.empty()) SendCommand(bench_, scope_, setting);
    }

    Bench& bench_;
    WorkbenchState& s_;
    int16_t scope_;
    float settleFrequency_;
    bool negativeDevice_;
    std::string channel_;
    std::string savedMeas1_, savedMeas2_, savedImmediate_, savedMethod_, savedAcquire_;
    float frequency_ = 0, amplitude_ = 0;
    bool readout_ = false;
};

} // namespace

std::string WithoutUnits(const std::string& setting) {
    const size_t units = setting.find("UNI");
    if (units == std::string::npos) return setting;
    const size_t end = setting.find(';', units);
    if (end == std::string::npos) return setting;
    return setting.substr(0, units) + setting.substr(end + 1);
}

void SetSourceByScope(Bench& bench, int16_t device, float frequency, float frequencyTolerance,
                      float amplitude, float amplitudeTolerance) {
    WorkbenchState& s = bench.state;
    const Part frequencyPart = PartOf(frequency, frequencyTolerance, s);
    const Part amplitudePart = PartOf(amplitude, amplitudeTolerance, s);
    const bool negativeDevice = device < 0;
    const int16_t scope = static_cast<int16_t>(negativeDevice ? -device : device);

    SourceSetting setting(bench, scope, std::fabs(frequency), negativeDevice);
    setting.Prepare();
    if (frequencyPart.on) setting.Run(frequencyPart, Frequency);
    if (amplitudePart.on && !s.StopRequested) setting.Run(amplitudePart, Amplitude);
    setting.Close();
}

} // namespace korvane
