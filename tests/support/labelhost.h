#pragma once
// The label windows as their tests meet them: a program folder with the
// label address book (labels_addressbook.sql), user u1 logged in, the clock
// in May 2024, message boxes answered by a recorder, the label windows
// registered and the main window shown. The label screen opens from the
// main menu, as the user opens it.

#include <QPointer>

class MDImain;
class MsgBoxRecorder;
class TestHome;
class frmDMPrint;

class LabelHost {
public:
    // Check ok() after construction: the database and the main window.
    LabelHost();
    ~LabelHost();
    LabelHost(const LabelHost&) = delete;
    LabelHost& operator=(const LabelHost&) = delete;

    bool ok() const { return m_ok; }
    MDImain* main() const { return m_main; }
    MsgBoxRecorder* boxes() const { return m_boxes; }
    // "DM발송출력" from the main menu; the screen once it is shown, else
    // nullptr (the menu item missing, disabled or the window not exposed).
    frmDMPrint* OpenScreen();

private:
    TestHome* m_home = nullptr;
    MsgBoxRecorder* m_boxes = nullptr;
    QPointer<MDImain> m_main;
    bool m_ok = false;
};
