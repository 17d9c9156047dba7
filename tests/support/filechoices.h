#pragma once
// Answers every file choice with the next queued path ("" once the queue is
// empty: a cancel) and keeps the requests, while it lives.

#include "platform/filedialog.h"

#include <QList>
#include <QStringList>

struct FileChoices {
    QStringList answers;
    QList<FileDialogRequest> requests;
    FileDialogResponder previous;
    FileChoices() {
        previous = SetFileDialogResponder([this](const FileDialogRequest& request) {
            requests << request;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileChoices() { SetFileDialogResponder(std::move(previous)); }
    FileChoices(const FileChoices&) = delete;
    FileChoices& operator=(const FileChoices&) = delete;
};
