/*
 * Imports the Spam table from a workbook. ImportSpamTable asks for a file and reads its first
 * sheet into a SheetContent. SpamValuesFromSheet turns that into values, and ReplaceSpamTable
 * deletes and reinserts them inside one DbTransaction.
 */
#include "spreadsheet/spamimport.h"

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/FrmSending.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/windowprocs.h"
#include "spreadsheet/ReadWorkbookToGrid.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

QStringList SpamValuesFromSheet(const SheetContent& sheet) {
    QStringList values;
    // Row 0 is the title row and is skipped.
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        // Joining the row with tabs lets GetTabField pick cells by position; 2 and 3 give the
        // third and fourth cell.
        const QString line = sheet.rows[r].join(u'\t');
        values << GetTabField(2, line) << GetTabField(3, line);
    }
    return values;
}

bool ReplaceSpamTable(const QStringList& values, QSqlError* error) {
    DbTransaction txn;
    auto fail = [&](const QSqlQuery& q) {
        if (error) *error = q.lastError();
        return false;
    };
    // Without an active transaction nothing is deleted.
    if (!txn.isActive()) {
        if (error) *error = gDBCon().lastError();
        return false;
    }
    QSqlQuery del(gDBCon());
    if (!del.exec(u"DELETE FROM Spam"_s)) return fail(del);
    QSqlQuery ins(gDBCon());
    if (!ins.prepare(u"INSERT INTO Spam (SpamNumber) VALUES (?)"_s)) return fail(ins);
    for (const QString& v : values) {
        ins.bindValue(0, v);
        if (!ins.exec()) return fail(ins);
    }
    if (!txn.commit()) {
        if (error) *error = gDBCon().lastError();
        return false;
    }
    return true;
}

void ImportSpamTable(QWidget* window) {
    QWidget* main = FindForm(u"MDImain"_s);
    if (main) MouseBusy(main);
    const QString path = ChooseOpenFile(window, u"Open File"_s, u"Excel File(*.xls)"_s);
    if (!path.isEmpty()) {
        BusyProgress reading(QString::fromUtf16(kWorkbookReadCaption));
        const SheetContent sheet = ReadWorkbookSheet(path);
        if (sheet.status == SheetStatus::Ok) {
            ReplaceSpamTable(SpamValuesFromSheet(sheet));
        } else {
            // The progress window is closed first so it does not stay over the message.
            reading.Close();
            MsgInfo(WorkbookFailureMessage(sheet.status));
        }
    }
    if (main) MouseNormal(main);
}
