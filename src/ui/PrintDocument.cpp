/*
 * Prints laid-out text pages and runs the Print command around them. PrintPages paints each item
 * of each page on a paged device, converting millimetres to device dots. PagesToPrint trims the
 * pages to the printer's page range and orders them by its page order, and PrintCopies and
 * PrintPageCopies repeat a one-copy job once per copy. PrintKeepingDefault runs a printing
 * callback between the printer choice and the restoring of the system default printer. PrintStart
 * ties these together and falls back to a PDF file, through PrintSystem's replaceable hooks, when
 * no printer is installed.
 */
#include "ui/PrintDocument.h"

#include "core/Operator.h"
#include "records/DefaultPrinter.h"
#include "ui/FixedFont.h"
#include "ui/MessBox.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace korvane {

namespace {

// The 16-colour standard palette of the colour indices.
constexpr std::array<QRgb, 16> Palette{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// Shows the busy pointer for the life of the object; the destructor restores it on every path out
// of the scope, early returns included.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QFont PrintFont() {
    return FixedPitchFont(printpage::FontPoints);
}

bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages) {
    return PrintPages(device, pages, PrintFont());
}

bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const QFont& font) {
    // Returning before begin means no document is started on the device at all.
    if (pages.empty()) return true;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setFont(font);
    // Logical dpi divided by 25.4 mm per inch gives dots per mm: at 600 dpi that is 23.62, so an
    // item at 10 mm lands at about 236 dots.
    const double dotsPerMmX = device.logicalDpiX() / 25.4;
    const double dotsPerMmY = device.logicalDpiY() / 25.4;
    const double ascent = painter.fontMetrics().ascent();
    for (size_t p = 0; p < pages.size(); ++p) {
        // The first page is the one begin opened; each later page needs newPage, and a failure
        // there ends the document.
        if (p > 0 && !device.newPage()) return false;
        for (const PrintItem& item : pages[p].items) {
            // The index is taken modulo 16, so any colour value picks a palette entry.
            painter.setPen(QColor(Palette[static_cast<size_t>(item.colour) % Palette.size()]));
            // An item's y is the top of its text; the painter wants the baseline.
            QPointF at(item.xMm * dotsPerMmX, item.yMm * dotsPerMmY + ascent);
            painter.drawText(at, QString::fromLatin1(item.text.data(),
                                                     static_cast<qsizetype>(item.text.size())));
        }
    }
    return painter.end();
}

std::vector<PrintPage> PagesToPrint(const QPrinter& printer, std::vector<PrintPage> pages) {
    // The footers keep the numbers of the whole printout: page 2 of 3 stays page 2 of 3.
    const QPageRanges ranges = printer.pageRanges();
    if (!ranges.isEmpty()) {
        std::vector<PrintPage> chosen;
        for (size_t p = 0; p < pages.size(); ++p)
            if (ranges.contains(static_cast<int>(p) + 1)) chosen.push_back(std::move(pages[p]));
        pages = std::move(chosen);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
    return pages;
}

bool WritePdfPages(const std::string& path, const std::vector<PrintPage>& pages) {
    // Declared before the printer so that it is destroyed after it: the printer is gone before the
    // temporary application ends.
    std::unique_ptr<QGuiApplication> windowless;
    if (!QCoreApplication::instance()) {
        // argc counts the three arguments; argv carries the null terminator after them.
        int argc = 3;
        char name[] = "korvane", option[] = "-platform", platform[] = "offscreen";
        char* argv[] = {name, option, platform, nullptr};
        windowless = std::make_unique<QGuiApplication>(argc, argv);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    return PrintPages(printer, pages);
}

bool PrintDocument(QPrinter& printer, const std::string& display) {
    WaitCursor busy;
    return PrintPages(printer, PagesToPrint(printer, LayoutDisplay(display)));
}

int PrintCopies(QPrinter& printer, const std::string& display, int copies) {
    // The driver is held at one copy because the loop below makes each copy a job of its own; the
    // loop stops at the first job that fails.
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
    const std::vector<PrintPage> chosen = PagesToPrint(printer, pages);
    int jobs = 0;
    while (jobs < copies && PrintPages(printer, chosen, font))
        ++jobs;
    return jobs;
}

void ConfigurePrintDialog(QPrintDialog& dialog, int pages) {
    // Only what is honoured is offered: the page range, the copies (each a job of its own, so
    // always collated) and the page order; never a selection, the current page or a file.
    if (pages <= 0) {
        // With no options set, no page range is offered when the page count is unknown.
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        return;
    }
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, pages);
}

bool ChoosePrinter(QPrinter& printer, QWidget* parent, int pages) {
    QPrintDialog dialog(&printer, parent);
    ConfigurePrintDialog(dialog, pages);
    return dialog.exec() == QDialog::Accepted;
}

void PrintKeepingDefault(QWidget* parent, const PrinterChoice& choose,
                         const std::function<void(QPrinter&)>& print) {
    // Read before the dialog runs, since choosing a printer may change the system default.
    const std::string remembered = DefaultPrinterName();
    QPrinter printer;
    printer.setCopyCount(1);
    if (!(choose ? choose(printer, parent) : ChoosePrinter(printer, parent))) return;

    {
        // The busy pointer is scoped to the printing so that it is gone before any message box
        // below.
        WaitCursor busy;
        print(printer);
    }
    // Printing must not leave another printer as everybody's default.
    if (!remembered.empty() && DefaultPrinterName() != remembered) {
        PrinterChange change = SetDefaultPrinter(remembered);
        if (!change.ok && change.tellOperator) ShowMessage(parent, change.reason, 0, "");
    }
}

PrintSystem::PrintSystem()
    : printersInstalled([] { return !QPrinterInfo::availablePrinterNames().isEmpty(); }),
      choosePdfFile([](QWidget* parent) {
          return QFileDialog::getSaveFileName(parent, "Print to PDF File",
                                              QDir::home().filePath("Korvane.pdf"),
                                              "PDF files (*.pdf)");
      }) {}

namespace {

// Without a printer the printout can still be kept: as a PDF file, if the operator wants.
void PrintToPdfFile(QWidget* parent, const std::string& display, const PrintSystem& system) {
    // Any answer but Yes, including closing the box, ends the command.
    if (ShowMessage(parent,
                    "No printer is installed.\n\nDo you want to print to a PDF file instead?",
                    mb::YesNo + mb::Question, "Print") != mb::IdYes)
        return;
    QString file = system.choosePdfFile(parent);
    if (file.isEmpty()) return;
    // A name typed without the extension gets .pdf. The check ignores case, so Report.PDF is kept
    // as it is.
    if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    WaitCursor busy;
    if (PrintCopies(printer, display, 1) != 1)
        ShowMessage(parent,
                    "The PDF file " + file.toLatin1().toStdString() + " could not be written.",
                    mb::OK + mb::Critical, "Print");
}

} // namespace

void PrintStart(QWidget* parent, const std::string& display, const PrintSystem& system) {
    if (!system.printersInstalled()) {
        PrintToPdfFile(parent, display, system);
        return;
    }
    // The page count bounds the page range the dialog offers.
    const int pages = static_cast<int>(LayoutDisplay(display).size());
    PrinterChoice choose = system.choosePrinter;
    if (!choose)
        choose = [pages](QPrinter& printer, QWidget* owner) {
            return ChoosePrinter(printer, owner, pages);
        };
    PrintKeepingDefault(parent, choose, [&](QPrinter& printer) {
        const int copies = printer.copyCount();
        // An empty display prints no job by design, so it is not reported as a failure.
        if (PrintCopies(printer, display, copies) < copies && !DisplayLines(display).empty())
            ShowMessage(parent,
                        "The printer " + printer.printerName().toLatin1().toStdString() +
                            " could not print the display.",
                        mb::OK + mb::Critical, "Print");
    });
}

} // namespace korvane
