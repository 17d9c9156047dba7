/*
 * A private paint engine, handed to every painter that begins on the recorder, keeps only text
 * items, each tagged with the current page and mapped through the painter's latest transform.
 * newPage only advances that page counter. DrawnLines renders a document on a fresh recorder and
 * merges the recorded pieces into lines.
 */
#include "textrecorder.h"

#include "platform/printdoc.h"

#include <QPaintEngine>
#include <QTextItem>
#include <QTransform>

#include <cmath>

class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(AllFeatures) {}

    QList<RecordedText> texts;
    int page = 0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Only the transform is kept, so each box comes out in device units even when the painter
    // translated or scaled.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyTransform) m_transform = state.transform();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // With p at (100, 500), ascent 180, descent 40 and width 600, the box spans x 100 to 700
        // and y 320 to 540 before mapping.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append(RecordedText{page, item.text(), m_transform.mapRect(box)});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}

private:
    QTransform m_transform;
};

TextRecorder::TextRecorder()
    // No file is ever written: the writer's own engine never starts.
    : QPdfWriter(QString()), m_engine(std::make_unique<TextRecordingEngine>()) {
    setResolution(1440);
}

TextRecorder::~TextRecorder() = default;

const QList<RecordedText>& TextRecorder::Texts() const {
    return m_engine->texts;
}

bool TextRecorder::newPage() {
    ++m_engine->page;
    return true;
}

QPaintEngine* TextRecorder::paintEngine() const {
    return m_engine.get();
}

QList<DrawnLine> DrawnLines(const PrintDoc& doc) {
    TextRecorder recorder;
    doc.Render(&recorder);
    QList<DrawnLine> lines;
    for (const RecordedText& piece : recorder.Texts()) {
        // A piece continues the line before it when it stands on the same
        // page, at its height and right after it.
        if (!lines.isEmpty()) {
            DrawnLine& last = lines.last();
            const double middle = piece.box.center().y();
            // The piece's vertical middle must fall strictly inside the line's box, and its left
            // edge within one unit of the line's right edge; a gap or overlap of a unit or more
            // starts a new line.
            if (last.page == piece.page && middle > last.box.top() && middle < last.box.bottom() &&
                std::abs(piece.box.left() - last.box.right()) < 1) {
                last.text += piece.text;
                last.box |= piece.box;
                continue;
            }
        }
        lines.append(DrawnLine{piece.page, piece.text, piece.box});
    }
    return lines;
}
