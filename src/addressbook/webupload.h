#pragma once
// The upload of listed contacts to the service's web address book: every row
// a window lists becomes one 94-byte record, the records go out in RGQ
// requests of at most 20, each awaiting its RGR, with the progress window,
// and the user is told how many contacts the server accepted.
//
// The rows are copied from the grid before the first request: the waits let
// events run, and a listing during a wait would change the grid under the
// loop. The window guards its own controls while the upload runs.

#include "server/packets.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Where a window takes a row's values and what it tells the user.
struct WebUploadTable {
    int nameCol = 0;
    int mobileCol = 0;
    // The folder column of the grid; -1: the folder is the contact's parent
    // folder read from the database (the grid may not show it).
    int folderCol = -1;
    QString emptyList;   // nothing listed
    QString finalCount;  // follows the number of contacts accepted
    QString nothingSent; // no contact accepted
};

// The editable detail window ("주소록 상세 조회") and the search window
// ("주소록 조회").
const WebUploadTable& DetailWebUpload();
const WebUploadTable& SearchWebUpload();

// A grid's text: row 0 is the header, column 0 the contact's ID.
using GridText = std::function<QString(int row, int col)>;

// True when the grid lists no contact: only the header row, or one row
// below it whose ID is empty.
bool IsEmptyWebListing(int gridRows, const GridText& text);

// The records of grid rows 1 to gridRows - 1, in grid order; the e-mail (and
// for a table without a folder column, the folder name) is read by the ID of
// the row's column 0.
QList<WebAddressRecord> CopyWebRows(const WebUploadTable& table, int gridRows, const GridText& text);

// The RGQ frames of the records, 20 to a frame in order, the last one
// holding the rest.
QList<QByteArray> BuildWebFrames(const QString& userId, const QList<WebAddressRecord>& records);

// What an upload came to.
struct WebUploadResult {
    int listed = 0;            // records handed over
    int sent = 0;              // records in frames that went out
    int confirmed = 0;         // records in frames the server answered with RGR
    bool disconnected = false; // the connection was down before a frame: the upload stopped there
    bool ended = false;        // the program is ending: the upload stopped where it was
};

// Sends the frames of the records with the progress window captioned
// "전송중", each awaiting an answer with one resend after a wait that ran
// out. An RGR names nothing it answers: a frame's answer is the first RGR or
// refusal that comes while the frame is awaited, and a refusal counts as not
// confirmed. A frame sent twice is awaited until both sends are answered or
// the second send's wait has run out, and its second answer is dropped;
// answers that come while no frame is awaited (before the first frame,
// before each further one and after the last) are dropped, all logged. A
// frame without an answer to either send is given up. rowReached(r) runs
// for each record r (1-based) before it is counted, so the window can follow
// it in its grid. Stops, sending nothing more, at once when the connection
// is down and when the program is ending (an answer that arrived before the
// ending still counts); then the log keeps the counts confirmed, not
// confirmed and not sent.
WebUploadResult UploadWebRecords(const QList<WebAddressRecord>& records,
                                 const std::function<void(int row)>& rowReached);

// The final message: the count confirmed and finalCount (nothingSent when
// none was); when fewer were confirmed than listed, that the rest got no
// confirmation; when the connection was down, that the upload stopped.
QString WebUploadText(const WebUploadTable& table, const WebUploadResult& result);

// The whole upload of a window's grid as the user starts it: the empty-list
// message, or the copy, the upload and the final message (WebUploadText),
// each a plain box; no final message when the program is ending. rowReached
// as above. Returns the count confirmed (0 for an empty listing).
int RunWebUpload(const WebUploadTable& table, int gridRows, const GridText& text,
                 const std::function<void(int row)>& rowReached);
