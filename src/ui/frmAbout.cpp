/*
 * Builds the about dialog in code as a grid: the window icon, the version and description labels,
 * a separator row, and a bottom row holding the disclaimer, the mail link and two buttons. The
 * separator comes from CreateSeparatorControl when the component loads, and falls back to an
 * etched QFrame otherwise. The mail label is placed by hand over the disclaimer's text and made
 * clickable through the dialog's event filter, which opens the mail address through the setup's
 * openUrl. The update check runs inside the button handler, and the button stays disabled for its
 * duration.
 */
#include "ui/frmAbout.h"

#include "core/Latin1.h"
#include "framework/AboutText.h"
#include "framework/AppInfo.h"
#include "ui/ComponentLoader.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Converts the program's Latin-1 strings, with fromLatin1 mapping each byte to one character.
QString Text(const std::string& latin1) {
    return QString::fromLatin1(latin1.c_str());
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps any markup characters in the texts from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AboutSetup DefaultAboutSetup() {
    return {QCoreApplication::applicationDirPath(), DefaultUpdateCheckSetup()};
}

frmAbout::frmAbout(QWidget* parent, AboutSetup setup) : QDialog(parent), setup_(std::move(setup)) {
    setObjectName("frmAbout");
    setWindowTitle(Text(AboutCaption()));
    setModal(true);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    QIcon icon = QApplication::windowIcon();
    // Without an application icon, the style's computer icon stands in.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    picIcon->setPixmap(icon.pixmap(32, 32));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picIcon->setFixedWidth(48);

    auto* versionDate = MakeLabel(this, "Label_VersionDate",
                                  Text(VersionDateText(AppVersion(), app_info::ReleaseDate)));
    QFont bold = versionDate->font();
    bold.setBold(true);
    versionDate->setFont(bold);
    auto* description = MakeLabel(this, "Label_Description", Text(DescriptionText()));
    description->setWordWrap(true);
    description->setFixedWidth(430);

    // The disclaimer's third line ("Email me at") ends where the mail link begins.
    auto* disclaimerArea = new QWidget(this);
    auto* disclaimer = MakeLabel(disclaimerArea, "Label_Disclaimer", Text(DisclaimerText()));
    disclaimer->adjustSize();
    lblEmail_ = MakeLabel(disclaimerArea, "lblEmail", about_text::MakerMail);
    QFont link = lblEmail_->font();
    link.setUnderline(true);
    lblEmail_->setFont(link);
    QPalette linkPalette = lblEmail_->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    lblEmail_->setPalette(linkPalette);
    lblEmail_->setCursor(Qt::PointingHandCursor);
    lblEmail_->setToolTip(Text(MailAddress()));
    lblEmail_->installEventFilter(this);
    lblEmail_->adjustSize();
    QFontMetrics metrics(disclaimer->font());
    // The link sits on the third line, after the width of "Email me at " in the disclaimer's font;
    // a line spacing of 16, for example, puts it at y = 32.
    lblEmail_->move(metrics.horizontalAdvance("Email me at "), 2 * metrics.lineSpacing());
    // Children placed by hand do not size their parent, so the area is made wide enough for both
    // the disclaimer and the link's right edge.
    disclaimerArea->setMinimumSize(
        std::max(disclaimer->width(), lblEmail_->x() + lblEmail_->width()), disclaimer->height());

    checkUpdate_ = new QPushButton("Check for &Update", this);
    checkUpdate_->setObjectName("Command_CheckUpdate_en");
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("Command_Close");
    close->setDefault(true);
    for (QPushButton* button : {checkUpdate_, close})
        button->setMinimumWidth(button->sizeHint().width() + 16);
    connect(checkUpdate_, &QPushButton::clicked, this, [this] { Command_CheckUpdate_en_Click(); });
    connect(close, &QPushButton::clicked, this, [this] { Command_Close_Click(); });

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    grid->addWidget(picIcon, 0, 0, 2, 1);
    grid->addWidget(versionDate, 0, 1);
    grid->addWidget(description, 1, 1);
    grid->addWidget(makeSeparator(), 2, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(disclaimerArea, 0, Qt::AlignTop);
    bottom->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(checkUpdate_);
    buttons->addWidget(close);
    buttons->addStretch();
    bottom->addLayout(buttons);
    grid->addLayout(bottom, 3, 0, 1, 2);
    // The dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    close->setFocus();
}

QWidget* frmAbout::makeSeparator() {
    QString error;
    lineSeparator1_ =
        CreateSeparatorControl(rulework::LineSeparatorProgId, this, setup_.componentFolder, &error);
    if (!lineSeparator1_) {
        // The window is still worth showing without the library; a plain etched line stands in.
        qWarning("korvane: %s: %s", rulework::LineSeparatorProgId, qPrintable(error));
        auto* line = new QFrame(this);
        line->setObjectName("LineSeparatorStandIn");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    QWidget* widget = lineSeparator1_->Widget();
    widget->setObjectName("LineSeparator1");
    // A nonzero return is only logged, and the control stays in the window.
    if (std::int32_t rc = lineSeparator1_->ReadProperties(lineSeparator1Design_))
        qWarning("korvane: LineSeparator1 refused its properties (0x%08x)",
                 static_cast<unsigned>(rc));
    // The direction gave the control its standard size; the layout may stretch its length.
    if (lineSeparator1_->Direction() == rulework::Vertical)
        widget->setFixedWidth(widget->width());
    else
        widget->setFixedHeight(widget->height());
    return widget;
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblEmail_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblEmail_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::lblEmail_Click() {
    // Without an openUrl callback the click does nothing.
    if (setup_.update.openUrl) setup_.update.openUrl(QUrl(Text(MailAddress())));
}

void frmAbout::Command_CheckUpdate_en_Click() {
    // One check at a time: the download runs the event loop while it waits.
    checkUpdate_->setEnabled(false);
    CheckForUpdate(this, setup_.update);
    checkUpdate_->setEnabled(true);
    // Not every window manager hands the keyboard back once the message box has gone.
    activateWindow();
}

void frmAbout::Command_Close_Click() {
    accept();
}

void ShowMainAbout(QWidget* parent) {
    // Uses DefaultAboutSetup, so the separator library is looked for in the executable's folder.
    frmAbout about(parent);
    about.exec();
}

} // namespace korvane
