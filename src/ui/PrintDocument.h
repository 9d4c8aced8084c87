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

// Puts laid-out pages on a paged device (a printer, a PDF writer) as one document. False when
// the device cannot start the document; nothing at all is done for no pages.
bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages);

// The pages the printer was asked for: those of its page range (all without one), last first
// when it prints in reverse order.
std::vector<PrintPage> PagesToPrint(const QPrinter& printer, std::vector<PrintPage> pages);

// The result display (CR LF between lines) as one print job, the pages chosen as above.
bool PrintDocument(QPrinter& printer, const std::string& display);

// Every copy is a job of its own, so that copies never interleave with another user's output
// on a shared printer. Returns the number of jobs printed: none for an empty display, fewer
// than asked when the printer fails.
int PrintCopies(QPrinter& printer, const std::string& display, int copies);

// The print dialog offers what the printout honours: page range (within the display's pages),
// copies, page order.
void ConfigurePrintDialog(QPrintDialog& dialog, int pages);

// What the Print command asks of the machine; tests put their own answers in.
struct PrintSystem {
    PrintSystem();
    std::function<bool()> printersInstalled;
    // A PDF file name chosen by the operator; empty when he cancels.
    std::function<QString(QWidget* parent)> choosePdfFile;
};

// The Print command: the print dialog (one copy preset), the copies, and the system default
// printer as it was before; a printer that fails is named in a box. Cancel in the dialog ends
// the command. With no printer installed the operator is offered a PDF file instead, so that
// the command never silently does nothing. A failed restoration of the default printer that
// the operator should know of is told in a box over `parent`.
void PrintStart(QWidget* parent, const std::string& display,
                const PrintSystem& system = PrintSystem());

} // namespace korvane
