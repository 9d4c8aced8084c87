/*
 * Builds the reduced about dialog that the embedded tools share, plus its two named variants, and
 * runs each one modally through a one-call helper. The constructor lays out a credit label, an
 * address label styled as a link, a hidden update button and a default Close button. The dialog
 * filters the address label's mouse events itself, so a click there shows an explanatory message
 * rather than opening mail. The helpers build the form on the stack, so it is destroyed as soon as
 * exec returns.
 */
#include "ui/EmbeddedAboutForm.h"

#include "core/Operator.h"
#include "framework/AboutText.h"
#include "ui/MessBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

EmbeddedAboutForm::EmbeddedAboutForm(const char* name, const char* caption, const char* credit,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(QString::fromLatin1(caption));
    setModal(true);

    auto* about = new QLabel(QString::fromLatin1(EmbeddedAboutText(credit).c_str()), this);
    about->setObjectName("Label_About");
    about->setTextFormat(Qt::PlainText);
    // The label's design height shows the credit and one of its blank lines, not both.
    about->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    about->setFixedHeight(2 * about->fontMetrics().lineSpacing());
    eMail_ = new QLabel(QString::fromLatin1(about_text::MakerMail), this);
    eMail_->setObjectName("Label_eMail");
    eMail_->setTextFormat(Qt::PlainText);
    QFont link = eMail_->font();
    link.setUnderline(true);
    eMail_->setFont(link);
    QPalette linkPalette = eMail_->palette();
    // A QLabel draws plain text in WindowText, so giving that role the palette's Link colour makes
    // the address look like a link without being one.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    eMail_->setPalette(linkPalette);
    eMail_->setCursor(Qt::PointingHandCursor);
    // A QLabel emits no click signal, so the dialog watches the label's events and reacts in
    // eventFilter.
    eMail_->installEventFilter(this);

    // Kept, though hidden: the update check belongs to the main program's about window.
    auto* checkUpdate = new QPushButton("Check for Update", this);
    checkUpdate->setObjectName("Command_CheckUpdate");
    checkUpdate->hide();
    auto* ok = new QPushButton("Close", this);
    ok->setObjectName("Command_OK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Command_OK_Click(); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(about);
    column->addWidget(eMail_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(checkUpdate);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

// Only a left-button release on the address label is consumed; presses, other buttons and events
// of any other watched object pass on to QDialog's filter.
bool EmbeddedAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eMail_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label_eMail_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EmbeddedAboutForm::Label_eMail_Click() {
    ShowMessage(this, about_text::EmbeddedMailMessage, mb::OK + mb::Information,
                about_text::EmbeddedMailTitle);
    // Not every window manager hands the keyboard back once the message box has gone.
    activateWindow();
}

errAboutForm::errAboutForm(QWidget* parent)
    : EmbeddedAboutForm("errAboutForm", about_text::ErrCaption, about_text::ErrCredit, parent) {}

bwAboutForm::bwAboutForm(QWidget* parent)
    : EmbeddedAboutForm("bwAboutForm", about_text::BwCaption, about_text::BwCredit, parent) {}

void ShowErrAbout(QWidget* parent) {
    // The form lives on the stack, so it is destroyed when exec returns whether it was closed with
    // Close or Escape.
    errAboutForm about(parent);
    about.exec();
}

void ShowBwAbout(QWidget* parent) {
    bwAboutForm about(parent);
    about.exec();
}

} // namespace korvane
