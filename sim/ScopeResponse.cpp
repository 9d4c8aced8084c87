/*
 * Models a simulated scope's bandwidth from its model name. The nominal figure comes from the
 * third digit after "30", and some models lose bandwidth on their most sensitive scales. A healthy
 * channel gets what remains, raised by a 10% margin. GaussianResponse then gives the fraction of a
 * sine's amplitude that passes a Gaussian response of a given bandwidth.
 */
#include "sim/ScopeResponse.h"

#include <cmath>

namespace korvane::sim {

namespace {

constexpr double Margin = 1.10;

struct Reduction {
    const char* number; // the model number after "TDS "
    int at1mV, at2mV, at5mV;
};

// The sensitive scales of the faster models have less bandwidth.
constexpr Reduction Reductions[] = {
    {"3012", 10, 0, 0},       {"3014", 10, 0, 0},       {"3012B", 10, 0, 0},
    {"3014B", 10, 0, 0},      {"3012C", 10, 0, 0},      {"3014C", 10, 0, 0},
    {"3024B", 50, 0, 0},      {"3032", 150, 50, 0},     {"3034", 150, 50, 0},
    {"3032B", 150, 50, 0},    {"3034B", 150, 50, 0},    {"3032C", 150, 50, 0},
    {"3034C", 150, 50, 0},    {"3044B", 250, 150, 0},   {"3052", 325, 200, 0},
    {"3054", 325, 200, 0},    {"3052B", 325, 200, 0},   {"3054B", 325, 200, 0},
    {"3052C", 350, 250, 100}, {"3054C", 350, 250, 100}, {"3064B", 425, 300, 100},
};

// Takes the text from the first "30" onward, so "TDS 3054B" gives "3054B"; it is empty when there
// is no "30".
std::string NumberOf(const std::string& model) {
    const size_t p = model.find("30");
    return p == std::string::npos ? std::string() : model.substr(p);
}

} // namespace

int NominalBandwidthMHz(const std::string& model) {
    const std::string number = NumberOf(model);
    // For "3054B" the third character '5' gives 500 MHz; a digit outside 1 to 6, or a number that
    // is too short, gives 0.
    if (number.size() < 3 || number[2] < '1' || number[2] > '6') return 0;
    return (number[2] - '0') * 100;
}

int BandwidthReductionMHz(const std::string& model, double voltsPerDivision) {
    const std::string number = NumberOf(model);
    for (const Reduction& r : Reductions) {
        if (number != r.number) continue;
        // The thresholds sit between the standard scales: below 1.5 mV/div counts as 1 mV, below 3
        // mV as 2 mV, and below 7.5 mV as 5 mV.
        if (voltsPerDivision < 0.0015) return r.at1mV;
        if (voltsPerDivision < 0.003) return r.at2mV;
        if (voltsPerDivision < 0.0075) return r.at5mV;
        return 0;
    }
    return 0;
}

double HealthyBandwidthMHz(const std::string& model, double voltsPerDivision) {
    // Example: a TDS 3054 at 2 mV/div gives (500 - 200) * 1.1 = 330 MHz.
    return (NominalBandwidthMHz(model) - BandwidthReductionMHz(model, voltsPerDivision)) * Margin;
}

double BandwidthLimitMHz(const std::string& setting) {
    if (setting == "TWENTY") return 20;
    if (setting == "ONEFIFTY") return 150;
    return 0;
}

double GaussianResponse(double frequencyHz, double bandwidthMHz) {
    if (!(bandwidthMHz > 0)) return 1.0;
    const double ratio = frequencyHz / (bandwidthMHz * 1e6);
    // The result is 2^(-r*r/2), where r is the frequency over the bandwidth, so r = 1 gives 0.707,
    // the -3 dB point. A bandwidth of 0 or less means no roll-off.
    return std::pow(2.0, -ratio * ratio / 2);
}

} // namespace korvane::sim
