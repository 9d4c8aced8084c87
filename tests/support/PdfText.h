#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

#include <map>
#include <string>
#include <vector>

namespace korvane::testing {

// Reads back what a PDF shows, enough to check printed output: the pages in order and, on each,
// the texts with the position where each begins. It knows the shape of the PDFs Qt writes
// (flat page tree, Type0 fonts with a ToUnicode map, one BT..ET block per text, glyphs placed
// by Td), not PDF at large; anything outside that shape leaves `error` set.
class PdfText {
  public:
    struct Text {
        double xPt = 0; // from the left edge of the page
        double yPt = 0; // the baseline, from the bottom edge of the page
        std::string text;
    };

    explicit PdfText(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = "cannot open " + path.toStdString();
            return;
        }
        pdf_ = QString::fromLatin1(file.readAll());
        Read();
    }

    // Page objects, counted the plain way: "/Type /Page" that is not "/Type /Pages".
    int pageObjects() const {
        return static_cast<int>(pdf_.count(QRegularExpression("/Type\\s*/Page(?![s\\w])")));
    }

    std::vector<std::vector<Text>> pages;
    std::string error;

  private:
    QString Object(int number) const {
        QRegularExpression head(QString("(?:^|\\s)%1 0 obj\\b").arg(number));
        auto match = head.match(pdf_);
        if (!match.hasMatch()) return {};
        qsizetype end = pdf_.indexOf("endobj", match.capturedEnd());
        return pdf_.mid(match.capturedEnd(), end - match.capturedEnd());
    }

    static int Ref(const QString& dict, const QString& key) {
        auto match = QRegularExpression(key + "\\s+(\\d+)\\s+0\\s+R").match(dict);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    QByteArray Stream(int number) const {
        QString object = Object(number);
        qsizetype start = object.indexOf(QRegularExpression("stream\\r?\\n"));
        if (start < 0) return {};
        start = object.indexOf('\n', start) + 1;
        qsizetype end = object.lastIndexOf("endstream");
        QByteArray data = object.mid(start, end - start).toLatin1();
        if (!object.left(start).contains("/FlateDecode")) return data;
        // qUncompress wants the expected size in front of the zlib data; it grows as needed.
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(data.size() * 16 + 1024), sized.data());
        return qUncompress(sized + data);
    }

    // Glyph code -> text, from a ToUnicode CMap.
    static std::map<int, std::string> CMap(const QByteArray& cmap) {
        std::map<int, std::string> codes;
        QString text = QString::fromLatin1(cmap);
        auto hex = [](const QString& h) { return h.toInt(nullptr, 16); };
        auto utf8 = [](int unicode) {
            // Qt gives a glyph shared by tab and blank to the tab; on paper it is a blank.
            if (unicode == 9) unicode = ' ';
            return QString(QChar(unicode)).toStdString();
        };
        QRegularExpression block("beginbf(char|range)(.*?)endbf\\1",
                                 QRegularExpression::DotMatchesEverythingOption);
        for (auto it = block.globalMatch(text); it.hasNext();) {
            auto b = it.next();
            if (b.captured(1) == "char") {
                QRegularExpression pair("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>");
                for (auto p = pair.globalMatch(b.captured(2)); p.hasNext();) {
                    auto m = p.next();
                    codes[hex(m.captured(1))] = utf8(hex(m.captured(2)));
                }
                continue;
            }
            QRegularExpression range(
                "<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)");
            for (auto r = range.globalMatch(b.captured(2)); r.hasNext();) {
                auto m = r.next();
                int lo = hex(m.captured(1)), hi = hex(m.captured(2));
                QString target = m.captured(3);
                if (target.startsWith('<')) {
                    for (int code = lo; code <= hi; ++code)
                        codes[code] = utf8(hex(target.mid(1, target.size() - 2)) + code - lo);
                } else {
                    QRegularExpression each("<([0-9A-Fa-f]+)>");
                    int code = lo;
                    for (auto e = each.globalMatch(target); e.hasNext() && code <= hi; ++code)
                        codes[code] = utf8(hex(e.next().captured(1)));
                }
            }
        }
        return codes;
    }

    void Read() {
        QRegularExpression pagesRoot("/Type\\s*/Pages\\b");
        qsizetype at = pdf_.indexOf(pagesRoot);
        if (at < 0) {
            error = "no page tree";
            return;
        }
        auto kids = QRegularExpression("/Kids\\s*\\[([^\\]]*)\\]").match(pdf_, at);
        QRegularExpression ref("(\\d+)\\s+0\\s+R");
        for (auto it = ref.globalMatch(kids.captured(1)); it.hasNext();)
            pages.push_back(Page(it.next().captured(1).toInt()));
    }

    std::vector<Text> Page(int number) {
        QString page = Object(number);
        QString resources = Object(Ref(page, "/Resources"));
        std::map<QString, std::map<int, std::string>> fonts;
        auto fontDict = QRegularExpression("/Font\\s*<<([^>]*)>>").match(resources);
        QRegularExpression fontRef("/(\\w+)\\s+(\\d+)\\s+0\\s+R");
        for (auto it = fontRef.globalMatch(fontDict.captured(1)); it.hasNext();) {
            auto m = it.next();
            fonts[m.captured(1)] = CMap(Stream(Ref(Object(m.captured(2).toInt()), "/ToUnicode")));
        }

        QString content = QString::fromLatin1(Stream(Ref(page, "/Contents")));
        if (content.isEmpty()) error = "page " + std::to_string(number) + " has no content";
        auto cm = QRegularExpression("([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) "
                                     "([-\\d.]+) cm")
                      .match(content);
        double a = cm.captured(1).toDouble(), d = cm.captured(4).toDouble();
        double e = cm.captured(5).toDouble(), f = cm.captured(6).toDouble();

        std::vector<Text> texts;
        QRegularExpression block("BT(.*?)ET", QRegularExpression::DotMatchesEverythingOption);
        for (auto it = block.globalMatch(content); it.hasNext();) {
            QString body = it.next().captured(1);
            auto tf = QRegularExpression("/(\\w+)\\s+[-\\d.]+\\s+Tf").match(body);
            if (!body.contains("1 0 0 -1 0 0 Tm") || !fonts.count(tf.captured(1))) {
                error = "a text block of an unexpected shape";
                continue;
            }
            const auto& cmap = fonts[tf.captured(1)];
            Text text;
            bool first = true;
            QRegularExpression glyph("([-\\d.]+) ([-\\d.]+) Td <([0-9A-Fa-f]+)> Tj");
            for (auto g = glyph.globalMatch(body); g.hasNext();) {
                auto m = g.next();
                if (first) {
                    // The text matrix turns y over; cm then maps onto the page.
                    text.xPt = a * m.captured(1).toDouble() + e;
                    text.yPt = d * -m.captured(2).toDouble() + f;
                    first = false;
                }
                QString codes = m.captured(3);
                for (qsizetype i = 0; i + 4 <= codes.size(); i += 4) {
                    auto found = cmap.find(codes.mid(i, 4).toInt(nullptr, 16));
                    text.text += found == cmap.end() ? "?" : found->second;
                }
            }
            texts.push_back(text);
        }
        return texts;
    }

    QString pdf_;
};

} // namespace korvane::testing
