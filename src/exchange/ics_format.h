#pragma once
// The text layer of an iCalendar file: content lines written with their
// escapes, CR LF and folding at 75 octets, and the checks a file must pass
// before its content is trusted (valid UTF-8, lines that unfold into
// properties).
#include <QByteArray>
#include <QString>

namespace rupa::exchange {

// A TEXT value with backslash, semicolon, comma and line breaks escaped; a
// CR LF of a record's text and a lone LF both become "\n".
QString escapeText(const QString& text);

// One content line (without its end), folded so that no physical line is
// longer than 75 octets and no UTF-8 sequence is split, each line ended by CR LF.
void appendContentLine(QByteArray& out, const QString& line);
// The same for "NAME:VALUE", the value escaped as TEXT (escapeText) when
// escape is set; without building the line first.
void appendProperty(QByteArray& out, const char* name, const QString& value, bool escape);

// Why bytes cannot be an iCalendar file at the text level, or an empty text
// when they can: invalid UTF-8, a continuation without a line before it, a
// line that is not "NAME[;PARAMS]:VALUE" (the mark of broken folding), or no
// VCALENDAR around it all.
QString checkIcsText(const QByteArray& bytes);

} // namespace rupa::exchange
