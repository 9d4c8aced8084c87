#pragma once

#include "bus/Bench.h"

#include <cstdint>

namespace korvane {

// The levelled sine generator and the attenuator behind it. Frequencies in MHz, amplitudes in
// volts peak-to-peak, as the tests think of them.
//
// SetSG(frequency, amplitude):
//   frequency > 0 sets it; < 0 sets its magnitude without compensation; 0 keeps the present one.
//   amplitude > 0 sets it; < 0 sets its magnitude and a prompt offers OK alone; 0 keeps the
//   present one (an error when none was set); above 10 it means 10 + volts rms, uncompensated.
//   SetSG(0, 0) forgets the remembered level and attenuation and sends nothing.
// In auto mode (AutoMode -1) the level is corrected with the compensation data, and small
// levels are made by the attenuator. Without a generator the operator is asked instead; Cancel
// sets StopRequested. Inconsistent arguments end the program.
void SetSG(Bench& bench, float frequency, float amplitude);

// For settings the operator makes while watching the scope: without a generator, asks for the
// amplitude "as seen on the scope"; otherwise the same as SetSG.
void SetSGAsSeen(Bench& bench, float frequency, float amplitude);

// Switches the generator's output and gives it 0.5 s. Only for a generator on the bus.
void SGOutput(Bench& bench, bool on);

// Parks the generator at a safe setting (or asks the operator to), forgets the remembered
// state and initialises the attenuator.
void ResetSG(Bench& bench);

// Sets the attenuator's ratio. A negative ratio sets its magnitude and locks the attenuator
// against later positive ratios until a ratio of 0 unlocks it; a zero handle does nothing.
void SetAttenuator(Bench& bench, int16_t device, float ratio);

// "INIT" and back to local, for a device that is there.
void InitAndLocal(Bench& bench, int16_t device);

} // namespace korvane
