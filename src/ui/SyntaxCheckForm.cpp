/*
 * Builds a modal dialog that offers three mutually exclusive syntax-check methods inside one group
 * box. It checks the radio button that matches the method it was given and reads the choice back
 * through method(). option maps a syntax constant to its button, so the constructor and callers
 * share one mapping.
 */
#include "ui/SyntaxCheckForm.h"

#include "messaging/SyntaxCheck.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvane {

namespace {
// The dialog sits just inside the messaging window's top-left corner, over its address frame.
constexpr int OffsetX = 60 / 15, OffsetY = 1560 / 15;
} // namespace

SyntaxCheckForm::SyntaxCheckForm(const QString& frameCaption, int method, QWidget* parent)
    : QDialog(parent) {
    setObjectName("SyntaxCheckForm");
    setWindowTitle("Syntax Check");
    setModal(true);

    frame_ = new QGroupBox(frameCaption, this);
    frame_->setObjectName("Frame1");
    serialPoll_ = new QRadioButton("Serial Poll Method (older instruments, e.g. TM5000, 11k)");
    serialPoll_->setObjectName("SerialPollMethod");
    none_ = new QRadioButton("None");
    none_->setObjectName("NoSyntaxCheck");
    statusRegisters_ =
        new QRadioButton("Status Registers Method (IEEE 488.2 compatible instruments e.g. TDS's)");
    statusRegisters_->setObjectName("StatusRegisterMethod");
    auto* options = new QVBoxLayout(frame_);
    options->addWidget(serialPoll_);
    options->addWidget(none_);
    options->addWidget(statusRegisters_);

    close_ = new QPushButton("&Close", this);
    close_->setObjectName("Close_Button");
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addLayout(buttons);

    // An unknown method leaves every button unchecked, and method() then reports None.
    if (QRadioButton* chosen = option(method)) chosen->setChecked(true);
    // The size is fixed to the hint once all texts are laid out, so the dialog cannot be resized.
    setFixedSize(sizeHint());
    if (parent) move(parent->geometry().topLeft() + QPoint(OffsetX, OffsetY));
}

QRadioButton* SyntaxCheckForm::option(int method) const {
    switch (method) {
    case syntax::SerialPoll:
        return serialPoll_;
    case syntax::None:
        return none_;
    case syntax::StatusRegister:
        return statusRegisters_;
    default:
        return nullptr;
    }
}

int SyntaxCheckForm::method() const {
    if (serialPoll_->isChecked()) return syntax::SerialPoll;
    if (statusRegisters_->isChecked()) return syntax::StatusRegister;
    // None is also the answer when no button is checked.
    return syntax::None;
}

} // namespace korvane
