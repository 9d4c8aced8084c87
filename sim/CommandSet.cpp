#include "sim/CommandSet.h"

#include <algorithm>
#include <cctype>

namespace korvane::sim {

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

void CommandSet::add(const std::string& pattern, Handler handler) {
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
        for (char c : name)
            if (!std::islower(static_cast<unsigned char>(c))) node.shortForm += c;
        node.longForm = ToUpper(name);
        entry.nodes.push_back(node);
    }
    entry.handler = std::move(handler);
    entries_.push_back(std::move(entry));
}

bool CommandSet::MatchNode(const Node& node, const std::string& token, std::vector<int>& suffixes) {
    std::string name = token;
    if (node.numbered) {
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        if (digits == name.size()) return false;
        suffixes.push_back(std::stoi(name.substr(digits)));
        name.resize(digits);
    }
    return name == node.shortForm || name == node.longForm;
}

bool CommandSet::dispatch(const std::string& header, const std::string& argument) {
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
        if (!argument.empty())
            for (const std::string& a : SplitOutsideQuotes(argument, ','))
                command.args.push_back(Trim(a));
        entry.handler(command);
        return true;
    }
    return false;
}

bool CommandSet::execute(const std::string& message) {
    bool understood = true;
    std::string path; // the previous command's header without its last node
    for (const std::string& raw : SplitOutsideQuotes(message, ';')) {
        std::string text = Trim(raw);
        if (text.empty()) continue;
        bool rooted = text.front() == ':';
        if (rooted) text.erase(0, 1);
        size_t blank = text.find_first_of(" \t");
        std::string header = ToUpper(text.substr(0, blank));
        std::string argument = blank == std::string::npos ? "" : Trim(text.substr(blank));

        std::string full = header;
        bool done = dispatch(header, argument);
        if (!done && !rooted && !path.empty() && header.front() != '*') {
            full = path + ":" + header;
            done = dispatch(full, argument);
        }
        if (!done) {
            understood = false;
            if (unknown_) unknown_(header);
            continue;
        }
        if (header.front() != '*') {
            size_t colon = full.rfind(':');
            path = colon == std::string::npos ? "" : full.substr(0, colon);
        }
    }
    return understood;
}

} // namespace korvane::sim
