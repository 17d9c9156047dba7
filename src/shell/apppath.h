#pragma once
// The program folder: settings file, Database/ and log/ live under it.

#include <QString>
#include <QStringList>

extern QString gAppPath;

// The folder given by "--home DIR" (or "--home=DIR") in args, else envHome
// (TESSARO_HOME), else exeDir; a relative folder is made absolute against
// the current directory. Never ends with a separator.
QString ResolveAppPath(const QStringList& args, const QString& envHome, const QString& exeDir);

// Sets gAppPath from the running application's arguments and environment.
void InitAppPath();
