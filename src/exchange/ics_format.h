#pragma once
// The text layer of an iCalendar file: content lines written with their
// escapes, CR LF and folding at 75 octets, and read back (unfolded, checked
// for valid UTF-8, split into name, parameters and value) before their
// content is trusted.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

// Writes content lines straight into one buffer: each line is put together
// as UTF-8 (with its escapes) and then folded as it is copied out.
class IcsWriter {
public:
    IcsWriter() = default;
    explicit IcsWriter(qsizetype expectedBytes) { out_.resize(expectedBytes); }

    // A line piece by piece, written in place: the pieces are appended,
    // end() folds the line where it is too long and ends it.
    IcsWriter& add(QByteArrayView ascii) {
        room(ascii.size());
        put(ascii.data(), ascii.size());
        return *this;
    }
    IcsWriter& add(char c) {
        room(1);
        out_.data()[used_++] = c;
        return *this;
    }
    IcsWriter& addText(QStringView text, bool escape);
    IcsWriter& addNumber(qint64 n);
    void end();

    void line(QByteArrayView ascii) { add(ascii).end(); }
    void property(QByteArrayView name, QStringView value, bool escape) {
        add(name).add(':').addText(value, escape).end();
    }

    qsizetype size() const { return used_; }
    QByteArray take() {
        out_.truncate(used_);
        used_ = lineStart_ = 0;
        return std::move(out_);
    }

private:
    void room(qsizetype count) {
        if (used_ + count + 2 > out_.size())
            out_.resize(std::max(used_ + count + 2, 2 * out_.size() + 256));
    }
    void put(const char* bytes, qsizetype count) {
        std::memcpy(out_.data() + used_, bytes, size_t(count));
        used_ += count;
    }
    QByteArray out_; // written up to used_, the rest room to grow
    qsizetype used_ = 0;
    qsizetype lineStart_ = 0; // where the line being written starts
    std::string folding_;     // a long line while it is folded
};

// Why bytes cannot be an iCalendar file at the text level, or an empty text
// when they can: invalid UTF-8, a continuation without a line before it, a
// line that is not "NAME[;PARAMS]:VALUE" (the mark of broken folding), or no
// VCALENDAR around it all.
QString checkIcsText(const QByteArray& bytes);

// One unfolded content line: where it lies and where its parts end (kept
// small, for a file has a line for every property).
struct IcsLine {
    const char* at = nullptr; // its first byte, in IcsText::source or IcsText::unfolded
    qint32 nameSize = 0;
    qint32 paramsSize = -1; // -1: no parameters
    qint32 valueSize = 0;
    qint32 lineNo = 0; // the physical line it starts on, from 1

    // As written (names are compared without regard to case).
    QByteArrayView name() const { return {at, nameSize}; }
    // What stands between the name's ";" and the value's ":", or empty.
    QByteArrayView params() const {
        return paramsSize < 0 ? QByteArrayView() : QByteArrayView(at + nameSize + 1, paramsSize);
    }
    // As written, escapes and all.
    QByteArrayView value() const {
        return {at + nameSize + 1 + (paramsSize < 0 ? 0 : paramsSize + 1), valueSize};
    }
};

struct IcsText {
    QByteArray source;          // the file's bytes: a line written whole is a view into them
    QByteArray unfolded;        // lines written folded, each joined again
    std::vector<IcsLine> lines; // every content line in the file's order (blank lines left out)
    QString error;              // as checkIcsText says; no lines when set
};

// The file's content lines, or why it has none to trust (see checkIcsText).
IcsText readIcsText(const QByteArray& bytes);

// Whether a name is the given upper-case name, without regard to case.
inline bool icsNameIs(QByteArrayView name, QByteArrayView upper) {
    if (name.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c != upper[i] && !(c >= 'a' && c <= 'z' && char(c - 'a' + 'A') == upper[i]))
            return false;
    }
    return true;
}

// A parameter's value (without its quotes), or nullopt when the parameter
// is not there; the name without regard to case.
std::optional<QByteArrayView> icsParameter(QByteArrayView params, QByteArrayView upperName);

// Up to the first 40 octets of a name or value, for a message.
QString icsShown(QByteArrayView text);

// A TEXT value unescaped: "\n" and "\N" a line feed; "\\", "\;" and "\," the
// character itself; any other backslash is kept as written.
QString unescapeText(QByteArrayView value);
// The same into bytes, appended to out.
void appendUnescaped(QByteArray& out, QByteArrayView value);

} // namespace rupa::exchange
