/*
 * Turns a --bus value into an opened bus: the simulated bench, a GPIB driver library, or a network
 * or serial adapter. FindBusKind splits NAME:ARGUMENT and finds the entry in the static BusKinds
 * table. The caller then calls that entry's open function with the argument, and it fills
 * OpenedBus with a driver. A clock the caller already put into OpenedBus is kept; the simulated
 * bench and the adapter make one only when it is empty.
 */
#include "frontend/BusChoice.h"

#include "bus/DriverLibrary.h"
#include "bus/PrologixDriver.h"
#include "framework/Settings.h"
#include "sim/SimBench.h"
#include "sources/BenchFiles.h"

#include <filesystem>

namespace korvane {

namespace {

constexpr const char* DefaultKind = "gpib";

// An empty file name means the built-in bench text.
bool OpenSimulatedBench(const std::string& file, SimTime time, OpenedBus& bus, std::string& error) {
    std::optional<sim::BenchDescription> description =
        file.empty() ? sim::ParseBenchDescription(sim::DefaultBenchText(), error)
                     : sim::LoadBenchDescription(file, error);
    if (!description) return false;
    bus.description = *description;
    // A relative folder in a bench file is read from where the bench file is. Without a folder
    // line the bench files are where the program looks for them. Either way the simulated
    // switch, built below, must read the same relay map as the program.
    std::filesystem::path folder = bus.description.benchFolder;
    // The file "benches/a.bench" with the folder "relays" gives "benches/relays". An absolute
    // folder is kept. A relative folder of the built-in bench stays relative because there is no
    // file to anchor it.
    if (!folder.empty() && folder.is_relative() && !file.empty())
        folder = std::filesystem::path(file).parent_path() / folder;
    if (folder.empty()) folder = DefaultBenchFolder();
    bus.description.benchFolder = folder.string();
    // Virtual time gets a VirtualClock. Fast gets a ScaledClock with factor FastTimeFactor (20),
    // and Real gets one with factor 1. The raw scaledClock pointer is taken before ownership moves
    // into bus.clock.
    if (!bus.clock) {
        if (time == SimTime::Virtual) {
            bus.clock = std::make_unique<VirtualClock>();
        } else {
            auto scaled =
                std::make_unique<ScaledClock>(time == SimTime::Fast ? FastTimeFactor : 1.0);
            bus.scaledClock = scaled.get();
            bus.clock = std::move(scaled);
        }
    }
    // The bench is built on *bus.clock, so the clock must be set first. The simBus pointer is
    // taken before the driver takes ownership of the bench.
    auto simBus = sim::BuildSimBus(bus.description, *bus.clock);
    bus.simBus = simBus.get();
    bus.driver = std::move(simBus);
    return true;
}

// The time mode is ignored and no clock is set here. With no path, the library comes from
// ReadGpibLibrary. The hint about the setting is added only when that produced a name.
bool OpenDriverLibrary(const std::string& path, SimTime, OpenedBus& bus, std::string& error) {
    std::string library = path.empty() ? ReadGpibLibrary() : path;
    bus.driver = LoadDriverLibrary(library, error);
    if (!bus.driver && path.empty() && !library.empty())
        error += "\n(The library is named by the setting GpibLibrary.)";
    return bus.driver != nullptr;
}

// How long a network adapter may take to accept the connection.
constexpr double AdapterConnectSeconds = 5.0;

bool OpenAdapter(const std::string& address, SimTime, OpenedBus& bus, std::string& error) {
    auto link = OpenAdapterLink(address, AdapterConnectSeconds, error);
    if (!link) {
        error = "GPIB adapter: " + error;
        return false;
    }
    // The driver holds the clock by reference, so the clock must be in bus before the driver is
    // made.
    if (!bus.clock) bus.clock = std::make_unique<RealClock>();
    auto driver = std::make_unique<PrologixDriver>(std::move(link), *bus.clock);
    // A driver that fails to start is not stored, and bus.driver stays as it was.
    if (!driver->start(error)) {
        error = "GPIB adapter: " + error;
        return false;
    }
    bus.driver = std::move(driver);
    return true;
}

} // namespace

const std::vector<BusKind>& BusKinds() {
    static const std::vector<BusKind> kinds = {
        {"sim", "FILE", "a file name",
         "  --bus sim            use the built-in simulated bench\n"
         "  --bus sim:FILE       use the simulated bench described in FILE\n",
         true, &OpenSimulatedBench},
        {"gpib", "PATH", "a library path",
         "  --bus gpib           the GPIB driver library (the default): the first installed\n"
         "                       NI-488.2 or linux-gpib library, or the setting GpibLibrary\n"
         "  --bus gpib:PATH      the GPIB driver library at PATH\n",
         false, &OpenDriverLibrary},
        {"prologix", "ADDRESS", "the adapter's address (HOST[:PORT] or a serial device)",
         "  --bus prologix:ADDR  a Prologix or AR488 adapter: HOST[:PORT] (TCP, port 1234)\n"
         "                       or a serial device such as /dev/ttyUSB0 (115200 8N1)\n",
         false, &OpenAdapter},
    };
    return kinds;
}

const BusKind* FindBusKind(const std::string& choice, std::string& argument, std::string& error) {
    // An empty --bus value means "gpib".
    const std::string text = choice.empty() ? DefaultKind : choice;
    const size_t colon = text.find(':');
    // Without a colon, substr(0, npos) takes the whole text as the name; names compare exactly,
    // case included.
    const std::string name = text.substr(0, colon);
    std::string names;
    for (const BusKind& kind : BusKinds()) {
        if (name == kind.name) {
            argument = colon == std::string::npos ? "" : text.substr(colon + 1);
            // "sim" gives the argument "", but "sim:" is refused.
            if (colon != std::string::npos && argument.empty()) {
                error = "--bus " + name + ": needs " + kind.argumentNoun;
                return nullptr;
            }
            return &kind;
        }
        // On an unknown name this lists every kind, for example "sim or sim:FILE, gpib or
        // gpib:PATH, prologix or prologix:ADDRESS".
        names += std::string(names.empty() ? "" : ", ") + kind.name + " or " + kind.name + ":" +
                 kind.argument;
    }
    error = "--bus takes " + names;
    return nullptr;
}

} // namespace korvane
