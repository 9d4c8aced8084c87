/*
 * Checks JSON text against a schema file that uses a subset of JSON Schema, and lists each place
 * where the text breaks it. The constructor loads the schema's root object and records any load
 * failure in `error`. Problems parses the candidate text and hands it to Check, which applies one
 * subschema's keywords and recurses through CheckObject for members, through `items` for array
 * elements and through the oneOf/anyOf options. It follows local $ref through Resolve into root_'s
 * $defs. Each problem is a string that begins with a slash path, or "/" for the root.
 * ResultsSchema keeps one instance per process, and EXPECT_VALID_RECORD asserts that it loaded
 * before it checks a record.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <string>
#include <vector>

namespace korvane::testing {

// A validator for the part of JSON Schema (2020-12) that docs/results.schema.json uses: type,
// const, enum, properties, required, additionalProperties, items, minItems, maxItems, minimum,
// maximum, pattern, oneOf, anyOf and local $ref into $defs. A keyword it does not know is an
// error of the schema, so that nothing the schema asks for is silently let through.
class JsonSchema {
  public:
    explicit JsonSchema(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = "cannot open " + path.toStdString();
            return;
        }
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
        // root_ is still assigned below: for a non-object document it is an empty object, which
        // checks nothing, so callers must look at `error` first, as the macro does.
        if (parse.error != QJsonParseError::NoError || !doc.isObject())
            error = "the schema is no JSON object: " + parse.errorString().toStdString();
        root_ = doc.object();
    }

    // Every way the document breaks the schema, each with the path where it does; none for a
    // valid document. A text that is no JSON at all is one problem.
    std::vector<std::string> Problems(const std::string& text) const {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parse);
        if (parse.error != QJsonParseError::NoError)
            return {"not JSON: " + parse.errorString().toStdString()};
        std::vector<std::string> out;
        // Anything that is not an object is handed to Check in its array form.
        Check(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()), root_, "", out);
        return out;
    }

    std::string error;

  private:
    // Never yields "integer", so a whole number such as 3.0 is still reported as "number" in type
    // messages.
    static std::string TypeOf(const QJsonValue& v) {
        switch (v.type()) {
        case QJsonValue::Null:
            return "null";
        case QJsonValue::Bool:
            return "boolean";
        case QJsonValue::Double:
            return "number";
        case QJsonValue::String:
            return "string";
        case QJsonValue::Array:
            return "array";
        case QJsonValue::Object:
            return "object";
        default:
            return "undefined";
        }
    }

    // "integer" means a finite double with no fraction: 3.0 passes and 3.5 fails; isfinite is
    // needed because the floor of an infinity equals itself.
    static bool HasType(const QJsonValue& v, const QString& type) {
        if (type == "integer")
            return v.isDouble() && std::floor(v.toDouble()) == v.toDouble() &&
                   std::isfinite(v.toDouble());
        return QString::fromStdString(TypeOf(v)) == type;
    }

    // Only "#/$defs/<name>" is supported; mid(8) strips that eight-character prefix, so
    // "#/$defs/run" looks up "run". On failure the problem is recorded and an empty object is
    // returned, which then constrains nothing.
    QJsonObject Resolve(const QJsonObject& schema, std::vector<std::string>& out) const {
        if (!schema.contains("$ref")) return schema;
        const QString ref = schema.value("$ref").toString();
        if (!ref.startsWith("#/$defs/")) {
            out.push_back("schema: unsupported $ref " + ref.toStdString());
            return {};
        }
        const QJsonValue target = root_.value("$defs").toObject().value(ref.mid(8));
        if (!target.isObject()) out.push_back("schema: no definition " + ref.toStdString());
        return target.toObject();
    }

    void Check(const QJsonValue& v, const QJsonObject& given, const std::string& at,
               std::vector<std::string>& out) const {
        // Unknown keywords are reported each time their subschema is checked, so one keyword under
        // `items` repeats once per element.
        static const QStringList known = {
            "$schema", "$id",      "$ref",     "$defs",      "title",    "description",
            "type",    "const",    "enum",     "properties", "required", "additionalProperties",
            "items",   "minItems", "maxItems", "minimum",    "maximum",  "pattern",
            "oneOf",   "anyOf"};
        for (const QString& key : given.keys())
            if (!known.contains(key)) out.push_back("schema: unknown keyword " + key.toStdString());
        // A $ref beside other keywords applies both, as 2020-12 has it.
        if (given.contains("$ref")) {
            // Check on the resolved definition follows a definition that is itself a $ref. The
            // remaining siblings are checked only when they carry type, enum or pattern; other
            // siblings get only the unknown-keyword scan above.
            QJsonObject rest = given;
            rest.remove("$ref");
            Check(v, Resolve(given, out), at, out);
            if (rest.contains("type") || rest.contains("enum") || rest.contains("pattern"))
                Check(v, rest, at, out);
            return;
        }
        const QJsonObject& s = given;
        const std::string where = at.empty() ? "/" : at;

        if (s.contains("type")) {
            const QJsonValue type = s.value("type");
            QStringList types;
            // With a type array any listed type suffices: ["string","null"] accepts null.
            if (type.isArray())
                for (const QJsonValue& t : type.toArray())
                    types << t.toString();
            else
                types << type.toString();
            bool ok = false;
            for (const QString& t : types)
                ok = ok || HasType(v, t);
            if (!ok) {
                out.push_back(where + ": is " + TypeOf(v) + ", wants " +
                              types.join("|").toStdString());
                // Stopping on a wrong type keeps one mismatch from cascading into problems from
                // every other keyword.
                return;
            }
        }
        if (s.contains("const") && v != s.value("const"))
            out.push_back(where + ": is not the constant " +
                          QJsonDocument(QJsonArray{s.value("const")}).toJson().toStdString());
        if (s.contains("enum") && !s.value("enum").toArray().contains(v))
            out.push_back(where + ": " + Shown(v) + " is none of the enumerated values");
        // The match is unanchored, as JSON Schema has it: "ab" matches "xaby" unless the pattern
        // uses ^ and $. Non-strings skip this keyword.
        if (s.contains("pattern") && v.isString() &&
            !QRegularExpression(s.value("pattern").toString()).match(v.toString()).hasMatch())
            out.push_back(where + ": " + Shown(v) + " does not match " +
                          s.value("pattern").toString().toStdString());
        // Both bounds are inclusive: a value equal to the minimum or maximum passes.
        if (v.isDouble()) {
            if (s.contains("minimum") && v.toDouble() < s.value("minimum").toDouble())
                out.push_back(where + ": below the minimum");
            if (s.contains("maximum") && v.toDouble() > s.value("maximum").toDouble())
                out.push_back(where + ": above the maximum");
        }
        if (v.isObject()) CheckObject(v.toObject(), s, at, out);
        if (v.isArray()) {
            const QJsonArray a = v.toArray();
            if (s.contains("minItems") && a.size() < s.value("minItems").toInt())
                out.push_back(where + ": too few items");
            if (s.contains("maxItems") && a.size() > s.value("maxItems").toInt())
                out.push_back(where + ": too many items");
            // Only the single-schema form of items is read; element i is checked at path at +
            // "/i", for example "/runs/2".
            if (s.contains("items"))
                for (qsizetype i = 0; i < a.size(); ++i)
                    Check(a[i], s.value("items").toObject(), at + "/" + std::to_string(i), out);
        }
        // Each option collects its problems in a throwaway vector, so only the count reaches
        // `out`. anyOf needs at least one match and oneOf exactly one; a value fitting two oneOf
        // options gives "matches 2 of the oneOf choices". Schema errors inside an option also make
        // it fail.
        for (const char* combine : {"oneOf", "anyOf"}) {
            if (!s.contains(combine)) continue;
            int matches = 0;
            for (const QJsonValue& option : s.value(combine).toArray()) {
                std::vector<std::string> inner;
                Check(v, option.toObject(), at, inner);
                if (inner.empty()) ++matches;
            }
            const bool one = std::string(combine) == "oneOf";
            if (matches == 0 || (one && matches > 1))
                out.push_back(where + ": " + Shown(v) + " matches " + std::to_string(matches) +
                              " of the " + combine + " choices");
        }
    }

    void CheckObject(const QJsonObject& o, const QJsonObject& s, const std::string& at,
                     std::vector<std::string>& out) const {
        // A missing required member is reported at the object's own path, not at the member's
        // path.
        for (const QJsonValue& name : s.value("required").toArray())
            if (!o.contains(name.toString()))
                out.push_back((at.empty() ? "/" : at) + ": lacks " + name.toString().toStdString());
        const QJsonObject properties = s.value("properties").toObject();
        // A declared property is checked against its subschema. Otherwise additionalProperties
        // false rejects the member and an object subschema checks it; when the keyword is absent
        // or true, the member is accepted unchecked.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string path = at + "/" + it.key().toStdString();
            if (properties.contains(it.key())) {
                Check(it.value(), properties.value(it.key()).toObject(), path, out);
                continue;
            }
            const QJsonValue extra = s.value("additionalProperties");
            if (extra.isBool() && !extra.toBool())
                out.push_back(path + ": not allowed");
            else if (extra.isObject())
                Check(it.value(), extra.toObject(), path, out);
        }
    }

    // Strings are quoted without escaping; other values are compact JSON inside brackets, so 5
    // shows as "[5]".
    static std::string Shown(const QJsonValue& v) {
        if (v.isString()) return "\"" + v.toString().toStdString() + "\"";
        return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
    }

    QJsonObject root_;
};

// The schema of the run record in the repository.
inline const JsonSchema& ResultsSchema() {
    // Built once, on first use; a load failure stays in `error` for every later caller.
    static const JsonSchema schema(KORVANE_SOURCE_DIR "/docs/results.schema.json");
    return schema;
}

// Every record a test produces goes through this.
#define EXPECT_VALID_RECORD(text)                                                                  \
    do {                                                                                           \
        const auto& schema_ = ::korvane::testing::ResultsSchema();                                 \
        ASSERT_EQ(schema_.error, "");                                                              \
        const auto problems_ = schema_.Problems(text);                                             \
        EXPECT_TRUE(problems_.empty())                                                             \
            << problems_.size() << " problems, the first: " << problems_.front();                  \
    } while (0)

} // namespace korvane::testing
