#pragma once
// A fresh program folder for one test: tessaro.ini, Database/MyMdb.db copied
// from the pristine template the build makes from db/schema.sql (never the
// program folder the user runs), and an empty log/, in memory where the
// system offers a memory file system. While it lives, gAppPath and gLogFile
// point into it; the destructor closes the database, restores both and removes
// the folder.

#include <QString>
#include <QTemporaryDir>

class TestHome {
public:
    // iniText: the settings file's text; a null text writes DefaultIni().
    explicit TestHome(const QString& iniText = QString());
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    // Settings pointing at the local server on the loopback, log on.
    static QString DefaultIni(int port);
    static QString DefaultIni();

    // The template every test copies, and whether a path is the database of
    // the program folder that scripts/run gives the user.
    static QString TemplateDatabase();
    static bool IsProgramFolderDatabase(const QString& path);

    QString path() const { return m_dir.path(); }
    QString iniFile() const;
    QString databaseFile() const;
    QString logDir() const;

private:
    QTemporaryDir m_dir;
    QString m_savedAppPath;
    QString m_savedLogFile;
};
