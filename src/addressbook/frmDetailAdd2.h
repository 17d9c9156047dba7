#pragma once
// "주소록 상세 조회" with the user-defined fields: the detail window in which
// the user lists contacts, looks at one, registers the panel as a new
// contact, saves changes to it, deletes it or the ticked rows, and keeps the
// folders through the tree's menu (see addressbook/frmDetailAdd.h).
//
// The grid has one column per user-defined field after its five fixed ones;
// the panel has a second page with the first seven fields. 등록, 수정 and
// 삭제 ask, put the save mode into SaveMode and run the save
// (addressbook/ContactEditActions.h); after an insert or a delete the tree,
// the list and the composer's tree are redrawn and the panel emptied; after
// a change the contact stays in the panel and only its row's user-field
// cells are rewritten with what was stored.

#include "addressbook/contactstore.h"
#include "addressbook/frmDetailAdd.h"

class ContactEditActions;
class GroupFolderPopup;
class UserFieldSlots;

class frmDetailAdd2 : public frmDetailAdd {
    Q_OBJECT
public:
    explicit frmDetailAdd2(QWidget* parent = nullptr);
    ~frmDetailAdd2() override;

    GroupFolderPopup* popup; // popGroup of TV
    UserFieldSlots* userFields;
    PictureButton* pctSelectDel;
    PictureButton* pctWebRegist; // the upload of the listed contacts to the web site
    PictureButton* pctInput;
    PictureButton* pctChange;
    PictureButton* pctDelete;
    PictureButton* pctCancel;

    // The action buttons' save, with its save mode SaveMode.
    ContactEditActions* actions = nullptr;

    // A tab click: IdleCount 0, then the panel's page.
    void Picture2_Click(int index);
    void pctInput_Release();
    void pctChange_Release();
    void pctDelete_Release();
    void pctCancel_Release();
    // "선택삭제": deletes the ticked contacts after one question; whatever the
    // answer, the search is listed again and the panel emptied.
    void pctSelectDel_Release();
    // The save of SaveMode, its message and the refresh.
    void SaveContact();
    // Uploads every listed contact to the service's web address book.
    void pctWebRegist_Release();
    bool IsUploading() const { return m_uploading; }

protected:
    // A press on the window's own surface chooses every folder again.
    void mousePressEvent(QMouseEvent* event) override;
    // Never unloaded in the middle of an upload.
    void closeEvent(QCloseEvent* event) override;

private:
    void rewriteContactRow(int id);
    // True while an upload runs: the window refuses to close.
    bool m_uploading = false;
};
