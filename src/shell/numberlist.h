#pragma once
// A list of numbers bound to a statement as one value.

#include <QString>

// The numbers as one JSON array ("[1,2,3]"), bound as a single value that a
// statement reads as "IN (SELECT value FROM json_each(?))": one statement
// over any number of rows, its text the same whatever their number.
template <typename Numbers> QString JsonNumberList(const Numbers& numbers) {
    QString list(u'[');
    list.reserve(qsizetype(numbers.size()) * 8 + 2);
    for (const auto n : numbers) {
        if (list.size() > 1) list += u',';
        list += QString::number(n);
    }
    return list + u']';
}
