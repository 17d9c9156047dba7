#pragma once
// The user's mail settings: one tblMailSet row per user (the user compared
// without case), read by the settings window and the mail launch, written by
// the settings window's save.

#include <QString>

#include <optional>

// The longest host name the server box takes.
inline constexpr int kMaxHostName = 253;

struct MailSettings {
    QString mail1; // sender's local part
    QString mail2; // sender's domain
    QString smtp;  // SMTP host
    QString port;  // as stored: text
};

// The user's row; none when there is none or it cannot be read.
std::optional<MailSettings> LoadMailSettings(const QString& user);

// The port as a number when port is ASCII digits only and from 1 to 65535.
std::optional<int> CheckMailPort(const QString& port);

// Updates the user's row or inserts one, in one transaction, the values
// bound and stored as typed. None when saved; otherwise the database's error
// text, and nothing changed.
std::optional<QString> SaveMailSettings(const QString& user, const MailSettings& settings);
