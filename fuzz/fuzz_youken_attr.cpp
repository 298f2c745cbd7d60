// Any bytes as an errand attribute file (and the user's ini file, whose
// colour rule the errands get): reading must never crash, every errand ends
// with a hash and an attribute text that parses, and the attributes write.
//
// Input: Rupa.ini, "\n#--#\n", Personal.prp.
#include "app/globals.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/youken_attr.h"
#include "fuzz_env.h"

#include <cstdint>

using namespace rupa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetFolders();
    const QList<QByteArray> parts = fuzz::splitParts(fuzz::bytesOf(data, size), 2);
    const QByteArray attributes = parts.size() > 1 ? parts[1] : parts[0];
    if (parts.size() > 1)
        fuzz::writeFile(gIniPath, parts[0]);
    const QString errandFile = QStringLiteral("Personal.you");
    fuzz::writeFile(youkenAttrPath(errandFile), attributes);

    // Errands whose marks match the file's first lines, one with a stale
    // attribute text, and one without a mark.
    RecordCollection records;
    const QStringList lines = splitLines(decodeCp932(attributes));
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 3); ++i) {
        auto r = std::make_shared<OneData>();
        r->Mark = Mid(lines[i], 57, 10);
        r->Kakutyou = lines[lines.size() - 1 - i];
        records.add(r);
    }
    records.add(std::make_shared<OneData>());

    ReadYoukenAttr(errandFile, records);
    for (const RecordPtr& r : records) {
        if (r->Mark.isEmpty())
            fuzz::fail("an errand was left without a hash");
        if (MakeKakutyou(ParseKakutyou(r->Kakutyou)).size() != kKakutyouLength)
            fuzz::fail("an attribute text does not make one of the fixed length");
    }
    if (!WriteYoukenAttr(errandFile, records))
        fuzz::fail("the attribute file could not be written");
    ReadYoukenAttr(errandFile, records);
    return 0;
}
