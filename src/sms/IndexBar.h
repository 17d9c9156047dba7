#pragma once
// The initial-consonant index of the windows that list contacts: sixteen
// entries "전체", "ㄱ" … "ㅎ", "기타" (PickerQueries.h, IndexCaptions), each a
// picture pctHIndex(i) lying over its label Lblitem(i). A click on a picture
// zeroes IdleCount, marks that entry (its picture shows the "cool" face, the
// others the "hot" one) and runs the label's click, which is the window's
// listing of entry i (the signal listRequested). The marking changes only
// through a picture's click.
//
// Where a window hides the labels, each picture shows its entry's text
// itself.

#include <QList>
#include <QWidget>

class QLabel;

// One entry: a picture over its label. The property selected tells whether
// the picture shows the marked face.
class IndexPicture : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected NOTIFY selectedChanged)
public:
    IndexPicture(int index, const QString& caption, QWidget* parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QLabel* label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(int index);
    void selectedChanged(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    QLabel* m_label;
    bool m_selected = false;
    bool m_down = false;
};

class IndexBar : public QWidget {
    Q_OBJECT
public:
    // The sixteen entries laid out column by column, Rows entries to a
    // column (1: one strip); LabelsShown false hides the labels.
    explicit IndexBar(int rows, bool labelsShown, QWidget* parent = nullptr);

    QList<IndexPicture*> pctHIndex; // 0 to 15
    QList<QLabel*> Lblitem;         // 0 to 15

    // The marked entry, -1 while none is.
    int Marked() const;

    // A picture's click: IdleCount 0, entry Index marked, then the label's
    // click (listRequested).
    void pctHIndex_Click(int index);

signals:
    // The label's click: the window lists entry Index.
    void listRequested(int index);
};
