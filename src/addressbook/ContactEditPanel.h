#pragma once
// The contact edit panel: one contact of the address book shown and typed
// over tabbed pages (basic data; personal data; company data; and, in the
// window with user-defined fields, a fourth page the window fills). The
// registration windows carry it, and the detail windows reuse it.
//
// The panel holds the window state of the contact it shows: CurContactID,
// the ID of the loaded contact ("" when none), and CurFolderID, the ID of the
// folder the next save stores the contact in (set by a load, by a folder
// chosen in the window's tree through SetFolder, and by a folder name typed
// into Txtgroup). Its rules over texts live in addressbook/contactform.h;
// Input() hands the boxes to SaveContact (addressbook/contactstore.h).
//
// Boxes (objectNames as the members): page 0 Txtname, Txtphone1, Cmbsex,
// txtHandPhone, Txtphone2, Txtgroup, Txtemail; page 1 Mskbirthday, Cmblunar,
// Cmbwedding, mskweddingday, mskPost with cmdPost, Txthomepage, txtAddress;
// page 2 Txtoffname, Txtoffpart, Txtoffposi, Mskoffpost with cmdOffPost,
// Txtfax, Txtoffaddress, Txtmemo1, Txtmemo2. Masks are QLineEdits with
// input masks; their value is displayText() ("____-__-__" when empty, which
// the save stores as ""). A stored value a mask cannot take ("12345" as a
// post code, "2007-4-17" as a date) shows as it stands (ShowInMask).

#include "addressbook/contactform.h"
#include "addressbook/contactstore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Ui {
class ContactEditPanel;
}

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class UserFieldSlots;

// A tab face over a page: the selected face (light, bold) or the
// unselected one; a left click on it reports clicked(index).
class TabFace : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
public:
    TabFace(int index, const QString& title, QWidget* parent = nullptr);

    int index() const { return m_index; }
    QString title() const { return m_title; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    QString m_title;
    bool m_selected = false;
    bool m_down = false;
};

class ContactEditPanel : public QWidget {
    Q_OBJECT
public:
    // The panel of a window of Variant: three pages, and in UserField a
    // fourth, empty page "사용자 정의 정보" (Picture1[3]) for the window's
    // user-defined fields. Page 0 is shown, no tab face selected.
    explicit ContactEditPanel(RegistVariant variant, QWidget* parent = nullptr);
    // The panel of a detail window: the same boxes laid out on the window's
    // own page of ten rows. DetailEdit (variant UserField): a second page
    // "사용자 정의 정보" for the slots, tab faces over both; Txtgroup is
    // read-only (set by the tree and the load); only Enter and Esc in
    // Cmbwedding switch mskweddingday. DetailView (variant Plain): one page,
    // every box disabled and the text boxes read-only; only the load acts,
    // laying out the telephone numbers as ShownTelephone does.
    ContactEditPanel(PanelPolicy policy, QWidget* parent);
    ~ContactEditPanel() override;

    RegistVariant variant() const { return m_variant; }
    PanelPolicy policy() const { return m_policy; }

    // Tabs: face i over page i.
    QList<TabFace*> Picture2;
    QStackedWidget* pages;
    QList<QWidget*> Picture1;

    QLineEdit* Txtname;
    QLineEdit* Txtphone1;
    QComboBox* Cmbsex;
    QLineEdit* txtHandPhone;
    QLineEdit* Txtphone2;
    QLineEdit* Txtgroup;
    QLineEdit* Txtemail;
    QLineEdit* Mskbirthday;
    QComboBox* Cmblunar;
    QComboBox* Cmbwedding;
    QLineEdit* mskweddingday;
    QLineEdit* mskPost;
    QPushButton* cmdPost;
    QLineEdit* Txthomepage;
    QLineEdit* txtAddress;
    QLineEdit* Txtoffname;
    QLineEdit* Txtoffpart;
    QLineEdit* Txtoffposi;
    QLineEdit* Mskoffpost;
    QPushButton* cmdOffPost;
    QLineEdit* Txtfax;
    QLineEdit* Txtoffaddress;
    QPlainTextEdit* Txtmemo1;
    QPlainTextEdit* Txtmemo2;

    // The loaded contact's ID ("" for none) and the folder of the next save.
    QString CurContactID;
    QString CurFolderID;

    // The search-column combo of the window's contact list, which FillCombos
    // fills and ClearFields resets with the panel; none by default.
    void setSearchList(QComboBox* list) { m_searchList = list; }
    // The user-defined fields on the fourth page, which ClearFields empties
    // and LoadContact fills; none by default.
    void setUserFieldSlots(UserFieldSlots* slotsOfFields) { m_userFields = slotsOfFields; }
    // The captions of the search columns of this variant.
    static QStringList SearchCaptions(RegistVariant variant);

    // The tab click: Index's face selected and its page shown, every other
    // face unselected. The focus does not move.
    void Picture2_Click(int index);
    // The selected tab, -1 while none is (the plain window's start).
    int SelectedTab() const;

    // Combo lists: sex, marriage, calendar and the search columns, entry 0
    // chosen in each.
    void FillCombos();
    // Empties the panel for a new contact: boxes empty, masks cleared, sex
    // empty, "미혼", "양력", the search combo's first caption, no contact ID.
    // Txtgroup and CurFolderID stay: the next contact goes where the last one
    // went. DetailEdit shows "여자" and puts back the folder last chosen in
    // the tree (Txtgroup empty when none was); DetailView
    // shows the user's root folder in Txtgroup and CurFolderID.
    void ClearFields();
    // Loads the user's contact CurContactID (read as a number) into the
    // panel. Nothing changes when there is no such contact. The caller
    // clears first.
    void LoadContact();
    // LoadContact when CurContactID, trimmed, is not empty.
    void LoadContactIfAny();
    // The loaded row (set by LoadContact, reset by ClearFields).
    const std::optional<ContactRow>& LoadedRow() const { return m_loaded; }

    // The folder chosen in the window's tree: Txtgroup shows Name and the
    // next save goes into Id. A folder set so is not looked up again when
    // the user leaves Txtgroup without editing it.
    void SetFolder(int id, const QString& name);
    // The folder lookup of Txtgroup: when the user edited it since the
    // program last set it, the user's folder of that name (the lowest ID
    // among namesakes) becomes CurFolderID; none gives "그룹이 존재하지
    // 않습니다." and CurFolderID stays. False when that message was shown.
    bool Txtgroup_LostFocus();

    // The panel's texts for a save. A mask showing a stored value it could
    // not take (ShowsUnmaskedText), left alone since the load, hands that
    // value back as it stands; any other mask what it shows. The boxes,
    // masks and combos the user has not edited since the load (nor the
    // program changed, as the post-code lookup does the address) are named
    // with the loaded contact, so that 수정 writes their columns as stored.
    // The focus passing through a box or combo is no edit: only a typed key
    // or an entry chosen from a combo's list (or stepped to with a key) is.
    ContactInput Input() const;

    // What a save's result shows: a refusal's message (then the focus in the
    // name or mobile box it names), a failure's message ("저장에 오류가
    // 발생되었습니다!", for a delete "자료가 삭제중 오류가 발생되었습니다."),
    // after the database's message when the field definitions were unread.
    // True when the window goes on to refresh: the save was done, or a
    // delete failed.
    bool ReportSave(const SaveResult& result, ContactSaveMode mode);

    // Leave checks of this Part's boxes (also run by the action buttons
    // through PassLeaveCheck). False when refused: message shown, focus back.
    bool CheckPhoneLength(QLineEdit* box, int shortest);
    bool CheckDate(QLineEdit* mask);
    // Box brought before the user: the page holding it shown (its tab
    // selected) and, when it can take it, the focus in it.
    void ShowBox(QWidget* box);

signals:
    // A tab was clicked (for the window: the click resets IdleCount).
    void tabClicked(int index);

private:
    ContactEditPanel(RegistVariant variant, PanelPolicy policy, QWidget* parent);
    void layOutDetailPages();
    void bindFields();
    void bindDetailFields();
    void setTabOrders();
    ContactInput::Mask maskValue(QLineEdit* mask) const;
    // The boxes and combos a load fills from a column of the contact.
    std::vector<std::pair<QWidget*, QVariant ContactRow::*>> loadedBoxes() const;
    // True when Box still shows what the load put there and the user has
    // not edited it meanwhile.
    bool leftAsLoaded(const QWidget* box) const;

    std::unique_ptr<Ui::ContactEditPanel> ui;
    RegistVariant m_variant;
    PanelPolicy m_policy;
    QComboBox* m_searchList = nullptr;
    UserFieldSlots* m_userFields = nullptr;
    std::optional<ContactRow> m_loaded;
    // What each of loadedBoxes() showed right after the load.
    QHash<const QWidget*, QString> m_shownAtLoad;
    // The combos the user has chosen an entry in or typed into since the
    // last clear or load.
    QSet<const QWidget*> m_editedCombos;
    bool m_groupEdited = false;
    // The folder last chosen through SetFolder: ID and name.
    std::optional<std::pair<int, QString>> m_treeFolder;
};
