#pragma once
// Qt's own texts in Korean: the standard buttons of the message boxes ("예",
// "아니요", "취소", "확인") and the labels of the file dialog, as a Korean
// desktop shows them. The catalogue is Qt's qtbase_ko.qm from the system's Qt
// translations folder (Debian package qt6-translations-l10n).

// Loads and installs the catalogue on the application, once; later calls
// change nothing. False when the catalogue could not be loaded (Qt's English
// texts stay).
bool InstallQtTranslation();
