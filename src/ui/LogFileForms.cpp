/*
 * Builds the two log-file dialogs from twip geometry and returns their answers in the code page of
 * the log files. CreateLogFileForm collects an identifier, a file name, the operator and a
 * comment. The serial box drives the name box, the ID box switches mode and clears both, and OK
 * checks the name with LogFileNameProblem before filling result_. OpenLogFileForm lists the names
 * LogFileNames finds in a folder with ".log" added, and returns the chosen one without it. Text
 * passes between Qt strings and stored strings through the Cp1252 conversions.
 */
#include "ui/LogFileForms.h"

#include "core/Cp1252.h"
#include "core/Operator.h"
#include "records/LogFiles.h"
#include "ui/MessBox.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace korvane {

namespace {

// The dialogs' geometry in twips, as their design has it; 15 twips make a pixel.
int Px(int twips) {
    // The division truncates: 795 twips give 53 px and 1935 give 129 px.
    return twips / 15;
}

// The serial box's width in twips in serial mode and in ID mode.
constexpr int SerialWidth = 795, IdWidth = 1935;

std::string ToCodePage(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

QString FromCodePage(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

} // namespace

CreateLogFileForm::CreateLogFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName("CreateLogFileForm");
    setWindowTitle("Create a Logfile");
    setModal(true);
    setFixedSize(Px(6120), Px(3240));

    auto label = [this](const char* name, const char* caption, int top) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        l->setGeometry(Px(240), Px(top), Px(1400), Px(285));
        return l;
    };
    auto box = [this](const char* name, int top, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(Px(1680), Px(top), Px(width), Px(315));
        return e;
    };
    label1_ = label("Label1", "Serial Number:", 240);
    textSN_ = box("Text_SN", 225, SerialWidth);
    checkID_ = new QCheckBox("ID instead of S/N", this);
    checkID_->setObjectName("Check_ID");
    checkID_->setGeometry(Px(3840), Px(240), Px(2040), Px(285));
    label("Label2", "Logfile Name:", 720);
    textLogFileName_ = box("Text_LogFileName", 705, 4200);
    label("Label3", "Operator:", 1200);
    textOperatorName_ = box("Text_OperatorName", 1185, 4200);
    label("Label4", "Comments:", 1680);
    textComments_ = box("Text_Comments", 1665, 4200);
    buttonOK_ = new QPushButton("OK", this);
    buttonOK_->setObjectName("Button_OK");
    buttonOK_->setGeometry(Px(1680), Px(2400), Px(1215), Px(405));
    // OK stays disabled until the name box holds text (the textChanged connection below).
    buttonOK_->setEnabled(false);
    buttonCancel_ = new QPushButton("Cancel", this);
    buttonCancel_->setObjectName("Button_Cancel");
    buttonCancel_->setGeometry(Px(4665), Px(2400), Px(1215), Px(405));
    // Enter moves through the boxes; the buttons take it only when they have the focus.
    for (QPushButton* b : {buttonOK_, buttonCancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(textSN_, checkID_);
    setTabOrder(checkID_, textLogFileName_);
    setTabOrder(textLogFileName_, textOperatorName_);
    setTabOrder(textOperatorName_, textComments_);
    setTabOrder(textComments_, buttonOK_);
    setTabOrder(buttonOK_, buttonCancel_);

    connect(checkID_, &QCheckBox::clicked, this, [this](bool ticked) { idClicked(ticked); });
    // textEdited fires only on typing, not on setText, so the upper-casing in serialChanged does
    // not trigger itself again.
    connect(textSN_, &QLineEdit::textEdited, this,
            [this](const QString& text) { serialChanged(text); });
    // textChanged also fires on setText, so a name copied from the serial box enables OK too.
    connect(textLogFileName_, &QLineEdit::textChanged, this,
            [this](const QString& text) { buttonOK_->setEnabled(!text.isEmpty()); });
    connect(buttonOK_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(buttonCancel_, &QPushButton::clicked, this, [this] { cancelClicked(); });
    textSN_->setFocus();
}

void CreateLogFileForm::idClicked(bool ticked) {
    label1_->setText(ticked ? "ID: " : "Serial Number: ");
    QRect r = textSN_->geometry();
    r.setWidth(Px(ticked ? IdWidth : SerialWidth));
    textSN_->setGeometry(r);
    // Clearing the name box also disables OK through textChanged.
    textSN_->clear();
    textLogFileName_->clear();
    textSN_->setFocus();
}

void CreateLogFileForm::serialChanged(const QString& text) {
    if (!checkID_->isChecked()) {
        // In serial mode "ab12" becomes "AB12". Any change moves the cursor to the end, even after
        // a typed character in the middle.
        const QString upper = text.toUpper();
        if (upper != text) {
            textSN_->setText(upper);
            textSN_->setCursorPosition(static_cast<int>(upper.size()));
        }
    }
    // Every edit of the serial box overwrites the name box, so a name typed by hand is lost at the
    // next serial edit.
    textLogFileName_->setText(textSN_->text());
}

void CreateLogFileForm::okClicked() {
    const std::string identifier = ToCodePage(textSN_->text());
    std::string name = ToCodePage(textLogFileName_->text());
    const std::string problem = LogFileNameProblem(name);
    // Any problem text refuses the name; the dialog stays open with the focus back on the name
    // box.
    if (!problem.empty()) {
        ShowMessage(this, problem, mb::OK + mb::Critical, "Filename Error");
        textLogFileName_->setFocus();
        return;
    }
    // The "+" marks ID mode in the result; an empty name gets none.
    if (checkID_->isChecked() && !name.empty()) name = "+" + name;
    result_ = {name, identifier, ToCodePage(textOperatorName_->text()),
               ToCodePage(textComments_->text())};
    accept();
}

void CreateLogFileForm::cancelClicked() {
    // A default LogFileForm has the empty name that callers read as Cancel.
    result_ = {};
    reject();
}

void CreateLogFileForm::keyPressEvent(QKeyEvent* event) {
    // Escape goes through cancelClicked so that result_ is cleared; other keys keep their default
    // handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        if (event->key() == Qt::Key_Escape) {
            cancelClicked();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter moves from serial to name to operator to comments, then to OK, or to Cancel while OK
    // is disabled. On a button it clicks that button, and on the ID box it moves to the name.
    QWidget* focus = focusWidget();
    if (focus == textSN_)
        textLogFileName_->setFocus();
    else if (focus == textLogFileName_)
        textOperatorName_->setFocus();
    else if (focus == textOperatorName_)
        textComments_->setFocus();
    else if (focus == textComments_)
        (buttonOK_->isEnabled() ? buttonOK_ : buttonCancel_)->setFocus();
    else if (auto* button = qobject_cast<QPushButton*>(focus))
        button->click();
    else if (focus == checkID_)
        textLogFileName_->setFocus();
}

OpenLogFileForm::OpenLogFileForm(const std::string& folder, QWidget* parent) : QDialog(parent) {
    setObjectName("OpenLogFileForm");
    setWindowTitle("Open Log File");
    setModal(true);
    setFixedSize(Px(4200), Px(4200));
    list_ = new QListWidget(this);
    list_->setObjectName("LogFileList");
    list_->setGeometry(Px(240), Px(240), Px(3720), Px(3120));
    // Each name gets ".log" for display; take removes those four characters again.
    for (const std::string& name : LogFileNames(folder))
        list_->addItem(FromCodePage(name) + ".log");
    open_ = new QPushButton("&Open File", this);
    open_->setObjectName("OpenFileButton");
    open_->setGeometry(Px(240), Px(3540), Px(1695), Px(405));
    open_->setEnabled(false);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("CancelButton");
    cancel->setGeometry(Px(2265), Px(3540), Px(1695), Px(405));
    cancel->setFocus();

    // A click on a file chooses it; the list taking the focus chooses nothing.
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { open_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { take(item); });
    connect(open_, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        // Open File is enabled only while there is a selection, and take still ignores a null
        // item.
        take(selected.isEmpty() ? nullptr : selected.front());
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        result_.reset();
        reject();
    });
}

void OpenLogFileForm::take(QListWidgetItem* item) {
    if (!item) return;
    // The name is the file's without its last four characters, ".log".
    const QString file = item->text();
    // "report.log" gives "report".
    result_ = ToCodePage(file.left(file.size() - 4));
    accept();
}

} // namespace korvane
