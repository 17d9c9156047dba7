#pragma once
// The program as the registration window tests meet it: a program folder
// with the address book of tests/fixtures/regist_addressbook.sql, user u1
// logged in, the main window shown and active, message boxes recorded and
// the program's end recorded, the registration windows registered.

#include <memory>

class EndProgramRecorder;
class MDImain;
class MsgBoxRecorder;
class TestHome;
class frmRegistAdd;

// The data column "userField" with a row per window: "plain" (false) and
// "user fields" (true).
void RegistVariantRows();

class RegistHome {
public:
    RegistHome();
    ~RegistHome();
    RegistHome(const RegistHome&) = delete;
    RegistHome& operator=(const RegistHome&) = delete;

    MsgBoxRecorder& boxes() { return *m_boxes; }
    MDImain* main() const { return m_main; }

    // Opens the registration window through "주소 등록" of the main menu,
    // with gUserField as given; null when it did not open.
    frmRegistAdd* open(bool userField);

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<EndProgramRecorder> m_end;
    MDImain* m_main = nullptr;
};
