#pragma once
// The balance refresh of the menus ("캐쉬 정보 갱신"): asks the server for the
// account's price and balances and shows them on the balance panel.

// Resets the idle counter, sends CHQ once and waits for CHR. An answer goes
// to RecvCHR and "CASH 정보가 갱신되었습니다." follows; silence or a refusal
// (removed from the queue) gives the three-line "받지못했습니다" message. Both
// are information boxes titled "확인". While one refresh waits, another call
// starts nothing.
void RefreshBalance();

// True while a refresh waits for its answer.
bool IsRefreshingBalance();
