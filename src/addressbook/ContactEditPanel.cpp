#include "addressbook/ContactEditPanel.h"

#include "addressbook/UserFieldSlots.h"
#include "addressbook/detaillist.h"
#include "ui_ContactEditPanel.h"

#include "addressbook/frmPost.h"
#include "platform/datebox.h"
#include "platform/msgbox.h"
#include "platform/units.h"
#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/fieldinput.h"
#include "shell/lookups.h"
#include "shell/maskvalue.h"
#include "shell/telephone.h"
#include "spreadsheet/vbtext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <qdrawutil.h>

#include <functional>
#include <initializer_list>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char16_t* kTabTitles[] = {u"기본 등록 사항", u"인적 등록 사항", u"회사 등록 사항",
                                          u"사용자 정의 정보"};
constexpr const char16_t* kDetailTabTitles[] = {u"기본 정보", u"사용자 정의 정보"};

// Passes the keys of a widget to a handler before the widget's own filters
// (it is installed after them); the handler never consumes the key.
class KeyWatcher : public QObject {
public:
    KeyWatcher(QObject* parent, std::function<void(int)> onKey)
        : QObject(parent), m_onKey(std::move(onKey)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) m_onKey(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    std::function<void(int)> m_onKey;
};

// One cell of the detail windows' page: a caption and its input (an input
// with a "..." button beside it, or two memos side by side), spanning Span
// caption-and-input columns.
struct DetailCell {
    const char16_t* caption;
    QWidget* input;
    QWidget* beside = nullptr;
    int span = 1;
};

// Shortest accepted telephone texts, dashes included.
constexpr int kShortestPhone = 11;
constexpr int kShortestMobile = 12;
// The most characters, dashes included, typed into the number boxes, alike in
// every window that edits a contact: a mobile number's eleven digits, a
// telephone's fifteen, a fax's sixteen. A longer number stored before is
// shown and saved as it stands.
constexpr int kLongestMobile = 13;
constexpr int kLongestPhone = 17;
constexpr int kLongestFax = 18;

void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// The text a box, memo or combo shows.
QString ShownText(const QWidget* box) {
    if (auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->displayText(); // a mask's blanks too
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
    return {};
}

// Shows Text in an editable combo with the entry of that text selected (none
// when no entry has it). A combo whose selection differs from its text takes
// the entry the text names when the focus leaves it and reports that as the
// user's choice (activated): the focus passing through would pick the entry,
// and the selection another contact left there would decide what is stored.
void ShowInCombo(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

// Whether the user has edited a box or memo since the program last set its
// text (the panel keeps its combos' own marks).
bool EditedByUser(const QWidget* box) {
    if (auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->isModified();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(box)) return memo->document()->isModified();
    return true;
}

// Puts the focus back into a box its leave check refused.
void FocusBack(QWidget* box) {
    if (box->window()->isVisible() && box->isVisible()) box->setFocus(Qt::OtherFocusReason);
}

} // namespace

// ---- tab faces -------------------------------------------------------------------

TabFace::TabFace(int index, const QString& title, QWidget* parent)
    : QWidget(parent), m_index(index), m_title(title) {
    setObjectName(u"Picture2_%1"_s.arg(index));
    setFocusPolicy(Qt::NoFocus);
}

void TabFace::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    update();
}

QSize TabFace::sizeHint() const {
    // The faces are 133 x 24 pixels.
    return QSize(133, 24);
}

QSize TabFace::minimumSizeHint() const {
    // Never squeezed out of sight by the list above the panel: the title whole.
    return QSize(fontMetrics().horizontalAdvance(m_title) + 8, 24);
}

void TabFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Selected: light blue; unselected: grey.
    painter.fillRect(rect(), m_selected ? QColor(0xCC, 0xE4, 0xFF) : QColor(0xD4, 0xD0, 0xC8));
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    QFont font = painter.font();
    font.setBold(m_selected);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}

void TabFace::mousePressEvent(QMouseEvent* event) {
    m_down = event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton;
    event->accept();
}

void TabFace::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_down && event->button() == Qt::LeftButton;
    m_down = false;
    event->accept();
    if (click) emit clicked(m_index);
}

// ---- the panel ----------------------------------------------------------------------

ContactEditPanel::ContactEditPanel(RegistVariant variant, QWidget* parent)
    : ContactEditPanel(variant, PanelPolicy::Registration, parent) {}

ContactEditPanel::ContactEditPanel(PanelPolicy policy, QWidget* parent)
    : ContactEditPanel(policy == PanelPolicy::DetailEdit ? RegistVariant::UserField : RegistVariant::Plain,
                       policy, parent) {}

ContactEditPanel::ContactEditPanel(RegistVariant variant, PanelPolicy policy, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ContactEditPanel>()), m_variant(variant), m_policy(policy) {
    ui->setupUi(this);
    setObjectName(u"ContactEditPanel"_s);
    pages = ui->pages;
    Txtname = ui->Txtname;
    Txtphone1 = ui->Txtphone1;
    Cmbsex = ui->Cmbsex;
    txtHandPhone = ui->txtHandPhone;
    Txtphone2 = ui->Txtphone2;
    Txtgroup = ui->Txtgroup;
    Txtemail = ui->Txtemail;
    Mskbirthday = ui->Mskbirthday;
    Cmblunar = ui->Cmblunar;
    Cmbwedding = ui->Cmbwedding;
    mskweddingday = ui->mskweddingday;
    mskPost = ui->mskPost;
    cmdPost = ui->cmdPost;
    Txthomepage = ui->Txthomepage;
    txtAddress = ui->txtAddress;
    Txtoffname = ui->Txtoffname;
    Txtoffpart = ui->Txtoffpart;
    Txtoffposi = ui->Txtoffposi;
    Mskoffpost = ui->Mskoffpost;
    cmdOffPost = ui->cmdOffPost;
    Txtfax = ui->Txtfax;
    Txtoffaddress = ui->Txtoffaddress;
    Txtmemo1 = ui->Txtmemo1;
    Txtmemo2 = ui->Txtmemo2;

    Picture1 = {ui->Picture1_0, ui->Picture1_1, ui->Picture1_2};
    if (policy != PanelPolicy::Registration) {
        layOutDetailPages();
    } else if (variant == RegistVariant::UserField) {
        auto* page = new QWidget(pages);
        page->setObjectName(u"Picture1_3"_s);
        pages->addWidget(page);
        Picture1.append(page);
    }
    // The read-only window shows its one page without tabs.
    const int faces = policy == PanelPolicy::DetailView ? 0 : int(Picture1.size());
    ui->tabFaces->setVisible(faces > 0);
    for (int i = 0; i < faces; ++i) {
        const char16_t* title = policy == PanelPolicy::DetailEdit ? kDetailTabTitles[i] : kTabTitles[i];
        auto* face = new TabFace(i, QString::fromUtf16(title), ui->tabFaces);
        ui->tabFacesLayout->addWidget(face);
        Picture2.append(face);
        connect(face, &TabFace::clicked, this, [this](int index) {
            Picture2_Click(index);
            emit tabClicked(index);
        });
    }
    ui->tabFacesLayout->addStretch();
    pages->setCurrentIndex(0);
    // The boxes take the width; the rows stay at the top of their page.
    for (QWidget* page : std::as_const(Picture1)) {
        if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
            for (int col = 1; col < grid->columnCount(); col += 2)
                grid->setColumnStretch(col, 1);
            grid->setRowStretch(grid->rowCount(), 1);
        }
    }

    // Each post-code button fills its own tab's mask and address box.
    connect(cmdPost, &QPushButton::clicked, this, [this] { RunPostLookup(window(), mskPost, txtAddress); });
    connect(cmdOffPost, &QPushButton::clicked, this,
            [this] { RunPostLookup(window(), Mskoffpost, Txtoffaddress); });

    // The wedding day is typed only for a married contact, whoever set the
    // marriage text; disabling keeps what the mask holds. The detail windows
    // have their own rules (bindDetailFields).
    if (policy == PanelPolicy::Registration) {
        connect(Cmbwedding, &QComboBox::currentTextChanged, this, [this](const QString& text) {
            mskweddingday->setEnabled(text == QStringView(ComboText::kMarried));
        });
    }
    // The post-number boxes sit beside their "..." button in a row that would
    // otherwise squeeze them below the width of "000-000".
    for (QLineEdit* post : {mskPost, Mskoffpost})
        post->setMinimumWidth(post->fontMetrics().horizontalAdvance(QStringLiteral("000-0000")) + 16);
    connect(Txtgroup, &QLineEdit::textEdited, this, [this] { m_groupEdited = true; });
    // An entry chosen from a combo (picked from its list, or stepped to with
    // a key) is the user's edit, the entry it already showed too (여자 where
    // a NULL showed as 여자): it is stored as chosen. The focus passing
    // through is none: the program keeps each combo's selection on the entry
    // its text names (ShowInCombo), so leaving it picks nothing.
    // A key typed into its text is an edit too, also one that leaves the
    // text it showed: the line edit's own mark would not tell, as the inline
    // completion sets the text it completes, which clears the mark.
    for (QComboBox* combo : {Cmbsex, Cmblunar, Cmbwedding}) {
        connect(combo, &QComboBox::activated, this, [this, combo] { m_editedCombos.insert(combo); });
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                    [this, combo] { m_editedCombos.insert(combo); });
    }

    if (policy == PanelPolicy::Registration)
        bindFields();
    else
        bindDetailFields();
    setTabOrders();
}

ContactEditPanel::~ContactEditPanel() = default;

void ContactEditPanel::layOutDetailPages() {
    auto* page = new QWidget(pages);
    page->setObjectName(u"Picture3_0"_s);
    auto* grid = new QGridLayout(page);
    // Ten rows of fields under a list of six rows fit the main window's
    // opening size only set close together.
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);
    const bool view = m_policy == PanelPolicy::DetailView;
    using Row = std::vector<DetailCell>;
    std::vector<Row> rows;
    if (view) {
        rows = {
            {{u"이     름", Txtname}, {u"핸 드 폰", txtHandPhone}, {u"그      룹", Txtgroup}},
            {{u"전화번호1", Txtphone1}, {u"전화번호2", Txtphone2}, {u"이 메 일", Txtemail}},
            {{u"생년월일", Mskbirthday}, {u"음력/양력", Cmblunar}, {u"성      별", Cmbsex}},
            {{u"결혼여부", Cmbwedding}, {u"결혼기념일", mskweddingday}},
            {{u"우편번호", mskPost}, {u"홈페이지", Txthomepage}},
            {{u"주       소", txtAddress, nullptr, 3}},
            {{u"회  사  명", Txtoffname}, {u"부        서", Txtoffpart}, {u"직        위", Txtoffposi}},
            {{u"우편번호", Mskoffpost}, {u"Fax번호", Txtfax}},
            {{u"주       소", Txtoffaddress, nullptr, 3}},
            {{u"메       모", Txtmemo1, Txtmemo2, 3}},
        };
    } else {
        rows = {
            {{u"이름", Txtname}, {u"핸드폰", txtHandPhone}, {u"그룹", Txtgroup}},
            {{u"전화번호1", Txtphone1}, {u"전화번호2", Txtphone2}, {u"성별", Cmbsex}},
            {{u"음/양", Cmblunar}, {u"생년월일", Mskbirthday}, {u"이메일", Txtemail}},
            {{u"결혼", Cmbwedding}, {u"결혼기념일", mskweddingday}},
            {{u"집우편", mskPost, cmdPost}, {u"홈페이지", Txthomepage}},
            {{u"집주소", txtAddress, nullptr, 3}},
            {{u"회사명", Txtoffname}, {u"부서", Txtoffpart}, {u"직위", Txtoffposi}},
            {{u"회사우편", Mskoffpost, cmdOffPost}, {u"FAX", Txtfax}},
            {{u"회사주소", Txtoffaddress, nullptr, 3}},
            {{u"메모1", Txtmemo1}, {u"메모2", Txtmemo2, nullptr, 2}},
        };
    }
    int r = 0;
    for (const Row& row : rows) {
        int col = 0;
        for (const DetailCell& cell : row) {
            auto* caption = new QLabel(QString::fromUtf16(cell.caption), page);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(caption, r, col);
            const int inputSpan = cell.span * 2 - 1;
            if (cell.beside) {
                auto* pair = new QHBoxLayout;
                pair->setContentsMargins(0, 0, 0, 0);
                pair->addWidget(cell.input, cell.beside == cmdPost || cell.beside == cmdOffPost ? 0 : 1);
                pair->addWidget(cell.beside, cell.beside == cmdPost || cell.beside == cmdOffPost ? 0 : 1);
                if (cell.beside == cmdPost || cell.beside == cmdOffPost) pair->addStretch();
                grid->addLayout(pair, r, col + 1, 1, inputSpan);
            } else {
                grid->addWidget(cell.input, r, col + 1, 1, inputSpan);
            }
            col += cell.span * 2;
        }
        ++r;
    }
    // The memos are several lines high.
    for (QPlainTextEdit* memo : {Txtmemo1, Txtmemo2})
        memo->setFixedHeight(TwipsToPixelsY(705));
    // The read-only window has no post-code buttons; they stay hidden on
    // its page.
    if (view) {
        for (QPushButton* button : {cmdPost, cmdOffPost}) {
            button->setParent(page);
            button->hide();
        }
    }
    // The registration pages go; their captions with them.
    for (QWidget* old : std::as_const(Picture1)) {
        pages->removeWidget(old);
        delete old;
    }
    pages->addWidget(page);
    Picture1 = {page};
    if (view) return;
    auto* fields = new QWidget(pages);
    fields->setObjectName(u"Picture3_1"_s);
    pages->addWidget(fields);
    Picture1.append(fields);
}

void ContactEditPanel::bindDetailFields() {
    if (m_policy == PanelPolicy::DetailView) {
        // A viewer: nothing takes the focus, a key or a click; the load lays
        // out the telephone numbers itself (LoadContact). The window exists
        // to read contacts, so the boxes stay enabled (normal text colour)
        // and are read-only; the combo boxes ignore the mouse and the keys.
        for (QLineEdit* box : findChildren<QLineEdit*>()) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
        }
        for (QPlainTextEdit* memo : {Txtmemo1, Txtmemo2}) {
            memo->setReadOnly(true);
            memo->setFocusPolicy(Qt::NoFocus);
        }
        for (QComboBox* combo : {Cmbsex, Cmblunar, Cmbwedding}) {
            combo->setFocusPolicy(Qt::NoFocus);
            combo->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        return;
    }
    const FieldFlags box = FieldFlag::FocusColours | FieldFlag::EnterMoves;
    const FieldFlags hangul = box | FieldFlag::Hangul;
    const FieldFlags latin = box | FieldFlag::Latin;
    const FieldFlags digits = box | FieldFlag::DigitsOnly;
    const auto limit = [](int n) {
        FieldOptions o;
        o.maxLength = n;
        return o;
    };
    BindField(Txtname, hangul, limit(10));
    BindField(txtHandPhone, digits | FieldFlag::MobileNumber, limit(kLongestMobile));
    BindField(Txtgroup, box);
    BindField(Txtphone1, digits | FieldFlag::TelNumber, limit(kLongestPhone));
    BindField(Txtphone2, digits | FieldFlag::TelNumber, limit(kLongestPhone));
    BindField(Txtemail, latin, limit(50));
    BindField(Txthomepage, latin, limit(50));
    BindField(txtAddress, hangul);
    BindField(Txtoffname, hangul, limit(10));
    BindField(Txtoffpart, hangul, limit(10));
    BindField(Txtoffposi, hangul, limit(10));
    BindField(Txtfax, digits | FieldFlag::TelNumber, limit(kLongestFax));
    BindField(Txtoffaddress, hangul, limit(255));
    for (QLineEdit* mask : {mskPost, Mskoffpost, Mskbirthday, mskweddingday})
        BindField(mask, box);
    BindField(Txtmemo1, FieldFlag::FocusColours | FieldFlag::Hangul);
    BindField(Txtmemo2, FieldFlag::FocusColours | FieldFlag::Hangul);
    for (QComboBox* combo : {Cmbsex, Cmblunar, Cmbwedding})
        BindField(combo, FieldFlag::EnterMoves | FieldFlag::FocusedWheel);
    // The folder is the one the tree or the load set: no name is looked up.
    Txtgroup->setReadOnly(true);

    BindLeaveCheck(txtHandPhone, [this] { return CheckPhoneLength(txtHandPhone, kShortestMobile); });
    for (QLineEdit* tel : {Txtphone1, Txtphone2, Txtfax})
        BindLeaveCheck(tel, [this, tel] { return CheckPhoneLength(tel, kShortestPhone); });
    for (QLineEdit* date : {Mskbirthday, mskweddingday}) {
        SetupMaskedDateBox(date);
        BindLeaveCheck(date, [this, date] { return CheckDate(date); });
    }

    // Only Enter and Esc in the marriage list switch the wedding day, before
    // the focus moves on; a choice with the mouse leaves it as it is.
    // The key may reach the list or its text box; switching twice is the same.
    auto* weddingKeys = new KeyWatcher(this, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            mskweddingday->setEnabled(Cmbwedding->currentText() == QStringView(ComboText::kMarried));
    });
    Cmbwedding->installEventFilter(weddingKeys);
    if (Cmbwedding->lineEdit()) Cmbwedding->lineEdit()->installEventFilter(weddingKeys);
}

void ContactEditPanel::bindFields() {
    const FieldFlags box = FieldFlag::FocusColours | FieldFlag::EnterMoves;
    const FieldFlags hangul = box | FieldFlag::Hangul;
    const FieldFlags latin = box | FieldFlag::Latin;
    const auto limit = [](int n) {
        FieldOptions o;
        o.maxLength = n;
        return o;
    };
    const auto phone = [](int n, QString (*format)(const QString&)) {
        FieldOptions o;
        o.maxLength = n;
        o.format = format;
        return o;
    };
    const FieldFlags digits = box | FieldFlag::DigitsOnly;
    // The plain window re-dashes its two telephone boxes by a rule of its own.
    QString (*tel)(const QString&) = m_variant == RegistVariant::Plain ? &FormatTelNoRegist : nullptr;

    BindField(Txtgroup, box, limit(10));
    BindField(Txtname, hangul, limit(10));
    BindField(txtHandPhone, digits | FieldFlag::MobileNumber, phone(kLongestMobile, nullptr));
    BindField(Txtphone1, digits | FieldFlag::TelNumber, phone(kLongestPhone, tel));
    BindField(Txtphone2, digits | FieldFlag::TelNumber, phone(kLongestPhone, tel));
    BindField(Txtemail, latin, limit(50));
    BindField(txtAddress, hangul);
    BindField(mskPost, box);
    BindField(Mskbirthday, box);
    BindField(mskweddingday, box);
    BindField(Txthomepage, latin, limit(50));
    BindField(Txtoffname, hangul, limit(25));
    BindField(Txtoffpart, hangul, limit(25));
    BindField(Txtoffposi, hangul, limit(25));
    BindField(Mskoffpost, box);
    BindField(Txtoffaddress, hangul, limit(255));
    BindField(Txtfax, digits | FieldFlag::TelNumber, phone(kLongestFax, nullptr));
    BindField(Txtmemo1, FieldFlag::FocusColours | FieldFlag::Hangul);
    BindField(Txtmemo2, FieldFlag::FocusColours | FieldFlag::Hangul);
    for (QComboBox* combo : {Cmbsex, Cmblunar, Cmbwedding})
        BindField(combo, FieldFlag::EnterMoves | FieldFlag::FocusedWheel);

    BindLeaveCheck(Txtgroup, [this] { return Txtgroup_LostFocus(); });
    BindLeaveCheck(txtHandPhone, [this] { return CheckPhoneLength(txtHandPhone, kShortestMobile); });
    for (QLineEdit* tel : {Txtphone1, Txtphone2, Txtfax})
        BindLeaveCheck(tel, [this, tel] { return CheckPhoneLength(tel, kShortestPhone); });
    for (QLineEdit* date : {Mskbirthday, mskweddingday}) {
        SetupMaskedDateBox(date);
        BindLeaveCheck(date, [this, date] { return CheckDate(date); });
    }
}

void ContactEditPanel::setTabOrders() {
    // Each window's own order through each page; the sex combo and the
    // post-code buttons come after all of them.
    if (m_policy == PanelPolicy::DetailView) return; // nothing takes the focus
    if (m_policy == PanelPolicy::DetailEdit) {
        ChainTabOrder({Txtname,     txtHandPhone,  Txtgroup,   Txtphone1,  Txtphone2,     Cmbsex,
                       Mskbirthday, Cmblunar,      Txtemail,   Cmbwedding, mskweddingday, Txthomepage,
                       mskPost,     txtAddress,    Txtoffname, Txtoffpart, Txtoffposi,    Txtfax,
                       Mskoffpost,  Txtoffaddress, Txtmemo1,   Txtmemo2,   cmdPost,       cmdOffPost});
        return;
    }
    if (m_variant == RegistVariant::Plain) {
        ChainTabOrder({Txtphone2,     Txtemail,   txtHandPhone, Txtname,    Txtphone1,     Txtgroup,
                       Cmblunar,      txtAddress, Txthomepage,  Cmbwedding, mskPost,       Mskbirthday,
                       mskweddingday, Txtoffposi, Txtoffpart,   Txtoffname, Txtoffaddress, Txtmemo1,
                       Txtfax,        Txtmemo2,   Mskoffpost,   Cmbsex,     cmdPost,       cmdOffPost});
    } else {
        ChainTabOrder({Txtgroup,      Txtphone1,   Txtname,    txtHandPhone, Txtemail,      Txtphone2,
                       Cmbwedding,    Txthomepage, txtAddress, Cmblunar,     mskPost,       Mskbirthday,
                       mskweddingday, Txtmemo2,    Txtfax,     Txtmemo1,     Txtoffaddress, Txtoffname,
                       Txtoffpart,    Txtoffposi,  Mskoffpost, Cmbsex,       cmdPost,       cmdOffPost});
    }
}

QStringList ContactEditPanel::SearchCaptions(RegistVariant variant) {
    if (variant == RegistVariant::Plain) return {u"이  름"_s, u"회  사"_s, u"직  위"_s, u"핸드폰"_s};
    return {u"성명"_s, u"핸드폰"_s, u"회사명"_s, u"직위"_s};
}

void ContactEditPanel::Picture2_Click(int index) {
    if (index < 0 || index >= Picture2.size()) return;
    for (TabFace* face : Picture2)
        face->setSelected(face->index() == index);
    pages->setCurrentIndex(index);
}

int ContactEditPanel::SelectedTab() const {
    for (const TabFace* face : Picture2)
        if (face->isSelected()) return face->index();
    return -1;
}

void ContactEditPanel::FillCombos() {
    const auto fill = [](QComboBox* combo, const QStringList& items) {
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(0);
    };
    fill(Cmbsex, {QString::fromUtf16(ComboText::kMale), QString::fromUtf16(ComboText::kFemale)});
    fill(Cmbwedding, {QString::fromUtf16(ComboText::kSingle), QString::fromUtf16(ComboText::kMarried)});
    fill(Cmblunar, {QString::fromUtf16(ComboText::kSolar), QString::fromUtf16(ComboText::kLunar)});
    if (m_searchList) fill(m_searchList, SearchCaptions(m_variant));
}

void ContactEditPanel::ClearFields() {
    for (QLineEdit* box : {Txtname, txtHandPhone, Txtphone1, Txtphone2, Txtemail, Txthomepage, txtAddress,
                           Txtoffname, Txtoffpart, Txtoffposi, Txtfax, Txtoffaddress})
        box->clear();
    Txtmemo1->clear();
    Txtmemo2->clear();
    CurContactID.clear();
    m_loaded.reset();
    m_shownAtLoad.clear();
    m_editedCombos.clear();
    for (QLineEdit* mask : {mskPost, Mskoffpost, Mskbirthday, mskweddingday})
        mask->clear();
    ShowInCombo(Cmbsex, QString());
    ShowInCombo(Cmbwedding, QString::fromUtf16(ComboText::kSingle));
    ShowInCombo(Cmblunar, QString::fromUtf16(ComboText::kSolar));
    if (m_searchList) ShowInCombo(m_searchList, SearchCaptions(m_variant).constFirst());
    if (m_userFields) m_userFields->Clear();
    if (m_policy == PanelPolicy::DetailEdit) {
        // The folder last chosen in the tree stays the target of the next
        // 등록 (the box is read-only, the user cannot type one).
        if (m_treeFolder) {
            CurFolderID = QString::number(m_treeFolder->first);
            Txtgroup->setText(m_treeFolder->second);
        } else {
            Txtgroup->clear();
        }
        ShowInCombo(Cmbsex, QString::fromUtf16(ComboText::kFemale));
    } else if (m_policy == PanelPolicy::DetailView) {
        if (const std::optional<FolderRef> root = ReadRootFolder(gUserID)) {
            CurFolderID = QString::number(root->id);
            Txtgroup->setText(root->name);
        }
    }
}

void ContactEditPanel::LoadContact() {
    const std::optional<ContactRow> row = ReadContact(gUserID, CInt(Val(CurContactID)));
    if (!row) return;
    m_loaded = row;
    const bool view = m_policy == PanelPolicy::DetailView;

    CurFolderID = row->pid.toString();
    if (!row->pid.isNull()) {
        const QString folder = GetFolderName(row->pid.toInt());
        // A folder row gone: the plain window keeps the name shown, the
        // other shows none.
        if (!folder.isEmpty() || m_variant == RegistVariant::UserField) Txtgroup->setText(folder);
    }
    m_groupEdited = false;

    // The viewer adds the dashes a stored number lacks, and shows one its
    // layout would join or regroup as stored.
    const auto phone = [view](const QVariant& stored, QString (*layout)(const QString&)) {
        return view ? ShownTelephone(stored.toString(), layout) : stored.toString();
    };
    Txtname->setText(row->name.toString());
    txtHandPhone->setText(phone(row->handphone, &FormatHandPhone));
    Txtphone1->setText(phone(row->phone1, &FormatTelNo));
    Txtphone2->setText(phone(row->phone2, &FormatTelNo));
    Txtemail->setText(row->email.toString());
    Txthomepage->setText(row->homepage.toString());
    txtAddress->setText(row->address.toString());
    Txtoffname->setText(row->offname.toString());
    Txtoffpart->setText(row->offpart.toString());
    Txtoffposi->setText(row->offposition.toString());
    Txtfax->setText(phone(row->fax, &FormatTelNo));
    // A number longer than its box shows its start ("+82-…" not "…5678").
    for (QLineEdit* phone : {txtHandPhone, Txtphone1, Txtphone2, Txtfax})
        phone->setCursorPosition(0);
    Txtoffaddress->setText(row->offaddress.toString());
    Txtmemo1->setPlainText(MemoToEditor(row->memo1.toString()));
    Txtmemo2->setPlainText(MemoToEditor(row->memo2.toString()));

    // The read-only window chooses the sex by entry position: anything but
    // True is the second entry.
    ShowInCombo(Cmbsex, SexText(row->sex, view ? RegistVariant::UserField : m_variant));
    ShowInCombo(Cmblunar, LunarText(row->lunar));
    ShowInCombo(Cmbwedding, WeddingText(row->wedding));

    // A stored value the mask cannot take shows as it stands, never as an
    // empty mask the user would fill in again.
    if (view) {
        // The display forms, where the mask then takes them; nothing is
        // saved from here.
        const auto date = [](QLineEdit* mask, const QVariant& stored) {
            const QString shown = ViewDateText(stored);
            ShowInMask(mask, ShownDate(shown), shown);
        };
        const auto post = [](QLineEdit* mask, const QVariant& stored) {
            const QString shown = ViewPostText(stored);
            ShowInMask(mask, ShownPost(shown), shown);
        };
        date(Mskbirthday, row->birthday);
        date(mskweddingday, row->weddingday);
        post(mskPost, row->post);
        post(Mskoffpost, row->offpost);
    } else {
        ShowInMask(Mskbirthday, ShownDate(row->birthday), row->birthday.toString());
        ShowInMask(mskweddingday, ShownDate(row->weddingday), row->weddingday.toString());
        ShowInMask(mskPost, ShownPost(row->post), row->post.toString());
        ShowInMask(Mskoffpost, ShownPost(row->offpost), row->offpost.toString());
    }
    // A box still showing this, unedited, is saved as stored.
    m_shownAtLoad.clear();
    m_editedCombos.clear();
    for (const auto& [box, column] : loadedBoxes())
        m_shownAtLoad.insert(box, ShownText(box));
    if (m_userFields) m_userFields->Load(row->id);
}

void ContactEditPanel::LoadContactIfAny() {
    if (!TrimBlanks(CurContactID).isEmpty()) LoadContact();
}

void ContactEditPanel::SetFolder(int id, const QString& name) {
    m_treeFolder = std::make_pair(id, name);
    CurFolderID = QString::number(id);
    Txtgroup->setText(name);
    m_groupEdited = false;
}

bool ContactEditPanel::Txtgroup_LostFocus() {
    // A folder the program set (a tree click, a load) is not replaced by a
    // namesake.
    if (!m_groupEdited) return true;
    const int id = GetFolderID(Txtgroup->text());
    if (id >= 0) {
        CurFolderID = QString::number(id);
        m_groupEdited = false;
        return true;
    }
    MsgInfo(u"그룹이 존재하지 않습니다."_s);
    return false;
}

bool ContactEditPanel::CheckPhoneLength(QLineEdit* box, int shortest) {
    // The check judges what the user typed: a number the program put there
    // (a stored one, laid out by the box's rule) is saved as stored.
    if (!box->isModified()) return true;
    const QString text = box->text();
    if (text.isEmpty() || text.size() >= shortest) return true;
    MsgInfo(u"다시 입력하세요"_s);
    FocusBack(box);
    return false;
}

bool ContactEditPanel::CheckDate(QLineEdit* mask) {
    // A stored date the user has not edited is written back as it stands:
    // checking it would refuse a save over a value nobody touched.
    if (ShowsUnmaskedText(mask)) return true;
    const QString text = mask->displayText();
    if (IsMaskPlaceholder(text) || IsValidMaskDate(text)) return true;
    MsgInfo(u"날자를 확인하십시요"_s);
    FocusBack(mask);
    return false;
}

void ContactEditPanel::ShowBox(QWidget* box) {
    if (!box) return;
    for (int i = 0; i < Picture1.size(); ++i) {
        if (Picture1[i] != box && !Picture1[i]->isAncestorOf(box)) continue;
        if (i < Picture2.size())
            Picture2_Click(i);
        else
            pages->setCurrentWidget(Picture1[i]);
        break;
    }
    FocusBack(box);
}

bool ContactEditPanel::ReportSave(const SaveResult& result, ContactSaveMode mode) {
    switch (result.status) {
    case SaveResult::Refused:
        // The editable detail window's group box is read-only: the folder
        // comes from the tree, so that is where the user is sent.
        if (result.refusal == SaveRefusal::NoGroup && m_policy == PanelPolicy::DetailEdit)
            MsgInfo(u"왼쪽 그룹 목록에서 그룹을 선택하십시요."_s);
        else
            MsgInfo(SaveRefusalText(result.refusal));
        if (result.refusal == SaveRefusal::NoName) Txtname->setFocus(Qt::OtherFocusReason);
        if (result.refusal == SaveRefusal::NoMobile) txtHandPhone->setFocus(Qt::OtherFocusReason);
        return false;
    case SaveResult::Failed:
        // Nothing was stored: an insert or change keeps what was typed; a
        // failed delete still refreshes. Unreadable field definitions are
        // named by the database's own message first.
        if (result.definitionsUnread) MsgInfo(result.error);
        if (mode != ContactSaveMode::Delete) {
            MsgInfo(u"저장에 오류가 발생되었습니다!"_s);
            return false;
        }
        MsgInfo(u"자료가 삭제중 오류가 발생되었습니다."_s);
        return true;
    case SaveResult::Saved:
        break;
    }
    return true;
}

ContactInput::Mask ContactEditPanel::maskValue(QLineEdit* mask) const {
    // A stored value the mask could not take, shown and left alone, goes
    // back as it stands, into the loaded contact or a new one alike: the
    // panel showed it.
    if (ShowsUnmaskedText(mask)) return {mask->text(), true};
    return {mask->displayText(), false};
}

std::vector<std::pair<QWidget*, QVariant ContactRow::*>> ContactEditPanel::loadedBoxes() const {
    return {
        {Txtname, &ContactRow::name},
        {txtHandPhone, &ContactRow::handphone},
        {Txtphone1, &ContactRow::phone1},
        {Txtphone2, &ContactRow::phone2},
        {Txtemail, &ContactRow::email},
        {Txthomepage, &ContactRow::homepage},
        {txtAddress, &ContactRow::address},
        {Txtfax, &ContactRow::fax},
        {Txtoffname, &ContactRow::offname},
        {Txtoffpart, &ContactRow::offpart},
        {Txtoffposi, &ContactRow::offposition},
        {Txtoffaddress, &ContactRow::offaddress},
        {Txtmemo1, &ContactRow::memo1},
        {Txtmemo2, &ContactRow::memo2},
        {Cmbsex, &ContactRow::sex},
        {Cmblunar, &ContactRow::lunar},
        {Cmbwedding, &ContactRow::wedding},
        {mskPost, &ContactRow::post},
        {Mskoffpost, &ContactRow::offpost},
        {Mskbirthday, &ContactRow::birthday},
        {mskweddingday, &ContactRow::weddingday},
    };
}

bool ContactEditPanel::leftAsLoaded(const QWidget* box) const {
    // A box shows a stored value in its own form (a NULL as empty or as a
    // combo entry, a number laid out, a memo's CR LF as one break), which a
    // save would not turn back into the stored value: one the user has not
    // touched goes back as stored.
    const auto shown = m_shownAtLoad.constFind(box);
    const bool edited =
        qobject_cast<const QComboBox*>(box) ? m_editedCombos.contains(box) : EditedByUser(box);
    return m_loaded && shown != m_shownAtLoad.cend() && !edited && ShownText(box) == *shown;
}

ContactInput ContactEditPanel::Input() const {
    ContactInput in;
    in.group = Txtgroup->text();
    in.name = Txtname->text();
    in.handphone = txtHandPhone->text();
    in.phone1 = Txtphone1->text();
    in.phone2 = Txtphone2->text();
    in.email = Txtemail->text();
    in.homepage = Txthomepage->text();
    in.address = txtAddress->text();
    in.fax = Txtfax->text();
    in.offname = Txtoffname->text();
    in.offpart = Txtoffpart->text();
    in.offposition = Txtoffposi->text();
    in.offaddress = Txtoffaddress->text();
    in.memo1 = MemoFromEditor(Txtmemo1->toPlainText());
    in.memo2 = MemoFromEditor(Txtmemo2->toPlainText());
    in.sex = Cmbsex->currentText();
    in.lunar = Cmblunar->currentText();
    in.wedding = Cmbwedding->currentText();
    in.post = maskValue(mskPost);
    in.offpost = maskValue(Mskoffpost);
    in.birthday = maskValue(Mskbirthday);
    in.weddingday = maskValue(mskweddingday);
    in.loaded = m_loaded;
    for (const auto& [box, column] : loadedBoxes())
        if (leftAsLoaded(box)) in.untouched.append(column);
    return in;
}
