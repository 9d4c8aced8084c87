/*
 * Runs the command messages of a simulated instrument. execute splits a message at ';' outside
 * quotes, trims each command, splits off its header, rejects headers that break the grammar, and
 * hands the rest to dispatch. dispatch finds the first registered entry whose nodes match,
 * checkArguments validates the comma-separated arguments against that entry's rules and fills
 * Command::values, and only then does the handler run. While it runs, running_ points at the
 * command so failRunning can refuse it, and refused_ records whether anything was reported. Every
 * refusal goes through report to the error handler, and execute carries the previous header's path
 * so a following relative command can be resolved under it.
 */
#include "sim/CommandSet.h"

#include "sim/ScopeArguments.h"
#include "sim/SourceValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace korvane::sim {

namespace event {
// Codes outside the switch fall back by range: 230 gives "Execution error" and 150 gives "Command
// error". event::CommandError (100) also takes the default branch.
const char* Text(int code) {
    switch (code) {
    case SyntaxError:
        return "Syntax error";
    case DataTypeError:
        return "Data type error";
    case ParameterNotAllowed:
        return "Parameter not allowed";
    case MissingParameter:
        return "Missing parameter";
    case UndefinedHeader:
        return "Undefined header";
    case SuffixOutOfRange:
        return "Header suffix out of range";
    case ExecutionError:
        return "Execution error";
    case SettingsConflict:
        return "Settings conflict";
    case DataOutOfRange:
        return "Data out of range";
    case IllegalValue:
        return "Illegal parameter value";
    default:
        return code >= 200 ? "Execution error" : "Command error";
    }
}
} // namespace event

// For code 104, reason "a number expected" and command "CH1:SCA X" the result is "104 Data type
// error, a number expected: CH1:SCA X". With an empty reason the ", ..." part is left out.
std::string CommandError::message() const {
    std::string text = std::to_string(code) + " " + event::Text(code);
    if (!reason.empty()) text += ", " + reason;
    return text + ": " + command;
}

// Empty or all-blank text returns an empty string. Once a non-blank character is found,
// find_last_not_of cannot return npos.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string ToUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The result always holds at least one part, so empty text yields one empty string. Adjacent
// separators yield empty parts ("a;;b" gives "a", "", "b"), which execute skips and checkArguments
// treats as a missing parameter. Quote characters stay in the parts, and an unclosed quote keeps
// the rest of the text in one part.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

Arg Arg::Number(double low, double high) {
    Arg a;
    a.kind_ = Kind::Number;
    a.low_ = low;
    a.high_ = high;
    return a;
}

Arg Arg::Integer(long low, long high) {
    Arg a;
    a.kind_ = Kind::Integer;
    a.low_ = static_cast<double>(low);
    a.high_ = static_cast<double>(high);
    return a;
}

Arg Arg::Keyword(std::initializer_list<const char*> keywords) {
    Arg a;
    a.kind_ = Kind::Keyword;
    for (const char* k : keywords)
        a.keywords_.emplace_back(k);
    return a;
}

Arg Arg::Switch() {
    Arg a;
    a.kind_ = Kind::Switch;
    return a;
}

Arg Arg::Text() {
    Arg a;
    a.kind_ = Kind::Text;
    return a;
}

Arg Arg::Rest() {
    Arg a;
    a.kind_ = Kind::Rest;
    return a;
}

Arg Arg::optional() const {
    Arg a = *this;
    a.optional_ = true;
    return a;
}

// An index past the checked values gives 0, an empty word or false, which is what a handler sees
// when an optional argument was left out.
double Command::number(size_t i) const {
    return i < values.size() ? values[i].number : 0.0;
}

const std::string& Command::word(size_t i) const {
    static const std::string none;
    return i < values.size() ? values[i].word : none;
}

bool Command::on(size_t i) const {
    return i < values.size() && values[i].on;
}

std::string Command::text() const {
    return argument.empty() ? header : header + " " + argument;
}

// A command with no set pointer is refused silently, with nothing reported.
void Command::fail(int code, const std::string& reason) const {
    if (set) set->report(CommandError{code, reason, text()});
}

// "CH<n>:SCAle?" becomes a query with two nodes: {short "CH", long "CH", numbered} and {short
// "SCA", long "SCALE"}.
void CommandSet::add(const std::string& pattern, Args rules, Handler handler) {
    Entry entry;
    std::string body = pattern;
    if (!body.empty() && body.back() == '?') {
        entry.query = true;
        body.pop_back();
    }
    for (const std::string& part : SplitOutsideQuotes(body, ':')) {
        Node node;
        std::string name = part;
        if (name.size() > 3 && name.substr(name.size() - 3) == "<n>") {
            node.numbered = true;
            name.resize(name.size() - 3);
        }
        // The short form keeps every character that is not lower case, so digits and a leading '*'
        // stay in it ("*IDN" stays "*IDN").
        for (char c : name)
            if (!std::islower(static_cast<unsigned char>(c))) node.shortForm += c;
        node.longForm = ToUpper(name);
        entry.nodes.push_back(node);
    }
    entry.rules = std::move(rules);
    entry.handler = std::move(handler);
    entries_.push_back(std::move(entry));
}

void CommandSet::add(const std::string& pattern, Handler handler) {
    const bool query = !pattern.empty() && pattern.back() == '?';
    // The query/set default: a query gets an empty rule list, so any argument is refused as not
    // allowed, while a set command gets Rest and takes anything.
    add(pattern, query ? Args{} : Args{Arg::Rest()}, std::move(handler));
}

void CommandSet::report(const CommandError& error) {
    // Setting refused_ here is how dispatch learns that a handler called fail, even though the
    // handler returns nothing.
    refused_ = true;
    if (error_) error_(error);
}

void CommandSet::failRunning(int code, const std::string& reason) {
    if (running_)
        running_->fail(code, reason);
    else
        report(CommandError{code, reason, ""});
}

// A numbered node needs one to four trailing digits: "CH1" gives suffix 1 and name "CH", while
// "CH" alone and "CH12345" do not match. Only the exact short or long form matches, so "SCAL"
// fails against SCAle. The suffix is pushed before the name is compared, but dispatch starts a
// fresh vector for each entry.
bool CommandSet::MatchNode(const Node& node, const std::string& token, std::vector<int>& suffixes) {
    std::string name = token;
    if (node.numbered) {
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        if (digits == name.size() || name.size() - digits > 4) return false;
        suffixes.push_back(std::stoi(name.substr(digits)));
        name.resize(digits);
    }
    return name == node.shortForm || name == node.longForm;
}

bool CommandSet::checkArguments(const Entry& entry, Command& command) {
    auto refuse = [&](int code, const std::string& why) {
        command.fail(code, why);
        return false;
    };
    const std::vector<std::string>& args = command.args;
    size_t i = 0;
    for (const Arg& rule : entry.rules) {
        if (rule.kind() == Arg::Kind::Rest) {
            i = args.size();
            break;
        }
        // An empty argument in the middle ("1,,2") is refused as missing even when its rule is
        // optional. Only running out of arguments lets an optional rule end the check.
        if (i >= args.size() || args[i].empty()) {
            if (i >= args.size() && rule.isOptional()) break;
            return refuse(event::MissingParameter, {});
        }
        const std::string& text = args[i];
        Command::Value value;
        switch (rule.kind()) {
        case Arg::Kind::Number:
        case Arg::Kind::Integer: {
            std::optional<double> number = NumberArgument(text);
            if (!number) return refuse(event::DataTypeError, "a number expected");
            // With Integer(2, 512), "16" is stored as 16, "16.5" gives 224 and "600" gives 222.
            if (rule.kind() == Arg::Kind::Integer && *number != std::floor(*number))
                return refuse(event::IllegalValue, "a whole number expected");
            if (*number < rule.low() || *number > rule.high())
                return refuse(event::DataOutOfRange, {});
            value.number = *number;
            break;
        }
        case Arg::Kind::Keyword: {
            for (const std::string& keyword : rule.keywords()) {
                value.word = MatchKeyword(text, {keyword.c_str()});
                if (!value.word.empty()) break;
            }
            if (value.word.empty()) return refuse(event::IllegalValue, {});
            break;
        }
        case Arg::Kind::Switch: {
            std::optional<bool> on = SwitchArgument(text);
            if (!on) return refuse(event::IllegalValue, "ON or OFF expected");
            value.on = *on;
            break;
        }
        case Arg::Kind::Text:
            value.word = text;
            break;
        case Arg::Kind::Rest:
            break;
        }
        command.values.push_back(value);
        ++i;
    }
    // Arguments left over after the last rule are refused with 108.
    if (i < args.size()) return refuse(event::ParameterNotAllowed, {});
    return true;
}

// Entries are tried in registration order, and the first whose query flag, node count and nodes
// all match is the only one used, even when its arguments are then refused.
CommandSet::Match CommandSet::dispatch(const std::string& header, const std::string& argument) {
    bool query = !header.empty() && header.back() == '?';
    std::string body = query ? header.substr(0, header.size() - 1) : header;
    std::vector<std::string> tokens = SplitOutsideQuotes(body, ':');
    for (const Entry& entry : entries_) {
        if (entry.query != query || entry.nodes.size() != tokens.size()) continue;
        std::vector<int> suffixes;
        bool all = true;
        for (size_t i = 0; i < tokens.size() && all; ++i)
            all = MatchNode(entry.nodes[i], tokens[i], suffixes);
        if (!all) continue;
        Command command;
        command.header = header;
        command.suffixes = std::move(suffixes);
        command.argument = argument;
        command.query = query;
        command.set = this;
        if (!argument.empty())
            for (const std::string& a : SplitOutsideQuotes(argument, ','))
                command.args.push_back(Trim(a));
        // refused_ is cleared before the check so the result reflects only this command. running_
        // points at a local Command and is cleared once the handler returns.
        refused_ = false;
        if (!checkArguments(entry, command)) return Match::Refused;
        running_ = &command;
        entry.handler(command);
        running_ = nullptr;
        return refused_ ? Match::Refused : Match::Done;
    }
    return Match::None;
}

namespace {

// A header is nodes of letters and digits separated by single colons, an optional '*' in
// front of a common command and an optional '?' at its end.
bool WellFormedHeader(const std::string& header) {
    // A digit cannot start a node, so "CH1" passes and "1CH" does not. Empty nodes ("A::B"), a
    // trailing ':' and a bare "*" or "?" are rejected.
    if (header.empty()) return false;
    size_t end = header.back() == '?' ? header.size() - 1 : header.size();
    size_t begin = header.front() == '*' ? 1 : 0;
    if (begin >= end) return false;
    bool nodeStart = true;
    for (size_t i = begin; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(header[i]);
        if (c == ':') {
            if (nodeStart) return false;
            nodeStart = true;
        } else if (std::isalpha(c) || (std::isdigit(c) && !nodeStart) || c == '/') {
            nodeStart = false;
        } else {
            return false;
        }
    }
    return !nodeStart;
}

} // namespace

// For "ACQ:MOD AVE;NUMAV 16", the first command leaves path "ACQ". NUMAV is unknown at the root,
// so it is retried as "ACQ:NUMAV". Common '*' commands neither use nor change path, and a command
// with a leading ':' is never retried.
bool CommandSet::execute(const std::string& message) {
    bool understood = true;
    std::string path; // the previous command's header without its last node
    for (const std::string& raw : SplitOutsideQuotes(message, ';')) {
        std::string text = Trim(raw);
        if (text.empty()) continue;
        bool rooted = text.front() == ':';
        if (rooted) text.erase(0, 1);
        size_t blank = text.find_first_of(" \t");
        // Only the header is upper-cased, and the argument keeps its case.
        std::string header = ToUpper(text.substr(0, blank));
        std::string argument = blank == std::string::npos ? "" : Trim(text.substr(blank));
        const std::string received = argument.empty() ? header : header + " " + argument;

        if (!WellFormedHeader(header)) {
            understood = false;
            report(CommandError{event::SyntaxError, {}, received});
            continue;
        }
        std::string full = header;
        Match match = dispatch(header, argument);
        if (match == Match::None && !rooted && !path.empty() && header.front() != '*') {
            full = path + ":" + header;
            match = dispatch(full, argument);
        }
        if (match == Match::None) {
            understood = false;
            if (unknown_) unknown_(header);
            report(CommandError{event::UndefinedHeader, {}, received});
            continue;
        }
        // Processing goes on after a refusal, and a refused command still sets path, while a
        // malformed or unknown header leaves path unchanged.
        if (match == Match::Refused) understood = false;
        if (header.front() != '*') {
            size_t colon = full.rfind(':');
            path = colon == std::string::npos ? "" : full.substr(0, colon);
        }
    }
    return understood;
}

} // namespace korvane::sim
