#pragma once
// The local server's message library: a small built-in set of templates,
// two emoticon lists ("B" and "N") and two groups of subjects, with the
// answers to the library requests.
//
// CTQ: CTR with the IDs of list "B", then those of list "N".
// CFQ: the items asked for that the library holds, as CFR parts of at most
//   four items each; the last part is marked "E" (one empty part when none is
//   held).
// GRQ: GRR with every group. SUQ: SUR with the subjects of the group asked
//   for (none for an unknown group).

#include <QByteArray>
#include <QList>
#include <QString>

class LocalServer;
class Session;

struct LibraryTemplate {
    char list;       // 'B' or 'N'
    QByteArray id;   // 10 ASCII characters
    int group;       // 2 digits
    int subject;     // 2 digits
    QString title;   // at most 40 bytes in code page 949
    QString content; // at most 80 bytes
};

struct LibraryHeading {
    int group;
    int subject; // 0 for the group itself
    QString name;
};

class TemplateService {
public:
    explicit TemplateService(LocalServer* server);

    static const QList<LibraryTemplate>& Templates();
    static const QList<LibraryHeading>& Headings();

    // Items per CFR part.
    static constexpr int kItemsPerPart = 4;

private:
    static void catalogue(Session& session, const QByteArray& frame);
    static void contents(Session& session, const QByteArray& frame);
    static void groups(Session& session, const QByteArray& frame);
    static void subjects(Session& session, const QByteArray& frame);
};
