/*
 * Works out the program folder: the first --home option wins, then the environment value, then the
 * executable's folder, and the result is made absolute.
 */
#include "shell/apppath.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;

QString gAppPath;

QString ResolveAppPath(const QStringList& args, const QString& envHome, const QString& exeDir)
{
    QString chosen;
    // Starts at 1 because args[0] is the program itself.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == u"--home"_s && i + 1 < args.size()) {
            chosen = args.at(i + 1);
            break;
        }
        if (a.startsWith(u"--home="_s)) {
            // Seven is the length of "--home=". An empty value here falls through to envHome.
            chosen = a.mid(7);
            break;
        }
    }
    if (chosen.isEmpty())
        chosen = envHome;
    if (chosen.isEmpty())
        chosen = exeDir;
    // An absolute path passes through unchanged; cleanPath drops ".." parts and any trailing
    // separator.
    return QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
}

void InitAppPath()
{
    gAppPath = ResolveAppPath(QCoreApplication::arguments(), qEnvironmentVariable("TESSARO_HOME"),
                              QCoreApplication::applicationDirPath());
}
