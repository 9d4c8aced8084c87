#include "ui/ErrorLogForm.h"

#include "core/Latin1.h"
#include "errorlog/ErrorLogCopy.h"
#include "errorlog/ErrorLogReader.h"
#include "errorlog/ErrorLogView.h"
#include "ui/AboutForms.h"
#include "ui/BenchThread.h"
#include "ui/MessBox.h"
#include "ui/QtOperator.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace korvane {

namespace {

QString FromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Arial Narrow, or a narrow face of the same measure where the system lacks it.
QFont ErrorLogPrintFont() {
    QFont font(errlog_copy::PrintFontFamily, errlog_copy::PrintFontPoints);
    font.setFamilies({errlog_copy::PrintFontFamily, "Liberation Sans Narrow", "Nimbus Sans Narrow",
                      "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

std::string TodayText() {
    return QLocale::system()
        .toString(QDate::currentDate(), QLocale::ShortFormat)
        .toLatin1()
        .toStdString();
}

QString SaveDialog(QWidget* parent, const QString& folder, const QString& name) {
    QFileDialog dialog(parent, errlog_copy::SaveTitle, QDir(folder).filePath(name),
                       errlog_copy::FileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The file gets exactly the name the operator gives: no extension is added.
    dialog.setDefaultSuffix(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

} // namespace

// The window as the bus work on the bench thread sees it: every change travels to the GUI
// thread in order. The count of listed entries is kept on the bench side, so that a reading
// never has to ask the window.
class ErrorLogForm::FormView : public ErrorLogView {
  public:
    FormView(ErrorLogForm& form, const std::atomic<bool>& stop) : form_(form), stop_(stop) {}

    void SetCaption(const std::string& caption) override {
        later([this, text = FromLatin1(caption)] { form_.setWindowTitle(text); });
    }
    void ClearList() override {
        count_ = 0;
        later([this] { form_.list_->clear(); });
    }
    void AddEntry(const std::string& entry) override {
        ++count_;
        later([this, bytes = QByteArray::fromStdString(entry)] { form_.addEntry(bytes); });
    }
    int ListCount() const override { return count_; }
    void ShowCount(const std::string& line, bool found) override {
        later([this, text = FromLatin1(line), found] { form_.showCount(text, found); });
    }
    bool ReadingStopped() const override { return stop_; }

  private:
    template <typename F> void later(F f) {
        QMetaObject::invokeMethod(&form_, std::move(f), Qt::QueuedConnection);
    }

    ErrorLogForm& form_;
    const std::atomic<bool>& stop_;
    int count_ = 0;
};

// What the bench thread holds of the viewer while its work runs: the person, asked over the
// viewer, and the view. The form outlives every piece of work it posts.
struct ErrorLogForm::Link {
    explicit Link(ErrorLogForm& form) : op(&form), view(form, stop) {}
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    QtOperator op;
    FormView view;
};

ErrorLogForm::ErrorLogForm(QWidget* parent, Bench& bench, BenchThread& thread, std::string password)
    : QDialog(parent), bench_(bench), thread_(thread), password_(std::move(password)) {
    setObjectName("ErrorLogForm");
    setModal(true);
    dateText = TodayText;
    link_ = std::make_unique<Link>(*this);
    build();
    setWindowTitle(errlog_text::LoadCaption);
    // A program that ends while the viewer is open closes it; work it had queued never runs.
    connect(&thread_, &BenchThread::programEnded, this, [this] {
        link_->running = false;
        reject();
    });
}

ErrorLogForm::~ErrorLogForm() {
    link_->stop = true;
    waitForBenchWork();
}

void ErrorLogForm::build() {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File");
    auto add = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        menu->addAction(a);
        return a;
    };
    connect(add(file, "PrintErrorLog", "&Print"), &QAction::triggered, this, &ErrorLogForm::Print);
    connect(add(file, "SendErrorLogToFile", "Copy to &File"), &QAction::triggered, this,
            &ErrorLogForm::CopyToFile);
    connect(add(file, "ClearErrorLog0", "C&lear"), &QAction::triggered, this, &ErrorLogForm::Clear);
    connect(add(file, "E", "&Exit"), &QAction::triggered, this, &ErrorLogForm::reject);
    auto* about = new QAction("&About", this);
    about->setObjectName("errAbout");
    bar->addAction(about);
    connect(about, &QAction::triggered, this, [this] { ShowErrAbout(this); });

    list_ = new QListWidget(this);
    list_->setObjectName("List1");
    list_->setUniformItemSizes(true);
    layout->addWidget(list_, 1);

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    layout->addWidget(label1_);

    auto* buttons = new QHBoxLayout;
    auto push = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(push("RefreshList", "&Refresh"), &QPushButton::clicked, this, &ErrorLogForm::Refresh);
    connect(push("ClearErrorLog", "&Clear Error Log"), &QPushButton::clicked, this,
            &ErrorLogForm::Clear);
    buttons->addStretch(1);
    connect(push("Close", "&Exit"), &QPushButton::clicked, this, &ErrorLogForm::reject);
    layout->addLayout(buttons);

    resize(640, 420);
    // Nothing is listed before the first reading.
    setCommandsEnabled(true, false);
}

QPushButton* ErrorLogForm::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

QAction* ErrorLogForm::item(const QString& name) const {
    return findChild<QAction*>(name);
}

std::vector<std::string> ErrorLogForm::entries() const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(list_->count()));
    for (int i = 0; i < list_->count(); ++i)
        out.push_back(list_->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return out;
}

bool ErrorLogForm::busy() const {
    return link_->running;
}

void ErrorLogForm::setCommandsEnabled(bool refresh, bool others) {
    button("RefreshList")->setEnabled(refresh);
    button("ClearErrorLog")->setEnabled(others);
    for (const char* name : {"ClearErrorLog0", "PrintErrorLog", "SendErrorLogToFile"})
        item(name)->setEnabled(others);
}

void ErrorLogForm::addEntry(const QByteArray& entry) {
    auto* row = new QListWidgetItem(QString::fromLatin1(entry), list_);
    // The list shows the text; printing and copying take the bytes the scope sent.
    row->setData(Qt::UserRole, entry);
}

void ErrorLogForm::showCount(const QString& line, bool found) {
    // The commands follow when the work has ended (workFinished).
    label1_->setText(line);
    entriesFound_ = found;
}

void ErrorLogForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    QTimer::singleShot(0, this, &ErrorLogForm::firstActivation);
}

void ErrorLogForm::firstActivation() {
    const bool refresh = button("RefreshList")->isEnabled();
    const std::string caption = windowTitle().toLatin1().toStdString();
    run([caption, refresh, password = password_](Bench& bench, ErrorLogView& view) {
        OpenErrorLog(bench, view, caption, password, refresh);
    });
}

void ErrorLogForm::run(std::function<void(Bench&, ErrorLogView&)> work) {
    if (link_->running || closing_) return;
    link_->running = true;
    setCommandsEnabled(false, false);
    Link* link = link_.get();
    Bench* main = &bench_;
    thread_.post([this, link, main, work = std::move(work)] {
        // Cleared however the work ends, even by the end of the program.
        struct Running {
            std::atomic<bool>& flag;
            ~Running() { flag = false; }
        } running{link->running};
        Bench bench{main->state, main->driver, main->clock, link->op};
        work(bench, link->view);
        QMetaObject::invokeMethod(
            this, [this] { workFinished(); }, Qt::QueuedConnection);
    });
}

void ErrorLogForm::workFinished() {
    if (closing_) return;
    setCommandsEnabled(true, entriesFound_);
    if (entriesFound_) button("ClearErrorLog")->setFocus();
    emit benchWorkFinished();
}

void ErrorLogForm::Refresh() {
    run([password = password_](Bench& bench, ErrorLogView& view) {
        RefreshErrorLog(bench, view, password);
    });
}

void ErrorLogForm::Clear() {
    run([](Bench& bench, ErrorLogView& view) { ClearErrorLog(bench, view); });
}

void ErrorLogForm::Print() {
    if (busy()) return;
    const std::vector<std::string> listed = entries();
    const std::string model = bench_.state.ScopeModel;
    const std::string date = dateText();
    PrintKeepingDefault(this, choosePrinter, [&](QPrinter& printer) {
        const double pageHeight = printer.pageLayout().paintRect(QPageLayout::Millimeter).height();
        PrintPageCopies(printer, LayoutErrorLog(model, date, listed, pageHeight),
                        printer.copyCount(), ErrorLogPrintFont());
    });
}

void ErrorLogForm::CopyToFile() {
    if (busy()) return;
    const QString folder = QString::fromStdString(PrepareErrorLogFolder());
    const QString name = chooseFile ? chooseFile(this, folder, errlog_copy::FileName)
                                    : SaveDialog(this, folder, errlog_copy::FileName);
    if (name.isEmpty()) return;
    const std::string text = ErrorLogFileText(bench_.state.ScopeModel, dateText(), entries());
    std::string reason;
    if (!WriteErrorLogFile(name.toStdString(), text, reason))
        // The log may be cleared next: a copy that was not made must not pass for one.
        ShowMessage(this,
                    Utf8ToLatin1("The error log could not be written to " +
                                 QDir::toNativeSeparators(name).toStdString() + ".\n" + reason),
                    mb::OK + mb::Exclamation, "Copy to File");
}

void ErrorLogForm::waitForBenchWork() {
    // The work ends after its current query; a queued piece of work that the bench thread will
    // never run (the program is ending) leaves the thread idle.
    if (!(link_->running && thread_.busy())) return;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!(link_->running && thread_.busy())) loop.quit();
    });
    poll.start(10);
    loop.exec();
}

void ErrorLogForm::done(int result) {
    if (closing_) return;
    closing_ = true;
    link_->stop = true;
    waitForBenchWork();
    QDialog::done(result);
}

} // namespace korvane
