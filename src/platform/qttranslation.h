#pragma once
// The program speaks Korean whatever the desktop's locale.
//
// Qt's own texts in Korean: the standard buttons of the message boxes ("예",
// "아니요", "취소", "확인") and the labels of the file dialog, as a Korean
// desktop shows them. The catalogue is Qt's qtbase_ko.qm from the system's Qt
// translations folder (Debian package qt6-translations-l10n).

// Loads and installs the catalogue on the application, once; later calls
// change nothing. False when the catalogue could not be loaded (Qt's English
// texts stay).
bool InstallQtTranslation();

// Korean (South Korea) as the process's default locale: the calendars of the
// date boxes, month and day names and whatever else Qt writes by locale read
// Korean under any system locale (LANG=C.UTF-8 included). Widgets made
// afterwards take it, so the start-up calls it before the first window.
void InstallKoreanLocale();
