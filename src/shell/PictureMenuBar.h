#pragma once
// The picture toolbar: ten picture buttons pctMenu(0-9) in a row, in the main
// window and in every work window. Item i shows picture 2i + 1 of the toolbar
// pictures normally and 2i + 2 while pressed; the release resets the idle
// counter, shows the normal picture and runs the item's action:
//   0 close the work windows            5 close them, show the registration window
//   1 show frmSMSSend                   6 close them, show frmSearchAdd
//   2 close them, show frmExcelSend     7 the service's home page in the browser
//   3 close them, show frmSearchSend    8 the help file
//   4 OpenMailSend                      9 the main window's mnuExit_Click
// An item that opens a window is enabled while that window is registered;
// item 4 while OpenMailSend is set; 0, 7, 8 and 9 always.

#include <QList>
#include <QWidget>

class PictureButton;

class PictureMenuBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItems = 10;

    // owner: the window that holds the toolbar (its parent).
    explicit PictureMenuBar(QWidget* owner);

    // Item index, objectName "pctMenu_<index>".
    PictureButton* pctMenu(int index) const;

    // The action of item index after the button's release; an index outside
    // 0-9 does nothing.
    void pctMenu_Release(int index);

    // Enables each item by the rule above (run on every change of the
    // registrations and when the toolbar shows).
    void RefreshEnabled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<PictureButton*> m_items;
};

// The address of the service's home page: "http://" and gHomeURL without its
// trailing blanks.
QString HomePageAddress();
