#pragma once
// The account windows in the menus: "사용자 설정" (frmUserSet), "캐쉬 정보
// 조회" and the menu copies' "캐쉬정보" (frmPayment), and "캐쉬 정보 갱신"
// (RefreshBalance).

// Registers both windows with the menus and sets the balance refresh as the
// refresh command. Calling it again changes nothing.
void RegisterAccountWindows();

// Loads the settings window when it is not loaded and shows it beside the
// others, brought forward (the menus, and a login without a settings row).
void OpenUserSettings();
