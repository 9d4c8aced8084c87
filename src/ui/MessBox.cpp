/*
 * A modal message box that lays itself out afresh for each question and returns the result value
 * of the pressed button. Ask fills the box through Build, which measures the prompt and caption
 * text in pixels and converts them to twips. It hands them to LayoutMessBox and places every
 * widget from the returned layout, and then exec runs the box. The layout is kept in layout_, so
 * showEvent, keyPressEvent and CloseButton all read the focus index of the current question. Every
 * way out (a click, Enter, Escape or closing the window) goes through Press, which sets result_
 * before accepting.
 */
#include "ui/MessBox.h"

#include <QCloseEvent>

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace korvane {

namespace {

constexpr int TwipsPerPixel = 15;

// Rounds to the nearest pixel: 22 twips give (22 + 7) / 15 = 1, and 23 give 30 / 15 = 2.
int Px(int twips) {
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

QString FromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The caption line has to fit above the rule: bold, about 8 points, and no taller than the
// room the layout gives it whatever fonts the system has.
QFont CaptionFont(QFont font) {
    font.setBold(true);
    // The room is Px(210 - 15) = Px(195) = 13 pixels. Sizes are tried from 11 downward and the
    // first whose line height fits is kept; if none fits, the loop leaves the size at 6.
    const int room = Px(messbox::LineTop - messbox::CaptionTop);
    for (int size = 11; size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= room) break;
    }
    return font;
}

} // namespace

MessBox::MessBox(QWidget* parent) : QDialog(parent) {
    setObjectName("MessBox");
    setModal(true);

    frame_ = new QFrame(this);
    frame_->setObjectName("Frame_Msg");
    frame_->setAutoFillBackground(true);
    frame_->setBackgroundRole(QPalette::Base);

    caption_ = new QLabel(frame_);
    caption_->setObjectName("Label_Caption");
    caption_->setTextFormat(Qt::PlainText);
    caption_->setFont(CaptionFont(caption_->font()));

    line_ = new QFrame(frame_);
    line_->setObjectName("Line_Msg");
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Plain);
    line_->setForegroundRole(QPalette::Mid);

    label_ = new QLabel(frame_);
    label_->setObjectName("Label_Msg");
    // A prompt is shown as it stands: an instrument answer with '<' or '&' in it is not markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The buttons are children of the dialog, not of the frame, so their geometry is in dialog
    // coordinates. Each click reaches Press with the button that sent it.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString("Command %1").arg(i), this);
        button->setObjectName(QString("Button%1").arg(i));
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, button] { Press(button); });
        buttons_[i] = button;
    }
    setTabOrder(buttons_[0], buttons_[1]);
    setTabOrder(buttons_[1], buttons_[2]);
}

MessBox& MessBox::ForWindow(QWidget& window) {
    // Only a direct child with exactly this object name counts, so the nested box of Ask is never
    // picked up. A newly made box is owned by the window through its Qt parent.
    auto* box = window.findChild<MessBox*>("MessBox", Qt::FindDirectChildrenOnly);
    return box ? *box : *new MessBox(&window);
}

int MessBox::Ask(const std::string& prompt, int code, const std::string& title) {
    if (isVisible()) {
        // A question asked while this box is still open gets a box of its own; the result
        // memory stays one.
        MessBox nested(parentWidget());
        nested.setObjectName("MessBoxNested");
        // The nested box starts from this box's result and hands its own back, so a caption
        // without a result value leaves the earlier answer in both.
        nested.result_ = result_;
        nested.Ask(prompt, code, title);
        result_ = nested.result_;
        return result_;
    }
    Build(prompt, code, title);
    exec();
    return result_;
}

void MessBox::Build(const std::string& prompt, int code, const std::string& title) {
    QString text = FromLatin1(prompt);
    label_->setText(text);
    QSize measured = QFontMetrics(label_->font())
                         .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text)
                         .size();

    MessBoxInput input;
    // Font metrics give pixels; multiplying by 15 turns them into the twips the layout works in,
    // and Px turns the layout's twips back into pixels below.
    input.labelWidth = measured.width() * TwipsPerPixel;
    input.labelHeight = measured.height() * TwipsPerPixel;
    input.code = code;
    input.title = title;
    QString captionText = FromLatin1(Latin1Upper(MessWindowCaption(code, title)));
    QFontMetrics captionMetrics(caption_->font());
    input.captionWidth = captionMetrics.horizontalAdvance(captionText) * TwipsPerPixel;
    layout_ = LayoutMessBox(input);

    using namespace messbox;
    setWindowTitle(FromLatin1(layout_.windowCaption));
    caption_->setText(FromLatin1(layout_.labelCaption));
    // The caption's height comes straight from the font metrics in pixels, which CaptionFont has
    // kept within the room above the rule.
    caption_->setGeometry(Px(TextLeft), Px(CaptionTop), Px(layout_.width - SideMargins),
                          captionMetrics.height());
    label_->setGeometry(Px(TextLeft), Px(LabelTop), Px(layout_.labelWidth),
                        Px(layout_.labelHeight));
    frame_->setGeometry(0, 0, Px(layout_.frameWidth), Px(layout_.frameHeight));
    line_->setGeometry(0, Px(LineTop), Px(layout_.frameWidth), 1);
    for (int i = 0; i < 3; ++i) {
        buttons_[i]->setText(FromLatin1(layout_.captions[i]));
        buttons_[i]->setGeometry(Px(layout_.buttonLeft[i]), Px(layout_.buttonTop), Px(ButtonWidth),
                                 Px(ButtonHeight));
        buttons_[i]->setVisible(layout_.visible[i]);
    }
    setFixedSize(Px(layout_.width), Px(layout_.height));
}

void MessBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The index comes from the layout built for this question, so Build must run before the box is
    // shown.
    buttons_[layout_.focus]->setFocus(Qt::ActiveWindowFocusReason);
}

void MessBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Escape answers like Enter: with the focused button, never by closing unanswered.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        bool ours = std::find(buttons_.begin(), buttons_.end(), focused) != buttons_.end();
        // A focus outside the three buttons, or on a hidden one, falls back to the layout's focus
        // button.
        Press(ours && focused->isVisible() ? focused : buttons_[layout_.focus]);
        break;
    }
    default:
        QDialog::keyPressEvent(event);
    }
}

QPushButton* MessBox::CloseButton() const {
    QPushButton* single = nullptr;
    int shown = 0;
    for (const char* wanted : {"Cancel", "No", "Abort"})
        for (QPushButton* button : buttons_)
            if (button->isVisibleTo(this) && button->text() == wanted) return button;
    for (QPushButton* button : buttons_)
        if (button->isVisibleTo(this)) single = button, ++shown;
    // Cancel, No or Abort wins wherever it is shown. Otherwise a lone visible button is taken, and
    // with two or more visible buttons the focus button is taken.
    return shown == 1 ? single : buttons_[layout_.focus];
}

void MessBox::closeEvent(QCloseEvent* event) {
    // Leaving the answer of the previous box in place would let a procedure carry on as if
    // the operator had agreed to something he closed unanswered.
    if (isVisible()) {
        // isVisible separates a close while the box is still asking from one after it has been
        // answered.
        Press(CloseButton());
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void MessBox::Press(QPushButton* button) {
    // A caption with no result value (0) leaves result_ as it was; the dialog is accepted either
    // way.
    if (int result = ResultForCaption(button->text().toLatin1().toStdString())) result_ = result;
    accept();
}

int ShowMessage(QWidget* parent, const std::string& prompt, int code, const std::string& title) {
    if (parent) return MessBox::ForWindow(*parent).Ask(prompt, code, title);
    // A parentless box is a fresh local, so its result_ starts at 0.
    MessBox box;
    return box.Ask(prompt, code, title);
}

} // namespace korvane
