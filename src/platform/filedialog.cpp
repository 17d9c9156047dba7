/*
 * Routes each file choice either to an installed responder or to the standard Qt dialog, and
 * describes the choice as a FileDialogRequest. The responder and the folder of the last opened
 * file are function-local statics shared by every call in the process.
 */
#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
FileDialogResponder& Responder() {
    static FileDialogResponder responder;
    return responder;
}

// The folder of the last file opened in this run.
QString& LastOpenFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& defaultName,
                       const QString& filter) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = title;
    request.defaultName = defaultName;
    request.filter = filter;
    // An installed responder answers in place of the dialog. It gets the request but not the
    // parent widget.
    if (Responder()) return Responder()(request);
    return QFileDialog::getSaveFileName(parent, title, defaultName, filter);
}

QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                       const QString& startFolder) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = title;
    request.filter = filter;
    // An explicit start folder wins. Otherwise the folder remembered from the last open is used,
    // and the home folder is used only before any file was opened.
    if (!startFolder.isEmpty())
        request.folder = startFolder;
    else
        request.folder = LastOpenFolder().isEmpty() ? QDir::homePath() : LastOpenFolder();
    const QString path = Responder() ? Responder()(request)
                                     : QFileDialog::getOpenFileName(parent, title, request.folder, filter);
    // Only a non-empty answer moves the remembered folder, whether it came from the dialog or a
    // responder, so a cancel keeps the previous one.
    if (!path.isEmpty()) LastOpenFolder() = QFileInfo(path).absolutePath();
    return path;
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder) {
    // The old responder is moved out before the new one goes in, and is returned so that a caller
    // such as a test can put it back.
    FileDialogResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}
