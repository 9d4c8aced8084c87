#include "records/ResultsJson.h"

#include "core/Cp1252.h"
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
QJsonValue Text(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}
QJsonValue TextOrNull(const std::string& cp1252) {
    return cp1252.empty() ? QJsonValue() : Text(cp1252);
}
std::string FromText(const QJsonValue& value) {
    return value.isString() ? Utf8ToCp1252(value.toString().toStdString()) : std::string();
}

QJsonValue ToJson(const Quantity& q) {
    if (!std::isfinite(q.value)) return QJsonValue();
    return QJsonObject{{"value", q.value}, {"unit", QString::fromStdString(q.unit)}};
}
QJsonValue ToJson(const std::optional<Quantity>& q) {
    return q ? ToJson(*q) : QJsonValue();
}

std::optional<Quantity> QuantityFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    if (!o.value("value").isDouble() || !o.value("unit").isString()) return std::nullopt;
    return Quantity{o.value("value").toDouble(), o.value("unit").toString().toStdString()};
}

QJsonValue SettingToJson(const SettingValue& setting) {
    if (const auto* q = std::get_if<Quantity>(&setting)) return ToJson(*q);
    if (const auto* word = std::get_if<std::string>(&setting)) return Text(*word);
    if (const auto* flag = std::get_if<bool>(&setting)) return *flag;
    QJsonArray list;
    for (const Quantity& q : std::get<std::vector<Quantity>>(setting))
        list.append(ToJson(q));
    return list;
}

std::optional<SettingValue> SettingFrom(const QJsonValue& value) {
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

QJsonObject LineToJson(const JudgedLine& line) {
    QJsonObject settings;
    for (const auto& [name, setting] : line.settings)
        settings.insert(QString::fromStdString(name), SettingToJson(setting));
    QJsonObject o{
        {"channel", line.channel},
        {"settings", settings},
        {"nominal", ToJson(line.nominal)},
        {"lowerLimit", ToJson(line.lowerLimit)},
        {"upperLimit", ToJson(line.upperLimit)},
        {"reading", ToJson(line.reading)},
        {"verdict", Text(line.verdict)},
        {"line", Text(line.line)},
    };
    if (!line.details.empty()) {
        QJsonObject details;
        for (const auto& [name, q] : line.details)
            details.insert(QString::fromStdString(name), ToJson(q));
        o.insert("details", details);
    }
    return o;
}

std::optional<JudgedLine> LineFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    if (!o.value("channel").isDouble() || !o.value("line").isString() ||
        !o.value("verdict").isString())
        return std::nullopt;
    JudgedLine line;
    line.channel = o.value("channel").toInt();
    const QJsonObject settings = o.value("settings").toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto setting = SettingFrom(it.value());
        if (!setting) return std::nullopt;
        line.settings.emplace_back(it.key().toStdString(), *setting);
    }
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
            if (answer) *answer = s.ListenerAnswer[i];
            return s.Listeners[i];
        }
    return 0;
}

// A programmable source with its name, identification and address, or "manual" when the
// role is served by the operator's prompts.
QJsonValue Source(const WorkbenchState& s, int16_t handle, const std::string& name) {
    if (handle == 0) return "manual";
    std::string answer;
    const int address = AddressOf(s, handle, &answer);
    return QJsonObject{{"name", Text(name)},
                       {"identification", Text(answer)},
                       {"gpibAddress", address == 0 ? QJsonValue() : QJsonValue(address)}};
}

QJsonObject BenchJson(const WorkbenchState& s) {
    const RunIdentity& who = s.Results.identity;
    std::string answer;
    const int address = AddressOf(s, s.ScopeDev, &answer);
    QJsonObject scope{
        {"model", Text(s.ScopeModel)},
        {"firmware", Text(s.ScopeFirmware)},
        {"serialNumber", TextOrNull(who.serialNumber)},
        {"id", TextOrNull(who.id)},
        {"gpibAddress", address == 0 ? QJsonValue() : QJsonValue(address)},
        {"identification", TextOrNull(answer)},
    };
    QJsonObject sources{
        {"generator", Source(s, s.SGDev, s.SGName)},
        {"attenuator", Source(s, s.AttDev, s.AttName)},
        {"calibrator", Source(s, s.CalDev, s.CalName)},
        {"timeMarkGenerator", Source(s, s.CGDev, s.CGName)},
        {"switch", Source(s, s.SwitchDev1, s.SwitchName)},
    };
    // The SI 5020 works as a pair; an SI 5010 is one unit.
    if (s.SwitchDev2 != 0) sources.insert("switch2", Source(s, s.SwitchDev2, s.SwitchName));
    return QJsonObject{{"scope", scope}, {"sources", sources}};
}

const char* AutoModeName(int autoMode) {
    if (autoMode == -1) return "automatic";
    return autoMode == 0 ? "manual" : "automatic except bandwidth";
}

} // namespace

std::string ResultsJson(const WorkbenchState& s, const std::string& programVersion) {
    const RunRecord& r = s.Results;
    QJsonArray tests;
    for (int n = 1; n <= RunRecord::Tests; ++n) {
        const TestRecord& t = r.test(n);
        QJsonArray lines;
        for (const JudgedLine& line : t.lines)
            lines.append(LineToJson(line));
        tests.append(QJsonObject{
            {"number", n},
            {"title", Text(s.TestTitle[static_cast<size_t>(n)])},
            {"verdict", VerdictName(t.verdict)},
            {"start", TextOrNull(t.start)},
            {"end", TextOrNull(t.end)},
            {"lines", lines},
        });
    }
    QJsonObject root{
        {"program",
         QJsonObject{{"name", "korvane"}, {"version", QString::fromStdString(programVersion)}}},
        {"settle", QString::fromStdString(r.settle)},
        {"bench", BenchJson(s)},
        {"operator", TextOrNull(r.identity.operatorName)},
        {"comment", TextOrNull(r.identity.comment)},
        {"start", TextOrNull(r.start)},
        {"end", TextOrNull(r.end)},
        {"autoMode", AutoModeName(s.AutoMode)},
        {"verdict", VerdictName(r.Overall())},
        {"tests", tests},
    };
    if (!r.selfCal.empty()) root.insert("selfCalibration", QString::fromStdString(r.selfCal));
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<RunRecord> ReadResultsJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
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
        if (n < 1 || n > RunRecord::Tests || !verdict) return std::nullopt;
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
    return (fs::path(LogFolderPath(state)) / (state.LogName + ".json")).string();
}

bool WriteLogResults(const WorkbenchState& state, const std::string& programVersion,
                     const SyncToDisk& sync) {
    return ReplaceFileContents(ResultsFilePath(state), ResultsJson(state, programVersion), sync);
}

std::string UnwritableReason(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (fs::is_directory(p, ec)) return path + " is a folder";
    return "the file " + path + " cannot be written there";
}

} // namespace korvane
