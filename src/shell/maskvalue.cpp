#include "shell/maskvalue.h"

bool IsMaskPlaceholder(const QString& text) {
    bool blank = false;
    for (QChar c : text) {
        if (c == u'_')
            blank = true;
        else if (c != u'-' && c != u':' && c != u' ')
            return false;
    }
    return blank;
}

QString MaskedValueText(const QString& text) {
    return IsMaskPlaceholder(text) ? QString() : text;
}
