#pragma once
// The accounts and notices the local server answers from, read from a JSON
// file (localserver/demo.json by default):
//
//   { "accounts": [ { "id": "demo", "password": "demo1234", "grade": 2,
//                     "cashFlag": true, "unitPrice": 20,
//                     "balances": [1234500, 0, 5000], "idleMinutes": 30,
//                     "homePage": "localhost/",
//                     "banners": [ { "url": "localhost/b1.html", "minutes": 3 } ],
//                     "payments": [ { "time": "2024-03-01 10:00:00",
//                                     "description": "카드 충전", "charged": 100000,
//                                     "used": 0, "remaining": 100000 } ],
//                     "statistics": [ { "day": "2024-03-01", "total": 120, "error": 3,
//                                       "cancel": 1, "sent": 110 } ] } ],
//     "notices":  [ { "number": 1, "title": "...", "body": "..." } ],
//     "failingNumbers": [ "01099990000" ] }
//
// Every number must fit its field of the login reply; a file that breaks a
// rule is refused as a whole, with the reason.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct DemoBanner {
    QString url; // without "http://", at most 60 bytes
    int minutes = 0;
};

// One movement of an account's cash; amounts in tenths.
struct DemoPayment {
    QString time;        // "yyyy-MM-dd hh:mm:ss"
    QString description; // at most 40 bytes
    qint64 charged = 0;
    qint64 used = 0;
    qint64 remaining = 0;
};

// The figures of one day of an account's sendings.
struct DemoStat {
    QString day; // "yyyy-MM-dd"
    qint64 total = 0;
    qint64 error = 0;
    qint64 cancel = 0;
    qint64 sent = 0;
};

struct DemoAccount {
    QString id;       // at most 8 bytes
    QString password; // at most 8 bytes
    int grade = 1;
    bool cashFlag = false;
    qint64 unitPrice = 0;
    qint64 balances[3] = {0, 0, 0};
    int idleMinutes = 0;
    QString homePage; // without "http://", at most 60 bytes
    QList<DemoBanner> banners;
    QList<DemoPayment> payments; // optional
    QList<DemoStat> statistics;  // optional, any order, one per day
};

struct DemoNotice {
    qint64 number = 0; // 1 to 9999999999, each once
    QString title;     // at most 2,000 bytes: one piece
    QString body;
};

struct DemoData {
    QList<DemoAccount> accounts;
    QList<DemoNotice> notices; // sorted by number
    // Recipient numbers (digits only) to which every delivery fails;
    // optional.
    QStringList failingNumbers;

    // The account of an ID, compared without regard to ASCII case; null when
    // there is none.
    const DemoAccount* account(const QString& id) const;
    // The highest notice number, 0 without notices.
    qint64 noticeMax() const;
};

// Reads FileName; on failure returns false with the reason in Error.
bool LoadDemoData(const QString& fileName, DemoData* data, QString* error);
