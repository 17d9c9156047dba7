#include "platform/filedialog.h"

#include <QFileDialog>

namespace {
FileDialogResponder& Responder() {
    static FileDialogResponder responder;
    return responder;
}
} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& defaultName,
                       const QString& filter) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = title;
    request.defaultName = defaultName;
    request.filter = filter;
    if (Responder()) return Responder()(request);
    return QFileDialog::getSaveFileName(parent, title, defaultName, filter);
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder) {
    FileDialogResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}
