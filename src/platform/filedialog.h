#pragma once
// The file choice of the program. Tests install a responder that answers the
// next choice (a path, or "" for cancel), so no test waits on a dialog.

#include <QString>

#include <functional>

class QWidget;

struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Save;
    QString title;
    QString defaultName; // a file name or path proposed to the user
    QString filter;      // Qt form: "Excel 통합 문서 (*.xlsx)"
    QString folder;      // Open: the folder the choice starts in
};

using FileDialogResponder = std::function<QString(const FileDialogRequest&)>;

// Asks for a file to write. Returns the chosen path, "" when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& defaultName,
                       const QString& filter);

// Asks for a file to read. Starts in startFolder when one is given, else in
// the folder of the file chosen last by this function in this run, else the
// home folder. Returns the chosen path, "" when cancelled. The path may name a
// file that does not exist (a responder may give one); the caller reports it.
QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                       const QString& startFolder = QString());

// Installs a responder (nullptr: the real dialog); returns the previous one.
FileDialogResponder SetFileDialogResponder(FileDialogResponder responder);
