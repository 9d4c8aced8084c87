#include "ui/PrintDocument.h"

#include "records/DefaultPrinter.h"
#include "ui/MessBox.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <array>

namespace korvane {

namespace {

// The 16-colour standard palette of the colour indices.
constexpr std::array<QRgb, 16> Palette{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QFont PrintFont() {
    QFont font(printpage::FontFamily, printpage::FontPoints);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (QFontInfo(font).fixedPitch()) return font;
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(printpage::FontPoints);
    return font;
}

bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages) {
    return PrintPages(device, pages, PrintFont());
}

bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const QFont& font) {
    if (pages.empty()) return true;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setFont(font);
    const double dotsPerMmX = device.logicalDpiX() / 25.4;
    const double dotsPerMmY = device.logicalDpiY() / 25.4;
    const double ascent = painter.fontMetrics().ascent();
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !device.newPage()) return false;
        for (const PrintItem& item : pages[p].items) {
            painter.setPen(QColor(Palette[static_cast<size_t>(item.colour) % Palette.size()]));
            // An item's y is the top of its text; the painter wants the baseline.
            QPointF at(item.xMm * dotsPerMmX, item.yMm * dotsPerMmY + ascent);
            painter.drawText(at, QString::fromLatin1(item.text.data(),
                                                     static_cast<qsizetype>(item.text.size())));
        }
    }
    return painter.end();
}

bool PrintDocument(QPrinter& printer, const std::string& display) {
    WaitCursor busy;
    return PrintPages(printer, LayoutDisplay(display));
}

int PrintCopies(QPrinter& printer, const std::string& display, int copies) {
    printer.setCopyCount(1);
    if (DisplayLines(display).empty()) return 0;
    int jobs = 0;
    while (jobs < copies && PrintDocument(printer, display))
        ++jobs;
    return jobs;
}

int PrintPageCopies(QPrinter& printer, const std::vector<PrintPage>& pages, int copies,
                    const QFont& font) {
    printer.setCopyCount(1);
    if (pages.empty()) return 0;
    int jobs = 0;
    while (jobs < copies && PrintPages(printer, pages, font))
        ++jobs;
    return jobs;
}

bool ChoosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

void PrintKeepingDefault(QWidget* parent, const PrinterChoice& choose,
                         const std::function<void(QPrinter&)>& print) {
    const std::string remembered = DefaultPrinterName();
    QPrinter printer;
    printer.setCopyCount(1);
    if (!(choose ? choose(printer, parent) : ChoosePrinter(printer, parent))) return;

    {
        WaitCursor busy;
        print(printer);
    }
    // Printing must not leave another printer as everybody's default.
    if (!remembered.empty() && DefaultPrinterName() != remembered) {
        PrinterChange change = SetDefaultPrinter(remembered);
        if (!change.ok && change.tellOperator) ShowMessage(parent, change.reason, 0, "");
    }
}

void PrintStart(QWidget* parent, const std::string& display) {
    PrintKeepingDefault(parent, nullptr, [&display](QPrinter& printer) {
        PrintCopies(printer, display, printer.copyCount());
    });
}

} // namespace korvane
