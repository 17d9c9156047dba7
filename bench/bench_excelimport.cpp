// Address import at size, against its baseline in the same run: registering
// 5,000 checked rows with two own fields from the window (mobile check, the
// question over the rows an earlier run stored, row reading, dates, one
// savepoint per row, transactions of a few hundred rows, the progress
// window) against inserting the same contact rows (every column bound) and
// field-value rows with two prepared statements in one transaction.
// The database is a copy of the built program folder's, in a temporary folder.

#include "benchsupport.h"

#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "server/globals.h"
#include "shell/database.h"
#include "spreadsheet/frmExcelAdd.h"
#include "spreadsheet/mappingrow.h"

#include <QApplication>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRows = 5000;
constexpr int kRootFolder = 1;

// The program folder with the user's root folder and two own fields (a
// date, a text).
class ImportHome : public BenchHome {
public:
    ImportHome() {
        gUserID = u"bench"_s;
        QSqlQuery q(gDBCon());
        m_seeded =
            BenchHome::ok() &&
            q.exec(
                u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) VALUES (1, 0, 1, 0, 'bench', 'bench')"_s) &&
            q.exec(
                u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('bench', '기념일', 2)"_s) &&
            q.exec(u"INSERT INTO tblFreeField (USER_ID, FieldName, DataType) VALUES ('bench', '취미', 3)"_s);
    }
    bool ok() const { return m_seeded; }

private:
    bool m_seeded = false;
};

struct Contact {
    QString name;
    QString mobile;
    QString day;
    QString hobby;
};

QList<Contact> Contacts() {
    QList<Contact> contacts;
    for (int i = 0; i < kRows; ++i)
        contacts.append(
            {u"이름"_s + QString::number(i), u"010-%1-%2"_s.arg(1000 + i % 9000).arg(1000 + i % 7919),
             u"2024-01-%1"_s.arg(1 + i % 28, 2, 10, QChar(u'0')), u"취미"_s + QString::number(i % 13)});
    return contacts;
}

void ClearContacts() {
    QSqlQuery q(gDBCon());
    q.exec(u"DELETE FROM tblMyMdb WHERE Layer = 0"_s);
    q.exec(u"DELETE FROM tblFieldValue"_s);
}

int StoredContacts() {
    QSqlQuery q(gDBCon());
    return q.exec(
               u"SELECT COUNT(*) FROM tblMyMdb m JOIN tblFieldValue f ON f.ID = m.ID WHERE m.Layer = 0"_s) &&
                   q.next()
               ? q.value(0).toInt()
               : -1;
}

void BM_RegisterFromWindow(benchmark::State& state) {
    ImportHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    // From the second run on the rows are the window's own: its question is
    // answered yes, so each run stores them all again.
    const MsgBoxPresenter previous = SetMsgBoxPresenter([](const MsgBoxRequest& r) {
        return r.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
    });
    auto* window = Form<frmExcelAdd>();
    FlexGrid* grid = window->FG;
    const QList<Contact> contacts = Contacts();
    grid->SetRows(2 + kRows);
    for (int i = 0; i < kRows; ++i) {
        grid->SetTextMatrix(2 + i, 1, contacts[i].name);
        grid->SetTextMatrix(2 + i, 2, contacts[i].mobile);
        grid->SetTextMatrix(2 + i, 20, contacts[i].day);
        grid->SetTextMatrix(2 + i, 21, contacts[i].hobby);
    }
    QStringList identity;
    for (int c = 1; c < grid->Cols(); ++c)
        identity << QString::number(c);
    window->Mapping()->SetMappingCells(identity);
    for (auto _ : state) {
        state.PauseTiming();
        ClearContacts();
        for (int i = 0; i < kRows; ++i)
            grid->SetCellChecked(2 + i, 0, FlexGrid::Checked);
        state.ResumeTiming();
        window->pctInput_Release();
        if (StoredContacts() != kRows) return state.SkipWithError("the rows were not registered");
    }
    UnloadForm(window);
    SetMsgBoxPresenter(previous);
}

void BM_TwoPreparedInOneTransaction(benchmark::State& state) {
    ImportHome home;
    if (!home.ok()) return state.SkipWithError("no database");
    const QList<Contact> contacts = Contacts();
    for (auto _ : state) {
        state.PauseTiming();
        ClearContacts();
        state.ResumeTiming();
        {
            DbTransaction txn;
            QSqlQuery contact(gDBCon());
            contact.prepare(
                u"INSERT INTO tblMyMdb (pID, Layer, Lavel, Name, HandPhone, Phone1, Phone2, Post, Address, "
                u"Sex, "
                "BirthDay, Lunar, WeddingDay, Wedding, Email, HomePage, namekey, offname, offpost, "
                "offaddress, "
                "offPart, offPosition, fax, T_memo1, T_memo2, User_ID, chkUserField) "
                "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?)"_s);
            QSqlQuery values(gDBCon());
            values.prepare(u"INSERT INTO tblFieldValue (ID, field0, field1) VALUES (?, ?, ?)"_s);
            const QString empty;
            const QString user = u"bench"_s;
            for (const Contact& c : contacts) {
                // Every column bound, as a plain insert of these rows binds them.
                const QVariantList row = {kRootFolder, 1,     c.name, c.mobile, empty, empty, empty, empty,
                                          0,           empty, 0,      empty,    0,     empty, empty, 8,
                                          empty,       empty, empty,  empty,    empty, empty, user,  1};
                for (int i = 0; i < row.size(); ++i)
                    contact.bindValue(i, row[i]);
                contact.exec();
                values.bindValue(0, contact.lastInsertId());
                values.bindValue(1, c.day);
                values.bindValue(2, c.hobby);
                values.exec();
            }
            txn.commit();
        }
        if (StoredContacts() != kRows) return state.SkipWithError("the rows were not inserted");
    }
}

BENCHMARK(BM_RegisterFromWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPreparedInOneTransaction)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
