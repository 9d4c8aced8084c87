#pragma once

#include "records/PrintLayout.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace korvane {

// "Courier New" 10 pt, or another fixed-pitch font at 10 pt where it is missing (FixedPitchFont).
QFont PrintFont();

// Puts laid-out pages on a paged device (a printer, a PDF writer) as one document, in the
// given font (the result display's font by default). False when the device cannot start the
// document; nothing at all is done for no pages.
bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages);
bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const QFont& font);

// The pages the printer was asked for: those of its page range (all without one), last first
// when it prints in reverse order.
std::vector<PrintPage> PagesToPrint(const QPrinter& printer, std::vector<PrintPage> pages);

// The pages once per copy, each copy a job of its own, chosen as above; returns the number of
// jobs printed.
int PrintPageCopies(QPrinter& printer, const std::vector<PrintPage>& pages, int copies,
                    const QFont& font);

// Pages as a PDF file, also without a display: a program without windows (the batch front
// end) gets a window-less GUI application for the time it paints. False when the file cannot
// be written.
bool WritePdfPages(const std::string& path, const std::vector<PrintPage>& pages);

// The result display (CR LF between lines) as one print job, the pages chosen as above.
bool PrintDocument(QPrinter& printer, const std::string& display);

// Every copy is a job of its own, so that copies never interleave with another user's output
// on a shared printer. Returns the number of jobs printed: none for an empty display, fewer
// than asked when the printer fails.
int PrintCopies(QPrinter& printer, const std::string& display, int copies);

// The print dialog offers what the printout honours: copies, page order, and the page range
// within the given pages (none offered for 0 pages: a printout whose pages are not known
// before it is printed).
void ConfigurePrintDialog(QPrintDialog& dialog, int pages);

// The system print dialog as the print commands show it, one copy preset. False when the
// operator cancels.
bool ChoosePrinter(QPrinter& printer, QWidget* parent, int pages = 0);

// What every print command does around its printing: the printer is chosen (`choose`, the print
// dialog unless a caller such as a test brings its own), `print` runs with the busy pointer
// shown, and the system default printer is given back if the choice changed it. Nothing is
// printed when the choice is cancelled.
using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
void PrintKeepingDefault(QWidget* parent, const PrinterChoice& choose,
                         const std::function<void(QPrinter&)>& print);

// What the Print command asks of the machine; tests put their own answers in.
struct PrintSystem {
    PrintSystem();
    std::function<bool()> printersInstalled;
    // A PDF file name chosen by the operator; empty when he cancels.
    std::function<QString(QWidget* parent)> choosePdfFile;
    // The printer choice; the print dialog when empty.
    PrinterChoice choosePrinter;
};

// The Print command: the print dialog (one copy preset), the copies, and the system default
// printer as it was before; a printer that fails is named in a box. Cancel in the dialog ends
// the command. With no printer installed the operator is offered a PDF file instead, so that
// the command never silently does nothing. A failed restoration of the default printer that
// the operator should know of is told in a box over `parent`.
void PrintStart(QWidget* parent, const std::string& display,
                const PrintSystem& system = PrintSystem());

} // namespace korvane
