#pragma once
// "수신 거부자 등록 관리": the refusal list. The user lists the refused
// numbers by a part of the number or by carrier prefix, registers a typed
// number, deletes marked numbers, and registers the valid numbers of a
// workbook's first column. A separate window beside the main window, one
// instance; closing it unloads it, and the next opening loads it afresh.
// The rules it applies live in spreadsheet/spamlist.h.

#include "shell/windowprocs.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmSpam;
}

class FlexGrid;
class PictureButton;
class QComboBox;
class QLabel;
class QLineEdit;

class frmSpam : public QWidget {
    Q_OBJECT
public:
    static constexpr FormKind kFormKind = FormKind::Separate;

    // The load: the nine listing kinds, kind "핸드폰" chosen, an empty list
    // and the total count.
    explicit frmSpam(QWidget* parent = nullptr);
    ~frmSpam() override;

    // Rows in the refusal list; 0 when they cannot be counted.
    int GetSpamCount();
    // Refills vsSpam with the numbers of listing kind Kind (the cboMobile
    // index; Number is the part looked for by kind 0) and shows their count
    // in txtSrchCount. A failing query leaves the header only.
    void ShowSpamList(int kind, const QString& number);

    QLabel* Label4;
    QComboBox* cboMobile;
    QLineEdit* txtSrchVal;
    PictureButton* pctSearch;
    FlexGrid* vsSpam;
    QLineEdit* txtSrchCount;
    QLineEdit* txtTotalCount;
    PictureButton* pctSelAll;
    PictureButton* pctCancel;
    PictureButton* pctDelete;
    QLineEdit* txtHandPhone;
    PictureButton* pctInput;
    PictureButton* pctExcel;
    PictureButton* pctRecord;
    FlexGrid* vsReadExcel;
    QLineEdit* txtReadCount;
    QLineEdit* txtSelCount;
    PictureButton* pctExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboMobile_Click();
    void pctSearch_Release();
    void vsSpam_Click();
    void pctSelAll_Release();
    void pctCancel_Release();
    void pctDelete_Release();
    void pctInput_Release();
    void txtHandPhone_LostFocus();
    void pctExcel_Release();
    void vsReadExcel_Click();
    void pctRecord_Release();
    void pctExit_Release();

    // Kind from cboMobile and txtSrchVal trimmed; for kind 0 the search
    // checks with their messages. False when refused.
    bool ReadSearch(int& kind, QString& text);
    void MarkAll(int value);
    void ShowReadCounts();

    std::unique_ptr<Ui::frmSpam> ui;
    int m_readCount = 0; // rows of the last workbook read
    int m_selCount = 0;  // rows of vsReadExcel checked now
    bool m_leaveCheckQueued = false;
};

// Makes frmSpam reachable from the main window's menu item 수신거부자 등록
// (a separate window, opened without closing the work windows). Calling it
// again changes nothing.
void RegisterSpamWindow();
