#include "frontend/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace korvane {

const std::vector<std::string>& BatchProcedures() {
    static const std::vector<std::string> names = {"offset",   "dc",      "bandwidth", "trigger",
                                                   "timebase", "selfcal", "full",      "adjust"};
    return names;
}

int ButtonResult(const std::string& caption) {
    static const char* names[] = {"ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    std::string lower;
    for (char c : caption)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 7; ++i)
        if (lower == names[i]) return i + 1;
    return 0;
}

const char* UsageText() {
    return "Usage: korvane [options]\n"
           "  --bus sim            use the built-in simulated bench\n"
           "  --bus sim:FILE       use the simulated bench described in FILE\n"
           "  --bus prologix:ADDR  a Prologix or AR488 adapter: HOST[:PORT] (TCP, port 1234)\n"
           "                       or a serial device such as /dev/ttyUSB0 (115200 8N1)\n"
           "                       (without --bus: the GPIB driver library)\n"
           "  --trace FILE         write one line per GPIB driver call to FILE\n"
           "  --batch --run WHAT   run a procedure without windows; WHAT is one of\n"
           "                       offset dc bandwidth trigger timebase selfcal full adjust\n"
           "  --answer PAT=BUTTON  batch: a box whose title or prompt contains PAT gets BUTTON\n"
           "                       (OK Cancel Abort Retry Ignore Yes No); repeatable\n"
           "  --real-time          batch on the simulated bench: wait in real time\n"
           "  --adapter-server PORT  serve the simulated bench as a network GPIB adapter on\n"
           "                       127.0.0.1:PORT until interrupted (--adapter-model\n"
           "                       prologix or ar488)\n"
           "  --version            print the version and end\n"
           "  ?                    show the about window and end\n"
           "  --help               this text\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    auto value = [&](size_t& i, const std::string& name, std::string& into) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.find('?') != std::string::npos && a.rfind("--", 0) != 0) {
            out.showAbout = true;
        } else if (a == "--bus") {
            if (!value(i, a, out.bus)) return false;
            if (out.bus != "sim" && out.bus.rfind("sim:", 0) != 0 && out.bus != "gpib" &&
                out.bus.rfind("prologix:", 0) != 0) {
                error = "--bus takes sim, sim:FILE, gpib or prologix:ADDRESS";
                return false;
            }
            if (out.bus == "prologix:") {
                error = "--bus prologix: needs the adapter's address (HOST[:PORT] or a serial "
                        "device)";
                return false;
            }
            if (out.bus == "sim:") {
                error = "--bus sim: needs a file name";
                return false;
            }
            if (out.bus == "gpib") out.bus.clear();
        } else if (a == "--trace") {
            if (!value(i, a, out.traceFile)) return false;
        } else if (a == "--batch") {
            out.batch = true;
        } else if (a == "--run") {
            if (!value(i, a, out.run)) return false;
            const auto& known = BatchProcedures();
            if (std::find(known.begin(), known.end(), out.run) == known.end()) {
                error = "--run does not know '" + out.run + "'";
                return false;
            }
        } else if (a == "--answer") {
            std::string rule;
            if (!value(i, a, rule)) return false;
            size_t eq = rule.rfind('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == rule.size()) {
                error = "--answer takes PATTERN=BUTTON";
                return false;
            }
            std::string button = rule.substr(eq + 1);
            if (ButtonResult(button) == 0) {
                error = "--answer: unknown button '" + button + "'";
                return false;
            }
            out.answers.push_back({rule.substr(0, eq), button});
        } else if (a == "--adapter-server") {
            std::string port;
            if (!value(i, a, port)) return false;
            if (port.empty() || port.size() > 5 ||
                port.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(port) > 65535) {
                error = "--adapter-server takes a TCP port (0 to 65535)";
                return false;
            }
            out.adapterServerPort = std::stoi(port);
        } else if (a == "--adapter-model") {
            if (!value(i, a, out.adapterModel)) return false;
            if (out.adapterModel != "prologix" && out.adapterModel != "ar488") {
                error = "--adapter-model takes prologix or ar488";
                return false;
            }
        } else if (a == "--real-time") {
            out.realTime = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (out.batch && out.run.empty() && !out.version && !out.help && !out.showAbout) {
        error = "--batch needs --run WHAT";
        return false;
    }
    if (out.adapterServerPort >= 0 &&
        (out.batch || !out.adapter().empty() || (!out.bus.empty() && !out.simulated()))) {
        error = "--adapter-server serves the simulated bench: it takes --bus sim[:FILE] only";
        return false;
    }
    if (!out.batch && !out.run.empty()) {
        error = "--run belongs to --batch";
        return false;
    }
    return true;
}

} // namespace korvane
