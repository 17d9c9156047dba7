#pragma once
// The program's help file "Tessaro.chm" in the program folder, opened with
// whatever the desktop uses for such a file.

#include <QString>

#include <functional>

// The help file's name in the program folder.
inline constexpr char kHelpFileName[] = "Tessaro.chm";

// folder/Tessaro.chm.
QString HelpFilePath(const QString& folder);

// Opens folder/Tessaro.chm when that file exists; silently nothing otherwise.
// True when a file was handed to the desktop and it accepted it.
bool OpenHelpFile(const QString& folder);

// OpenHelpFile, and when the file exists but the desktop cannot open it, the
// message "도움말 파일을 열 수 없습니다." with the file's path (information
// icon, title "확인").
void ShowHelpFile(const QString& folder);

// Tests put a recorder in place of the desktop (the previous one is
// returned); an empty opener brings the desktop back. It receives the full
// path of an existing help file.
using HelpFileOpener = std::function<bool(const QString& path)>;
HelpFileOpener SetHelpFileOpener(HelpFileOpener opener);
