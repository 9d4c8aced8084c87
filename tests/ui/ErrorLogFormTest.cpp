/*
 * Tests the error log viewer over a simulated scope. Viewer builds the bench, a BenchThread of its
 * own, a fixed date and an AppData folder of its own, opens the form and counts its
 * benchWorkFinished signals; waitForWork waits for a given count with the form no longer busy. The
 * tests cover the first activation's reading and caption, an empty log, refresh, a clear that asks
 * twice, copying to a file, printing one job per copy, the about window and Exit during a long
 * reading. File and printer dialogs are replaced through the form's chooseFile and choosePrinter,
 * and message boxes are answered by a BoxDriver.
 */
#include "ui/ErrorLogForm.h"
#include "framework/AboutText.h"
#include "ui/EmbeddedAboutForm.h"

#include "errorlog/ErrorLogBench.h"
#include "errorlog/ErrorLogCopy.h"
#include "sim/SimBench.h"
#include "support/BoxDriver.h"
#include "support/GuiApp.h"
#include "support/HoldingClock.h"
#include "support/PdfText.h"
#include "ui/BenchThread.h"
#include "ui/MessBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::BoxDriver;
using testing::ErrlogLines;
using testing::ErrorLogBench;
using testing::PumpUntil;
using testing::PumpUntilWithin;
using Strings = std::vector<std::string>;

// 72 points per inch over 25.4 mm per inch, so 10 mm is about 28.35 pt; turns PDF line positions
// back into millimetres.
constexpr double PtPerMm = 72 / 25.4;

// Presses the button with this caption in the box.
void Answer(MessBox& box, const QString& caption) {
    // Looks at the three buttons and clicks the first visible one with this caption; with no match
    // it records a failure and rejects the box so the test does not hang.
    for (int i = 0; i < 3; ++i) {
        if (box.Button(i)->isVisible() && box.Button(i)->text() == caption) {
            box.Button(i)->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    box.reject();
}

// Joins every label of the box, each followed by a line feed, so a check can find text in any of
// them.
QString BoxText(MessBox& box) {
    QString text;
    for (QLabel* label : box.findChildren<QLabel*>())
        text += label->text() + "\n";
    return text;
}

// The viewer over a simulated bench, its bus work on a bench thread of its own, with a fixed
// date and the application data in a folder of the test's own.
struct Viewer : ErrorLogBench {
    // The default gives three log entries; AppData points into the test's folder and is unset
    // again in the destructor.
    explicit Viewer(const std::string& more = ErrlogLines(3)) : ErrorLogBench(more) {
        testing::GuiApp();
        qputenv("AppData", appData.path().toUtf8());
    }
    ~Viewer() { qunsetenv("AppData"); }

    ErrorLogForm& open() {
        // dateText is replaced before show(), so the first activation and every heading use the
        // fixed text.
        form = std::make_unique<ErrorLogForm>(nullptr, *bench, thread, password);
        form->dateText = [] { return std::string("12/12/2026"); };
        QObject::connect(form.get(), &ErrorLogForm::benchWorkFinished, [this] { ++finished; });
        // Taken before show(): the first activation appends the connection to the caption.
        loadCaption = form->windowTitle();
        form->show();
        // The first activation's reading counts as the first piece of bench work.
        EXPECT_TRUE(waitForWork(1));
        return *form;
    }
    bool waitForWork(int count) {
        // Waits for at least count finished pieces of work and for the form to have left its busy
        // state.
        return PumpUntilWithin([&] { return finished >= count && !form->busy(); });
    }
    Strings listed() const {
        Strings out;
        for (int i = 0; i < form->list()->count(); ++i)
            out.push_back(form->list()->item(i)->text().toStdString());
        return out;
    }
    // The Clear button and the three menu items must agree; an item that differs is recorded as a
    // failure, and the button's state is returned.
    bool commandsEnabled() const {
        bool all = form->button("ClearErrorLog")->isEnabled();
        for (const char* name : {"ClearErrorLog0", "PrintErrorLog", "SendErrorLogToFile"})
            if (form->item(name)->isEnabled() != all) ADD_FAILURE() << name << " differs";
        return all;
    }

    QTemporaryDir appData;
    BenchThread thread;
    std::unique_ptr<ErrorLogForm> form;
    QString loadCaption;
    int finished = 0;
};

TEST(ErrorLogForm, FirstActivationReadsTheLogAndCompletesTheCaption) {
    Viewer v;
    ErrorLogForm& form = v.open();
    EXPECT_EQ(v.loadCaption, "Embedded Error Log Viewer");
    EXPECT_EQ(form.windowTitle(),
              "Embedded Error Log Viewer   -   Connected to TDS 3054B @ GPIB Addr: 1");
    EXPECT_EQ(v.listed(), (Strings{"E0001 Fault in block 1", "E0002 Fault in block 2",
                                   "E0003 Fault in block 3"}));
    EXPECT_EQ(form.countLine()->text(), " 3 logged errors found.");
    EXPECT_TRUE(v.commandsEnabled());
    EXPECT_TRUE(form.button("RefreshList")->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.button("ClearErrorLog"));
    // The trace shows the password masked, and ERRLOG? is followed by ERRLOG:NEXT?.
    EXPECT_EQ(v.sent(), (Strings{"HEAD 0", "PASSWORD ********", "ERRLOG?", "ERRLOG:NEXT?"}));
    EXPECT_NO_SIM_ERRORS(v);

    // The window's commands under their captions.
    EXPECT_EQ(form.button("RefreshList")->text(), "&Refresh");
    EXPECT_EQ(form.button("ClearErrorLog")->text(), "&Clear Error Log");
    EXPECT_EQ(form.button("Close")->text(), "&Exit");
    const std::pair<const char*, const char*> items[] = {{"PrintErrorLog", "&Print"},
                                                         {"SendErrorLogToFile", "Copy to &File"},
                                                         {"ClearErrorLog0", "C&lear"},
                                                         {"E", "&Exit"},
                                                         {"errAbout", "&About"}};
    for (const auto& [name, caption] : items)
        EXPECT_EQ(form.item(name)->text(), caption) << name;

    // A later activation reads nothing.
    form.hide();
    form.show();
    korvane::testing::PumpRounds(20);
    EXPECT_EQ(v.queries("ERRLOG?"), 1);
}

TEST(ErrorLogForm, AnEmptyLogDisablesClearPrintAndCopy) {
    Viewer v("");
    ErrorLogForm& form = v.open();
    EXPECT_EQ(form.countLine()->text(), " No logged errors found.");
    EXPECT_EQ(form.list()->count(), 0);
    EXPECT_FALSE(v.commandsEnabled());
    EXPECT_TRUE(form.button("RefreshList")->isEnabled());
}

TEST(ErrorLogForm, RefreshReadsTheLogAnew) {
    Viewer v(ErrlogLines(1));
    ErrorLogForm& form = v.open();
    EXPECT_EQ(form.countLine()->text(), " 1 logged error found.");
    v.scope().errorLog().entries.push_back("E0002 New");
    // Empties the trace, so sent() shows only what the refresh sends.
    v.traceText.str("");
    form.button("RefreshList")->click();
    ASSERT_TRUE(v.waitForWork(2));
    EXPECT_EQ(v.listed(), (Strings{"E0001 Fault in block 1", "E0002 New"}));
    EXPECT_EQ(form.countLine()->text(), " 2 logged errors found.");
    EXPECT_EQ(v.sent(), (Strings{"HEAD 0", "PASSWORD ********", "ERRLOG?", "ERRLOG:NEXT?"}));
}

TEST(ErrorLogForm, ClearAsksTwiceOverTheViewer) {
    Viewer v;
    ErrorLogForm& form = v.open();
    v.traceText.str("");
    std::vector<QString> asked;
    std::vector<QWidget*> over;
    // The button gets Yes then No, so nothing is sent and the list stays; the menu item then gets
    // Yes twice, which sends ERRLOG CLEAR and reads the now empty log.
    std::vector<QString> answers = {"Yes", "No", "Yes", "Yes"};
    BoxDriver driver([&](MessBox& box) {
        asked.push_back(BoxText(box));
        over.push_back(box.parentWidget());
        Answer(box, answers.at(asked.size() - 1));
    });

    form.button("ClearErrorLog")->click();
    ASSERT_TRUE(v.waitForWork(2));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].contains("This will clear the error log in the scope."));
    EXPECT_TRUE(asked[1].contains("Click Yes to confirm."));
    // The first box is parented to the viewer.
    EXPECT_EQ(over[0], &form);
    EXPECT_TRUE(v.sent().empty());
    EXPECT_EQ(form.list()->count(), 3);
    EXPECT_TRUE(v.commandsEnabled());

    form.item("ClearErrorLog0")->trigger();
    ASSERT_TRUE(v.waitForWork(3));
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(v.sent(), (Strings{"ERRLOG CLEAR", "ERRLOG?", "ERRLOG:NEXT?"}));
    EXPECT_EQ(form.list()->count(), 0);
    EXPECT_EQ(form.countLine()->text(), " No logged errors found.");
    EXPECT_FALSE(v.commandsEnabled());
    EXPECT_NO_SIM_ERRORS(v);
}

TEST(ErrorLogForm, CopyToFileWritesTheHeadingBlockAndTheEntries) {
    Viewer v;
    ErrorLogForm& form = v.open();
    const QString folder = QDir(v.appData.path()).filePath("TDS Error Log");
    const QString path = QDir(folder).filePath("bench 7.txt");
    QString offeredFolder, offeredName;
    // Replaces the save dialog: records the folder and name offered, which must be the "TDS Error
    // Log" folder under AppData and ErrorLog1, and returns a file in that folder.
    form.chooseFile = [&](QWidget*, const QString& f, const QString& name) {
        offeredFolder = f;
        offeredName = name;
        return path;
    };
    form.item("SendErrorLogToFile")->trigger();
    EXPECT_EQ(QDir(offeredFolder).absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(offeredName, "ErrorLog1");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF: an empty line, the heading with model and fixed date, another empty
    // line, then one line per entry.
    EXPECT_EQ(file.readAll().toStdString(),
              "\r\n"
              "Error Log from TDS 3054B, S/N ________________ / 12/12/2026\r\n"
              "\r\n"
              "E0001 Fault in block 1\r\n"
              "E0002 Fault in block 2\r\n"
              "E0003 Fault in block 3\r\n");
}

TEST(ErrorLogForm, CancelWritesNothingAndAFailedCopyIsTold) {
    Viewer v;
    ErrorLogForm& form = v.open();
    // An empty path is taken as Cancel, and the default folder then holds no file.
    form.chooseFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    form.item("SendErrorLogToFile")->trigger();
    const QString folder = QDir(v.appData.path()).filePath("TDS Error Log");
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // A file in a subfolder that does not exist cannot be written; the failure box is answered OK
    // and the viewer keeps its list.
    form.chooseFile = [&](QWidget*, const QString& f, const QString&) {
        return QDir(f).filePath("missing/ErrorLog1");
    };
    QString told;
    BoxDriver driver([&](MessBox& box) {
        told = box.windowTitle() + "\n" + BoxText(box);
        Answer(box, "OK");
    });
    form.item("SendErrorLogToFile")->trigger();
    EXPECT_TRUE(told.contains("Copy to File"));
    EXPECT_TRUE(told.contains("could not be written"));
    EXPECT_EQ(form.list()->count(), 3) << "the viewer goes on";
}

TEST(ErrorLogForm, PrintsEachCopyAsAJobWithTheHeadingAndEveryEntry) {
    Viewer v;
    ErrorLogForm& form = v.open();
    const QString pdf = QDir(v.appData.path()).filePath("errorlog.pdf");
    int chosen = 0;
    // Sends the print to a PDF file with two copies; the form is expected to ask for the printer
    // once.
    form.choosePrinter = [&](QPrinter& printer, QWidget*) {
        ++chosen;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(2);
        return true;
    };
    form.item("PrintErrorLog")->trigger();
    EXPECT_EQ(chosen, 1);
    testing::PdfText text(pdf);
    ASSERT_EQ(text.error, "");
    // Two copies in one job would leave two pages in the file; each job writes it anew.
    ASSERT_EQ(text.pageObjects(), 1);
    ASSERT_EQ(text.pages.size(), 1u);
    const auto& printed = text.pages[0];
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0].text, "Error Log from TDS 3054B, S/N ________________ / 12/12/2026");
    EXPECT_EQ(printed[1].text, "E0001 Fault in block 1");
    EXPECT_EQ(printed[3].text, "E0003 Fault in block 3");
    // The heading sits 10 mm above the first entry and the entries 5 mm apart, all at the same
    // left edge; PDF y grows upward, so each earlier line has the larger y.
    EXPECT_NEAR((printed[0].yPt - printed[1].yPt) / PtPerMm, 10, 0.05);
    for (size_t i = 1; i < printed.size(); ++i) {
        EXPECT_NEAR(printed[i].xPt, printed[0].xPt, 0.01);
        if (i > 1) {
            EXPECT_NEAR((printed[i - 1].yPt - printed[i].yPt) / PtPerMm, 5, 0.05);
        }
    }

    QFile::remove(pdf);
    // A printer choice answered false leaves no file.
    form.choosePrinter = [](QPrinter&, QWidget*) { return false; };
    form.item("PrintErrorLog")->trigger();
    EXPECT_FALSE(QFile::exists(pdf)) << "Cancel prints nothing";
}

TEST(ErrorLogForm, PrintPageCopiesStartsOneJobPerCopy) {
    testing::GuiApp();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("copies.pdf"));
    printer.setCopyCount(3);
    auto pages = LayoutErrorLog("TDS 3054B", "d", {"E1"}, 250);
    // Returns the number of jobs started: 2 for 2 copies of a non-empty layout, 0 with no pages;
    // the printer's own count, 3 above, is set back to 1 so each job prints once.
    EXPECT_EQ(PrintPageCopies(printer, pages, 2, QFont()), 2);
    EXPECT_EQ(printer.copyCount(), 1) << "the printer must not multiply the copies again";
    EXPECT_EQ(PrintPageCopies(printer, {}, 2, QFont()), 0);
}

TEST(ErrorLogForm, AboutOpensTheViewersOwnAboutWindow) {
    Viewer v;
    ErrorLogForm& form = v.open();
    QString caption;
    // The about window is modal: look at it from the event loop it runs, then close it.
    QTimer::singleShot(0, [&] {
        if (auto* about = qobject_cast<errAboutForm*>(QApplication::activeModalWidget())) {
            caption = about->windowTitle();
            about->accept();
        }
    });
    form.item("errAbout")->trigger();
    EXPECT_EQ(caption.toStdString(), about_text::ErrCaption);
}

TEST(ErrorLogForm, ExitDuringALongReadingEndsItAfterTheQueryUnderWay) {
    testing::GuiApp();
    std::string error;
    auto description = sim::ParseBenchDescription(
        "scope address=1 model=3054B firmware=3.41\n" + ErrlogLines(500), error);
    ASSERT_TRUE(description) << error;
    testing::HoldingClock clock;
    auto bus = sim::BuildSimBus(*description, clock);
    WorkbenchState state;
    testing::ScriptedOperator op;
    Bench bench{state, *bus, clock, op};
    // The bench state is set by hand here rather than by a device search, so the form reads from
    // the scope at address 1 directly.
    state.ScopeDev = static_cast<int16_t>(bus->ibdev(0, 1, 0, 12, 1, 0));
    state.ScopeModel = "TDS 3054B";
    auto& scope = dynamic_cast<sim::SimScope&>(*bus->instrumentAt(1));

    BenchThread thread;
    ErrorLogForm form(nullptr, bench, thread, "SERVICE");
    // Held before show(), so the first activation's reading stops in a wait that someoneWaiting()
    // reports.
    clock.hold(true);
    form.show();
    ASSERT_TRUE(PumpUntilWithin([&] { return clock.someoneWaiting(); }));
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.button("RefreshList")->isEnabled()) << "no second reading meanwhile";
    // The window is live while the bench waits; Exit lets the query under way finish.
    QTimer::singleShot(20, [&] { clock.hold(false); });
    // Clicked while the clock is still held; the timer above releases it, the query under way
    // ends, and only then is the form hidden and no longer busy.
    form.button("Close")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.busy());
    // Only 10 of the 500 entries were read: the reading ended after the query under way and did
    // not go on through the log.
    EXPECT_EQ(scope.errorLog().next, 10u) << "the reading went on after the viewer closed";
    // Ending the reading this way shows no message box.
    EXPECT_TRUE(op.boxes.empty());
}

} // namespace
} // namespace korvane
