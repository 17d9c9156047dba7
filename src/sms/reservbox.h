#pragma once
// The reservation hour and minute boxes of the sending windows (the
// composer and the spreadsheet sending): the same keys in both.

class QLineEdit;

enum class ReservPart { Hour, Minute };

// Makes Box a reservation hour or minute box: at most two ASCII digits that
// name an hour of 0 to 23 or a minute of 0 to 59, typed or pasted at the
// caret (a key that would make more, or another number, is not taken; a
// paste is typed in whole or refused whole). Backspace, Delete, Tab and the
// box's editing keys work as in any text box; Enter does nothing. An empty
// box is allowed while the user edits it.
void SetupReservBox(QLineEdit* box, ReservPart part);
