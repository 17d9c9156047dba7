#pragma once
// The notice download of the login: the notices the client lacks are asked
// for once (NFQ) and arrive as pieces (NFR), each stored in tblNotify as it
// comes. Notice numbers are 64-bit, as the ten-digit field allows.

#include <QtGlobal>

#include <functional>

// Asks for and stores the notices missing below NoticeMax: with an empty
// tblNotify the notices 1 to NoticeMax (also when it is 0); otherwise, only
// when NoticeMax is above the highest stored number, the ones after it, and
// then the rows above NoticeMax are deleted. The request is sent once; the
// pieces are read until a wait runs out, a refusal comes or RecvNFR returns 0.
void DownloadMissingNotices(qint64 noticeMax);

// Handles the notice piece at queue position Index and removes it. Returns 1
// when more pieces follow, 0 when the download ends (the last piece "F", a
// piece of unknown kind, or a frame whose length digits do not match it).
// "S" opens a notice with its title (a notice stored already gets the new
// title and an empty message, rebuilt by the pieces that follow); "C", "E"
// and "F" append their text to its message; "F" then refreshes the main
// window's notice list.
int RecvNFR(int index);

// How "F" refreshes the notice list: the window side installs a call that
// refills the list when the main window is loaded and does nothing otherwise.
void SetNoticeListRefresh(std::function<void()> refresh);
