#include "ui/FixedFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace korvane {

bool HasFixedAdvances(const QFont& font) {
    QFontMetricsF metrics(font);
    const qreal i = metrics.horizontalAdvance(QLatin1Char('i'));
    const qreal w = metrics.horizontalAdvance(QLatin1Char('W'));
    const qreal point = metrics.horizontalAdvance(QLatin1Char('.'));
    const qreal tolerance = 0.01 * std::max<qreal>(w, 1);
    return i > 0 && std::abs(i - w) <= tolerance && std::abs(point - w) <= tolerance;
}

QFont FixedPitchFont(int points) {
    // A family that is not installed is replaced by some other font, often a proportional
    // one: the measurement finds that out.
    for (const char* family : {"Courier New", "Liberation Mono", "DejaVu Sans Mono",
                               "Noto Sans Mono", "Nimbus Mono PS"}) {
        QFont font(QString::fromLatin1(family), points);
        font.setStyleHint(QFont::TypeWriter);
        if (HasFixedAdvances(font)) return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points);
    return font;
}

} // namespace korvane
