#pragma once
// What a document draws as text. TextRecorder is a paged paint device that
// draws nothing and records every piece of text a painter hands it: the
// page, the text and the box its glyphs take (the advance by the font's
// ascent and descent), in the device's units. Its resolution is 1440 dots
// to the inch, so a document drawn on it in twips reports boxes in twips.
// Clipping is not applied: a box shows where the text was put, whether or
// not a clip hides part of it.

#include <QList>
#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <memory>

class PrintDoc;
class TextRecordingEngine;

struct RecordedText {
    int page = 0; // 0-based
    QString text;
    QRectF box;
};

class TextRecorder : public QPdfWriter {
public:
    TextRecorder();
    ~TextRecorder() override;

    const QList<RecordedText>& Texts() const;
    bool newPage() override;

protected:
    QPaintEngine* paintEngine() const override;

private:
    std::unique_ptr<TextRecordingEngine> m_engine;
};

// One line of text as a document draws it: the pieces drawn one right after
// the other joined, its box their union (twips).
struct DrawnLine {
    int page = 0;
    QString text;
    QRectF box;
};
// Every line the document draws, page by page in drawing order.
QList<DrawnLine> DrawnLines(const PrintDoc& doc);
