#pragma once
// The mail launch of "메일 발송" (every menu bar) and toolbar item 4: the
// user's mail settings handed to gSMTP, then the composer; without settings
// the settings window instead.

// Opens "메일 보내기" with the user's settings; without a settings row says
// "메일설정을 먼저 하십시요." and opens "메일설정". While a mailing runs it
// only brings the composer forward.
void OpenMailSend();

// Registers the composer and gives the launch to the menus and toolbars.
// Calling it again changes nothing.
void InstallOpenMailSend();
