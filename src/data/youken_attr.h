#pragma once
// Errand attributes: colours, sticky-note place and posted state that belong
// to the user rather than to a (possibly shared) errand file. While the
// program runs they travel as a 66-character text in the record's Kakutyou;
// on disk they live in "<name>.prp" in the user's folder.
#include "data/one_data.h"

#include <QDateTime>
#include <QString>

namespace rupa {

struct YoukenAttr {
    QString Naiyou;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 ForeColor = 0;
    qint32 BackColor = 0;
    qint32 Posted = 0;
    qint32 Icon = 0;
    QString Hash;
    QDateTime AttrDate; // invalid = never set
    DATACLASS* Container = nullptr;
};

inline constexpr int kKakutyouLength = 66;

YoukenAttr ParseKakutyou(const QString& text);
QString MakeKakutyou(const YoukenAttr& attr);
// A new 10-character hash of characters "1" to "y".
QString NewYoukenHash();
// Gives the record colours by the current colour rule (keeping its place and
// posted state) and a hash when its Mark is empty.
void ApplyYoukenColors(OneData& record);
// The attribute file of an errand file: the name with "prp" as its last three
// characters, always in the user folder.
QString youkenAttrPath(const QString& errandFileName);
void ReadYoukenAttr(const QString& errandFileName, const RecordCollection& records);
bool WriteYoukenAttr(const QString& errandFileName, const RecordCollection& records);

} // namespace rupa
