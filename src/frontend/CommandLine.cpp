/*
 * Parses the program's arguments into a CommandLine and builds the usage text. ParseCommandLine
 * first looks for "?", which overrides everything. Otherwise it walks the arguments once, checking
 * each option's value, and then checks which options may go together. The first mistake found ends
 * parsing with its message in error. UsageText takes the bus lines from BusKinds, so it follows
 * that table. ButtonResult gives the button numbers the batch operator answers with.
 */
#include "frontend/CommandLine.h"

#include "core/SettleMode.h"

#include "frontend/BusChoice.h"

#include <algorithm>
#include <cctype>

namespace korvane {

const std::vector<std::string>& BatchProcedures() {
    // --run accepts exactly these names.
    static const std::vector<std::string> names = {"offset",   "dc",      "bandwidth", "trigger",
                                                   "timebase", "selfcal", "full",      "adjust"};
    return names;
}

// Captions compare case-insensitively, so "Yes" becomes "yes" at index 5 and gives 6, and "Okay"
// gives 0. The cast to unsigned char keeps tolower defined for bytes above 127.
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
    // Built once on first use. Being static, the returned c_str stays valid for the rest of the
    // program.
    static const std::string text = [] {
        std::string usage = "Usage: korvane [options]\n";
        for (const BusKind& kind : BusKinds())
            usage += kind.usage;
        return usage +
               "  --trace FILE         write one line per GPIB driver call to FILE\n"
               "  --batch --run WHAT   run a procedure without windows; WHAT is one of\n"
               "                       offset dc bandwidth trigger timebase selfcal full adjust\n"
               "  --answer PAT=BUTTON  batch: a box whose title or prompt contains PAT gets "
               "BUTTON\n"
               "                       (OK Cancel Abort Retry Ignore Yes No); repeatable\n"
               "  --real-time          batch on the simulated bench: wait in real time\n"
               "  --settle clock|scope after a setting the tests wait fixed times (clock,\n"
               "                       the default) or until the scope reports (scope)\n"
               "  --adapter-server PORT  serve the simulated bench as a network GPIB adapter "
               "on\n"
               "                       127.0.0.1:PORT until interrupted (--adapter-model\n"
               "                       prologix or ar488)\n"
               "  --log NAME           batch: create the log file NAME (as the create dialog "
               "does)\n"
               "  --serial S / --id I  the serial number or ID of its header\n"
               "  --operator NAME      the operator of its header\n"
               "  --comment TEXT       the comment of its header\n"
               "  --append NAME        batch: re-open the existing log file NAME and append to it\n"
               "  --results FILE.json  batch: write the record of the run as JSON\n"
               "  --pdf FILE.pdf       batch: write the report of the run (a title page and the\n"
               "                       result display as Print lays it out) as PDF\n"
               "                       (--serial, --id, --operator and --comment fill both in)\n"
               "  --version            print the version and end\n"
               "  ?                    show the about window and end\n"
               "  --help               this text\n";
    }();
    return text.c_str();
}

// The bus value is parsed again on each call. An unknown kind, or the default "gpib", gives false.
bool CommandLine::simulated() const {
    std::string argument, error;
    const BusKind* kind = FindBusKind(bus, argument, error);
    return kind && kind->simulated;
}

std::string CommandLine::benchFile() const {
    std::string argument, error;
    // "sim:bench.txt" gives "bench.txt"; "sim" and "gpib:x" give "".
    return simulated() && FindBusKind(bus, argument, error) ? argument : "";
}

namespace {

// Options whose value is free text (a file name, a prompt's words) that may hold a "?".
bool TakesFreeText(const std::string& option) {
    return option == "--bus" || option == "--trace" || option == "--answer" ||
           option == "--results" || option == "--pdf";
}

// "?" anywhere on the command line, except inside a free-text value, asks for the about text
// and nothing else, whatever else the line holds.
bool AsksForAbout(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        // The value after one of these options is skipped, so "--answer Ready?=Yes" is no request
        // for the about text, while "--run ?" is.
        if (TakesFreeText(args[i]))
            ++i;
        else if (args[i].find('?') != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // The about request wins over any mistake elsewhere on the line. out is reset, and only
    // --batch, found as an exact word, is carried over.
    if (AsksForAbout(args)) {
        out = CommandLine();
        out.showAbout = true;
        out.batch = std::find(args.begin(), args.end(), "--batch") != args.end();
        return true;
    }
    std::vector<std::string> seen;
    // Checks that a value follows and that the option was not given before, then takes the value
    // and advances i past it. --answer does not use this, which is why it can be repeated.
    auto value = [&](size_t& i, const std::string& name, std::string& into) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            error = name + " is given twice";
            return false;
        }
        seen.push_back(name);
        into = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--bus") {
            if (!value(i, a, out.bus)) return false;
            std::string argument;
            // An unknown bus kind, or an empty argument after its colon, is reported while
            // parsing; the argument itself is not kept here.
            if (!FindBusKind(out.bus, argument, error)) return false;
        } else if (a == "--trace") {
            if (!value(i, a, out.traceFile)) return false;
            if (out.traceFile.empty()) {
                error = "--trace needs a file name";
                return false;
            }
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
            if (i + 1 >= args.size()) {
                error = "--answer needs a value";
                return false;
            }
            const std::string& rule = args[++i];
            // rfind lets the pattern hold '=' itself: "a=b=Yes" gives the pattern "a=b" and the
            // button "Yes". An empty pattern or an empty button is refused.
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
        } else if (a == "--log") {
            if (!value(i, a, out.log)) return false;
            if (out.log.empty()) {
                error = "--log needs a name";
                return false;
            }
        } else if (a == "--append") {
            if (!value(i, a, out.append)) return false;
            if (out.append.empty()) {
                error = "--append needs a name";
                return false;
            }
        } else if (a == "--results" || a == "--pdf") {
            std::string& into = a == "--results" ? out.results : out.pdf;
            if (!value(i, a, into)) return false;
            if (into.empty()) {
                error = a + " needs a file name";
                return false;
            }
        } else if (a == "--serial") {
            if (!value(i, a, out.serial)) return false;
        } else if (a == "--id") {
            if (!value(i, a, out.id)) return false;
        } else if (a == "--operator") {
            if (!value(i, a, out.operatorName)) return false;
        } else if (a == "--comment") {
            if (!value(i, a, out.comment)) return false;
        } else if (a == "--adapter-server") {
            std::string port;
            if (!value(i, a, port)) return false;
            // The length limit of five comes before stoi, so stoi cannot overflow. "65536" is
            // refused, "0" is accepted, and "-1" fails the digit check.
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
        } else if (a == "--settle") {
            if (!value(i, a, out.settle)) return false;
            if (!SettleModeNamed(out.settle)) {
                error = "--settle takes clock or scope";
                return false;
            }
            // The canonical name is stored, so later code sees only the spelling that
            // SettleModeName returns.
            out.settle = SettleModeName(*SettleModeNamed(out.settle));
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // --version or --help excuses a missing --run.
    if (out.batch && out.run.empty() && !out.version && !out.help) {
        error = "--batch needs --run WHAT";
        return false;
    }
    // A port of -1 means the option was not given. Serving is refused with --batch, with a
    // prologix bus, or with any named bus that is not simulated; a line without --bus passes.
    if (out.adapterServerPort >= 0 &&
        (out.batch || !out.adapter().empty() || (!out.bus.empty() && !out.simulated()))) {
        error = "--adapter-server serves the simulated bench: it takes --bus sim[:FILE] only";
        return false;
    }
    // These checks run in order, so when several combinations are wrong, only the first one's
    // message is reported.
    if (!out.batch && !out.run.empty()) {
        error = "--run belongs to --batch";
        return false;
    }
    if (!out.batch && (!out.log.empty() || !out.append.empty())) {
        error = "--log and --append belong to --batch";
        return false;
    }
    if (!out.batch && (!out.results.empty() || !out.pdf.empty())) {
        error = "--results and --pdf belong to --batch";
        return false;
    }
    // An empty --results is not compared, since both would then be empty without being asked for.
    if (!out.results.empty() && out.results == out.pdf) {
        error = "--results and --pdf need two files";
        return false;
    }
    if (!out.log.empty() && !out.append.empty()) {
        error = "--log and --append exclude each other";
        return false;
    }
    if (!out.serial.empty() && !out.id.empty()) {
        error = "--serial and --id exclude each other";
        return false;
    }
    // True when any header field was given.
    const bool identity =
        !out.serial.empty() || !out.id.empty() || !out.operatorName.empty() || !out.comment.empty();
    if (identity && !out.append.empty()) {
        error = "--serial, --id, --operator and --comment belong to --log: an appended log "
                "keeps its own";
        return false;
    }
    // Header fields need somewhere to go: a created log, the record, or the report.
    if (identity && out.log.empty() && out.results.empty() && out.pdf.empty()) {
        error = "--serial, --id, --operator and --comment belong to --log, --results or --pdf";
        return false;
    }
    return true;
}

} // namespace korvane
