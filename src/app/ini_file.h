#pragma once
// Ini files in the platform's format: "[section]" lines open sections,
// "key=value" lines follow; section and key names match without regard to
// case and values are returned without surrounding blanks. Text is CP932
// with CR LF line ends, as every other file of the program.
#include <QString>

namespace rupa {

// The value, or nullopt-like empty result with found = false.
struct IniLookup {
    bool found = false;
    QString value;
    bool readable = true; // false: the file exists but could not be read (told to the user once)
};

// Reads one value, cut to maxBytes bytes of CP932 (254 for the program's own
// reads, 127 for the system's WIN.INI).
IniLookup readIni(const QString& file, const QString& section, const QString& key, int maxBytes = 254);
// Writes one value, creating the file and the section when needed; every
// line it does not change keeps its bytes. Fails (returns false) when the
// folder is missing or not writable, and never writes a file that exists but
// could not be read whole.
bool writeIni(const QString& file, const QString& section, const QString& key, const QString& value);

// An empty file argument means the current user's Rupa.ini (gIniPath). A value
// read as empty returns the default and writes the default back, so that every
// default read once becomes visible in the file.
QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& file = QString());
bool WriteIniValue(const QString& section, const QString& key, const QString& value,
                   const QString& file = QString());
// Reads without writing back; at most 127 bytes; text up to the first NUL.
QString ReadWinIniValue(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue);

} // namespace rupa
