// Reading a data file as its bytes arrive must read exactly what reading the
// whole file at once reads, wherever the pieces happen to break a line, a
// character or a record.
#include "data/data_file_parse.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rupa {
namespace {

// Hands out bytes in pieces of a fixed size.
class PieceSource : public ByteSource {
public:
    PieceSource(QByteArray bytes, qsizetype piece) : bytes_(std::move(bytes)), piece_(piece) {}
    qsizetype readMore(QByteArray& into) override {
        const qsizetype n = std::min(piece_, bytes_.size() - at_);
        into.append(bytes_.constData() + at_, n);
        at_ += n;
        return n;
    }

private:
    QByteArray bytes_;
    qsizetype piece_;
    qsizetype at_ = 0;
};

QByteArray record(const QByteArray& setDate, const QByteArray& naiyou, const QByteArray& eol = "\r\n") {
    QByteArray r;
    for (const QByteArray& line :
         {QByteArray(), setDate, naiyou, QByteArray("##EndNaiyou##hisnon"), QByteArray("memo"),
          QByteArray("##EndMemo##hisnon"), QByteArray("8"), QByteArray("3"), QByteArray("12"),
          QByteArray("\x81\x9B"), QByteArray("1000"), QByteArray(), QByteArray()})
        r += line + eol;
    return r;
}

// Everything a parse tells, with the records as the bytes a save writes.
QByteArray summary(const ParsedDataFile& p) {
    QByteArray s = QByteArray::number(int(p.outcome)) + ' ' + QByteArray::number(int(p.version.version)) +
                   ' ' + QByteArray::number(p.brokenLine) + ' ' + QByteArray::number(p.firstBadCharLine) +
                   ' ' + QByteArray::number(p.strayTail) + ' ' + QByteArray::number(p.readFailed) + '\n';
    for (const RecordPtr& r : p.records)
        appendRecordBytes(s, *r);
    return s;
}

TEST(DataFileParse, ReadingInPiecesReadsWhatReadingWholeReads) {
    const QByteArray header("\"Ver2.15\"\r\n\r\n\r\n");
    QByteArray large = header;
    for (int i = 0; i < 3000; ++i) // past several pieces of the file reader
        large += record("Sch2025/5/" + QByteArray::number(i % 28 + 1),
                        "\x89\xEF\x8B\x63 " + QByteArray::number(i) + "\r\nsecond line");
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"large", large},
        {"large, truncated", large.left(large.size() - 37)},
        {"large with a stray tail", large + "x"},
        {"large with blank lines at the end", large + "\r\n \r\n\t"},
        {"LF only",
         QByteArray("\"Ver2.15\"\n\n\n") + record("Sch 1/ 1", "a", "\n") + record("Sch 2/ 2", "b", "\n")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + header + record("Sch 1/ 1", "\xE4\xBC\x9A")},
        {"invalid byte", header +
                             record("Sch 1/ 1", "ba\xFF"
                                                "d") +
                             record("Sch 1/ 2", "ok")},
        {"newer version", QByteArray("\"Ver3.00\"\r\n")},
        {"empty", QByteArray()},
        {"missing date code", header + record("", "a")},
    };
    for (const auto& f : files) {
        const QByteArray whole = summary(parseDataFile(f.bytes, false));
        for (const qsizetype piece : {1, 2, 3, 7, 4096, 65536, 1 << 20}) {
            PieceSource source(f.bytes, piece);
            EXPECT_EQ(summary(parseDataFile(source, false)), whole) << f.name << ", pieces of " << piece;
        }
    }
    EXPECT_EQ(parseDataFile(large, false).records.size(), 3000u);
}

// Texts of several lines read with CR LF between their lines, whatever line
// ends the file had; the line end before the marker is not part of the text.
TEST(DataFileParse, TextLinesAreJoinedWithCrLf) {
    const QByteArray header("\"Ver2.15\"\r\n\r\n\r\n");
    const auto naiyouOf = [&](const QByteArray& lines) {
        const QByteArray bytes =
            header + "\r\nSch 1/ 1\r\n" + lines +
            "##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
        const ParsedDataFile p = parseDataFile(bytes, false);
        return p.records.size() == 1 ? p.records[0]->Naiyou : QStringLiteral("<not read>");
    };
    const struct {
        QByteArray lines;
        QString naiyou;
    } cases[] = {
        {"one\r\ntwo\r\n", QStringLiteral("one\r\ntwo")},
        {"one\ntwo\nthree\n", QStringLiteral("one\r\ntwo\r\nthree")},
        {"one\r\ntwo\nthree\r\n", QStringLiteral("one\r\ntwo\r\nthree")},
        {"one\ntwo\r\n", QStringLiteral("one\r\ntwo")},
        {"one\r\ntwo\n", QStringLiteral("one\r\ntwo")},
        {"\n\r\none\n\ntwo\n", QStringLiteral("one\r\n\r\ntwo")},
        {"a\rb\n", QStringLiteral("a\rb")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(naiyouOf(c.lines), c.naiyou) << c.lines.toStdString();
}

// A carriage return inside a one-line field (left by another editor) reads
// as the blank a save writes for it: an errand's mark, which its attribute
// line is found by, must be the same before and after a save (found by fuzzing).
TEST(DataFileParse, OneLineFieldsReadWhatASaveWrites) {
    const QByteArray bytes = "\"Ver2.15\"\r\n\r\n\r\n\r\nSch 1/ 1\r\nx\r\n##EndNaiyou##hisnon\r\n"
                             "##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n]\r\r\n1\r0\r\n\r\n\r\n";
    const ParsedDataFile p = parseDataFile(bytes, true);
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0]->Mark, QStringLiteral("] "));
    EXPECT_EQ(p.records[0]->Kakutyou, QStringLiteral("1 0"));
    QByteArray saved;
    appendRecordBytes(saved, *p.records[0]);
    const ParsedDataFile again = parseDataFile("\"Ver2.15\"\r\n\r\n\r\n" + saved, true);
    ASSERT_EQ(again.records.size(), 1u);
    EXPECT_EQ(again.records[0]->Mark, p.records[0]->Mark);
    EXPECT_EQ(again.records[0]->Kakutyou, p.records[0]->Kakutyou);
}

// A source that fails part way: the parse says so, whatever it read before.
TEST(DataFileParse, AFailedReadIsReported) {
    class Failing : public ByteSource {
    public:
        qsizetype readMore(QByteArray& into) override {
            if (calls_++ > 0)
                return -1;
            into += QByteArray("\"Ver2.15\"\r\n\r\n\r\n") + record("Sch 1/ 1", "a");
            return into.size();
        }

    private:
        int calls_ = 0;
    } source;
    const ParsedDataFile parsed = parseDataFile(source, false);
    EXPECT_TRUE(parsed.readFailed);
}

} // namespace
} // namespace rupa
