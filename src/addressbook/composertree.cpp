#include "addressbook/composertree.h"

#include "shell/foldertree.h"
#include "shell/windowprocs.h"

#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

void RefreshSmsComposerTree() {
    QWidget* composer = FindForm(u"frmSMSSend"_s);
    if (!composer || !composer->isVisible()) return;
    // The composer's tree is its recipient picker's TV.
    if (auto* tree = composer->findChild<QTreeWidget*>(u"TV"_s)) ShowFolderTree(tree);
}
