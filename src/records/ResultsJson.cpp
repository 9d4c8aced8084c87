/*
 * Writes a run record with the bench around it as JSON through JsonWriter, and reads such a file
 * back with the Qt parser into a RunRecord. Texts go out converted from the code page to UTF-8 and
 * come back through Utf8ToCp1252. A null written for an empty text reads back as empty. Reading
 * rejects the whole file on a wrong program name, no tests array, a test number out of range, an
 * unknown verdict or a malformed line. Missing optional fields keep their defaults.
 * WriteLogResults stores the text beside the log as NAME.json.
 */
#include "records/ResultsJson.h"

#include "core/Cp1252.h"
#include "records/JsonWriter.h"
#include "records/LogFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <filesystem>

namespace korvane {

namespace {

namespace fs = std::filesystem;

// Program texts are Windows-1252 bytes; JSON wants Unicode.
std::string FromText(const QJsonValue& value) {
    // Null, a number or a missing value all read as the empty text.
    return value.isString() ? Utf8ToCp1252(value.toString().toStdString()) : std::string();
}

std::optional<Quantity> QuantityFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    // Both a numeric "value" and a string "unit" are needed. The unit is taken as UTF-8 unchanged,
    // as Quantity writes it without code page conversion.
    if (!o.value("value").isDouble() || !o.value("unit").isString()) return std::nullopt;
    return Quantity{o.value("value").toDouble(), o.value("unit").toString().toStdString()};
}

std::optional<SettingValue> SettingFrom(const QJsonValue& value) {
    // Tried in this order: bool, string, quantity object, array of quantities. A number, null,
    // other object, or an array with any non-quantity item rejects the setting; an empty array
    // gives an empty list.
    if (value.isBool()) return value.toBool();
    if (value.isString()) return FromText(value);
    if (auto q = QuantityFrom(value)) return *q;
    if (!value.isArray()) return std::nullopt;
    std::vector<Quantity> list;
    for (const QJsonValue& item : value.toArray()) {
        auto q = QuantityFrom(item);
        if (!q) return std::nullopt;
        list.push_back(*q);
    }
    return list;
}

std::optional<JudgedLine> LineFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    // Only channel, line and verdict are required. A missing settings or details member reads as
    // an empty object, so the line has none.
    if (!o.value("channel").isDouble() || !o.value("line").isString() ||
        !o.value("verdict").isString())
        return std::nullopt;
    JudgedLine line;
    line.channel = o.value("channel").toInt();
    const QJsonObject settings = o.value("settings").toObject();
    // A QJsonObject iterates its keys in sorted order, so settings and details come back
    // alphabetical rather than in the order written.
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto setting = SettingFrom(it.value());
        // One bad setting rejects the line, and through it the whole file.
        if (!setting) return std::nullopt;
        line.settings.emplace_back(it.key().toStdString(), *setting);
    }
    // A missing or malformed quantity just leaves the field empty instead of rejecting the line.
    line.nominal = QuantityFrom(o.value("nominal"));
    line.lowerLimit = QuantityFrom(o.value("lowerLimit"));
    line.upperLimit = QuantityFrom(o.value("upperLimit"));
    line.reading = QuantityFrom(o.value("reading"));
    const QJsonObject details = o.value("details").toObject();
    for (auto it = details.begin(); it != details.end(); ++it)
        if (auto q = QuantityFrom(it.value()))
            line.details.emplace_back(it.key().toStdString(), *q);
    line.verdict = FromText(o.value("verdict"));
    line.line = FromText(o.value("line"));
    return line;
}

// The bus address of a claimed device; 0 when the search did not claim it.
int AddressOf(const WorkbenchState& s, int16_t handle, std::string* answer = nullptr) {
    if (handle == 0) return 0;
    for (size_t i = 1; i < s.ListenerDevice.size(); ++i)
        if (s.ListenerDevice[i] == handle) {
            // Index 0 is skipped; the identification answer is copied out only when asked for.
            if (answer) *answer = s.ListenerAnswer[i];
            return s.Listeners[i];
        }
    return 0;
}

const char* AutoModeName(int autoMode) {
    // -1 is automatic and 0 is manual; any other value means automatic except the bandwidth test.
    if (autoMode == -1) return "automatic";
    return autoMode == 0 ? "manual" : "automatic except bandwidth";
}

void TextOrNull(JsonWriter& w, const std::string& text) {
    if (text.empty())
        w.Null();
    else
        w.String(text);
}

void QuantityOrNull(JsonWriter& w, const std::optional<Quantity>& q) {
    if (q)
        w.Quantity(q->value, q->unit);
    else
        w.Null();
}

void WriteSetting(JsonWriter& w, const SettingValue& setting) {
    if (const auto* q = std::get_if<Quantity>(&setting)) {
        w.Quantity(q->value, q->unit);
    } else if (const auto* word = std::get_if<std::string>(&setting)) {
        w.String(*word);
    } else if (const auto* flag = std::get_if<bool>(&setting)) {
        w.Bool(*flag);
    } else {
        // Anything other than a quantity, text or flag is taken to be a list of quantities.
        w.BeginArray();
        for (const Quantity& q : std::get<std::vector<Quantity>>(setting))
            w.Quantity(q.value, q.unit);
        w.EndArray();
    }
}

void WriteLine(JsonWriter& w, const JudgedLine& line) {
    w.BeginObject();
    w.Key("channel");
    // The channel is written through Number, as a double.
    w.Number(line.channel);
    w.Key("settings");
    w.BeginObject();
    for (const auto& [name, setting] : line.settings) {
        w.Key(name.c_str());
        WriteSetting(w, setting);
    }
    w.EndObject();
    w.Key("nominal");
    QuantityOrNull(w, line.nominal);
    w.Key("lowerLimit");
    QuantityOrNull(w, line.lowerLimit);
    w.Key("upperLimit");
    QuantityOrNull(w, line.upperLimit);
    w.Key("reading");
    QuantityOrNull(w, line.reading);
    // The details member is left out when there are none; the reader then gives an empty list.
    if (!line.details.empty()) {
        w.Key("details");
        w.BeginObject();
        for (const auto& [name, q] : line.details) {
            w.Key(name.c_str());
            w.Quantity(q.value, q.unit);
        }
        w.EndObject();
    }
    w.Key("verdict");
    w.String(line.verdict);
    w.Key("line");
    w.String(line.line);
    w.EndObject();
}

// A programmable source with its name, identification and address, or "manual" when the
// role is served by the operator's prompts.
void WriteSource(JsonWriter& w, const WorkbenchState& s, int16_t handle, const std::string& name) {
    if (handle == 0) {
        // A manual role is a plain string, not an object, and is not read back by ReadResultsJson.
        w.Word("manual");
        return;
    }
    std::string answer;
    const int address = AddressOf(s, handle, &answer);
    w.BeginObject();
    w.Key("name");
    w.String(name);
    w.Key("identification");
    w.String(answer);
    w.Key("gpibAddress");
    // Address 0 means no bus address was found and is written as null.
    if (address == 0)
        w.Null();
    else
        w.Number(address);
    w.EndObject();
}

void WriteBench(JsonWriter& w, const WorkbenchState& s) {
    const RunIdentity& who = s.Results.identity;
    std::string answer;
    const int address = AddressOf(s, s.ScopeDev, &answer);
    w.BeginObject();
    w.Key("scope");
    w.BeginObject();
    w.Key("model");
    w.String(s.ScopeModel);
    w.Key("firmware");
    w.String(s.ScopeFirmware);
    w.Key("serialNumber");
    TextOrNull(w, who.serialNumber);
    w.Key("id");
    TextOrNull(w, who.id);
    w.Key("gpibAddress");
    if (address == 0)
        w.Null();
    else
        w.Number(address);
    w.Key("identification");
    TextOrNull(w, answer);
    w.EndObject();
    w.Key("sources");
    w.BeginObject();
    w.Key("generator");
    WriteSource(w, s, s.SGDev, s.SGName);
    w.Key("attenuator");
    WriteSource(w, s, s.AttDev, s.AttName);
    w.Key("calibrator");
    WriteSource(w, s, s.CalDev, s.CalName);
    w.Key("timeMarkGenerator");
    WriteSource(w, s, s.CGDev, s.CGName);
    w.Key("switch");
    WriteSource(w, s, s.SwitchDev1, s.SwitchName);
    // The SI 5020 works as a pair; an SI 5010 is one unit.
    if (s.SwitchDev2 != 0) {
        w.Key("switch2");
        // Both units of the pair are written under the same switch name.
        WriteSource(w, s, s.SwitchDev2, s.SwitchName);
    }
    w.EndObject();
    w.EndObject();
}

} // namespace

std::string ResultsJson(const WorkbenchState& s, const std::string& programVersion) {
    const RunRecord& r = s.Results;
    JsonWriter w;
    w.BeginObject();
    w.Key("program");
    w.BeginObject();
    w.Key("name");
    w.Word("korvane");
    w.Key("version");
    w.String(programVersion);
    w.EndObject();
    w.Key("settle");
    // settle is always written, as "" when empty; the reader keeps its default unless the member
    // is a string.
    w.String(r.settle);
    w.Key("bench");
    WriteBench(w, s);
    w.Key("operator");
    TextOrNull(w, r.identity.operatorName);
    w.Key("comment");
    TextOrNull(w, r.identity.comment);
    w.Key("start");
    TextOrNull(w, r.start);
    w.Key("end");
    TextOrNull(w, r.end);
    w.Key("autoMode");
    w.Word(AutoModeName(s.AutoMode));
    // selfCalibration is left out when empty, and FromText reads its absence as empty.
    if (!r.selfCal.empty()) {
        w.Key("selfCalibration");
        w.String(r.selfCal);
    }
    w.Key("verdict");
    w.Word(VerdictName(r.Overall()));
    w.Key("tests");
    w.BeginArray();
    // All tests 1 to Tests are written, including those with no lines.
    for (int n = 1; n <= RunRecord::Tests; ++n) {
        const TestRecord& t = r.test(n);
        w.BeginObject();
        w.Key("number");
        w.Number(n);
        w.Key("title");
        w.String(s.TestTitle[static_cast<size_t>(n)]);
        w.Key("verdict");
        w.Word(VerdictName(t.verdict));
        w.Key("start");
        TextOrNull(w, t.start);
        w.Key("end");
        TextOrNull(w, t.end);
        w.Key("lines");
        w.BeginArray();
        for (const JudgedLine& line : t.lines)
            WriteLine(w, line);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.text();
}

std::optional<RunRecord> ReadResultsJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Invalid JSON or a root that is not an object gives nothing.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value("program").toObject().value("name").toString() != "korvane" ||
        !root.value("tests").isArray())
        return std::nullopt;
    RunRecord r;
    const QJsonObject scope = root.value("bench").toObject().value("scope").toObject();
    r.identity.serialNumber = FromText(scope.value("serialNumber"));
    r.identity.id = FromText(scope.value("id"));
    r.identity.operatorName = FromText(root.value("operator"));
    r.identity.comment = FromText(root.value("comment"));
    r.start = FromText(root.value("start"));
    r.end = FromText(root.value("end"));
    r.selfCal = FromText(root.value("selfCalibration"));
    if (root.value("settle").isString()) r.settle = FromText(root.value("settle"));
    for (const QJsonValue& value : root.value("tests").toArray()) {
        const QJsonObject o = value.toObject();
        const int n = o.value("number").toInt();
        const auto verdict = VerdictByName(o.value("verdict").toString().toStdString());
        // A number out of range, including a missing one that reads as 0, or an unknown verdict
        // rejects the file.
        if (n < 1 || n > RunRecord::Tests || !verdict) return std::nullopt;
        // A repeated test number overwrites the verdict, start and end, but appends its lines to
        // those already read. Tests absent from the array keep the defaults of a new RunRecord.
        TestRecord& t = r.test(n);
        t.verdict = *verdict;
        t.start = FromText(o.value("start"));
        t.end = FromText(o.value("end"));
        for (const QJsonValue& item : o.value("lines").toArray()) {
            auto line = LineFrom(item);
            if (!line) return std::nullopt;
            t.lines.push_back(std::move(*line));
        }
    }
    return r;
}

std::string ResultsFilePath(const WorkbenchState& state) {
    // Stored beside NAME.log as NAME.json; with an unknown folder, this is a bare relative file
    // name.
    return (fs::path(LogFolderPath(state)) / (state.LogName + ".json")).string();
}

bool WriteLogResults(const WorkbenchState& state, const std::string& programVersion,
                     const SyncToDisk& sync) {
    return ReplaceFileContents(ResultsFilePath(state), ResultsJson(state, programVersion), sync);
}

std::string UnwritableReason(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    // A bare file name is checked against the current folder.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // Returns the first reason that applies: a missing folder, then a path that names a folder,
    // else the general text.
    if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (fs::is_directory(p, ec)) return path + " is a folder";
    return "the file " + path + " cannot be written there";
}

} // namespace korvane
