#include "sources/CompensationData.h"

#include "core/ProgramEnd.h"
#include "sources/BenchFiles.h"
#include "sources/GeneratorModels.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace korvane {

namespace {

constexpr int DefaultRecords = 22;

// The next field of the text: up to a comma or a line end, blanks and tabs around it removed.
// Empty lines between records are skipped, as a text reader skips them. False at the end.
// byComma tells whether a comma, rather than a line end or the end of the text, closed it.
bool NextField(const std::string& text, size_t& pos, std::string& field, bool& byComma) {
    while (pos < text.size() &&
           (text[pos] == '\r' || text[pos] == '\n' || text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos >= text.size()) return false;
    size_t end = text.find_first_of(",\r\n", pos);
    if (end == std::string::npos) end = text.size();
    field = text.substr(pos, end - pos);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.pop_back();
    byComma = end < text.size() && text[end] == ',';
    pos = byComma ? end + 1 : end;
    return true;
}

bool ToNumber(const std::string& field, float& value) {
    if (field.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double number = std::strtod(field.c_str(), &end);
    if (end != field.c_str() + field.size() || errno == ERANGE || !std::isfinite(number))
        return false;
    // No hexadecimal or "inf"/"nan" spellings: a data file holds plain decimals.
    if (field.find_first_not_of("+-.0123456789Ee") != std::string::npos) return false;
    value = static_cast<float>(number);
    return std::isfinite(value);
}

} // namespace

CompParse ParseCompData(const std::string& text, int records,
                        std::array<std::array<float, 2>, 22>& table) {
    auto read = table;
    size_t pos = 0;
    std::string field;
    bool byComma = false;
    int onLine = 0;
    for (int row = 0; row < records && row < static_cast<int>(read.size()); ++row) {
        for (int column = 0; column < 2; ++column) {
            if (!NextField(text, pos, field, byComma)) return CompParse::Short;
            if (!ToNumber(field, read[row][column])) return CompParse::Corrupt;
            // A line holds one record at most: a third value on it would shift every later
            // record by one value and feed the generator wrong levels.
            if (++onLine == 2 && byComma) return CompParse::Corrupt;
            if (!byComma) onLine = 0;
        }
    }
    table = read;
    return CompParse::Ok;
}

void LoadCompData(Bench& bench) {
    auto& s = bench.state;
    const GeneratorModel* model = FindGeneratorModel(s.SGModel);
    const int records = model ? model->compRecords : DefaultRecords;

    std::string text, message;
    const std::string fileName = CompDataFileName(s.SGModel);
    const BenchFileRead read = fileName.empty()
                                   ? BenchFileRead::Missing
                                   : ReadBenchFile(BenchFilePath(s.BenchFolder, fileName), text);
    switch (read) {
    case BenchFileRead::Missing:
        message = "Comp data file for " + s.SGName + " not found.";
        break;
    case BenchFileRead::Unreadable:
        message = "Unknown error";
        break;
    case BenchFileRead::Ok:
        switch (ParseCompData(text, records, s.CompTable)) {
        case CompParse::Ok:
            return;
        case CompParse::Short:
        case CompParse::Corrupt:
            message = "Corrupt or faulty Comp data file for " + s.SGName + ".";
            break;
        }
        break;
    }
    const std::string title = "SG Comp file error";
    int answer = bench.op.ShowMessage(message + "\nAuto mode for Bandwidth test disabled.\n\n"
                                                "Cancel terminates this application.",
                                      mb::OKCancel + mb::Critical, title);
    if (answer == mb::IdCancel) throw ProgramEnd(title);
    s.AutoMode = 1;
}

} // namespace korvane
