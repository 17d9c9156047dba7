#include "platform/inifile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// One line of the file: its bytes without the line end, and the end itself
// ("\r\n", "\n" or nothing for a last line without one).
struct Line {
    QByteArray text;
    QByteArray end;
};

QList<Line> SplitLines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            lines.append({data.mid(start), QByteArray()});
            break;
        }
        const bool cr = nl > start && data.at(nl - 1) == '\r';
        const qsizetype textEnd = cr ? nl - 1 : nl;
        lines.append({data.mid(start, textEnd - start), cr ? "\r\n"_ba : "\n"_ba});
        start = nl + 1;
    }
    return lines;
}

char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Names compare without regard to ASCII case; every other character as it is.
bool SameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a.at(i).unicode()) != FoldAscii(b.at(i).unicode())) return false;
    }
    return true;
}

enum class Kind { Other, Section, Entry };

// What one line is: a section header (name), an entry (name and raw value),
// or anything else (blank, comment, a line without "=").
struct Parsed {
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

Parsed ParseLine(const QByteArray& bytes) {
    Parsed p;
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (line.isEmpty() || line.startsWith(u';')) return p;
    if (line.startsWith(u'[')) {
        qsizetype close = line.indexOf(u']');
        if (close < 0) close = line.size();
        p.kind = Kind::Section;
        p.name = line.mid(1, close - 1).trimmed();
        return p;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) return p;
    p.kind = Kind::Entry;
    p.name = line.left(eq).trimmed();
    p.value = line.mid(eq + 1).trimmed();
    return p;
}

QString Unquote(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

QByteArray ReadWithoutBom(const QString& fileName, bool* hadBom = nullptr) {
    QFile f(fileName);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly)) data = f.readAll();
    const bool bom = data.startsWith(kBom);
    if (bom) data.remove(0, kBom.size());
    if (hadBom) *hadBom = bom;
    return data;
}

bool HasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

QString GetIniValue(const QString& fileName, const QString& section, const QString& key) {
    if (section.isEmpty() || key.isEmpty()) return QString();
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    bool inSection = false;
    bool sectionSeen = false;
    for (const Line& line : SplitLines(ReadWithoutBom(fileName))) {
        const Parsed p = ParseLine(line.text);
        if (p.kind == Kind::Section) {
            // Only the first section of that name is read.
            if (sectionSeen) return QString();
            inSection = SameName(p.name, wantSection);
            sectionSeen = inSection;
        } else if (p.kind == Kind::Entry && inSection && SameName(p.name, wantKey)) {
            return Unquote(p.value);
        }
    }
    return QString();
}

bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    if (wantSection.isEmpty() || wantKey.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || wantKey.contains(u'=') || wantSection.contains(u']'))
        return fail(u"the name or value cannot be written as one line"_s);
    // Whoever runs the program (an administrator too) keeps off a file made
    // read-only: its mode grants no one a write. (WriteUser is not a mode
    // bit: it says whether this user may write, which an administrator may.)
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (QFile::exists(fileName) && !(QFile::permissions(fileName) & kAnyWrite))
        return fail(u"the file is read-only"_s);

    bool hadBom = false;
    QList<Line> lines = SplitLines(ReadWithoutBom(fileName, &hadBom));
    // New lines end as the file's first line does; a new file uses LF.
    const QByteArray eol = (!lines.isEmpty() && lines.first().end == "\r\n") ? "\r\n"_ba : "\n"_ba;
    const QByteArray entry = (wantKey + u"="_s + value).toUtf8();

    qsizetype sectionAt = -1;  // header line of the first matching section
    qsizetype lastFilled = -1; // last non-blank line of that section
    qsizetype keyAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = ParseLine(lines.at(i).text);
        if (p.kind == Kind::Section) {
            if (sectionAt >= 0) break;
            if (SameName(p.name, wantSection)) sectionAt = lastFilled = i;
            continue;
        }
        if (sectionAt < 0) continue;
        if (!lines.at(i).text.trimmed().isEmpty()) lastFilled = i;
        if (p.kind == Kind::Entry && SameName(p.name, wantKey)) {
            keyAt = i;
            break;
        }
    }

    if (keyAt >= 0) {
        // Only the value changes: the key as written and its blanks stay.
        QByteArray& text = lines[keyAt].text;
        text = text.left(text.indexOf('=') + 1) + value.toUtf8();
    } else if (sectionAt >= 0) {
        // The line it follows may have been the file's last, without an end.
        if (lines.at(lastFilled).end.isEmpty()) lines[lastFilled].end = eol;
        lines.insert(lastFilled + 1, {entry, eol});
    } else {
        if (!lines.isEmpty() && lines.last().end.isEmpty()) lines.last().end = eol;
        lines.append({(u"["_s + wantSection + u"]"_s).toUtf8(), eol});
        lines.append({entry, eol});
    }

    QByteArray out;
    if (hadBom) out += kBom;
    for (const Line& line : lines)
        out += line.text + line.end;

    QSaveFile f(fileName);
    // Unbuffered, each write reaches the file at once: a short one is known,
    // with its reason, before the commit could put a cut file in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(f.errorString());
    for (qsizetype done = 0; done < out.size();) {
        const qint64 written = f.write(out.constData() + done, out.size() - done);
        if (written <= 0) {
            const QString why = f.errorString();
            f.cancelWriting();
            return fail(why);
        }
        done += written;
    }
    if (!f.commit()) return fail(f.errorString());
    return true;
}
