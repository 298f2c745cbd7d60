#include "data/youken_attr.h"

#include <algorithm>

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "platform/message_box.h"

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <array>
#include <cmath>

namespace rupa {

namespace {

const QString kDateTextFormat = QStringLiteral("yyyy/MM/dd H:mm:ss");

QString hex6(qint32 v) {
    return QStringLiteral("%1").arg(quint32(v) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString dec6(qint32 v) {
    return QStringLiteral("%1").arg(std::clamp(v, 0, 999999), 6, 10, QLatin1Char('0'));
}

qint32 readHex6(const QString& field) {
    bool ok = false;
    const uint v = field.trimmed().toUInt(&ok, 16);
    return ok ? qint32(v & 0xFFFFFFu) : 0;
}

// A sticky note's place may lie left of or above the screen's origin (a note
// dragged partly past the edge, a screen on the left of the first one). The
// six hex digits hold it as a 24-bit two's complement: a place from 0 up is
// written as it always was (and read alike by older readers), and -150
// (FFFF6A) comes back as -150 instead of as 16,777,066 twips off to the right.
constexpr qint32 kPlaceMin = -0x800000;
constexpr qint32 kPlaceMax = 0x7FFFFF;

QString placeHex6(qint32 v) {
    return hex6(std::clamp(v, kPlaceMin, kPlaceMax));
}

qint32 readPlaceHex6(const QString& field) {
    const qint32 v = readHex6(field);
    return v > kPlaceMax ? v - 0x1000000 : v;
}

QDateTime readDate(const QString& field) {
    const QString t = field.trimmed();
    // Every format read has a date: "0:00:00" (never set) has none.
    if (!t.contains(QLatin1Char('/')))
        return QDateTime();
    // The form this program writes, read without the general parser (an
    // errand file of thousands reads one of these per errand).
    const auto digits = [&t](qsizetype from, qsizetype n) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    const qsizetype hourDigits = t.size() - 17;
    if ((hourDigits == 1 || hourDigits == 2) && t[4] == u'/' && t[7] == u'/' && t[10] == u' ' &&
        t[11 + hourDigits] == u':' && t[14 + hourDigits] == u':') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, hourDigits), digits(12 + hourDigits, 2), digits(15 + hourDigits, 2));
        if (date.isValid() && time.isValid()) {
            const QDateTime d(date, time);
            if (d.isValid() && d.date() == date && d.time() == time)
                return d;
        }
    }
    for (const QString& format :
         {kDateTextFormat, QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy/M/d H:mm:ss")}) {
        const QDateTime d = QDateTime::fromString(t, format);
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

double random01() {
    return QRandomGenerator::global()->generateDouble();
}

// A random colour of the given brilliance (0..255 per channel on average).
qint32 randomColor(double brilliance) {
    int t = roundHalfEven(3 * brilliance);
    int c = 0;
    if (t >= 765) {
        c = 255;
        t = 0;
    } else if (t > 509) {
        c = 170;
        t = 255;
    } else if (t > 254) {
        c = 85;
        t = 255;
    }
    std::array<int, 3> w{};
    do {
        for (int& x : w)
            x = int(random01() * 255);
    } while (w[0] == 0 && w[1] == 0 && w[2] == 0);
    const int sum = w[0] + w[1] + w[2];
    std::array<int, 3> ch{};
    for (int i = 0; i < 3; ++i)
        ch[i] = std::min(255, roundHalfEven(c + double(w[i]) * t / sum));
    return ch[0] | (ch[1] << 8) | (ch[2] << 16);
}

qint32 settingColor(const QString& value) {
    const qint32 v = ValInt(value);
    return v < 0 ? (v & 0xFF) : v;
}

struct Colors {
    qint32 fore, back;
};

// The colour rule of new errands, read once for a whole file of them.
struct ColorRule {
    bool random = false;
    Colors fixed{0, 0};
    double foreBrilliance = 0, backBrilliance = 0;

    Colors next() const {
        if (!random)
            return fixed;
        const qint32 f = randomColor(foreBrilliance);
        return {f, randomColor(backBrilliance)};
    }
};

ColorRule colorRule() {
    const QString section = QStringLiteral("ExpYouken");
    ColorRule rule;
    if (ReadIniValue(section, QStringLiteral("UseOriginSetting"), QStringLiteral("False")) ==
        QLatin1String("False")) {
        // The memo's colours, with the memo's own defaults: a new errand looks
        // like the memo it sits in (white on black there would be no match).
        rule.fixed = {settingColor(dataSetting(QStringLiteral("Fore"), QStringLiteral("64"))),
                      settingColor(dataSetting(QStringLiteral("Back"), QStringLiteral("16777215")))};
        return rule;
    }
    if (ReadIniValue(section, QStringLiteral("RondomColor"), QStringLiteral("False")) !=
        QLatin1String("True")) {
        rule.fixed = {ValInt(ReadIniValue(section, QStringLiteral("ForeColor"), QStringLiteral("&H0"))),
                      ValInt(ReadIniValue(section, QStringLiteral("BackColor"), QStringLiteral("&hfffff")))};
        return rule;
    }
    rule.random = true;
    rule.foreBrilliance =
        Val(ReadIniValue(section, QStringLiteral("RondomForeBrilliance"), QStringLiteral("192")));
    rule.backBrilliance =
        Val(ReadIniValue(section, QStringLiteral("RondomBackBrilliance"), QStringLiteral("64")));
    return rule;
}

void applyColors(OneData& record, const Colors& colors) {
    YoukenAttr a;
    a.ForeColor = colors.fore;
    a.BackColor = colors.back;
    a.Hash = record.Mark.isEmpty() ? NewYoukenHash() : record.Mark;
    a.Posted = ValInt(Mid(record.Kakutyou, 25, 6));
    a.Left = readPlaceHex6(Mid(record.Kakutyou, 1, 6));
    a.Top = readPlaceHex6(Mid(record.Kakutyou, 7, 6));
    record.Kakutyou = MakeKakutyou(a);
    record.Mark = a.Hash;
}

} // namespace

YoukenAttr ParseKakutyou(const QString& text) {
    YoukenAttr a;
    a.Left = readPlaceHex6(Mid(text, 1, 6));
    a.Top = readPlaceHex6(Mid(text, 7, 6));
    a.ForeColor = readHex6(Mid(text, 13, 6));
    a.BackColor = readHex6(Mid(text, 19, 6));
    a.Posted = ValInt(Mid(text, 25, 6));
    a.AttrDate = readDate(Mid(text, 37, 20));
    a.Hash = Mid(text, 57, 10);
    return a;
}

QString MakeKakutyou(const YoukenAttr& a) {
    const QString date =
        a.AttrDate.isValid() ? a.AttrDate.toString(kDateTextFormat) : QStringLiteral("0:00:00");
    QString hash = a.Hash.left(10);
    hash = hash.leftJustified(10, QLatin1Char(' '));
    return placeHex6(a.Left) + placeHex6(a.Top) + hex6(a.ForeColor) + hex6(a.BackColor) + dec6(a.Posted) +
           dec6(a.Icon) + date.rightJustified(20, QLatin1Char(' '), true) + hash;
}

QString NewYoukenHash() {
    QString hash;
    for (int i = 0; i < 10; ++i)
        hash += QChar(49 + int(random01() * 73));
    return hash;
}

void ApplyYoukenColors(OneData& record) {
    applyColors(record, colorRule().next());
}

QString youkenAttrPath(const QString& errandFileName) {
    return userFolder() + errandFileName.left(std::max<qsizetype>(0, errandFileName.size() - 3)) +
           QStringLiteral("prp");
}

void ReadYoukenAttr(const QString& errandFileName, const RecordCollection& records) {
    const ColorRule rule = colorRule();
    for (const RecordPtr& r : records)
        applyColors(*r, rule.next());
    const QString path = resolvePath(youkenAttrPath(errandFileName));
    if (!QFileInfo::exists(path))
        return;
    const TextReadResult read = readTextFile(path, platform::kAttributeFileMaxBytes);
    if (!read.ok() || read.invalidBytes)
        platform::MsgBox(QStringLiteral("用件の属性データが壊れています。"));
    // A hash's last line wins, as a newer line written after an older one
    // should. Records that share a hash (copied by hand, or by another
    // program) take that many last lines in their order, as a save wrote them.
    QHash<QString, QStringList> linesByHash;
    for (const QString& line : read.ok() ? splitLines(read.text) : QStringList{})
        linesByHash[Mid(line, 57, 10)].append(line);
    QHash<QString, qsizetype> sharing;
    for (const RecordPtr& r : records) {
        if (linesByHash.contains(r->Mark))
            ++sharing[r->Mark];
    }
    QHash<QString, qsizetype> taken;
    for (const RecordPtr& r : records) {
        const auto it = linesByHash.constFind(r->Mark);
        if (it == linesByHash.cend())
            continue;
        qsizetype& k = taken[r->Mark];
        r->Kakutyou = it->at(std::max<qsizetype>(0, it->size() - sharing.value(r->Mark) + k));
        ++k;
    }
}

bool WriteYoukenAttr(const QString& errandFileName, const RecordCollection& records) {
    QStringList lines;
    for (const RecordPtr& r : records)
        lines << r->Kakutyou;
    if (writeTextLines(youkenAttrPath(errandFileName), lines))
        return true;
    platform::MsgBox(QStringLiteral("用件の属性データが書き込めません"));
    return false;
}

} // namespace rupa
