/*
 * Reads an .xlsx back in a separate python3 process. The embedded script lists the sheet names,
 * resolves shared-string indices and prints the first sheet's cells as JSON. ReadWorkbook parses
 * that JSON, and WorkbookText looks cells up in the result.
 */
#include "workbookcells.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only sheet1.xml is read. Each cell keeps its type ('n' when the attribute is absent) and its
// value text, or null without a value; type 's' is replaced by the joined text runs of that shared
// string.
const char* kReader = R"PY(
import json, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
wb = ET.fromstring(z.read('xl/workbook.xml'))
sheets = [s.get('name') for s in wb.find('m:sheets', ns)]
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
cells = {}
for c in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    t = c.get('t', 'n')
    v = c.find('m:v', ns)
    text = None if v is None else v.text
    if t == 's' and text is not None:
        text = shared[int(text)]
    cells[c.get('r')] = [t, text]
print(json.dumps({'sheets': sheets, 'cells': cells}, ensure_ascii=False))
)PY";

} // namespace

QJsonObject ReadWorkbook(const QString& path) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kReader), path});
    // A run longer than 30 seconds or a nonzero exit gives an empty object, with the script's
    // stderr logged.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QString WorkbookText(const QJsonObject& book, const QString& ref) {
    // A missing ref yields an empty array and so a null string; index 1 is the text, where a JSON
    // null also becomes a null string.
    const QJsonArray cell = book.value("cells"_L1).toObject().value(ref).toArray();
    return cell.isEmpty() ? QString() : cell.at(1).toString();
}
