/*
 * Builds the add-folder prompt entirely from NamePrompt, with an empty third argument.
 */
#include "shell/FrmAddFolder.h"

using namespace Qt::Literals::StringLiterals;

FrmAddFolder::FrmAddFolder(QWidget* parent)
    : NamePrompt(u"FrmAddFolder"_s, u"추가할 그룹이름을 넣으세요"_s, QString(), parent) {}
