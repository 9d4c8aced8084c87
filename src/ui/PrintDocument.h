#pragma once

#include "records/PrintLayout.h"

#include <QFont>
#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace korvane {

// "Courier New" 10 pt, or the system's fixed-pitch font at 10 pt where it is missing.
QFont PrintFont();

// Puts laid-out pages on a paged device (a printer, a PDF writer) as one document, in the
// given font (the result display's font by default). False when the device cannot start the
// document; nothing at all is done for no pages.
bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages);
bool PrintPages(QPagedPaintDevice& device, const std::vector<PrintPage>& pages, const QFont& font);

// The pages once per copy, each copy a job of its own; returns the number of jobs printed.
int PrintPageCopies(QPrinter& printer, const std::vector<PrintPage>& pages, int copies,
                    const QFont& font);

// The result display (CR LF between lines) as one print job.
bool PrintDocument(QPrinter& printer, const std::string& display);

// Every copy is a job of its own, so that copies never interleave with another user's output
// on a shared printer. Returns the number of jobs printed: none for an empty display, fewer
// than asked when the printer fails.
int PrintCopies(QPrinter& printer, const std::string& display, int copies);

// The system print dialog as the print commands show it: one copy preset, no print to file, no
// selection. False when the operator cancels.
bool ChoosePrinter(QPrinter& printer, QWidget* parent);

// What every print command does around its printing: the printer is chosen (`choose`, the print
// dialog unless a caller such as a test brings its own), `print` runs with the busy pointer
// shown, and the system default printer is given back if the choice changed it. Nothing is
// printed when the choice is cancelled.
using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
void PrintKeepingDefault(QWidget* parent, const PrinterChoice& choose,
                         const std::function<void(QPrinter&)>& print);

// The Print command: the print dialog (one copy preset, no print to file, no selection), the
// copies, and the system default printer as it was before. Cancel in the dialog ends the
// command; so does any printer failure, without a message. A failed restoration of the default
// printer that the operator should know of is told in a box over `parent`.
void PrintStart(QWidget* parent, const std::string& display);

} // namespace korvane
