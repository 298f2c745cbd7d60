#pragma once
// The server of a data type as the settings window edits it: read from the
// stored account (the password never read back), checked, and stored with
// the password going only to the secret store.
#include <QString>

namespace rupa {

struct ServerForm {
    QString typeName;
    QString url;
    QString user;
    QString password; // typed now; empty keeps the stored one
    int intervalMinutes = 0;
    bool afterSave = false;
    bool configured = false; // an account is stored for the type
};

inline constexpr int kMaxSyncInterval = 24 * 60;

// The stored account of typeName, or an empty form.
ServerForm loadServerForm(const QString& typeName);
// Why the form cannot be stored or used (a finished sentence), or empty.
QString checkServerForm(const ServerForm& form);
// Checks and stores the account, and the password when one was typed.
// Empty on success, else what went wrong.
QString storeServerForm(const ServerForm& form);
// Forgets the account and its password. Empty on success, else why not.
QString removeServerForm(const ServerForm& form);

} // namespace rupa
