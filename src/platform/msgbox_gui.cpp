#include "platform/msgbox_gui.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Runs of more characters than this without a blank (an e-mail address, a
// path) may break anywhere in a box.
constexpr qsizetype kLongRun = 40;

// Text whose long runs may break between any two characters: a zero-width
// space between them. The box wraps its text at blanks only, so a 255-
// character address would otherwise stretch the box past the screen and be
// cut; so it wraps inside the box, shown whole.
QString Wrappable(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace()) continue;
        const QStringView run = QStringView(text).mid(runStart, i - runStart);
        if (run.size() > kLongRun) {
            for (qsizetype k = 0; k < run.size(); ++k) {
                out += run.at(k);
                // Never between the two halves of one character.
                if (k + 1 < run.size() && !run.at(k).isHighSurrogate()) out += QChar(0x200B);
            }
        } else {
            out += run;
        }
        if (i < text.size()) out += text.at(i);
        runStart = i + 1;
    }
    return out;
}

} // namespace

MsgResult PresentMessageBox(const MsgBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(Wrappable(MsgBoxDisplayText(request.text)));
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (request.buttons) {
    case MsgButtons::OKOnly:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::OK;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return request.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    }
}

std::optional<QString> PresentInputBox(const InputBoxRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(MsgBoxDisplayText(request.prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(request.defaultText);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

void InstallMessageBoxPresenter() {
    SetMsgBoxPresenter(PresentMessageBox);
    SetInputBoxPresenter(PresentInputBox);
}
