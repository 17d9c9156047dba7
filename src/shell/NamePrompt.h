#pragma once
// A modal one-line prompt for a name: a folder's, a stored message's title.
// The result goes to gInputName: the typed text unchanged after OK (Enter),
// "" after Cancel, Escape or the window's close box; callers take an empty
// text as cancelled. "(" cannot be typed: the folder tree shows a folder's
// contact count in brackets after its name.

#include <QDialog>

class PictureButton;
class QLineEdit;
class QPushButton;

class NamePrompt : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Text1;
    PictureButton* pctOk;     // images 1 normal, 2 pressed
    PictureButton* pctCancel; // images 3 normal, 4 pressed
    // Present for Enter and Escape, never shown.
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

public slots:
    void pctOk_Release();
    void pctCancel_Release();
    void cmdOk_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    // Name: the window's object name; StartText: what the box holds at first.
    NamePrompt(const QString& name, const QString& title, const QString& startText, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
