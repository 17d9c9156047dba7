#pragma once
// A fresh program folder for one test: tessaro.ini, Database/MyMdb.db copied
// from the built template, and an empty log/. While it lives, gAppPath and
// gLogFile point into it; the destructor closes the database, restores both and
// removes the folder.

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

    QString path() const { return m_dir.path(); }
    QString iniFile() const;
    QString databaseFile() const;
    QString logDir() const;

private:
    QTemporaryDir m_dir;
    QString m_savedAppPath;
    QString m_savedLogFile;
};
